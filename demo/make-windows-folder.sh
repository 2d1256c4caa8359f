#!/usr/bin/env bash
# Makes a program folder as a Windows installation of the branch leaves it, for the first
# start on Linux after the folder was copied across (scripts/run.sh --from-windows):
#   - Settings.ini and Profiles/Profile_Default.ini from demo/windows-folder, full of Windows
#     paths (C:\Zarvel\Download\, D:\Content\Disk1\internal\, …) and without a path map, the
#     stand-in's port (@PORT@) put in; Windows-1251 with CR LF, mode 0600;
#   - Addresses.ini of the demo branch (the intranet central server is the stand-in);
#   - the folders those Windows paths stand for, under the program folder: Download,
#     TempRORUD, SlideLectures and UPR (for C:\Zarvel), Content/Disk1 and Content/Disk2 (for
#     D:\Content), and NetShare (for the network share \\DEMOSRV\Content of the central
#     server's content-server list) with two products, 405066 and 405067;
#   - no Skins or Sound (the program puts its own in) and no SQLite local base.
#
# The map the user enters on the tab "Пути Windows" of the settings window:
#   C:\Zarvel          -> <program folder>
#   D:\Content         -> <program folder>/Content
#   \\DEMOSRV\Content  -> <program folder>/NetShare
#
#   - with the Jet file generator given (zt-make-jet), the local base as the Windows program
#     leaves it: a Jet (Access) LocalBase.mdb that the program imports at its first start.
#
# Usage: demo/make-windows-folder.sh <program folder> <stand-in port> [zt-make-jet]
# The folder is created when missing; one that already holds Settings.ini, Profiles or
# LocalBase.mdb is refused. The marker .zarvel-demo lets scripts/run.sh recreate it.
set -euo pipefail

demo=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ] && [ $# -ne 3 ]; then
  echo "usage: $0 <program folder> <stand-in port> [zt-make-jet]" >&2
  exit 2
fi
port=$2
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "$0: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
port=$((10#$port))
mkdir -p "$1"
home=$(cd "$1" && pwd)
for part in Settings.ini Profiles LocalBase.mdb; do
  if [ -e "$home/$part" ]; then
    echo "$0: $home already holds $part; choose an empty or new folder" >&2
    exit 2
  fi
done
: > "$home/.zarvel-demo"

# A settings-style file of the Windows folder with the port put in (no other text changes:
# the Windows paths stay exactly as the Windows program wrote them).
install_ini() {
  local source=$1 relative=$2 target="$home/$2"
  mkdir -p "$(dirname "$target")"
  sed "s/@PORT@/$port/g" "$source" > "$target.tmp"
  chmod 600 "$target.tmp"
  mv "$target.tmp" "$target"
}
install_ini "$demo/windows-folder/Settings.ini" Settings.ini
install_ini "$demo/windows-folder/Profiles/Profile_Default.ini" Profiles/Profile_Default.ini
install_ini "$demo/program/Addresses.ini" Addresses.ini

for folder in Download TempRORUD SlideLectures UPR Content/Disk1/internal Content/Disk2/internal NetShare/internal; do
  mkdir -p "$home/$folder"
done
: > "$home/Content/Disk1/internal/5101.zip"

# Products on the network share \\DEMOSRV\Content (its folder internal\): each a ZIP
# holding a short text naming it.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" - "$home/NetShare/internal" 405066 405067 <<'PY'
import os, sys, zipfile
folder = sys.argv[1]
for code in sys.argv[2:]:
    path = os.path.join(folder, code + ".zip")
    with zipfile.ZipFile(path + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("readme.txt", "Демо-продукт %s из общей папки сети\n" % code * 200)
    os.replace(path + ".tmp", path)
PY

# --- The Windows local base (LocalBase.mdb) ---
# A Windows installation leaves its local base as a Jet (Access) file LocalBase.mdb here;
# the program imports it into SQLite at its first start and keeps the original beside it.
# Without the generator the folder has no local base, and the program starts as it does
# without one (the local servers list and "Локальная база" are not available).
if [ $# -eq 3 ]; then
  "$3" "$home/LocalBase.mdb"
fi
# --- end of the Windows local base ---

echo "make-windows-folder.sh: a Windows program folder in $home"
