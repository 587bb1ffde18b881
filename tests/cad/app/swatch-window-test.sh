#!/usr/bin/env bash
# The swatches of the surface dialog and of a plan page as the X server shows
# them in cadhost's window: filled with exactly the colour of their KRV
# numbers, whatever the dialog draws around them.
#   swatch-window-test.sh CADHOST REGSVR TAVRIN MARQUELL_DIR TREVALON_DIR FRAMED_AREAS
set -euo pipefail
source "$(dirname "$0")/../../support/find-window.sh"
# shellcheck source=tests/cad/app/host-window.sh
source "$(dirname "$0")/host-window.sh"
cadhost=$1 regsvr=$2 tavrin=$3 marquell=$4 trevalon=$5 framed_areas=$6
prepare_work "$regsvr" "$tavrin"
modules=(-m "$marquell" -m "$trevalon")

# Each case: where SPECDETAILS picks the finish, the title of its dialog, the
# KRV number of the swatch shown first and the colour the library gives it.
cases=(
  "6,5|KRV Surface Finish Specification|L6XV-DGYY-AQXH|0,255,0"
  "21,22.5|KRV Plan View Specification|TFE9-VP59-1YNT|255,255,255"
)
IFS='|' read -r _ _ surfaceCode _ <<<"${cases[0]}"
IFS='|' read -r _ _ planCode _ <<<"${cases[1]}"

# A marker and a plan symbol whose top slot holds the codes, made in script mode.
drawing="$work/swatches.dwg"
make_drawing "$drawing" SPECSURFACE 5,5 "!dialog select 209 0" "!dialog set 205 $surfaceCode" "!dialog click 1" \
  SPECPLAN 20,20 "!dialog click 222" "!dialog select 219 0" "!dialog set 220 $planCode" "!dialog click 1"

export QT_QPA_PLATFORM=xcb
"$cadhost" "${modules[@]}" --window "$drawing" > "$work/host.out" 2>&1 &
host_pid=$!
host=$(find_window "$host_pid" '^cadhost')
type_commands FILEDIA 0 APPLOAD Marquell.arx

for case in "${cases[@]}"; do
  IFS='|' read -r point title code colour <<<"$case"
  type_commands SPECDETAILS "$point"
  dialog=$(find_window "$host_pid" "^$title\$")
  # Once the dialog is painted a framed area shows one colour (a window not
  # painted yet shows black).
  areas=
  for _ in $(seq 200); do
    areas=$(python3 "$framed_areas" "$dialog")
    grep -Eq ': [0-9,]+$' <<<"$areas" && ! grep -q ': 0,0,0$' <<<"$areas" && break
    sleep 0.1
  done
  if ! grep -Eq "^[0-9]+x[0-9]+ at [0-9]+,[0-9]+: $colour\$" <<<"$areas"; then
    echo "$title: the swatch of $code does not show $colour; the framed areas of the dialog:"
    echo "$areas"
    exit 1
  fi
  echo "$title: the swatch of $code shows $colour"
  xdotool windowfocus --sync "$dialog"
  xdotool key Escape
  for _ in $(seq 100); do
    xdotool search --all --onlyvisible --pid "$host_pid" --name "^$title\$" > /dev/null 2>&1 || break
    sleep 0.1
  done
done

type_commands QUIT
status=0
wait "$host_pid" || status=$?
host_pid=
[[ $status -eq 0 ]] || { echo "the host ended with status $status"; cat "$work/host.out"; exit 1; }
