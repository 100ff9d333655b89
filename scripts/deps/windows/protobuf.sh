#!/usr/bin/env bash
# protobuf's C++ runtime (BSD-3-Clause) for Windows x64, as a static library:
# the live room speaks protobuf with LiveKit's SDK core. The same 3.21.12 as
# Debian 12's protoc, which generates the code on the build machine; so only
# the runtime is built here (no protoc, no tests, no lite runtime).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin protobuf protobuf 3.21.12-3+deb12u1 22e31f6dfc06d85a9054bf19603a412698c0d2f760a754650cd2385ea303cee0 || exit 0
cmake -S "$win_src" -B "$win_work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" -DCMAKE_BUILD_TYPE=Release "${win_cmake_optimization[@]}" \
  -DCMAKE_INSTALL_PREFIX="$win_stage" -Dprotobuf_BUILD_SHARED_LIBS=OFF \
  -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
  -Dprotobuf_BUILD_LIBPROTOC=OFF -Dprotobuf_WITH_ZLIB=OFF -Wno-dev >/dev/null
# The full runtime alone: the lite one, which the build also makes by
# default, compiles a third of the same files again and is never linked.
cmake --build "$win_work/build" --parallel "$win_jobs" --target libprotobuf >/dev/null
for component in libprotobuf protobuf-headers; do
  cmake --install "$win_work/build" --component "$component" >/dev/null
done
win_dep_finish
