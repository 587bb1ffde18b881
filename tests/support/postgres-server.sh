#!/usr/bin/env bash
# The PostgreSQL server of the tests.
#
#   postgres-server.sh start STATE DBLOAD [COLOURS]   makes a cluster in a fresh
#       temporary folder, starts it on a Unix socket there and on a free TCP
#       port of the loopback address (never 5432), makes the accounts and the
#       template databases (the sample with COLOURS colours when given), and
#       writes the folder into the file STATE
#   postgres-server.sh stop STATE           stops that server (by the process
#       id of its pid file) and removes the folder
#
# The folder holds: socket/ (the server's socket folder), port (the port of
# both the socket and TCP), admin.password and
# client.password (the passwords of the accounts tavrin_admin, a superuser, and
# tavrin_client, a member of tavrin_reader and tavrin_online), and the cluster. The template
# databases: tavrin_sample (the sample library) and tavrin_empty (the tables
# only); a test makes its own database from one of them.
# As root the server runs as the account postgres, which PostgreSQL requires,
# from the root folder (it may not enter the checkout), in a folder it may reach
# whatever TMPDIR is (tests/support/account-folder.sh).
set -euo pipefail
source "$(dirname "$0")/account-folder.sh"

command=${1:?start or stop}
state=${2:?state file}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "postgres-server: PostgreSQL is not installed" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" = 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

# The word quoted for the shell that pg_ctl starts the server through.
shell_quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

stop() {
  [ -f "$state" ] || return 0
  local folder
  folder=$(cat "$state")
  if [ -f "$folder/cluster/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$folder/cluster" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$folder"
  rm -f "$state"
}

case "$command" in
stop)
  stop
  ;;
start)
  dbload=${3:?dbload program}
  colours=${4:+--colours $4}
  stop
  # The socket's path ("socket/.s.PGSQL.PORT" in the folder, a port of five digits) is at most
  # 107 bytes.
  server_account=$(id -un)
  [ "$(id -u)" = 0 ] && server_account=postgres
  folder=$(account_folder "$server_account" tavrin-postgres 84)
  echo "$folder" >"$state"
  mkdir "$folder/socket"
  head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$folder/admin.password"
  head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$folder/client.password"
  chmod 600 "$folder/admin.password" "$folder/client.password"
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$folder/socket" "$folder/admin.password"
  fi
  chmod 700 "$folder"
  as_server "$bin/initdb" -D "$folder/cluster" -U tavrin_admin --pwfile="$folder/admin.password" \
    --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$folder/initdb.log"
  # A port another program holds makes the server stop at once: try another.
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    if as_server "$bin/pg_ctl" -D "$folder/cluster" -l "$folder/server.log" -w -o \
      "-k $(shell_quoted "$folder/socket") -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" \
      start >/dev/null; then
      break
    fi
    [ "$attempt" = 8 ] && { echo "postgres-server: no free port found" >&2; exit 1; }
  done
  echo "$port" >"$folder/port"

  export PGPASSWORD
  PGPASSWORD=$(cat "$folder/admin.password")
  psql_admin() {
    psql -X -q -v ON_ERROR_STOP=1 -h "$folder/socket" -p "$port" -U tavrin_admin "$@"
  }
  psql_admin -d postgres -v password="$(cat "$folder/client.password")" <<'SQL'
CREATE DATABASE tavrin_sample;
CREATE DATABASE tavrin_empty;
CREATE ROLE tavrin_client LOGIN PASSWORD :'password';
SQL
  for database in tavrin_sample tavrin_empty; do
    contents=($colours)
    [ "$database" = tavrin_empty ] && contents=(--empty)
    connection="Provider=PostgreSQL;User ID=tavrin_admin;Initial Catalog=$database;Data Source=$folder/socket,$port"
    TAVRIN_DB_PASSWORD=$PGPASSWORD "$dbload" "${contents[@]}" --server "$connection"
    TAVRIN_DB_PASSWORD=$PGPASSWORD "$dbload" --superuser --client tavrin_client --server "$connection"
  done
  psql_admin -d postgres -c "GRANT tavrin_reader, tavrin_online TO tavrin_client"
  ;;
*)
  echo "postgres-server: start or stop" >&2
  exit 2
  ;;
esac
