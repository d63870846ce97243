# Sourced by the scripts that run Windows programs: a private Wine prefix in the build tree, a persistent
# wineserver and an Xvfb display for the run. wine_env_stop ends what wine_env_start started;
# wine_env_check_server tells whether that server lasted.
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
  # The server must listen before the first program starts: a loader that finds none starts a server of
  # its own (Debian's quits once no program runs), and when that start goes wrong the loader ends with 0
  # and no message. wineserver returns only once its socket listens, so it runs in the foreground here; a
  # server left by an earlier run of this prefix goes first, since it would keep the lock.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w
  if ! "$WINESERVER" -p </dev/null >/dev/null 2>&1; then
    echo "wine-env: the Wine server for $WINEPREFIX did not start" >&2
    return 1
  fi
  WINE_ENV_SERVER_PID=$(wine_env_server_pid)
  # Start Wine's own background services now: after the display exists, because they keep the display
  # they started with for every later window; and detached from our output, because started by the first
  # test they would inherit the test runner's pipes and keep it waiting until they end.
  "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# The pid of the Wine server that runs for this session's prefix, if one does.
wine_env_server_pid() {
  local pid
  for pid in $(pgrep -x 'wineserver(64)?'); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
    fi
  done
}

# Fails when the server that wine_env_start started is no longer the one that runs: then the programs
# after its end ran under servers of their own, which is what the persistent server is there to prevent.
wine_env_check_server() {
  local now
  now=$(wine_env_server_pid)
  if [ -z "$WINE_ENV_SERVER_PID" ] || [ "$now" != "$WINE_ENV_SERVER_PID" ]; then
    echo "wine-env: the session's Wine server (pid ${WINE_ENV_SERVER_PID:-none}) ended during the run;" \
         "servers running now: ${now:-none}" >&2
    return 1
  fi
}

wine_env_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${WINE_ENV_XVFB_PID:-}" ] && kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
}
