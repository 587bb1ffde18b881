#!/usr/bin/env bash
# Dorvik under a virtual X display with a default My Colors library that is
# damaged: the warning that says so stands in the middle of the dialog that
# opens after it, not at a corner of the screen.
#   dorvik-library-warning-test.sh DORVIK
set -euo pipefail
dorvik=$1
source "$(dirname "$0")/dorvik-session.sh"
library="$work/damaged.xml"
echo '<DATAPACKET><METADATA><FIELDS>' > "$library"
# Every tab shown (the options are read in order, the flags before the library).
{
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Velmora\\Tavrin\\Photoshop\\Options]\n'
  for tab in Sphere Gradient Palette MyColor Scheme Images Patterns Textures WoodGrains MaterialsCalc; do
    echo "\"${tab}Visible\"=dword:00000001"
  done
  echo "\"MyColors Library Path\"=\"$library\""
} > "$TAVRIN_REGISTRY_DIR/HKEY_CURRENT_USER.reg"

# A window's rectangle, "LEFT TOP RIGHT BOTTOM".
rectangle() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
}

"$dorvik" &
dorvik_pid=$!
box=$(find_window "$dorvik_pid" '^Tavrin$')
read -r left top right bottom <<< "$(rectangle "$box")"
xdotool windowfocus --sync "$box"
xdotool key Return
dialog=$(find_window "$dorvik_pid" '^Tavrin v2$')
read -r dialog_left dialog_top dialog_right dialog_bottom <<< "$(rectangle "$dialog")"
echo "the warning at $left,$top-$right,$bottom; the dialog at $dialog_left,$dialog_top-$dialog_right,$dialog_bottom"
# The box within the dialog, its centre in the middle half of it.
x=$(((left + right) / 2)) y=$(((top + bottom) / 2))
quarter_x=$(((dialog_right - dialog_left) / 4)) quarter_y=$(((dialog_bottom - dialog_top) / 4))
if (( left < dialog_left || right > dialog_right || top < dialog_top || bottom > dialog_bottom ||
      x < dialog_left + quarter_x || x > dialog_right - quarter_x || y < dialog_top + quarter_y || y > dialog_bottom - quarter_y )); then
  echo "the warning does not stand over the middle of the dialog"; exit 1
fi
stop_dorvik
