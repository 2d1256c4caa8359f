#!/usr/bin/env bash
# Starts the demo branch's file exchanger, which is also its orders server: an FTP server
# (tools/transferservers, pyftpdlib) on 127.0.0.1 with the user "filial" and the password
# "demo", whose root is a fresh copy of demo/exchanger in the program folder (exchange
# folder "Exchange"; order files land in the root). The central Info answers that name it
# (demo/sql/orders.json) are written with its real port into <script folder>/orders.json,
# which the stand-in must read before demo/sql. The server stops by itself when the owner
# process (scripts/run.sh) ends. Prints the port.
#
# Usage: demo/exchanger.sh <program folder> <script folder> <owner pid>
set -euo pipefail
demo=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$demo")
home=$1
scripts=$2
owner=$3
python=/usr/bin/python3
[ -x "$python" ] || python=python3

exchanger="$home/Exchanger"
rm -rf -- "$exchanger"
cp -r "$demo/exchanger" "$exchanger"
rm -f "$exchanger/Exchange/.keep"
mkdir -p "$scripts"

out="$home/exchanger.out"
: > "$out"
"$python" "$root/tools/transferservers/transfer_servers.py" ftp --root "$exchanger" --user filial --password demo \
  --parent-pid "$owner" --log "$home/exchanger.log" > "$out" 2> "$home/exchanger.err" < /dev/null &
port=
for _ in $(seq 100); do
  if read -r word value 2> /dev/null < "$out" && [ "$word" = PORT ]; then
    port=$value
    break
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "exchanger.sh: the demo file exchanger did not start:" >&2
  cat "$home/exchanger.err" >&2
  exit 1
fi

"$python" - "$demo/sql/orders.json" "$scripts/orders.json" "$port" <<'PY'
import json, sys
source, target, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(source, encoding="utf-8") as f:
    script = json.load(f)
for rule in script["rules"]:
    for result in rule["results"]:
        names = [column["name"] for column in result["columns"]]
        for row in result["rows"]:
            for name in ("FTPPort", "RequestPort"):
                if name in names:
                    row[names.index(name)] = port
script["comment"] = "Written by demo/exchanger.sh: the demo exchanger's real port."
with open(target + ".tmp", "w", encoding="utf-8") as f:
    json.dump(script, f, ensure_ascii=False, indent=1)
import os
os.replace(target + ".tmp", target)
PY
echo "$port"
