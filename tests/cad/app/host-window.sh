# shellcheck shell=bash
# Driving cadhost's window under a virtual display as a person does: typed
# lines in its command line, in a drawing made in script mode. Sourced after
# find-window.sh; the test sets cadhost, modules, host_pid and host.

# prepare_work REGSVR SERVER...: the work folder (work) that holds the host's
# registry, settings and run-time files, with the servers registered there;
# when the test ends the host is stopped by its process id and the folder
# removed.
prepare_work() {
  local regsvr=$1
  shift
  work=$(mktemp -d)
  host_pid=
  trap 'if [[ -n "$host_pid" ]]; then kill "$host_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
  export TAVRIN_REGISTRY_DIR="$work/registry" TAVRIN_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/run"
  # The toolkit's own settings (a file dialog's) and the office suite's home stay in the folder too.
  export XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" HOME="$work/home"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  for server in "$@"; do
    "$regsvr" -s "$server"
  done
}

# wait_focus WINDOW: waits until the window has the keyboard: a window that
# asks for it when it is shown gets it only once the host has seen it mapped.
wait_focus() {
  for _ in $(seq 600); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
    sleep 0.2
  done
  echo "the window $1 never had the keyboard" >&2
  return 1
}

# type_commands LINE...: types the lines into the host's command line (its
# input line, above the status bar).
type_commands() {
  xdotool mousemove --window "${host:?the host window is not known}" 550 725 click 1
  wait_focus "$host"
  for line in "$@"; do
    xdotool type --delay 5 "$line"
    xdotool key Return
  done
}

# make_drawing DRAWING LINE...: makes the drawing in script mode, with
# Marquell loaded: a new drawing, the script's lines, saved as DRAWING. Uses
# the test's cadhost and modules.
make_drawing() {
  local drawing=$1
  shift
  printf '%s\n' APPLOAD Marquell.arx NEW "$@" SAVEAS "$drawing" > "$work/make.scr"
  QT_QPA_PLATFORM=offscreen "${cadhost:?}" "${modules[@]:?}" --script "$work/make.scr" > "$work/make.out" 2>&1
  grep -qF "Saved $drawing" "$work/make.out" || { cat "$work/make.out"; return 1; }
}
