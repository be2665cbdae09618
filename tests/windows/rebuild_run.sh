#!/usr/bin/env bash
# Both reference-data rebuilds by brisvane-cli.exe under Wine against the
# host's market-sim (the category and brand data sets behind the DPoP check):
# they must leave the same category trees as the Linux program's rebuilds.
# Usage: rebuild_run.sh <brisvane-cli.exe> <host brisvane-cli> <market-sim> <bv_data.db> <Wine prefix> <scripts/wine>
. "$(dirname "$0")/strict_mode.sh"
win_cli=$1 host_cli=$2 sim=$3 db=$4 wine=$6
export WINEPREFIX=$5

. "$(dirname "$0")/host_sim.sh"

start_sim "$sim" --catalog "$(dirname "$0")/../e2e/catalog"

for edition in linux windows; do
  write_service "$work/$edition"
  cp "$db" "$work/$edition/db/"
done
linux() { "$host_cli" "$@" --data-dir "$work/linux"; }
windows() { "$wine" "$win_cli" "$@" --data-dir "Z:$work/windows" | tr -d '\r'; }

for edition in linux windows; do
  for command in rebuild-categories rebuild-brands; do
    if ! out=$($edition $command 2>"$work/err") || [ "$(head -n 1 <<<"$out")" != "終了" ]; then
      echo "$edition $command: $out" >&2
      cat "$work/err" >&2
      exit 1
    fi
  done
  tops=$($edition categories | grep -c $'^[0-9]')
  for top in $(seq 0 $((tops - 1))); do $edition categories --top "$top"; done >"$work/$edition.trees"
done
if [ "$(wc -l <"$work/linux.trees")" -lt 100 ]; then
  echo "the Linux trees are too short to compare" >&2
  exit 1
fi
if ! diff "$work/linux.trees" "$work/windows.trees" >&2; then
  echo "the category trees after the rebuilds differ" >&2
  exit 1
fi
echo "rebuilds under Wine: $(wc -l <"$work/windows.trees") tree lines as on Linux"
