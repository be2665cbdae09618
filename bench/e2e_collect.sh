#!/usr/bin/env bash
# End-to-end benchmark: one 20-item search run of brisvane-cli against the
# local simulator with the real pauses. Reports the wall time divided by the
# pauses the run must make (500 ms after the search, 800 + 100 ms per item)
# and the peak memory of the command-line program.
# Usage: bench/e2e_collect.sh [build folder, default build-release]
#   With build-win: brisvane-cli.exe under Wine (its prefix in build-win), the
#   simulator from build-release (or $BRISVANE_SIM_BUILD); Wine is started once before the timed run,
#   and the peak memory is Wine's loader's, not the program's.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
bin="$PWD/$build/bin"
sim_bin="$bin"
cli=("$bin/brisvane-cli")
drive=""
if [ -x "$bin/brisvane-cli.exe" ]; then
  sim_bin="$PWD/${BRISVANE_SIM_BUILD:-build-release}/bin"
  export WINEPREFIX="$PWD/$build/wineprefix"
  cli=(scripts/wine "$bin/brisvane-cli.exe")
  drive="Z:"
  "${cli[@]}" --help >/dev/null
fi
[ -x "$sim_bin/market-sim" ] && [ -e "${cli[-1]}" ] || { echo "build $build (and build-release) first" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

work=$(mktemp -d)
"$sim_bin/market-sim" --catalog "$PWD/tools/market-sim/catalog" >"$work/sim.out" 2>/dev/null &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do
  base=$(sed -n 's/^listening on //p' "$work/sim.out" | head -n 1)
  [ -n "${base:-}" ] && break
  sleep 0.1
done
mkdir -p "$work/data/db"
cp "$bin/db/bv_data.db" "$work/data/db/"
printf '[Service]\nApiBase=%s\nItemPageBase=%s\nCategoryPageBase=%s\nAllowPlainHttp=1\n' \
  "$base" "$base" "$base" >"$work/data/db/service.ini"

items=20
start=$(date +%s.%N)
/usr/bin/time -f '%M' -o "$work/rss" "${cli[@]}" collect --data-dir "$drive$work/data" \
  --out "$drive$work/out.csv" --count "$items" 2>"$work/cli.err" || true
end=$(date +%s.%N)
rows=$(($(wc -l <"$work/out.csv") - 1))
pauses_ms=$((500 + rows * 900))
awk -v s="$start" -v e="$end" -v p="$pauses_ms" -v rss="$(tail -n 1 "$work/rss")" -v rows="$rows" 'BEGIN {
  wall = (e - s) * 1000
  printf "rows %d\nwall %.0f ms\nmandated pauses %d ms\nratio %.4f (target <= 1.02)\npeak RSS %.1f MB (target <= 20)\n",
         rows, wall, p, wall / p, rss / 1024
}'
