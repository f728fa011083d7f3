#!/usr/bin/env bash
# A throw-away MariaDB server on loopback for the `mysql`-labelled tests.
#
#   eval "$(tests/mariadb-test-server.sh start)"   start it; prints export lines
#   tests/mariadb-test-server.sh stop [datadir]     stop it and remove its data
#   tests/mariadb-test-server.sh halt datadir       stop it, keeping its data
#   tests/mariadb-test-server.sh resume datadir port  start a halted one again
#
# start: installs the server when it is missing, makes a data folder under
# $TMPDIR, starts mariadbd on 127.0.0.1 with a free port (never 3306) and a
# socket in the data folder, creates a test user with a password for
# '127.0.0.1' and 'localhost', and prints the CORVALO_TEST_MYSQL_* variables.
# Only the export lines go to standard output; everything else to stderr.
# stop: ends the server by the pid in its pid file and removes the data folder
# (named by the argument, or by the folder of $CORVALO_TEST_MYSQL_SOCKET).
set -euo pipefail

MARKER=.corvalo-test-server
TEST_USER=corvalo_test
export PATH="$PATH:/usr/sbin:/sbin"

log() { echo "mariadb-test-server: $*" >&2; }

install_packages() {
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  log "installing MariaDB"
  "${sudo_cmd[@]}" apt-get update >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    mariadb-server mariadb-client libqt5sql5-mysql >&2
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pick_port() {
  local port
  while :; do
    port=$(( 20000 + RANDOM % 40000 ))
    if [ "$port" -ne 3306 ] && ! port_in_use "$port"; then
      echo "$port"
      return
    fi
  done
}

# Waits until the server answers on its socket; fails when it died or took too long.
wait_for_server() {
  local datadir=$1 pid=$2 i
  for i in $(seq 1 120); do
    if mariadb-admin --no-defaults --socket="$datadir/mysqld.sock" -u"$(id -un)" ping >/dev/null 2>&1; then
      return 0
    fi
    if ! running "$pid"; then
      return 1
    fi
    sleep 0.25
  done
  return 1
}

# True while the process runs (a zombie left for a missing init counts as ended).
running() {
  local state
  kill -0 "$1" 2>/dev/null || return 1
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo Z)
  [ "$state" != Z ]
}

stop_pid() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 1 120); do
    running "$pid" || return 0
    sleep 0.25
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Starts mariadbd on the data folder and port; prints its pid.
launch() {
  local datadir=$1 port=$2
  local userarg=()
  if [ "$(id -u)" -eq 0 ]; then
    userarg=(--user=root)
  fi
  mariadbd --no-defaults --datadir="$datadir/data" "${userarg[@]}" \
    --bind-address=127.0.0.1 --port="$port" --socket="$datadir/mysqld.sock" \
    --pid-file="$datadir/mariadbd.pid" --log-error="$datadir/error.log" \
    --skip-name-resolve --innodb-buffer-pool-size=64M \
    </dev/null >"$datadir/mariadbd.out" 2>&1 &
  echo $!
}

# A server stopped with halt: the same data folder and port again.
resume() {
  local datadir=$1 port=$2 pid attempt
  [ -f "$datadir/$MARKER" ] || { log "not a test server folder: $datadir"; return 1; }
  for attempt in $(seq 1 20); do
    pid=$(launch "$datadir" "$port")
    if wait_for_server "$datadir" "$pid"; then
      echo "$pid" >"$datadir/server.pid"
      return 0
    fi
    stop_pid "$pid"
    # The port of the stopped server may still be held for a moment.
    grep -q 'already in use' "$datadir/error.log" 2>/dev/null || break
    sleep 0.5
  done
  log "mariadbd did not start again:"
  tail -n 30 "$datadir/error.log" >&2 || true
  return 1
}

halt() {
  local datadir=$1
  [ -f "$datadir/$MARKER" ] || { log "not a test server folder: $datadir"; return 1; }
  if [ -f "$datadir/server.pid" ]; then
    stop_pid "$(cat "$datadir/server.pid")"
  fi
}

start() {
  command -v mariadbd >/dev/null 2>&1 || install_packages

  local base=${TMPDIR:-/tmp}
  # A socket path may not exceed 107 bytes.
  if [ ${#base} -gt 60 ]; then
    base=/tmp
  fi
  local datadir
  datadir=$(mktemp -d "$base/corvalo-mariadb-XXXXXX")
  touch "$datadir/$MARKER"
  local userarg=()
  if [ "$(id -u)" -eq 0 ]; then
    userarg=(--user=root)
  fi

  if ! mariadb-install-db --no-defaults --datadir="$datadir/data" "${userarg[@]}" \
      --skip-test-db >"$datadir/install.log" 2>&1; then
    log "mariadb-install-db failed:"
    tail -n 30 "$datadir/install.log" >&2
    rm -rf "$datadir"
    return 1
  fi

  local attempt port pid
  for attempt in 1 2 3 4 5; do
    port=$(pick_port)
    pid=$(launch "$datadir" "$port")
    if wait_for_server "$datadir" "$pid"; then
      break
    fi
    stop_pid "$pid"
    pid=
    if ! grep -q 'already in use' "$datadir/error.log" 2>/dev/null; then
      break
    fi
  done
  if [ -z "$pid" ]; then
    log "mariadbd did not start:"
    tail -n 30 "$datadir/error.log" >&2 || true
    rm -rf "$datadir"
    return 1
  fi
  echo "$pid" >"$datadir/server.pid"

  local password
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  if ! mariadb --no-defaults --socket="$datadir/mysqld.sock" -u"$(id -un)" >&2 <<SQL
CREATE USER '$TEST_USER'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER '$TEST_USER'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$TEST_USER'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO '$TEST_USER'@'localhost';
SQL
  then
    log "could not create the test user"
    stop "$datadir"
    return 1
  fi

  log "MariaDB (pid $pid) listens on 127.0.0.1:$port, data in $datadir"
  cat <<EOF
export CORVALO_TEST_MYSQL_HOST=127.0.0.1
export CORVALO_TEST_MYSQL_PORT=$port
export CORVALO_TEST_MYSQL_USER=$TEST_USER
export CORVALO_TEST_MYSQL_PASSWORD=$password
export CORVALO_TEST_MYSQL_SOCKET=$datadir/mysqld.sock
EOF
}

stop() {
  local datadir=${1:-}
  if [ -z "$datadir" ] && [ -n "${CORVALO_TEST_MYSQL_SOCKET:-}" ]; then
    datadir=$(dirname "$CORVALO_TEST_MYSQL_SOCKET")
  fi
  if [ -z "$datadir" ] || [ ! -f "$datadir/$MARKER" ]; then
    return 0
  fi
  if [ -f "$datadir/server.pid" ]; then
    stop_pid "$(cat "$datadir/server.pid")"
  fi
  # Silent on success: the test command's output ends with ctest's summary.
  rm -rf "$datadir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  halt) halt "${2:?datadir}" ;;
  resume) resume "${2:?datadir}" "${3:?port}" ;;
  *) echo "usage: $0 start|stop [datadir]|halt datadir|resume datadir port" >&2; exit 2 ;;
esac
