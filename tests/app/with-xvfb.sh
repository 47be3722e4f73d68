#!/bin/sh
# Runs a command under an X server of its own. The server picks a free display
# itself (-displayfd), so runs in parallel, on a machine shared with other
# builds, never land on one another's display.
set -eu
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 100); do
  [ -s "$ready" ] && break
  kill -0 $server 2>/dev/null || { echo "with-xvfb: the X server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$ready" ] || { echo "with-xvfb: the X server did not become ready" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$ready")"
export DISPLAY
unset WAYLAND_DISPLAY
"$@"
