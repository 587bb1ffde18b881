#!/usr/bin/env bash
# Opens the dialog from a plain program under a virtual X display and answers
# it with the keyboard: Enter accepts the starting colour, Escape cancels.
set -euo pipefail
source "$(dirname "$0")/../support/find-window.sh"
probe=$1
export QT_QPA_PLATFORM=xcb
export TAVRIN_REGISTRY_DIR=$(mktemp -d)
trap 'rm -rf "$TAVRIN_REGISTRY_DIR"' EXIT

answer() {
  local key=$1
  "$probe" > "$TAVRIN_REGISTRY_DIR/out" &
  local pid=$!
  local window
  window=$(find_window "$pid" "^Tavrin v2$" || true)
  # Keys go to the focused window: the dialog closes on the key press. A
  # window that cannot be found or answered ends the probe, which prints nothing.
  if [[ -z "$window" ]] || ! timeout 20 xdotool windowfocus --sync "$window" || ! xdotool key "$key"; then
    kill "$pid"
  fi
  wait "$pid" || true
  cat "$TAVRIN_REGISTRY_DIR/out"
}

result=$(answer Return)
echo "Enter: $result"
[[ "$result" == "accepted=1 colour=C0C0C0" ]]
result=$(answer Escape)
echo "Escape: $result"
[[ "$result" == "accepted=0 colour=C0C0C0" ]]
