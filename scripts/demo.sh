#!/usr/bin/env bash
# The main job, shown end to end: sets up, builds, lays out a sample installation at version 1.0, serves a
# chain of three updates on 127.0.0.1, runs update.exe under Wine, and prints what changed in the
# installation and where the dialog screenshot is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/x86_64"

"$root/scripts/setup.sh"
# Both targets: the 32-bit release binaries, and the 64-bit ones that run here under Wine.
"$root/scripts/build.sh"

. "$root/scripts/wine-env.sh"
wine_env_start "$root" "$build"
trap wine_env_stop EXIT
python3 "$root/updater/e2e/demo.py" --wine "$WINE64" --bin "$build/bin" --work "$build/updater/demo"
