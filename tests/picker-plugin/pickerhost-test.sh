#!/usr/bin/env bash
# pickerhost end to end under a virtual X display, as a person runs it: with
# Tavrin.so registered (by regsvr) in a temporary registry, "pick" opens the
# colour dialog, Enter accepts the starting colour and Escape cancels; the
# host is no Qt program, so the colour assistant brings its own application.
set -euo pipefail
source "$(dirname "$0")/../support/find-window.sh"
pickerhost=$1 plugin=$2 regsvr=$3 tavrin=$4
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb TAVRIN_REGISTRY_DIR="$work/registry" TAVRIN_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$regsvr" -s "$tavrin"

# Picks 347856, answers the dialog with the key, and checks what pickerhost printed.
pick_and_answer() {
  local key=$1 expected=$2
  "$pickerhost" "$plugin" pick 347856 > "$work/out" &
  local pid=$! window
  window=$(find_window "$pid" "^Tavrin v2\$")
  xdotool windowfocus --sync "$window"
  xdotool key "$key"
  wait "$pid"
  echo "answered with $key:"; cat "$work/out"
  diff <(printf 'Colour picker "Tavrin", category "KRV"\n%s\nresult 0\n' "$expected") "$work/out"
}

pick_and_answer Return "accepted 347856"
pick_and_answer Escape "cancelled"

# Without a display the pick is refused: the reason on the error stream, the
# colour unchanged, and pickerhost ends normally.
env -u DISPLAY -u WAYLAND_DISPLAY "$pickerhost" "$plugin" pick 347856 > "$work/out" 2> "$work/err"
diff <(printf 'Colour picker "Tavrin", category "KRV"\ncancelled\nresult 0\n') "$work/out"
grep -qx "Tavrin: The color dialog cannot be shown: no display can be opened." "$work/err"
echo "without a display: $(cat "$work/err")"

# About shows its box without a dialog; without a Qt application the box goes
# to the error stream.
"$pickerhost" "$plugin" about > "$work/out" 2> "$work/err"
grep -q "^result 0\$" "$work/out"
grep -q "About Tavrin: Tavrin colour picker, version 1.01.1123" "$work/err"
echo "pickerhost end to end: passed"
