#!/usr/bin/env bash
# Starts or ends the Wine session of a prefix the tests share. Wine's server
# and its background programs (services, device manager) start with the first
# program of a prefix and outlive it, keeping that program's output open: a
# test that started them would never seem to end to CTest. Started here, with
# no output of theirs, and kept until the tests are done, they hold nothing.
# Usage: wine_session.sh start|stop <Wine prefix> <scripts/wine>
. "$(dirname "$0")/strict_mode.sh"
action=$1 wine=$3
export WINEPREFIX=$2
case $action in
  start)
    # Persistent until stopped; it leaves at once when one already runs.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    log=$(mktemp)
    if ! "$wine" wineboot </dev/null >"$log" 2>&1; then
      echo "wine_session: wineboot failed in $WINEPREFIX:" >&2
      cat "$log" >&2
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "wine_session: start or stop, not '$action'" >&2
    exit 2
    ;;
esac
