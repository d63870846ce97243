# Sourced by the scripts that run Windows programs: a private Wine prefix in the build tree, a persistent
# wineserver and an Xvfb display for the run. wine_env_stop ends what wine_env_start started.
#   wine_env_start ROOT BUILD_DIR
# BUILD_DIR is a configured 64-bit build with tests: the Wine loader is the one its configuration found
# (PRAVIK_WINE64, cmake/wine64.cmake), left in WINE64 for the programs the script starts, and the Wine
# server is the one beside it. The scripts configure their build first, so there is one lookup only.

wine_env_start() {
  local root=$1 build=$2
  WINE64=$(sed -n 's/^PRAVIK_WINE64:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  WINESERVER=$(dirname "${WINE64:-.}")/wineserver
  if [ ! -x "$WINE64" ] || [ ! -x "$WINESERVER" ]; then
    echo "wine-env: $build has no Wine loader with a wineserver beside it; configure it with tests" \
         "(PRAVIK_BUILD_TESTS=ON) and, if need be, -DPRAVIK_WINE64=PATH" >&2
    return 1
  fi
  export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
  export WINEDEBUG=-all
  # No downloads of Mono or Gecko: this machine has no network for them and nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  local n
  for n in 99 98 97 96 95 94 93 92 91 90; do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    WINE_ENV_XVFB_PID=$!
    sleep 0.5
    if kill -0 "$WINE_ENV_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      break
    fi
  done
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 &
  WINE_ENV_SERVER_PID=$!
  # Start Wine's own background services now: after the display exists, because they keep the display
  # they started with for every later window; and detached from our output, because started by the first
  # test they would inherit the test runner's pipes and keep it waiting until they end.
  "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${WINE_ENV_SERVER_PID:-}" ] && kill "$WINE_ENV_SERVER_PID" 2>/dev/null || true
  [ -n "${WINE_ENV_XVFB_PID:-}" ] && kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
}
