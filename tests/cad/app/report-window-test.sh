#!/usr/bin/env bash
# The report's word-processor window in cadhost's window, as a person closes
# it: through its File menu and through the window manager's close box, with
# the save prompt answered No, Cancel and Yes (through Save As, Ctrl+Shift+S),
# with the drawing open and closed, two reports closed one after the other,
# and QUIT with a report still open. Nothing may be freed under its own event:
# the host runs under valgrind when it is installed, and any invalid memory
# access fails the test. The saved report is opened by LibreOffice.
#   report-window-test.sh CADHOST REGSVR TAVRIN WORD_SERVER MARQUELL_DIR TREVALON_DIR CLOSE_WINDOW
set -euo pipefail
source "$(dirname "$0")/../../support/find-window.sh"
# shellcheck source=tests/cad/app/host-window.sh
source "$(dirname "$0")/host-window.sh"
cadhost=$1 regsvr=$2 tavrin=$3 wordserver=$4 marquell=$5 trevalon=$6 close_window=$7
prepare_work "$regsvr" "$tavrin" "$wordserver"
modules=(-m "$marquell" -m "$trevalon")

# A drawing with one finish, made in script mode.
drawing="$work/finishes.dwg"
make_drawing "$drawing" SPECSURFACE 5,5 "!dialog select 209 0" "!dialog set 205 UKA0-TUX8-XUVY" \
  "!dialog set 206 North wall" "!dialog click 1"

export QT_QPA_PLATFORM=xcb
runner=()
if command -v valgrind > /dev/null; then
  runner=(valgrind --log-file="$work/valgrind.log")
fi
# The host works in the test's folder, and the names typed are relative to it: xdotool types a
# letter that the keyboard map lacks through a map it changes meanwhile, which a program may read
# too late, so a path typed whole is only as reliable as the letters of TMPDIR.
(cd "$work" && exec "${runner[@]}" "$cadhost" "${modules[@]}" --window "$drawing" > "$work/host.out" 2>&1) &
host_pid=$!

# find_window waits 20 s; under valgrind windows take longer to come.
wait_window() {
  local title=$1 window
  for _ in $(seq 15); do
    window=$(find_window "$host_pid" "$title" 2>/dev/null) && { echo "$window"; return 0; }
    kill -0 "$host_pid" 2>/dev/null || break
  done
  echo "no window \"$title\"; shown: $(xdotool search --all --onlyvisible --pid "$host_pid" --name . getwindowname %@ 2>/dev/null | paste -sd '|')" >&2
  return 1
}
# Waits until no visible window of the host has the title.
wait_gone() {
  local title=$1
  for _ in $(seq 600); do
    xdotool search --all --onlyvisible --pid "$host_pid" --name "$title" > /dev/null 2>&1 || return 0
    sleep 0.2
  done
  echo "the window \"$title\" is still shown" >&2
  return 1
}
host=$(wait_window '^cadhost')
# A new report; its window is moved off the host's command line.
report() {
  type_commands SPECREPORT
  local window
  window=$(wait_window "^$1\$")
  wait_focus "$window"
  xdotool windowmove "$window" 600 60
  echo "$window"
}
# Answers the word processor's save prompt with a key.
answer_prompt() {
  local box
  box=$(wait_window '^Word Processor$')
  xdotool windowfocus --sync "$box"
  xdotool key "$1"
  wait_gone '^Word Processor$'
}
close_by_menu() {
  xdotool windowfocus --sync "$1"
  xdotool key alt+f c
}
alive() { kill -0 "$host_pid" 2>/dev/null || { echo "the host died: $1"; cat "$work/host.out"; exit 1; }; }

type_commands FILEDIA 0 APPLOAD Marquell.arx

# The drawing closed under its report; the report closed by its menu, No.
first=$(report Document1)
type_commands CLOSE
wait_window '^cadhost$' > /dev/null
close_by_menu "$first"
answer_prompt n
wait_gone '^Document1$'
alive "after the menu's Close of a report whose drawing had closed"
echo "menu, No, drawing closed: the report closed, the host runs"

# Two reports of the open drawing: the close box, Cancel keeps the first;
# then the close box and No, and the menu and No for the second.
type_commands OPEN "$(basename "$drawing")"
wait_window '^cadhost - \[finishes.dwg\]$' > /dev/null
first=$(report Document1)
type_commands SPECREPORT
second=$(find_window "$host_pid" '^Document1$' "$first") || { echo "no second report"; exit 1; }
wait_focus "$second"
xdotool windowmove "$second" 650 120
"$close_window" "$first"
answer_prompt Escape
xdotool search --all --onlyvisible --pid "$host_pid" --name '^Document1$' | grep -qx "$first" \
  || { echo "Cancel closed the report"; exit 1; }
"$close_window" "$first"
answer_prompt n
close_by_menu "$second"
answer_prompt n
wait_gone '^Document1$'
alive "after two reports closed one after the other"
echo "close box, Cancel then No; menu, No; drawing open: both reports closed, the host runs"

# Saved through Save As (Ctrl+Shift+S): the title follows the file, and the
# close box asks nothing more.
saved="$work/report1.docx"
window=$(report Document1)
xdotool windowfocus --sync "$window"
xdotool key ctrl+shift+s
dialog=$(wait_window '^Save As$')
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 5 "$(basename "$saved")"
xdotool key Return
wait_window '^report1.docx$' > /dev/null
[[ -s "$saved" ]] || { echo "Save As wrote no $saved"; exit 1; }
"$close_window" "$window"
wait_gone '^report1.docx$'
if xdotool search --all --onlyvisible --pid "$host_pid" --name '^Word Processor$' > /dev/null 2>&1; then
  echo "a saved report asked to be saved"; exit 1
fi
alive "after the close box of a saved report"
echo "Save As by Ctrl+Shift+S: titled report1.docx, closed without a prompt"

# QUIT with a report open: the host's window goes, the report stays until
# it is closed, and then the host ends well.
window=$(report Document1)
type_commands QUIT
wait_gone '^cadhost'
alive "after QUIT with a report open"
"$close_window" "$window"
answer_prompt n
status=0
wait "$host_pid" || status=$?
host_pid=
echo "QUIT, then the report's close box and No: the host ended with status $status"
[[ $status -eq 0 ]] || { cat "$work/host.out"; exit 1; }

if [[ ${#runner[@]} -gt 0 ]]; then
  if grep -E -A12 'Invalid (read|write|free)|Mismatched free|Source and destination overlap' "$work/valgrind.log"; then
    echo "valgrind saw invalid memory accesses"; exit 1
  fi
  echo "valgrind: no invalid memory access"
fi

# LibreOffice opens the saved report, with the finish in its table.
if command -v libreoffice > /dev/null; then
  profile=$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$work/office")
  libreoffice --headless --norestore -env:UserInstallation="$profile" --convert-to txt:Text \
    --outdir "$work" "$saved" > /dev/null 2>&1
  grep -q "North wall" "$work/report1.txt" || { echo "LibreOffice did not read the report:"; cat "$work/report1.txt"; exit 1; }
  echo "LibreOffice reads the saved report"
fi
