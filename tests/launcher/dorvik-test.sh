#!/usr/bin/env bash
# Dorvik end to end under a virtual X display: it opens the dialog, and Enter,
# Escape and the close box each end it with exit code 0; with "PravixSuite"
# held only the information box shows; without a display the library says why
# on the error stream and Dorvik ends with 0; without Tavrin.so beside it the
# loader refuses to start it.
set -euo pipefail
source "$(dirname "$0")/../support/find-window.sh"
dorvik=$1 hold_mutex=$2 close_window=$3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb TAVRIN_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Starts Dorvik, waits for a window of the given title, answers it, and checks
# that Dorvik ends with 0.
run_and_answer() {
  local title=$1 answer=$2
  "$dorvik" &
  local pid=$! window
  window=$(find_window "$pid" "^$title\$")
  case $answer in
    close) "$close_window" "$window" ;;
    *) xdotool windowfocus --sync "$window"; xdotool key "$answer" ;;
  esac
  local status=0
  wait "$pid" || status=$?
  echo "$title answered with $answer: exit code $status"
  [[ $status -eq 0 ]]
}

for answer in Return Escape close; do
  run_and_answer "Tavrin v2" "$answer"
done

"$hold_mutex" PravixSuite > "$work/holder" &
holder=$!
timeout 10 bash -c 'until grep -q held "$1"; do sleep 0.1; done' wait "$work/holder"
"$dorvik" &
pid=$!
window=$(find_window "$pid" "^Tavrin\$")
if xdotool search --name "^Tavrin v2\$" >/dev/null; then
  echo "the dialog opened although PravixSuite is held"; exit 1
fi
xdotool windowfocus --sync "$window"; xdotool key Return
wait "$pid"
echo "with PravixSuite held: only the information box, exit code 0"
kill "$holder"

env -u DISPLAY -u WAYLAND_DISPLAY "$dorvik" 2> "$work/no-display"
grep -qx "Tavrin: The color dialog cannot be shown: no display can be opened." "$work/no-display"
echo "without a display: $(cat "$work/no-display"), exit code 0"

mkdir "$work/alone"
cp "$dorvik" "$work/alone/"
if "$work/alone/Dorvik" 2> "$work/loader"; then
  echo "Dorvik started without Tavrin.so"; exit 1
fi
grep -q "Tavrin.so" "$work/loader"
echo "without Tavrin.so: $(cat "$work/loader")"
