#!/usr/bin/env bash
# The host's window ready for typing, on a small screen (run under an Xvfb
# screen of 800x600): it opens within the screen, so that its command line and
# status bar show, and what a person types at once goes to the command line,
# as it does after a message box and after a file dialog. Nothing is clicked.
#   window-ready-test.sh CADHOST
set -euo pipefail
cadhost=$1
here=$(dirname "$0")
source "$here/../../support/find-window.sh"
source "$here/../../cad/app/host-window.sh"
prepare_work true # no servers to register

"$cadhost" --window > "$work/host.out" 2>&1 &
host_pid=$!
host=$(find_window "$host_pid" '^cadhost')

# typed LINE...: each line typed and ended with Enter, into whatever has the keyboard.
typed() {
  for line in "$@"; do
    xdotool type --delay 5 "$line"
    xdotool key Return
  done
}
# saved FILE: waits up to 20 s for the host to write the file.
saved() {
  for _ in $(seq 200); do
    [[ -s "$1" ]] && return 0
    sleep 0.1
  done
  echo "the host did not save $1: what was typed did not reach its command line"
  cat "$work/host.out"
  exit 1
}

eval "$(xdotool getwindowgeometry --shell "$host")"
echo "window at $X,$Y, $WIDTH x $HEIGHT"
if (( X < 0 || Y < 0 || X + WIDTH > 800 || Y + HEIGHT > 600 )); then
  echo "the window lies beyond the 800 x 600 screen"; exit 1
fi

# Typed at once, as the window opens.
typed FILEDIA 0 SAVEAS "$work/at-start.dxf"
saved "$work/at-start.dxf"

# After a message box: a changed drawing's close asks, Escape cancels.
typed "CIRCLE 5,5 2" CLOSE
find_window "$host_pid" '^cadhost$' "$host" > /dev/null || { echo "the close did not ask about the changes"; exit 1; }
xdotool key Escape
typed SAVEAS "$work/after-box.dxf"
saved "$work/after-box.dxf"

# After a file dialog: its file name typed there, then the command line again.
typed FILEDIA 1 SAVEAS
find_window "$host_pid" 'Save' > /dev/null
sleep 0.5
typed "$work/in-dialog.dxf"
saved "$work/in-dialog.dxf"
typed FILEDIA 0 SAVEAS "$work/after-dialog.dxf"
saved "$work/after-dialog.dxf"
echo "every line typed reached the host"
