#!/usr/bin/env bash
# Installs what Corvalo Desk needs, builds it and runs the tests.
#   scripts/dev.sh build   install packages and build into build/
#   scripts/dev.sh test    the same, then run every test
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-build}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
mapfile -t packages < <(grep -v -e '^#' -e '^[[:space:]]*$' scripts/packages.txt)
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}"

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" 2>&1 | tee build/build.log

case "$mode" in
  build) ;;
  test)
    # A MariaDB server on loopback for the `mysql`-labelled tests, stopped on
    # exit whatever the tests did.
    # (Assigned first, so a server that does not start stops the command.)
    mysql_env=$(tests/mariadb-test-server.sh start)
    eval "$mysql_env"
    trap 'tests/mariadb-test-server.sh stop' EXIT
    ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
    ;;
  *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac
