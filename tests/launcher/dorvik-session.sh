# Sourced by the Dorvik tests (DORVIK in $dorvik): a private folder $work,
# removed at exit after Dorvik ($dorvik_pid while it runs) is stopped by its
# process id; the registry, settings, runtime and cache folders in it; the
# xcb platform of the virtual display the test runs under.
source "$(dirname "${BASH_SOURCE[0]}")/../support/find-window.sh"
work=$(mktemp -d)
dorvik_pid=
trap '[[ -n "$dorvik_pid" ]] && kill "$dorvik_pid" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb TAVRIN_REGISTRY_DIR="$work/registry" TAVRIN_CONFIG_DIR="$work/config"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$TAVRIN_REGISTRY_DIR" "$TAVRIN_CONFIG_DIR"

# Replaces the desktop's browser command by one that writes each address it
# is handed as a line of $BROWSER_LOG. Qt's desktop services split the browser
# command's path at blanks and quotes, so the stand-in lies in a folder whose
# path holds none (a desktop's own lies in /usr/bin).
replace_browser() {
  browser=$work/bin
  [[ "$browser" == *[[:space:]\"\']* ]] && browser=$(mktemp -d /tmp/browser.XXXXXX)
  trap '[[ -n "$dorvik_pid" ]] && kill "$dorvik_pid" 2>/dev/null; rm -rf "$work" "$browser"' EXIT
  export XDG_CURRENT_DESKTOP=none PATH="$browser:$PATH" BROWSER_LOG="$work/browser.log"
  mkdir -p "$browser"
  cat > "$browser/xdg-open" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" >> "$BROWSER_LOG"
SCRIPT
  chmod +x "$browser/xdg-open"
  touch "$BROWSER_LOG"
}

# Starts Dorvik and gives its dialog, $dialog, the keyboard.
start_dorvik() {
  "$dorvik" &
  dorvik_pid=$!
  dialog=$(find_window "$dorvik_pid" '^Tavrin v2$')
  xdotool windowfocus --sync "$dialog"
}

# Ends the dialog with Escape; Dorvik must end well.
stop_dorvik() {
  xdotool windowfocus --sync "$dialog"
  xdotool key Escape
  wait "$dorvik_pid"
  dorvik_pid=
}
