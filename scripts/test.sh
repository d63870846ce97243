#!/usr/bin/env bash
# The test command: set up, build both targets, check the release binaries, run the whole suite under Wine,
# then run the fuzz targets briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
"$root/scripts/check-release.sh" "$root/build/i686/bin"

. "$root/scripts/wine-env.sh"
wine_env_start "$root" "$root/build/x86_64"
trap wine_env_stop EXIT
(cd "$root/build/x86_64" && ctest --output-on-failure -j "${PRAVIK_JOBS:-$(nproc)}" "$@")
wine_env_check_server
"$root/scripts/fuzz.sh" 30
