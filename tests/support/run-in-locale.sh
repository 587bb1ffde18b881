#!/usr/bin/env bash
# run-in-locale.sh LOCALE COMMAND [ARG...]: run COMMAND in LOCALE (de_DE.UTF-8, tr_TR.UTF-8), as
# on many desktops. The locale is compiled from the system's locale sources (Debian's package
# locales) into a folder of its own, which LOCPATH names, so that nothing is installed on the
# machine. Skips (77) when the sources are missing.
set -uo pipefail
locale=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/locale.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! localedef -i "${locale%%.*}" -f "${locale#*.}" "$work/$locale" >"$work/localedef.log" 2>&1; then
  echo "cannot make the locale $locale (is the package locales installed?):" >&2
  cat "$work/localedef.log" >&2
  exit 77
fi
export LOCPATH="$work" LC_ALL="$locale"
unset LANGUAGE
"$@"
