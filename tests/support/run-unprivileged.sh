#!/usr/bin/env bash
# run-unprivileged.sh COMMAND [ARG...]: run COMMAND as the unprivileged user "nobody" when started
# as root (root may write any file, so a file's mode would prove nothing), else as the caller.
set -euo pipefail
if [[ $(id -u) -eq 0 ]]; then
  exec runuser -u nobody -- "$@"
fi
exec "$@"
