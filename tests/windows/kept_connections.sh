#!/usr/bin/env bash
# brisvane-cli.exe keeps its connections within a run (WinHTTP's pool), and a
# kept connection the server closed, while idle or after each answer, never
# costs a row or a retry: every run writes the expected file.
# Usage: kept_connections.sh <brisvane-cli.exe> <market-sim> <tests/e2e folder> <Wine prefix> <scripts/wine>
. "$(dirname "$0")/strict_mode.sh"
cli=$1 sim=$2 e2e=$3 wine=$5
export WINEPREFIX=$4

. "$(dirname "$0")/host_sim.sh"
expected=$e2e/expected/all-categories-4.csv

# run <the most connections allowed> <simulator options...>
run() {
  local most=$1
  shift
  start_sim "$sim" --catalog "$e2e/catalog" "$@"
  rm -rf "$work/data" "$work/out.csv"
  write_service "$work/data"
  local status=0
  "$wine" "$cli" collect --data-dir "Z:$work/data" --out "Z:$work/out" --count 4 \
    >/dev/null 2>"$work/cli.err" || status=$?
  stop_sim
  local served
  if ! served=$(grep '^served ' "$work/sim.out"); then
    echo "with ${*:-no options}: market-sim did not say what it served" >&2
    cat "$work/sim.out" "$work/sim.err" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ] || ! cmp -s "$work/out.csv" "$expected"; then
    echo "with ${*:-no options}: exit $status or a file other than expected ($served)" >&2
    tr -d '\r' <"$work/cli.err" >&2
    exit 1
  fi
  if ! tr -d '\r' <"$work/cli.err" | grep -q '再試行 0回'; then
    echo "with ${*:-no options}: retries were made" >&2
    exit 1
  fi
  local connections
  connections=$(sed -n 's/.* connections=\([0-9][0-9]*\).*/\1/p' <<<"$served")
  if [ -z "$connections" ]; then
    echo "with ${*:-no options}: no count of connections in '$served'" >&2
    exit 1
  fi
  if [ "$connections" -gt "$most" ]; then
    echo "with ${*:-no options}: $connections connections, at most $most expected ($served)" >&2
    exit 1
  fi
}

# The search's POST has one; the four items share what the pool keeps. (Wine
# pools connections per process, Windows per WinHTTP session; the run keeps
# its sessions, so both reuse.)
run 3
run 5 --keep-alive-idle-ms 300
run 5 --close-after-answer
