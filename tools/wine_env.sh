# Sourced by the test and start commands: a private Wine prefix with one persistent
# wineserver, Mono and Gecko installs off, Wine drawing its own window frames, and an
# X display (the user's when DISPLAY is set and reachable, else a private Xvfb).
# Call wine_env_start [prefix-dir] and wine_env_stop.

wine_env_start() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  export WINEPREFIX=${1:-$(mktemp -d /tmp/platewell-wine.XXXXXX)}
  PLATEWELL_OWN_PREFIX=${1:+0}
  PLATEWELL_OWN_PREFIX=${PLATEWELL_OWN_PREFIX:-1}
  PLATEWELL_XVFB_PID=
  if [ -z "${DISPLAY:-}" ] || [ "${PLATEWELL_PRIVATE_DISPLAY:-0}" = 1 ]; then
    local n
    for n in $(seq 90 140); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    PLATEWELL_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  mkdir -p "$WINEPREFIX"
  wineserver -p
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
  fi
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}

wine_env_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  [ -n "${PLATEWELL_XVFB_PID:-}" ] && kill "$PLATEWELL_XVFB_PID" 2>/dev/null || true
  if [ "${PLATEWELL_OWN_PREFIX:-0}" = 1 ] && [ -n "${WINEPREFIX:-}" ]; then rm -rf "$WINEPREFIX"; fi
}
