#!/usr/bin/env bash
# HarfBuzz (MIT) for Windows x64, static inside libmpv's DLL: libass shapes
# subtitle text with it, over FreeType. Only the shaping library: no
# subsetting library (a third of the build, and nothing here uses it), tests,
# tools, documentation or other font back ends. -O2 rather than -O3: a
# sixth less build time, and shaping a subtitle line is never the hot path.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin harfbuzz harfbuzz 6.0.0+dfsg-3 a03b89402656feb6e9b1439f69b55f3cfbd7b1c70a71e18819f0396d1a6fd607 freetype || exit 0
# The build has no option to leave the subsetting library out: its target is
# made neither built by default nor installed.
python3 - "$win_src/src/meson.build" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
start = text.index("libharfbuzz_subset = library('harfbuzz-subset'")
end = text.index("\n)\n", start)
target = text[start:end]
assert "install: true," in target
text = text[:start] + target.replace("install: true,", "install: false,\n  build_by_default: false,") + text[end:]
open(path, "w").write(text)
PY
# Compiled in batches (HarfBuzz is made to build as one file): its templates
# are parsed a few times rather than once per file, in about 60 % of the time.
meson setup "$win_work/build" "$win_src" --cross-file "$(win_meson_cross_file)" \
  --prefix="$win_stage" --libdir=lib "${win_meson_optimization[@]}" --default-library=static -Dunity=on \
  -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled \
  -Dchafa=disabled -Dicu=disabled -Dgraphite=disabled -Dgraphite2=disabled \
  -Dgdi=disabled -Ddirectwrite=disabled -Dcoretext=disabled \
  -Dtests=disabled -Dintrospection=disabled -Ddocs=disabled \
  -Dbenchmark=disabled >"$win_work/setup.log" || {
  tail -n 30 "$win_work/setup.log" >&2
  exit 1
}
meson compile -C "$win_work/build" -j "$win_jobs" >/dev/null
meson install -C "$win_work/build" >/dev/null
rm "$win_stage/lib/pkgconfig/harfbuzz-subset.pc"
# The .pc files name the staging folder, which is renamed when done: point
# them at where they lie instead, wherever the prefix is.
sed -i "s|$win_stage|\${pcfiledir}/../..|g" "$win_stage"/lib/pkgconfig/*.pc
win_dep_finish
