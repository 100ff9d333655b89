#!/usr/bin/env bash
# Configures and builds the Linux tree in build/, after fetching the fonts the
# build copies beside the program (npm, tools/fonts).
#   build.sh        everything: the client, the tests, the benchmarks and the
#                   Windows leg (EXAM_WINDOWS_LEG=OFF leaves the Windows leg
#                   out of a first configuration)
#   build.sh --run  only the program build/bin/exam, what it loads and the
#                   demo examinee stand-in; a first configuration then
#                   leaves out the tests, the benchmarks and the Windows leg
# EXAM_BUILD_DIR names the build folder (default build/).
# EXAM_BUILD_JOBS sets the parallel jobs (default: every processor).
# EXAM_DEBUG_INFO sets the debug information of a first configuration
# (default -g, everything a debugger wants; CI asks for -g1, line tables and
# function names, enough for a backtrace and a quarter less compile time).
# EXAM_OPTIMIZATION sets the optimization level of a first configuration
# (default -O2, as a release has; CI asks for -O1: its tree is only tested,
# and -O1 compiles in about a fifth less time).
# EXAM_WINDOWS_OPTIMIZATION does the same for the Windows host program and
# application of a first configuration (default -O2, the release's; CI asks for -O1).
# EXAM_TEST_OPTIMIZATION sets the level of the test programs' own files in a
# first configuration (default -O1; CI, which only runs them, asks for -O0).
# EXAM_BENCHMARKS=OFF leaves the benchmarks out of a first configuration
# (CI, which never runs them).
# EXAM_UNITY_BUILD=ON compiles the application's sources in batches in a
# first configuration (less than half the processor time of a whole build,
# but one changed file recompiles its batch; CI turns it on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=all
case ${1:-} in
  --run) mode=run ;;
  '') ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

bash "$root/scripts/npm-ci.sh" tools/fonts

build=${EXAM_BUILD_DIR:-build}
cache=$build/CMakeCache.txt
# This tree is for development and demos: it has the demo stand-ins
# (EXAM_DEMO_STANDINS), which scripts/run.sh switches on. The Windows
# package is built without them.
demo=-DEXAM_DEMO_STANDINS=ON
debug_info=${EXAM_DEBUG_INFO:--g}
optimization=${EXAM_OPTIMIZATION:--O2}
flags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=$optimization $debug_info -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimization $debug_info -DNDEBUG"
  "-DEXAM_UNITY_BUILD=${EXAM_UNITY_BUILD:-OFF}"
  "-DEXAM_WINDOWS_OPTIMIZATION=${EXAM_WINDOWS_OPTIMIZATION:--O2}"
  "-DEXAM_TEST_OPTIMIZATION=${EXAM_TEST_OPTIMIZATION:--O1}")
if [[ -f $cache ]] && ! grep -q '^EXAM_DEMO_STANDINS:BOOL=ON' "$cache"; then
  cmake -S . -B "$build" "$demo"
fi
if [[ $mode == run ]]; then
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" -DEXAM_TESTS=OFF -DEXAM_WINDOWS_LEG=OFF "$demo"
  fi
  cmake --build "$build" --parallel "${EXAM_BUILD_JOBS:-$(nproc)}" --target exam examinee_standin
else
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" -DEXAM_WINDOWS_LEG="${EXAM_WINDOWS_LEG:-ON}" \
      -DEXAM_BENCHMARKS="${EXAM_BENCHMARKS:-ON}" "$demo"
  elif grep -q '^EXAM_TESTS:BOOL=OFF' "$cache"; then
    # A tree configured by `--run`: add what it left out.
    cmake -S . -B "$build" -DEXAM_TESTS=ON -DEXAM_WINDOWS_LEG="${EXAM_WINDOWS_LEG:-ON}"
  fi
  cmake --build "$build" --parallel "${EXAM_BUILD_JOBS:-$(nproc)}"
fi
