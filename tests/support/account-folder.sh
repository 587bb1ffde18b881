# Sourced by the scripts that run a program as another account (as root).
#
# account_folder ACCOUNT NAME [MAX_BYTES]: makes a fresh folder NAME.XXXXXX that ACCOUNT owns and
# may reach, and prints its path; its path is at most MAX_BYTES long when that is given (a Unix
# socket's path is bounded). Another account may not enter every folder: a checkout in root's home,
# or a temporary folder under one of mode 0700. So the folder lies under $TMPDIR when ACCOUNT may
# enter it there, else under /tmp or /var/tmp. Fails, saying why, when no such folder can be made.
# Called by another user than root, ACCOUNT is that user.
account_folder() {
  local account=$1 name=$2 limit=${3:-4096} base folder
  for base in "${TMPDIR:-/tmp}" /tmp /var/tmp; do
    [[ -d "$base" ]] || continue
    folder=$(mktemp -d "$base/$name.XXXXXX" 2>/dev/null) || continue
    if (($(printf '%s' "$folder" | wc -c) <= limit)) && as_account "$account" "$folder"; then
      printf '%s\n' "$folder"
      return 0
    fi
    rm -rf "$folder"
  done
  echo "no temporary folder that the account $account may enter and write in (of at most $limit bytes)" \
       "under ${TMPDIR:-/tmp}, /tmp or /var/tmp" >&2
  return 1
}

# as_account ACCOUNT FOLDER: gives FOLDER to ACCOUNT and checks that ACCOUNT may work in it.
as_account() {
  if [[ $(id -u) -ne 0 ]]; then
    [[ -w "$2" && -x "$2" ]]
    return
  fi
  chown "$1:" "$2" && (cd / && runuser -u "$1" -- test -w "$2" -a -x "$2")
}
