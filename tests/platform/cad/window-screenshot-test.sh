#!/usr/bin/env bash
# The host's window shown under a virtual display with the test application's
# menu and toolbar and a drawing; answers prompts by clicks and typing, and
# saves a picture of the window for a person to look at.
#   window-screenshot-test.sh CADHOST MODULE_DIR PICTURE
set -euo pipefail
cadhost=$1 modules=$2 picture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/window.scr" <<SCRIPT
APPLOAD
cadtestapp.arx
NEW
CIRCLE 5,5 2
CIRCLE 12,6 1
LINE 0,0 16,0 16,10 0,10 0,0

PICKENTITY
!click 7,5
PUNKT
!click 3,3
!menu 401
a typed answer
ZOOM
!screenshot $picture
SCRIPT
output=$(TAVRIN_REGISTRY_DIR="$work/registry" XDG_RUNTIME_DIR="$work" "$cadhost" -m "$modules" --script "$work/window.scr" --show 2>&1)
for expected in "[picked] AcDbCircle" "[point] 3,3" "[text] <a typed answer>"; do
    if [[ "$output" != *"$expected"* ]]; then
        echo "missing: $expected"; echo "$output"; exit 1
    fi
done
[[ -s "$picture" ]] || { echo "no picture $picture"; exit 1; }
