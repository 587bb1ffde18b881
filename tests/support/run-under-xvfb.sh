#!/usr/bin/env bash
# run-under-xvfb.sh [--screen WxHxDEPTH] COMMAND [ARG...]: run COMMAND against a virtual X server
# of its own, with a screen of 1280x1024x24 unless another is named.
# The server picks a free display itself and reports it (-displayfd), so tests running in
# parallel never race for a display number as `xvfb-run -a` does. It keeps running between
# clients, as a desktop's server does (-noreset): a bare Xvfb resets whenever its last client
# leaves (a program's display probe, one `xdotool` call), and refuses whoever connects meanwhile.
# The server is stopped by its process id when COMMAND ends; COMMAND's exit status is returned.
set -uo pipefail
screen=1280x1024x24
if [[ "${1:-}" == --screen ]]; then
  screen=$2
  shift 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/server.log" &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"; }
trap stop EXIT
for _ in $(seq 200); do
  [[ -s "$work/display" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$work/server.log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "Xvfb reported no display within 10 s" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
# The session's runtime folder, where none is named, and the OpenGL driver's shader cache lie in
# the server's folder, so that nothing of the run stays behind in the user's folders.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
fi
export MESA_SHADER_CACHE_DIR="$work/shader-cache"
"$@"
