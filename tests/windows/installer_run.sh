#!/usr/bin/env bash
# The installer under Wine, silently, as a user installs it: made fresh from
# this build, it must put the programs, db\bv_data.db, the read-me and the
# licence notes into %LOCALAPPDATA%\Programs\Brisvane with a Start-menu entry
# in the system's language (Japanese or English) and an uninstaller; the
# program must run from there; the silent uninstall must take all of that
# away again and leave the settings the program made.
# Usage: installer_run.sh <cpack> <Windows build folder> <Wine prefix> <scripts/wine>
. "$(dirname "$0")/strict_mode.sh"
cpack=$1 build=$2 wine=$4
export WINEPREFIX=$3

if ! command -v makensis >/dev/null; then
  echo "skipped: makensis is missing (Debian's nsis, installed by scripts/deps.sh)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G NSIS -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the installer"; }
installers=("$work"/pkg/Brisvane-*.exe)
if [ ${#installers[@]} -ne 1 ] || [ ! -f "${installers[0]}" ]; then
  fail "cpack made not one installer but: $(ls -A "$work/pkg")"
fi
installer=${installers[0]}
# The installer carries the product's version information too.
info=$(python3 "$(dirname "$0")/version_info.py" "$installer") ||
  fail "the installer carries no version information"
# Japanese (0411), in the code page NSIS gives it.
for want in "ProductName=Brisvane" "FileDescription=Brisvane インストーラー" "FileVersion=[0-9.]+"; do
  grep -qxE "0411[0-9A-F]{4}/$want" <<<"$info" ||
    fail "the installer's version information lacks '$want': $info"
done
# A Japanese system for Wine, from the locale sources, without touching this
# machine's locales.
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>"$work/localedef.log" ||
  { cat "$work/localedef.log" >&2; fail "cannot make the ja_JP.UTF-8 locale (Debian's locales)"; }
english() { LC_ALL=C.UTF-8 "$wine" "$@"; }
japanese() { LOCPATH=$work/locale LC_ALL=ja_JP.UTF-8 "$wine" "$@"; }

windows_folder() {  # $1: a variable of the Windows environment
  local windows unix
  windows=$(english cmd /c echo "%$1%" | tr -d '\r')
  [[ $windows == [A-Za-z]:\\* ]] || fail "cmd /c echo %$1% gave '$windows', not a Windows folder"
  unix=$(english winepath -u "$windows" | tr -d '\r')
  [[ $unix == /* ]] || fail "winepath -u '$windows' gave '$unix'"
  echo "$unix"
}
dest=$(windows_folder LOCALAPPDATA)/Programs/Brisvane
menu=$(windows_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Brisvane
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisvane'
installed=(brisvane-cli.exe db/bv_data.db LICENSES.txt お読みください.txt Uninstall.exe)
[ -f "$build/bin/brisvane.exe" ] && installed+=(brisvane.exe)
# What an earlier failed run may have left in this build's prefix.
rm -rf "$dest" "$menu"

install() {  # $1: english|japanese, $2: the read-me entry's name in that language
  "$1" "$installer" /S || fail "$1: the installer exited with $?"
  for f in "${installed[@]}"; do
    [ -f "$dest/$f" ] || fail "$1: not installed: $f"
  done
  [ -f "$menu/$2.lnk" ] || fail "$1: no Start-menu entry '$2': $(ls "$menu")"
  if [ -f "$dest/brisvane.exe" ]; then
    [ -f "$menu/Brisvane.lnk" ] || fail "$1: no Start-menu entry for brisvane.exe"
  fi
  local entry
  entry=$(english reg query "$uninstall_key" /v QuietUninstallString) ||
    fail "$1: no uninstall entry for the user: $entry"
  [[ $entry == *'Uninstall.exe" /S'* ]] || fail "$1: the uninstall entry is not a silent one: $entry"
  for value in DisplayIcon Publisher EstimatedSize; do
    local found
    found=$(english reg query "$uninstall_key" /v "$value" 2>&1) || fail "$1: the uninstall entry has no $value: $found"
  done
  # Notepad of every Windows version reads it: a byte-order mark, CR LF line ends.
  local readme=$dest/お読みください.txt
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$1: the read-me has no byte-order mark"
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "$1: the read-me has lines without CR LF"
}
uninstall() {
  english "$dest/Uninstall.exe" /S || fail "the uninstaller exited with $?"
  # It runs on from a copy of itself: wait until that has ended too, as has
  # every program of this test's own prefix then.
  wineserver -w
  for f in "${installed[@]}"; do
    [ ! -e "$dest/$f" ] || fail "left after uninstalling: $f"
  done
  [ ! -e "$menu" ] || fail "the Start-menu folder is left after uninstalling"
  if english reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstall entry is left"; fi
}

install english "Read me (Japanese)"
cmp "$dest/db/bv_data.db" "$build/bin/db/bv_data.db" || fail "the installed database differs"
version=$(english "$dest/brisvane-cli.exe" --version | tr -d '\r')
[[ $version == "brisvane-cli "* ]] || fail "brisvane-cli.exe --version from the install folder: '$version'"
# The settings the program keeps beside itself are the user's: they stay.
echo "[Search]" >"$dest/db/bv.ini"
uninstall
[ -f "$dest/db/bv.ini" ] || fail "the uninstaller removed the user's settings"
rm -rf "$dest"

install japanese "お読みください"
uninstall
[ ! -e "$dest" ] || fail "the install folder is left after uninstalling: $(ls -R "$dest")"
echo "installer: English and Japanese installs into $dest ran $version and uninstalled"
