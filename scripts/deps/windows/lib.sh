# Shared by the recipes in this folder (source it; do not run it). Each recipe
# cross-builds one library for Windows x64 from Debian's source package, with
# the MinGW-w64 posix compilers that the prebuilt Qt for Windows used, into a
# prefix cached outside the checkout, so only a fresh machine pays for it:
#
#   source "$(dirname "$0")/lib.sh"
#   win_dep_begin <name> <Debian source> <version> <sha256 of the .dsc> [<dependency>...] || exit 0
#   ... configure with --prefix="$win_stage" in "$win_src" (or a build folder in "$win_work") ...
#   win_dep_finish
#
# The prefix is keyed by the recipe's text, this file's, the compiler's
# version and the keys of the dependencies named, and lives in
# $EXAM_DEPS_CACHE (default ~/.cache/exam-client-deps)/windows/<name>-<version>-<key>.
# .deps/windows/<name> in the checkout links to it; CMake looks there.
#
# Sources come from the Debian mirror's pool ($EXAM_DEBIAN_MIRROR, default
# http://deb.debian.org/debian): the .dsc is checked against the pinned
# SHA-256, and every file it lists against the SHA-256 the .dsc gives, before
# dpkg-source unpacks them with Debian's patches applied.

win_deps_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
win_deps_cache=${EXAM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/exam-client-deps}
win_deps_mirror=${EXAM_DEBIAN_MIRROR:-http://deb.debian.org/debian}
win_triple=x86_64-w64-mingw32
win_cc=$win_triple-gcc-posix
win_cxx=$win_triple-g++-posix
win_jobs=${EXAM_BUILD_JOBS:-$(nproc)}
# The optimization level of the libraries: -O2, a release's, unless
# EXAM_WINDOWS_DEPS_OPTIMIZATION asks otherwise (CI, which only tests what it
# builds, asks for -O1). It is part of each library's key.
win_optimization=${EXAM_WINDOWS_DEPS_OPTIMIZATION:--O2}
if [[ ! $win_optimization =~ ^-O[0-3s]$ ]]; then
  echo "windows deps: EXAM_WINDOWS_DEPS_OPTIMIZATION is -O0 to -O3 or -Os, not '$win_optimization'" >&2
  exit 1
fi
# CMake's Release flags at that level (its own are -O3).
win_cmake_optimization=("-DCMAKE_C_FLAGS_RELEASE=$win_optimization -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELEASE=$win_optimization -DNDEBUG")
# Meson's at that level: its release build type without its -O3 (assertions
# stay as that build type has them).
win_meson_optimization=("-Doptimization=${win_optimization#-O}" -Ddebug=false)
win_toolchain=$win_deps_root/cmake/toolchains/mingw-w64-x86_64.cmake

# Prints the prefix a built dependency lives in (through its link).
win_dep_prefix() {
  readlink -f "$win_deps_root/.deps/windows/$1"
}

_win_dep_key() {
  local recipe=$1
  shift
  {
    cat "$recipe" "${BASH_SOURCE[0]}"
    echo "$win_optimization"
    "$win_cc" -dumpfullversion
    "$win_cxx" -dumpfullversion
    local dep
    for dep in "$@"; do
      cat "$(win_dep_prefix "$dep")/.key" 2>/dev/null || {
        echo "windows deps: $dep is not built yet (run its recipe first)" >&2
        return 1
      }
    done
  } | sha256sum | cut -c1-16
}

_win_dep_link() {
  mkdir -p "$win_deps_root/.deps/windows"
  ln -sfn "$1" "$win_deps_root/.deps/windows/$2"
}

# Downloads one file of a source package into the source cache and checks it.
_win_dep_download() {
  local url=$1 file=$2 sha256=$3
  if [[ ! -f $file ]] || [[ $(sha256sum "$file" | cut -d' ' -f1) != "$sha256" ]]; then
    echo "windows deps: fetching $url"
    # (set -e does not hold inside a function called with ||: check each step.)
    curl -fsSL --retry 3 --max-time 900 -o "$file.part" "$url" || {
      echo "windows deps: could not fetch $url" >&2
      rm -f "$file.part"
      return 1
    }
    mv "$file.part" "$file" || return 1
  fi
  local actual
  actual=$(sha256sum "$file" | cut -d' ' -f1)
  if [[ $actual != "$sha256" ]]; then
    echo "windows deps: $url does not match its pinned checksum" >&2
    echo "  expected $sha256" >&2
    echo "  received $actual" >&2
    rm -f "$file"
    return 1
  fi
}

# Fetches and unpacks <Debian source> <version>, checked as said above, into
# $win_work; sets win_src.
_win_dep_source() {
  local package=$1 version=$2 dsc_sha256=$3
  local upstream=${version#*:}
  local pool=${package:0:1}
  [[ $package == lib* ]] && pool=${package:0:4}
  local base=$win_deps_mirror/pool/main/$pool/$package
  local sources=$win_deps_cache/sources/$package-$upstream
  mkdir -p "$sources"
  local dsc=${package}_$upstream.dsc
  _win_dep_download "$base/${dsc//+/%2b}" "$sources/$dsc" "$dsc_sha256" || return 1
  # The files the .dsc lists under Checksums-Sha256, each with its checksum.
  local sha size name
  while read -r sha size name; do
    _win_dep_download "$base/${name//+/%2b}" "$sources/$name" "$sha" || return 1
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$sources/$dsc")
  # The checksums were checked above; the signature is not (no keyring is
  # assumed): the pinned .dsc checksum is what we trust.
  dpkg-source --no-check -x "$sources/$dsc" "$win_work/src" >/dev/null || return 1
  win_src=$win_work/src
}

win_dep_begin() {
  win_dep_name=$1
  local package=$2 version=$3 dsc_sha256=$4
  shift 4
  local key
  key=$(_win_dep_key "$0" "$@") || exit 1
  win_prefix=$win_deps_cache/windows/$win_dep_name-${version#*:}-$key
  # One build of a prefix at a time: another checkout's install step may be
  # building the same one into the shared cache; this one then waits and
  # takes its result.
  mkdir -p "$win_deps_cache/windows"
  exec {win_dep_lock}>"$win_prefix.lock"
  flock "$win_dep_lock"
  if [[ -f $win_prefix/.key ]]; then
    _win_dep_link "$win_prefix" "$win_dep_name"
    return 1
  fi
  echo "windows deps: building $win_dep_name ${version#*:} (Debian source $package)"
  win_work=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$win_work'" EXIT
  win_stage=$win_prefix.new
  rm -rf "$win_stage"
  mkdir -p "$win_stage"
  win_dep_key=$key
  _win_dep_source "$package" "$version" "$dsc_sha256" || exit 1
  # Dependencies: found through pkg-config and CMake in their prefixes.
  local dep paths=() pc=()
  for dep in "$@"; do
    paths+=("$(win_dep_prefix "$dep")")
    pc+=("$(win_dep_prefix "$dep")/lib/pkgconfig")
  done
  win_dep_paths=$(IFS=';'; echo "${paths[*]}")
  export PKG_CONFIG_LIBDIR
  PKG_CONFIG_LIBDIR=$(IFS=':'; echo "${pc[*]}")
  export PKG_CONFIG_PATH=
  # No folder of this machine in what is built: the temporary source and
  # build folders and the cache (the dependencies' headers) are named
  # relative to nothing in file names the code keeps (__FILE__ in asserts
  # and logs) and in debug information. CMake and Autotools take the
  # variables; Meson takes them from its cross file (win_meson_cross_file).
  win_prefix_map="-ffile-prefix-map=$win_work/= -ffile-prefix-map=$win_deps_cache/="
  export CFLAGS="$win_optimization $win_prefix_map" CXXFLAGS="$win_optimization $win_prefix_map"
}

win_dep_finish() {
  echo "$win_dep_key" >"$win_stage/.key"
  rm -rf "$win_prefix"
  mv "$win_stage" "$win_prefix"
  _win_dep_link "$win_prefix" "$win_dep_name"
  echo "windows deps: $win_dep_name is in $win_prefix"
}

# A Meson cross file naming the same compilers (for recipes built with Meson).
# Meson reads no PKG_CONFIG_* variable in a cross build, and Debian 12's Meson
# knows the tool by the name "pkgconfig" only: the dependencies'
# pkg-config folders are named in the file instead.
win_meson_cross_file() {
  local file=$win_work/cross.txt
  local libdir="'${PKG_CONFIG_LIBDIR//:/"', '"}'"
  cat >"$file" <<EOF
[binaries]
c = '$win_cc'
cpp = '$win_cxx'
ar = '$win_triple-ar'
strip = '$win_triple-strip'
windres = '$win_triple-windres'
pkgconfig = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'

[properties]
pkg_config_libdir = [$libdir]

[built-in options]
c_args = ['${win_prefix_map// /"', '"}']
cpp_args = ['${win_prefix_map// /"', '"}']
EOF
  echo "$file"
}
