#!/usr/bin/env bash
# Starts a private server with scripts/db the way scripts/run does (the
# password in a file of mode 0600) while watching every command line on the
# machine: the password must appear in none of them, and the account must
# accept it afterwards (the client reads it from an option file of mode 0600).
#   db_password_hidden.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
datadir="$work/db"
secret="Hidden$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
(umask 077 && printf '%s' "$secret" >"$work/password")

cleanup() { "$source_dir/scripts/db" stop "$datadir" >/dev/null 2>&1 || true; }
trap cleanup EXIT

QUORVANE_DB_PASSWORD_FILE="$work/password" "$source_dir/scripts/db" start "$datadir" 0 hidden_user \
  >"$work/start.log" 2>&1 &
start_pid=$!
samples=0
while kill -0 "$start_pid" 2>/dev/null; do
  ps -eo pid,args >>"$work/ps.log"
  samples=$((samples + 1))
  sleep 0.02
done
wait "$start_pid" || { cat "$work/start.log" >&2; exit 1; }
echo "command lines sampled $samples times while the server started"
grep -F "$work" "$work/ps.log" | sort -u | head -n 20 | cut -c1-200

if grep -qF "$secret" "$work/ps.log"; then
  echo "FAIL: the password was visible in ps:" >&2
  grep -F "$secret" "$work/ps.log" | sed "s/$secret/<password>/g" >&2
  exit 1
fi
if ls "$datadir/tmp" | grep -q '^account\.'; then
  echo "FAIL: the file with the account statements was left behind" >&2
  exit 1
fi

port=$(tail -n 1 "$work/start.log")
(umask 077 && printf '[client]\npassword=%s\n' "$secret" >"$work/client.cnf")
client=$(command -v mariadb || command -v mysql)
"$client" --defaults-extra-file="$work/client.cnf" --protocol=TCP -h 127.0.0.1 -P "$port" -u hidden_user \
  -N -e "SELECT CURRENT_USER()"
