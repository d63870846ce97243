#!/usr/bin/env bash
# Builds both targets: build/x86_64 (with tests, run under Wine) and build/i686 (the release binaries).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${PRAVIK_JOBS:-$(nproc)}

configure_and_build() {
  local triple=$1 dir=$2 tests=$3
  cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$triple.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPRAVIK_BUILD_TESTS="$tests" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

targets=${PRAVIK_TARGETS:-"x86_64 i686"}
for t in $targets; do
  case $t in
    x86_64) configure_and_build x86_64-w64-mingw32 "$root/build/x86_64" ON ;;
    i686)   configure_and_build i686-w64-mingw32 "$root/build/i686" OFF ;;
  esac
done
