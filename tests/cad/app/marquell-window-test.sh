#!/usr/bin/env bash
# The host's window under a virtual display with Marquell loaded as a user
# loads it: its menu and toolbar, a toolbar button that types its command,
# and SPECCOLOR's colour dialog; saves pictures of the window and of the
# dialog for a person to look at.
#   marquell-window-test.sh CADHOST REGSVR TAVRIN MARQUELL_DIR TREVALON_DIR WINDOW_PICTURE DIALOG_PICTURE
set -euo pipefail
cadhost=$1 regsvr=$2 tavrin=$3 marquell=$4 trevalon=$5 window_picture=$6 dialog_picture=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TAVRIN_REGISTRY_DIR="$work/registry" TAVRIN_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work"
"$regsvr" -s "$tavrin"
cat > "$work/window.scr" <<SCRIPT
APPLOAD
Marquell.arx
NEW
CIRCLE 5,5 2
LINE 0,0 16,0 16,10 0,10 0,0

ZOOM
!toolbar 266
!print toolbars
!screenshot $window_picture
!toolbar 272
!dialog screenshot $dialog_picture
!dialog click btnCancel
SCRIPT
output=$("$cadhost" -m "$marquell" -m "$trevalon" --script "$work/window.scr" --show 2>&1)
for expected in "Command: _SPECSURFACE" "[toolbar] KRV Commands, shown, top: 269" "Command: _SPECCOLOR"; do
    if [[ "$output" != *"$expected"* ]]; then
        echo "missing: $expected"; echo "$output"; exit 1
    fi
done
if [[ "$output" == *"[script]"* ]]; then
    echo "the script went wrong"; echo "$output"; exit 1
fi
[[ -s "$window_picture" && -s "$dialog_picture" ]] || { echo "no pictures"; exit 1; }
