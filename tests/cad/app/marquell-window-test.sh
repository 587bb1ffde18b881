#!/usr/bin/env bash
# The host's window under a virtual display with Marquell loaded as a user
# loads it: its menu and toolbar, finishes placed through the toolbar and the
# dialogs, and SPECCOLOR's colour dialog; saves pictures of the window with
# the finishes and of each dialog for a person to look at.
#   marquell-window-test.sh CADHOST REGSVR TAVRIN MARQUELL_DIR TREVALON_DIR PICTURE_FOLDER
set -euo pipefail
cadhost=$1 regsvr=$2 tavrin=$3 marquell=$4 trevalon=$5 pictures=$6
mkdir -p "$pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TAVRIN_REGISTRY_DIR="$work/registry" TAVRIN_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work"
"$regsvr" -s "$tavrin"
blue=UKA0-TUX8-XUVY
cat > "$work/window.scr" <<SCRIPT
APPLOAD
Marquell.arx
NEW
LINE 0,0 16,0 16,10 0,10 0,0

!toolbar 266
!click 3,7
!dialog select 209 0
!dialog set 205 $blue
!dialog set 206 North wall, above the counter
!dialog place
!dialog screenshot $pictures/surface-dialog.png
!dialog click 1
!toolbar 266
!click 6,7
!dialog select 209 3
!dialog set 205 V7C8-EJ53-1YRE
!dialog click 1
!toolbar 269
!click 10,3
!dialog select 219 0
!dialog set 220 $blue
!dialog click 226
!dialog select 219 19
!dialog set 220 V7C8-EJ53-1YRE
!dialog click 225
!dialog select 219 14
!dialog set 220 $blue
!dialog screenshot $pictures/plan-dialog.png
!dialog tabs
!dialog place
!dialog click 1
!toolbar 267
!click 4,7
!dialog select 209 20
!dialog click 1
!dialog screenshot $pictures/edit-change-notice.png
!dialog click 1
ZOOM
!print toolbars
!screenshot $pictures/marquell-window.png
!toolbar 272
!dialog screenshot $pictures/speccolor-dialog.png
!dialog click btnCancel
SCRIPT
output=$("$cadhost" -m "$marquell" -m "$trevalon" --script "$work/window.scr" --show 2>&1)
for expected in "Command: _SPECSURFACE" "Command: _SPECPLAN" "Command: _SPECEDIT" "[toolbar] KRV Commands, shown, top: 269" "Command: _SPECCOLOR"; do
    if [[ "$output" != *"$expected"* ]]; then
        echo "missing: $expected"; echo "$output"; exit 1
    fi
done
if [[ "$output" == *"[script]"* ]]; then
    echo "the script went wrong"; echo "$output"; exit 1
fi
# The plan dialog's five pages: every tab lies whole inside the sheet, and
# the sheet inside the dialog.
tabs=$(grep -o '\[tab\] [^:]*: [-0-9, x]* of [0-9x]* at [-0-9,]* in [0-9x]*' <<<"$output" || true)
if [[ $(grep -c . <<<"$tabs") -ne 5 ]]; then
    echo "the plan dialog does not show five tabs"; echo "$output"; exit 1
fi
while read -r x y w h sheetW sheetH sheetX sheetY dialogW dialogH; do
    if (( x < 0 || y < 0 || x + w > sheetW || y + h > sheetH )); then
        echo "a tab lies outside the sheet:"; echo "$tabs"; exit 1
    fi
    if (( sheetX < 0 || sheetY < 0 || sheetX + sheetW > dialogW || sheetY + sheetH > dialogH )); then
        echo "the sheet lies outside the dialog:"; echo "$tabs"; exit 1
    fi
done < <(sed 's/^[^:]*://; s/[^-0-9]/ /g' <<<"$tabs")
# The plan dialog, grown for its rows of tabs, opens where the surface dialog
# does: centred over the host's window (both inside it, their centres together).
places=$(grep -o '\[place\] [-0-9, x]* over [-0-9, x]*' <<<"$output" || true)
if [[ $(grep -c . <<<"$places") -ne 2 || "$output" == *"(not shown)"* ]]; then
    echo "the two dialogs were not shown"; echo "$output"; exit 1
fi
centres=()
while read -r x y w h windowX windowY windowW windowH; do
    if (( x < windowX || y < windowY || x + w > windowX + windowW || y + h > windowY + windowH )); then
        echo "a dialog lies outside the window:"; echo "$places"; exit 1
    fi
    centres+=($(( 2 * x + w )) $(( 2 * y + h )))
done < <(sed 's/^\[place\]//; s/[^-0-9]/ /g' <<<"$places")
dx=$(( centres[2] - centres[0] )) dy=$(( centres[3] - centres[1] ))
if (( dx < -4 || dx > 4 || dy < -4 || dy > 4 )); then
    echo "the plan dialog is not centred as the surface dialog is:"; echo "$places"; exit 1
fi
for picture in marquell-window surface-dialog plan-dialog edit-change-notice speccolor-dialog; do
    [[ -s "$pictures/$picture.png" ]] || { echo "no picture $picture"; exit 1; }
done
