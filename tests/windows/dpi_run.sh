#!/usr/bin/env bash
# Runs the window's DPI test program under Wine at one DPI, on an X server of
# its own: the prefix's DPI (LogPixels) is set first, and the program learns
# it from BRISVANE_TEST_DPI. The prefix is this test's alone (a resource lock
# keeps the DPI runs one at a time).
# Usage: dpi_run.sh <dpi> <Wine prefix> <scripts/wine> <program.exe> [args...]
. "$(dirname "$0")/strict_mode.sh"
dpi=$1 wine=$3
export WINEPREFIX=$2
shift 3
export WINEDEBUG=-all
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
wineserver -w
export BRISVANE_TEST_DPI=$dpi
xvfb-run -a -s "-screen 0 1600x1200x24" "$wine" "$@"
