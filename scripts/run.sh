#!/usr/bin/env bash
# Brings up the demo branch: installs what is needed, builds the program, the TDS stand-in
# and the local-database maker, starts the stand-in on a free loopback port with the demo
# answers (demo/sql), makes a fresh program folder from the template (demo/program) that
# points every database at it, and starts the program there. The stand-in stops when the
# program exits.
#
# Usage: scripts/run.sh [program folder]   (default: ./run/demo, recreated at every start)
#        scripts/run.sh --from-windows [program folder]   (default: ./run/windows): the same
#        branch started on a program folder as a Windows installation leaves it
#        (demo/make-windows-folder.sh): Windows paths, no path map yet, and a Jet
#        LocalBase.mdb the first start imports.
# Only a folder made by an earlier run (it holds .zarvel-demo) is ever deleted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZT_BUILD_DIR:-$root/build}
from_windows=
if [ "${1:-}" = --from-windows ]; then
  from_windows=1
  shift
fi
if [ -n "$from_windows" ]; then home=${1:-$root/run/windows}; else home=${1:-$root/run/demo}; fi

"$root/scripts/setup.sh"
cmake -G Ninja -S "$root" -B "$build"
cmake --build "$build" -j2 --target zarvel tds-standin zt-make-localbase zt-demo-helpdesk zt-make-jet

if [ -e "$home" ]; then
  if [ ! -e "$home/.zarvel-demo" ]; then
    echo "run.sh: $home exists and was not made by run.sh; give a new folder or remove it yourself" >&2
    exit 2
  fi
  rm -rf -- "$home"
fi
mkdir -p "$home"
home=$(cd "$home" && pwd)
: > "$home/.zarvel-demo"

# The demo file exchanger and orders server (FTP), started first: the stand-in's answers
# that name it carry its port, from a script folder of the program folder read before demo/sql.
exchanger_port=$("$root/demo/exchanger.sh" "$home" "$home/StandinScripts" "$$")
echo "run.sh: demo file exchanger and orders server on ftp://127.0.0.1:$exchanger_port (user filial, password demo)"

# The stand-in runs as a co-process: it prints its port on its standard output, and it
# stops by itself when its standard input closes, that is when this script ends however
# it ends. The trap also stops it on a normal exit.
coproc STANDIN {
  exec "$build/tools/tdsstandin/tds-standin" --port 0 --script "$home/StandinScripts" --script "$root/demo/sql" \
    --disk-map "C:\\SQLBackup=$home/SQLServer/Backup" \
    --log "$home/tds-standin.log" --watch-stdin 2> "$home/tds-standin.err"
}
standin_pid=$STANDIN_PID
exec {standin_out}<&"${STANDIN[0]}" {standin_in}>&"${STANDIN[1]}"
stop_standin() {
  exec {standin_in}>&- 2> /dev/null || true
  kill "$standin_pid" 2> /dev/null || true
  wait "$standin_pid" 2> /dev/null || true
}
trap stop_standin EXIT

port=
if read -r -t 20 line <&"$standin_out" && [[ $line =~ ^listening\ on\ 127\.0\.0\.1:([0-9]+)$ ]]; then
  port=${BASH_REMATCH[1]}
fi
if [ -z "$port" ]; then
  echo "run.sh: the TDS stand-in did not start:" >&2
  cat "$home/tds-standin.err" >&2
  exit 1
fi
echo "run.sh: demo SQL Server stand-in on 127.0.0.1:$port (statements in $home/tds-standin.log)"

if [ -n "$from_windows" ]; then
  "$root/demo/make-windows-folder.sh" "$home" "$port" "$build/tools/jetgen/zt-make-jet"
else
  "$root/demo/make-program-folder.sh" "$home" "$port" "$build/tools/localbase/zt-make-localbase"
fi
# --- Demo help-desk site: the news pages the collection after sign-in reads ---
# The server runs until this script ends (its standard input is a pipe the script holds);
# the help-desk addresses of Addresses.ini are pointed at its port.
helpdesk_pages=$root/demo/helpdesk
exec {helpdesk_in}> >(exec "$build/tools/helpdesk/zt-demo-helpdesk" \
  --route "/helpdesk/default.aspx?str=1" "$helpdesk_pages/news-1.html" \
  --route "/helpdesk/default.aspx?str=2" "$helpdesk_pages/news-empty.html" \
  --route "/helpdesk/default.aspx?str=3" "$helpdesk_pages/news-empty.html" \
  --route "/helpdesk/default.aspx?str=4" "$helpdesk_pages/news-empty.html" \
  --route "/helpdesk/default.aspx?str=5" "$helpdesk_pages/news-empty.html" \
  --route "/helpdesk/cance.aspx" "$helpdesk_pages/cance.html" \
  --route "/helpdesk/vovu.aspx" "$helpdesk_pages/vovu.html" \
  > "$home/helpdesk.out" 2> "$home/helpdesk.err")
helpdesk_port=
for _ in $(seq 200); do
  if [[ $(head -n 1 "$home/helpdesk.out" 2> /dev/null) =~ ^listening\ on\ 127\.0\.0\.1:([0-9]+)$ ]]; then
    helpdesk_port=${BASH_REMATCH[1]}
    break
  fi
  sleep 0.1
done
if [ -n "$helpdesk_port" ]; then
  sed -i "s|http://127.0.0.1/helpdesk/|http://127.0.0.1:$helpdesk_port/helpdesk/|" "$home/Addresses.ini"
  echo "run.sh: demo help-desk site on http://127.0.0.1:$helpdesk_port/helpdesk/"
else
  echo "run.sh: the demo help-desk site did not start; the news collection will report it" >&2
fi
# --- end of the demo help-desk site ---


# The demo content servers (FTP and HTTP on free ports, listed in the local base); they
# stop when this script ends. The Windows folder has no local base to list them in.
[ -n "$from_windows" ] || "$root/demo/content-servers.sh" "$home" "$$"
echo "run.sh: starting the program on $home"

status=0
ZARVEL_HOME="$home" "$build/src/app/zarvel" || status=$?

# Statements the demo answers do not cover: the stand-in marks each one in its log.
unanswered=$(grep -a -c '^!!! UNANSWERED batch ' "$home/tds-standin.log" 2> /dev/null || true)
echo "run.sh: statements without a scripted answer: ${unanswered:-0} (lines \"!!! UNANSWERED\" in $home/tds-standin.log)"
exit "$status"
