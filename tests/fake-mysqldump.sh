#!/bin/sh
# Stands in for mysqldump in the backup tests. It records how it was called
# and exits with the code the test chose.
#   FAKE_MYSQLDUMP_LOG        folder that receives, per schema, <schema>.args
#                             (one argument a line), .mode (the option file's
#                             mode), .options (its content), and one line per
#                             call in "calls"
#   FAKE_MYSQLDUMP_EXIT       exit code (default 0)
#   FAKE_MYSQLDUMP_FAIL_ONLY  when set, only this schema gets that exit code
#   FAKE_MYSQLDUMP_SLEEP      seconds to wait before writing the dump file
set -u
log=${FAKE_MYSQLDUMP_LOG:?FAKE_MYSQLDUMP_LOG is not set}
optfile=${1#--defaults-extra-file=}
schema=${2:-}

printf '%s\n' "$schema" >> "$log/calls"
for arg in "$@"; do printf '%s\n' "$arg"; done > "$log/$schema.args"
stat -c %a "$optfile" > "$log/$schema.mode" 2>&1
cat "$optfile" > "$log/$schema.options" 2>&1

code=${FAKE_MYSQLDUMP_EXIT:-0}
if [ -n "${FAKE_MYSQLDUMP_FAIL_ONLY:-}" ] && [ "$schema" != "$FAKE_MYSQLDUMP_FAIL_ONLY" ]; then
  code=0
fi
sleep "${FAKE_MYSQLDUMP_SLEEP:-0}"
# Like mysqldump, the result file exists before the server is asked.
for arg in "$@"; do
  case "$arg" in
    -r*) : > "${arg#-r}" ;;
  esac
done
if [ "$code" -ne 0 ]; then
  echo "mysqldump: Got error: 1049: \"Unknown database '$schema'\" when selecting the database" >&2
  exit "$code"
fi
for arg in "$@"; do
  case "$arg" in
    -r*) printf -- '-- fake dump of %s\n' "$schema" > "${arg#-r}" ;;
  esac
done
exit 0
