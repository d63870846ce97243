#!/usr/bin/env bash
# For development: builds the given targets of the 64-bit build in a build folder of your own and runs the
# tests whose names match a pattern under Wine.
#   scripts/dev-test.sh BUILD_DIR 'TARGET...' [CTEST_REGEX]
# Example: scripts/dev-test.sh build-store "store_engine_tests Drellan" store_engine
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; targets=$2; regex=${3:-.}
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DPRAVIK_BUILD_TESTS=ON >/dev/null
cmake --build "$dir" -j "${PRAVIK_JOBS:-4}" --target $targets
. "$root/scripts/wine-env.sh"
export WINEPREFIX="${WINEPREFIX:-$dir/wineprefix}"
wine_env_start "$root" "$dir"
trap wine_env_stop EXIT
cd "$dir"
ctest --output-on-failure -R "$regex"
wine_env_check_server
