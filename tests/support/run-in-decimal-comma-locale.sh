#!/usr/bin/env bash
# run-in-decimal-comma-locale.sh COMMAND [ARG...]: run COMMAND in German (de_DE.UTF-8), a locale
# whose decimal separator is a comma, as on many desktops. The locale is compiled from the
# system's locale sources (Debian's package locales) into a folder of its own, which LOCPATH
# names, so that nothing is installed on the machine. Skips (77) when the sources are missing.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/locale.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! localedef -i de_DE -f UTF-8 "$work/de_DE.UTF-8" >"$work/localedef.log" 2>&1; then
  echo "cannot make the locale de_DE.UTF-8 (is the package locales installed?):" >&2
  cat "$work/localedef.log" >&2
  exit 77
fi
export LOCPATH="$work" LC_ALL=de_DE.UTF-8
unset LANGUAGE
"$@"
