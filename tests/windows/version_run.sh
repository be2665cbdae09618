#!/usr/bin/env bash
# The version information of the two programs read back from the built files:
# product, file version, company and a Japanese description, in the Japanese
# (0411, Unicode) table Explorer shows.
# Usage: version_run.sh <version> <brisvane.exe> <brisvane-cli.exe>
. "$(dirname "$0")/strict_mode.sh"
version=$1
reader=$(dirname "$0")/version_info.py
check() {  # $1: program, $2: its description
  local info
  info=$(python3 "$reader" "$1") || { echo "$1: no version information" >&2; exit 1; }
  for want in "FileVersion#=$version.0" "041104B0/ProductName=Brisvane" \
              "041104B0/FileVersion=$version" "041104B0/ProductVersion=$version" \
              "041104B0/CompanyName=Brisvane" "041104B0/FileDescription=$2"; do
    grep -qxF "$want" <<<"$info" || { echo "$1: no '$want' in:" >&2; echo "$info" >&2; exit 1; }
  done
}
check "$2" "Brisvane メルカリ商品情報の取得"
check "$3" "Brisvane メルカリ商品情報の取得（コマンドライン）"
echo "version information of both programs: $version"
