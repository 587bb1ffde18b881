#!/usr/bin/env bash
# run-unprivileged.sh [--with FOLDER]... PROGRAM [ARG...]: run PROGRAM as the unprivileged user
# "nobody" when started as root (root may write any file, so a file's mode would prove nothing),
# else as the caller.
#
# That user may not enter every checkout (a clone in root's home, or under any folder of mode 0700),
# so it runs a copy made for it in a fresh temporary folder it may enter: PROGRAM, each FOLDER whole
# (a library's folder with the data files it reads beside itself), and every other shared library
# PROGRAM loads that the user may not read. LD_LIBRARY_PATH names the copies (the loader reads it
# before a RUNPATH), the copy of PROGRAM runs in that folder, and TMPDIR is a folder of that user's
# there. When no such folder can be made the run is skipped (exit code 77), saying why. The copy is
# removed when PROGRAM ends; PROGRAM's exit status is returned.
set -euo pipefail
account=nobody
with=()
while [[ ${1:-} == --with ]]; do
  with+=("$(realpath "$2")")
  shift 2
done
program=$(realpath "$1")
shift
if [[ $(id -u) -ne 0 ]]; then
  exec "$program" "$@"
fi
source "$(dirname "$0")/account-folder.sh"

if ! stage=$(account_folder "$account" tavrin-unprivileged 2>&1); then
  echo "run-unprivileged: skipped, the program cannot be copied for $account: $stage"
  exit 77
fi
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/lib" "$stage/bin" "$stage/tmp"
copy=$stage/bin/$(basename "$program")
library_path=()
for index in "${!with[@]}"; do
  cp -a "${with[$index]}" "$stage/folder$index"
  library_path+=("$stage/folder$index")
  if [[ $(dirname "$program") == "${with[$index]}" ]]; then
    copy=$stage/folder$index/$(basename "$program")
  fi
done
[[ -e "$copy" ]] || cp "$program" "$copy"

# The libraries the loader finds for PROGRAM ("name => path (address)") that the user may not read,
# unless a folder copied holds one of that name.
mapfile -t libraries < <(ldd "$program" | sed -n 's/^\t[^ ]* => \(\/.*\) (0x[0-9a-f]*)$/\1/p')
if ((${#libraries[@]})); then
  while IFS= read -r library; do
    copied=
    for folder in "${library_path[@]}"; do
      if [[ -e "$folder/$(basename "$library")" ]]; then copied=1; fi
    done
    if [[ -z "$copied" ]]; then cp "$library" "$stage/lib/"; fi
  done < <(cd / && runuser -u "$account" -- bash -c 'for f; do [[ -r "$f" ]] || printf "%s\n" "$f"; done' \
             unreadable "${libraries[@]}")
fi
library_path+=("$stage/lib")
chmod -R a+rX "$stage"
chown "$account:" "$stage/tmp"

search=$(IFS=:; echo "${library_path[*]}")
status=0
(cd "$stage" && runuser -u "$account" -- env LD_LIBRARY_PATH="$search${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
   TMPDIR="$stage/tmp" "$copy" "$@") || status=$?
exit "$status"
