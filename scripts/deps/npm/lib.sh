# Shared by the scripts in scripts/deps that take a prebuilt library from an
# npm package (source it; do not run it):
#
#   source "$(dirname "$0")/npm/lib.sh"
#   npm_dep_pack <label> <package> <version> <sha512 integrity> <folder>
#
# fetches <package>@<version> with `npm pack` into <folder> and checks the
# tarball against the pinned integrity (as package-lock.json writes it);
# prints the tarball's path. The pinned checksum is what we trust.

npm_dep_pack() {
  local label=$1 package=$2 version=$3 integrity=$4 folder=$5
  if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
    echo "$label: npm and node are needed to fetch $package" >&2
    return 1
  fi
  echo "$label: fetching $package@$version" >&2
  local name
  name=$(cd "$folder" && npm pack --silent --no-audit --no-fund "$package@$version") || return 1
  local tarball=$folder/$name
  local actual
  actual=sha512-$(node -e '
    const h = require("crypto").createHash("sha512");
    const s = require("fs").createReadStream(process.argv[1]);
    s.on("data", (d) => h.update(d)).on("end", () => process.stdout.write(h.digest("base64")));
  ' "$tarball") || return 1
  if [[ $actual != "$integrity" ]]; then
    echo "$label: $package@$version does not match its pinned checksum" >&2
    echo "  expected $integrity" >&2
    echo "  received $actual" >&2
    return 1
  fi
  echo "$tarball"
}
