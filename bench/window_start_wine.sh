#!/usr/bin/env bash
# Start-to-window time of the Windows edition's window (brisvane.exe under
# Wine) next to the Qt window's, both on one Xvfb display: from starting the
# process to its window being mapped, ten starts each. The Wine prefix is
# warm (its server kept running, one start before measuring). The Win32
# window is measured at 96 and at 144 DPI (the prefix's LogPixels, set back
# to 96 at the end); the window lays itself out for the DPI, and 144 should
# cost at most a tenth more than 96.
# Needs the host build with benchmarks (cmake --preset dev) and the Windows
# build (cmake --preset windows; target brisvane).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bench=$repo/build/bin/bench_window_start
exe=$repo/build-win/bin/brisvane.exe
# The Qt window of a release build when there is one (the Win32 one is a
# release build), else the one the benchmark was built with.
qt=()
[ -x "$repo/build-release/bin/brisvane" ] &&
  qt=(-- "$repo/build-release/bin/brisvane" --data-dir "$repo/build-release/bin")
for f in "$bench" "$exe"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "missing $f: build it first" >&2; exit 1; }
done
export WINEPREFIX=${WINEPREFIX:-$repo/build-win/wineprefix}

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  bench=$1 exe=$2 repo=$3
  shift 3
  echo "== Qt window ${2:-build/bin/brisvane} (xcb)"
  QT_QPA_PLATFORM=xcb "$bench" "$@"
  status=0
  dpi() { "$repo/scripts/wine" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null; }
  for d in 96 144; do
    echo "== Win32 window (build-win/bin/brisvane.exe, Wine) at $d DPI"
    wineserver -k 2>/dev/null || true
    wineserver -w
    dpi "$d"
    wineserver -w
    wineserver -p
    "$repo/scripts/wine" cmd /c exit
    "$bench" -- "$repo/scripts/wine" "$exe" --data-dir "Z:$(dirname "$exe")" || status=$?
    wineserver -k || true
  done
  wineserver -w
  dpi 96
  exit "$status"
' bash "$bench" "$exe" "$repo" "${qt[@]}"
