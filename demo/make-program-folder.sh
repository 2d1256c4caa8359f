#!/usr/bin/env bash
# Fills a program folder for the demo branch from the template in demo/program:
#   - Settings.ini, Profiles/Profile_Default.ini and Addresses.ini with the stand-in's port
#     (@PORT@) and the folder's own path (@HOME@, and @HOME_MAP@ in the path map) put in,
#     kept in Windows-1251 with CR LF, mode 0600;
#   - the backup and logins profiles of the demo server, Profiles/Backup_127.0.0.1,<port>.ini
#     and Profiles/Logins_127.0.0.1,<port>.ini;
#   - Skins/ (the Default skin) and Sound/ from assets/;
#   - the content, download and temporary folders the settings name, a few products in the
#     content folders, and the DC++ client's folder with a small upload log (demo/dcpp);
#   - TPRequest.xml, an order file of four products for the download window's import;
#   - Programs/ with the small Windows executables of demo/programs (version check);
#   - Restore/ with an archive of a small backup for each database "Установка баз" installs;
#   - LocalBase.mdb made by zt-make-localbase from localbase-1.0.sql and the demo's
#     content servers, programs and the demo server's installation record (localbase-demo.sql,
#     which brings it to schema 4.0 for the tables of the last two); the program upgrades it at
#     its first start.
#
# Usage: demo/make-program-folder.sh <program folder> <stand-in port> <zt-make-localbase>
# The folder is created when missing; one that already holds a part of a program folder
# (Settings.ini, Profiles, Addresses.ini, Skins, Sound, LocalBase.mdb) is refused, so nothing
# is overwritten; so is a folder whose path Windows-1251 cannot hold.
# The marker file .zarvel-demo tells scripts/run.sh that it may recreate the folder.
set -euo pipefail

demo=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$demo")

if [ $# -ne 3 ]; then
  echo "usage: $0 <program folder> <stand-in port> <zt-make-localbase>" >&2
  exit 2
fi
port=$2
maker=$3
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "$0: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
port=$((10#$port))
mkdir -p "$1"
home=$(cd "$1" && pwd)
if ! printf '%s' "$home" | iconv -f UTF-8 -t CP1251 > /dev/null 2>&1; then
  echo "$0: the settings files are Windows-1251, which cannot hold the folder name $home; choose another folder" >&2
  exit 2
fi
for part in Settings.ini Profiles Addresses.ini Skins Sound LocalBase.mdb; do
  if [ -e "$home/$part" ]; then
    echo "$0: $home already holds $part; choose an empty or new folder" >&2
    exit 2
  fi
done
: > "$home/.zarvel-demo"

# Copies the text of a template with @PORT@ and @HOME@ replaced, @HOME@ by the given text;
# the quotes around the replacements keep "&" in a path literal.
substitute() {
  local home_text=$1 text
  text=$(cat; printf x)
  text=${text%x}
  text=${text//@PORT@/"$port"}
  text=${text//@HOME@/"$home_text"}
  text=${text//@HOME_MAP@/"$home_map"}
  printf '%s' "$text"
}
# The folder as a path-map entry writes it: "%" and "|" as %25 and %7C.
home_map=${home//[%]/%25}
home_map=${home_map//[|]/%7C}

# A settings-style file: Windows-1251 in the template and in the program folder.
install_ini() {
  local relative=$1 target="$home/$1"
  mkdir -p "$(dirname "$target")"
  iconv -f CP1251 -t UTF-8 "$demo/program/$relative" | substitute "$home" | iconv -f UTF-8 -t CP1251 > "$target.tmp"
  chmod 600 "$target.tmp"
  mv "$target.tmp" "$target"
}

# A settings-style template installed under another name (the profiles of the backup and
# rights-repair windows are named by the server text, which holds the port).
install_ini_as() {
  local template=$1 relative=$2 target="$home/$2"
  mkdir -p "$(dirname "$target")"
  iconv -f CP1251 -t UTF-8 "$demo/program/$template" | substitute "$home" | iconv -f UTF-8 -t CP1251 > "$target.tmp"
  chmod 600 "$target.tmp"
  mv "$target.tmp" "$target"
}

# A folder copied whole under a temporary name, then renamed.
install_folder() {
  local source=$1 target="$home/$2"
  rm -rf "$target.tmp"
  cp -R "$source" "$target.tmp"
  mv "$target.tmp" "$target"
}

install_ini Settings.ini
install_ini Profiles/Profile_Default.ini
install_ini_as Profiles/Backup_Demo.ini "Profiles/Backup_127.0.0.1,$port.ini"
install_ini_as Profiles/Logins_Demo.ini "Profiles/Logins_127.0.0.1,$port.ini"
install_ini Addresses.ini

rm -rf "$home/Skins.tmp"
mkdir -p "$home/Skins.tmp"
cp "$root/assets/skins/Skin_Default.ini" "$home/Skins.tmp/"
cp -R "$root/assets/skins/Default" "$home/Skins.tmp/"
mv "$home/Skins.tmp" "$home/Skins"
install_folder "$root/assets/Sound" Sound

# SQLServer/Backup is the demo SQL Server's C:\SQLBackup (scripts/run.sh maps it); Backups receives the copies.
for folder in Content/Disk1/internal Content/Disk2/internal Share/internal NetShare/internal Download TempRORUD \
  SlideLectures UPR SQLServer/Backup Backups; do
  mkdir -p "$home/$folder"
done

# A few products in the content folders (content statistics finds the others missing) and
# the DC++ client's folder with a small upload log (counted at every sign-in).
for product in 5101.zip 5102.zip 5103.ZIP 5105.zip 5107.zip; do
  : > "$home/Content/Disk1/internal/$product"
done
: > "$home/Content/Disk2/internal/5101.zip"
# A product another branch ordered through the file exchanger (the order exchange gives it away).
cp "$demo/orders/5108.zip" "$home/Content/Disk1/internal/5108.zip.tmp"
mv "$home/Content/Disk1/internal/5108.zip.tmp" "$home/Content/Disk1/internal/5108.zip"
mkdir -p "$home/DC++/Logs"
cp "$demo/dcpp/Uploads.log" "$home/DC++/Logs/Uploads.log.tmp"
mv "$home/DC++/Logs/Uploads.log.tmp" "$home/DC++/Logs/Uploads.log"

# An order file for the download window's "Импорт из TPRequest.xml".
cp "$demo/program/TPRequest.xml" "$home/TPRequest.xml.tmp"
mv "$home/TPRequest.xml.tmp" "$home/TPRequest.xml"

# The branch's programs with their version resources (made by zt-make-pe, tools/pegen), whose
# paths the local base's AppVersion rows name (localbase-demo.sql).
install_folder "$demo/programs" Programs

# Restore/ holds an archive per reference database for "Установка баз" (each holds a small
# backup named exactly as its database); the demo server reads the copies in its C:\SQLBackup.
make_restore_archives() {
  local zip7 work
  zip7=$(command -v 7z || command -v 7zz || command -v 7za || true)
  mkdir -p "$home/Restore"
  if [ -z "$zip7" ]; then
    echo "$0: no 7z archiver (Debian package 7zip): the demo backup folder Restore stays empty" >&2
    return
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/zarvel-restore.XXXXXX")
  local database kind name
  for entry in dbReports:zip:dbReports_2026_12.zip dbCatalog:7z:dbCatalog_2026_12.7z \
    dbCurriculum:zip:dbCurriculum_2026_12.exe dbDictionary:zip:dbDictionary_2026_12.zip \
    dbExtraction:7z:dbExtraction_2026_12.7z; do
    IFS=: read -r database kind name <<< "$entry"
    for _ in $(seq 64); do printf 'Demo backup of %s for the branch 305.\r\n' "$database"; done > "$work/$database"
    (cd "$work" && "$zip7" a -bd -y "-t$kind" "$work/$name" "$database" > /dev/null)
    mv "$work/$name" "$home/Restore/$name"
  done
  rm -rf "$work"
}
make_restore_archives

script=$(mktemp "${TMPDIR:-/tmp}/zarvel-localbase.XXXXXX")
trap 'rm -f "$script"' EXIT
# In the SQL script the folder stands inside a string literal: its quotes are doubled.
{ cat "$demo/localbase-1.0.sql"; substitute "${home//\'/\'\'}" < "$demo/localbase-demo.sql"; } > "$script"
"$maker" "$script" "$home/LocalBase.mdb"
