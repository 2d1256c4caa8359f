#!/usr/bin/env bash
# Starts the demo branch's content servers on free loopback ports: an FTP server and an
# HTTP server (tools/transferservers) with a few small product ZIPs, and puts some into the
# classroom share too. Their ports are written into the local database's server list, so
# the content download window reaches them. The servers stop by themselves when the
# process given as the owner (scripts/run.sh) ends.
#
# Usage: demo/content-servers.sh <program folder> <owner pid>
set -euo pipefail
demo=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$demo")
home=$1
owner=$2
python=/usr/bin/python3
[ -x "$python" ] || python=python3
servers="$home/Servers"

# Product ZIPs: each holds a short text naming it.
make_products() {
  local folder=$1; shift
  mkdir -p "$folder"
  "$python" - "$folder" "$@" <<'PY'
import sys, zipfile, os
folder = sys.argv[1]
for code in sys.argv[2:]:
    path = os.path.join(folder, code + ".zip")
    with zipfile.ZipFile(path + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("readme.txt", "Демо-продукт %s\n" % code * 200)
    os.replace(path + ".tmp", path)
PY
}
make_products "$servers/ftp/internal" 405060 405061 405062
make_products "$servers/web/content/internal" 405062 405063 405064
make_products "$home/Share/internal" 405065
# The network share \\DEMOSRV\Content of the central server's list (mapped to NetShare).
make_products "$home/NetShare/internal" 405066 405067

# Starts one server in the background and prints the port it took.
start_server() {
  local kind=$1 root_folder=$2 out="$servers/$1.out"
  shift 2
  # The file exists before the server starts: the loop below reads it at once, while the
  # background start may not have opened it yet.
  : > "$out"
  "$python" "$root/tools/transferservers/transfer_servers.py" "$kind" --root "$root_folder" \
    --parent-pid "$owner" --log "$servers/$kind.log" "$@" > "$out" 2> "$servers/$kind.err" < /dev/null &
  for _ in $(seq 100); do
    if read -r word port 2> /dev/null < "$out" && [ "$word" = PORT ]; then
      echo "$port"
      return 0
    fi
    sleep 0.1
  done
  echo "content-servers.sh: the $kind server did not start:" >&2
  cat "$servers/$kind.err" >&2
  return 1
}

ftp_port=$(start_server ftp "$servers/ftp" --user demo --password demo)
http_port=$(start_server http "$servers/web")
sqlite3 "$home/LocalBase.mdb" \
  "UPDATE Servers SET Port = '$ftp_port' WHERE Protocol = 'FTP'; UPDATE Servers SET Server = '127.0.0.1', Port = '$http_port' WHERE Protocol = 'HTTP';"
echo "content-servers.sh: demo FTP server on 127.0.0.1:$ftp_port, HTTP server on 127.0.0.1:$http_port"
