#!/usr/bin/env bash
# Runs the Win32 window's test program under Wine on an X server of its own,
# with the host's market-sim on loopback and a data folder whose service file
# points at it (the reference database copied in). The program finds both
# through BRISVANE_WINDOW_DATA and BRISVANE_EXPECTED_CSV.
# Usage: window_run.sh <market-sim> <tests/e2e folder> <bv_data.db> <Wine prefix> <scripts/wine> <program.exe> [args...]
. "$(dirname "$0")/strict_mode.sh"
sim=$1 e2e=$2 db=$3 wine=$5
export WINEPREFIX=$4
shift 5

. "$(dirname "$0")/host_sim.sh"
start_sim "$sim" --catalog "$e2e/catalog"

write_service "$work/data"
cp "$db" "$work/data/db/bv_data.db"

# The Windows program sees this machine's files on drive Z:.
export BRISVANE_WINDOW_DATA="Z:$work/data"
export BRISVANE_EXPECTED_CSV="Z:$e2e/expected/all-categories-4.csv"
export WINEDEBUG=-all
xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$@"
