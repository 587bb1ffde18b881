# find_window PID TITLE [OTHER_THAN]: prints the id of the first visible window of process PID
# whose name matches the pattern TITLE (both must hold: xdotool's search alone takes a window that
# meets either), other than the window OTHER_THAN when given, waiting up to 20 s for it. xdotool gives up with an X error when a window it
# inspects vanishes meanwhile (Qt makes and drops short-lived windows while a dialog starts,
# more often on a busy machine), so each search that fails is simply repeated.
find_window() {
  local pid=$1 title=$2 other_than=${3:-} window
  for _ in $(seq 200); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$title" 2>/dev/null |
      grep -vx "$other_than" | head -n 1) || true
    if [[ -n "$window" ]]; then echo "$window"; return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "no visible window \"$title\" of process $pid" >&2
  return 1
}
