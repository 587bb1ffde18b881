#!/usr/bin/env bash
# Dorvik under a virtual X display, with the desktop's browser command replaced
# by one that writes down what it is handed: the Options dialog's "Check for
# updates...." hands the browser the update address exactly as the system
# writes it, the version's dots escaped as %2E.
#   dorvik-web-address-test.sh DORVIK
set -euo pipefail
dorvik=$1
source "$(dirname "$0")/dorvik-session.sh"
replace_browser
printf '[General]\nSiteBase=https://colours.example/site/\n' > "$TAVRIN_CONFIG_DIR/tavrin.conf"

start_dorvik
xdotool mousemove --sync --window "$dialog" 603 98 click 1
options=$(find_window "$dorvik_pid" '^Options$')
xdotool windowfocus --sync "$options"
# The Updates page, its one button.
xdotool key ctrl+Tab Tab space
if ! timeout 20 bash -c 'until [[ -s "$1" ]]; do sleep 0.1; done' wait "$BROWSER_LOG"; then
  echo "the browser was handed nothing"; exit 1
fi
asked=$(cat "$BROWSER_LOG")
expected='https://colours.example/site/downloads/updates.asp?PID=ZTL&VER=2%2E02%2E0312'
[[ "$asked" == "$expected" ]] || { echo "the browser was handed $asked, not $expected"; exit 1; }
echo "Check for updates: $asked"

xdotool windowfocus --sync "$options"
xdotool key Escape
stop_dorvik
