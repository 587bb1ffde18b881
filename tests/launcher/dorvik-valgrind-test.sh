#!/usr/bin/env bash
# The colour dialog under valgrind, as a person goes through it in Dorvik under
# a virtual X display: every tab in turn (the Materials page's download
# question answered No), Convert Color and Options opened and closed, the
# dialog ended with Escape. Any error valgrind finds with a frame in Tavrin.so
# or Dorvik (a jump on an uninitialised value, an invalid read or write) fails
# the test; what it finds only inside the system's libraries does not.
#   dorvik-valgrind-test.sh DORVIK
set -euo pipefail
dorvik=$1
command -v valgrind > /dev/null || { echo "valgrind is not installed"; exit 77; }
source "$(dirname "$0")/dorvik-session.sh"

# What Dorvik forks to run another program writes nothing into the reports.
valgrind --leak-check=no --child-silent-after-fork=yes --xml=yes --xml-file="$work/valgrind.xml" --log-file="$work/valgrind.log" "$dorvik" &
dorvik_pid=$!

# Under valgrind windows come slowly: find_window (20 s) is asked again, for up to 5 minutes.
wait_window() {
  local window
  for _ in $(seq 15); do
    if window=$(find_window "$dorvik_pid" "$1" 2>/dev/null); then echo "$window"; return 0; fi
  done
  echo "no window \"$1\"" >&2; return 1
}
# Waits until the window (a dialog closed and freed) is destroyed.
wait_destroyed() {
  timeout 120 bash -c "while xwininfo -id $1 > /dev/null 2>&1; do sleep 0.2; done" || { echo "window $1 stays" >&2; return 1; }
}
focus() { xdotool windowfocus --sync "$1"; }
click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

dialog=$(wait_window '^Tavrin v2$')
focus "$dialog"
# The first tab lies at the left of the row next to the pages; from there
# Right goes through the tabs: Gradient, Materials, My Colors, Coordinate, and
# the pages of the larger program.
click "$dialog" 12 32
for tab in $(seq 9); do
  xdotool key Right
  if [[ $tab -eq 2 ]]; then
    box=$(wait_window '^Confirm$')
    focus "$box"
    xdotool key n
    wait_destroyed "$box"
    focus "$dialog"
  fi
done
echo "every tab shown"

click "$dialog" 603 68
converter=$(wait_window '^Convert Color$')
focus "$converter"
xdotool key Escape
wait_destroyed "$converter"
focus "$dialog"
click "$dialog" 603 98
options=$(wait_window '^Options$')
focus "$options"
xdotool key Escape
wait_destroyed "$options"
echo "Convert Color and Options opened and closed"

focus "$dialog"
xdotool key Escape
status=0
wait "$dorvik_pid" || status=$?
dorvik_pid=
[[ $status -eq 0 ]] || { echo "Dorvik ended with $status"; cat "$work/valgrind.log"; exit 1; }

python3 - "$work/valgrind.xml" "$(realpath "$dorvik")" "$(dirname "$(realpath "$dorvik")")/Tavrin.so" <<'PYTHON'
import sys
import xml.etree.ElementTree as ET

log, *ours = sys.argv[1:]
found = 0
for error in ET.parse(log).getroot().iter("error"):
    # Memory still held at the end is no fault of this run.
    if error.findtext("kind").startswith("Leak_"):
        continue
    frames = error.findall("./stack/frame")
    if not any(frame.findtext("obj") in ours for frame in frames):
        continue
    found += 1
    print(error.findtext("kind"), error.findtext("what") or error.findtext("./xwhat/text"))
    for frame in frames:
        where = frame.findtext("file")
        where = f"{where}:{frame.findtext('line')}" if where else frame.findtext("obj")
        print(f"   {frame.findtext('fn') or '???'} ({where})")
if found:
    sys.exit(f"valgrind found {found} errors in Tavrin.so or Dorvik")
print("valgrind: nothing in Tavrin.so or Dorvik")
PYTHON
