#!/usr/bin/env bash
# Help in Dorvik under a virtual X display, with the desktop's browser command
# replaced by one that writes down what it is asked to open: F1 and the Help
# button open the guide's page of the page shown, the converter's Help its own
# page, and a guide that is not installed is told in a message box, with
# nothing handed to the browser.
#   dorvik-help-test.sh DORVIK
set -euo pipefail
dorvik=$1
guide="$(cd "$(dirname "$dorvik")" && pwd -P)/TavrinUserGuide"
source "$(dirname "$0")/dorvik-session.sh"
replace_browser

# The options: every tab but Materials (whose first visit asks to download the
# standard library), and the help folder when one is given.
write_options() {
  local help_folder=${1:-}
  {
    echo 'Windows Registry Editor Version 5.00'
    echo
    echo '[HKEY_CURRENT_USER\Software\Velmora\Tavrin\Photoshop\Options]'
    for flag in SphereVisible GradientVisible PaletteVisible MyColorVisible SchemeVisible ImagesVisible \
                PatternsVisible TexturesVisible WoodGrainsVisible MaterialsCalcVisible; do
      [[ $flag == PaletteVisible ]] && echo "\"$flag\"=dword:00000000" || echo "\"$flag\"=dword:00000001"
    done
    [[ -n "$help_folder" ]] && echo "\"HelpPath\"=\"$help_folder\""
    true
  } > "$TAVRIN_REGISTRY_DIR/HKEY_CURRENT_USER.reg"
}

# file_path ADDRESS: the local file a well-formed file:// address names (every letter outside
# an address's own percent-encoded); fails for anything else.
file_path() {
  python3 - "$1" <<'PYTHON'
import re, sys, urllib.parse
address = sys.argv[1]
if not re.fullmatch(r"(?:[A-Za-z0-9._~:/?#\[\]@!$&'()*+,;=-]|%[0-9A-Fa-f]{2})*", address):
    sys.exit(1)
parts = urllib.parse.urlsplit(address)
if parts.scheme != "file" or parts.netloc not in ("", "localhost") or parts.query or parts.fragment:
    sys.exit(1)
sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(parts.path))
PYTHON
}

# Waits for the browser to be asked for one more page and checks it is the page given.
expect_page() {
  local page=$1 what=$2 count=$3
  if ! timeout 20 bash -c 'until [[ $(wc -l < "$1") -ge $2 ]]; do sleep 0.1; done' wait "$BROWSER_LOG" "$count"; then
    echo "$what: the browser was not asked for $page"; cat "$BROWSER_LOG"; exit 1
  fi
  local asked
  asked=$(sed -n "${count}p" "$BROWSER_LOG")
  if [[ "$(file_path "$asked" || true)" != "$guide/$page" ]]; then
    echo "$what: the browser was asked for $asked, not the address of $guide/$page"; exit 1
  fi
  [[ -f "$guide/$page" ]] || { echo "$what: $page is not installed"; exit 1; }
  echo "$what: $page"
}

click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

write_options
start_dorvik
asked=0
xdotool key F1
expect_page 1006.html "F1 on the Sphere page" $((asked += 1))
# The first tab lies at the left of the row next to the pages; a click on it
# gives the tab strip the keys.
click "$dialog" 12 32
for page in 1005 1003 1001 1000; do
  xdotool key Right F1
  expect_page $page.html "F1 on the next tab" $((asked += 1))
done
click "$dialog" 603 262
expect_page 1000.html "the Help button" $((asked += 1))
click "$dialog" 603 68
converter=$(find_window "$dorvik_pid" '^Convert Color$')
xdotool windowfocus --sync "$converter"
click "$converter" 324 244
expect_page 1011.html "the converter's Help button" $((asked += 1))
xdotool windowfocus --sync "$converter"
xdotool key Escape
stop_dorvik

mkdir "$work/no-guide"
write_options "$work/no-guide"
start_dorvik
xdotool key F1
box=$(find_window "$dorvik_pid" '^Help$')
echo "a missing guide: a message box \"$(xdotool getwindowname "$box")\""
xdotool windowfocus --sync "$box"
xdotool key Return
stop_dorvik
if [[ $(wc -l < "$BROWSER_LOG") -ne $asked ]]; then
  echo "the browser was asked for a page that is missing:"; tail -n 1 "$BROWSER_LOG"; exit 1
fi
