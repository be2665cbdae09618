#!/usr/bin/env bash
# Runs the Win32 window's test program under Wine on an X server of its own,
# with the host's market-sim on loopback and a data folder whose service file
# points at it (the reference database copied in). The program finds both
# through BRISVANE_WINDOW_DATA and BRISVANE_EXPECTED_CSV.
# Usage: window_run.sh <market-sim> <tests/e2e folder> <bv_data.db> <Wine prefix> <scripts/wine> <program.exe> [args...]
set -euo pipefail
sim=$1 e2e=$2 db=$3 wine=$5
export WINEPREFIX=$4
shift 5

work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$sim" --catalog "$e2e/catalog" --port 0 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
base=
for _ in $(seq 1 100); do
  base=$(sed -n 's/^listening on //p' "$work/sim.out" | head -n 1)
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { echo "market-sim did not start" >&2; cat "$work/sim.err" >&2; exit 1; }

mkdir -p "$work/data/db"
cp "$db" "$work/data/db/bv_data.db"
printf '[Service]\nApiBase=%s\nCategoryPageBase=%s\nAllowPlainHttp=1\n' "$base" "$base" \
  >"$work/data/db/service.ini"

# The Windows program sees this machine's files on drive Z:.
export BRISVANE_WINDOW_DATA="Z:$work/data"
export BRISVANE_EXPECTED_CSV="Z:$e2e/expected/all-categories-4-windows.csv"
export WINEDEBUG=-all
xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$@"
