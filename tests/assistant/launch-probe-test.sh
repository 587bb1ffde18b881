#!/usr/bin/env bash
# Opens the dialog from a plain program under a virtual X display and answers
# it with the keyboard: Enter accepts the starting colour or the one clicked
# on the sphere, Escape cancels.
set -euo pipefail
source "$(dirname "$0")/../support/find-window.sh"
probe=$1
export QT_QPA_PLATFORM=xcb
export TAVRIN_REGISTRY_DIR=$(mktemp -d)
trap 'rm -rf "$TAVRIN_REGISTRY_DIR"' EXIT

# answer KEY [STEP]: opens the dialog, runs STEP WINDOW when given, then presses KEY.
answer() {
  local key=$1 step=${2:-true}
  "$probe" > "$TAVRIN_REGISTRY_DIR/out" &
  local pid=$!
  local window
  window=$(find_window "$pid" "^Tavrin v2$" || true)
  # Keys go to the focused window: the dialog closes on the key press. A
  # window that cannot be found or answered ends the probe, which prints nothing.
  if [[ -z "$window" ]] || ! "$step" "$window" || ! timeout 20 xdotool windowfocus --sync "$window" \
     || ! xdotool key "$key"; then
    kill "$pid"
  fi
  wait "$pid" || true
  cat "$TAVRIN_REGISTRY_DIR/out"
}

# A click on the rendered sphere, as the X server delivers it, picks the
# colour under the pointer: neither the starting silver nor black.
click_sphere() {
  local window=$1 sphere=""
  for _ in $(seq 200); do
    sphere=$(xwininfo -children -id "$window" 2>/dev/null | grep -oE '219x217\+[0-9]+\+[0-9]+' | head -n 1) || true
    [[ -n "$sphere" ]] && break
    sleep 0.1
  done
  [[ -n "$sphere" ]] || { echo "the sphere's window did not come" >&2; return 1; }
  local x=${sphere#*+} ; local y=${x#*+}; x=${x%%+*}
  xdotool mousemove --window "$window" $((x + 109 - 40)) $((y + 108)) click 1
}

result=$(answer Return click_sphere)
echo "Enter after a click on the sphere: $result"
[[ "$result" == accepted=1* && "$result" != "accepted=1 colour=C0C0C0" && "$result" != "accepted=1 colour=000000" ]]
result=$(answer Return)
echo "Enter: $result"
[[ "$result" == "accepted=1 colour=C0C0C0" ]]
result=$(answer Escape)
echo "Escape: $result"
[[ "$result" == "accepted=0 colour=C0C0C0" ]]
