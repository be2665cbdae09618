# Shared by the end-to-end benchmarks (sourced, not run): starts the simulator
# and the latency proxy, writes a data folder that points the program at them,
# runs one timed collect and works out the pauses a run must make.
# Callers set -euo pipefail and call e2e_init first.

# e2e_init BUILD: checks the build, makes the scratch folder $work and removes
# it (and stops every helper process) on exit.
# A Windows build (build-win) runs brisvane-cli.exe under Wine (its prefix in
# that build) with the simulator of build-release (or $BRISVANE_SIM_BUILD);
# Wine is started once before the timed runs, and the peak memory is then
# Wine's loader's, not the program's.
e2e_init() {
  bin="$PWD/${1:-build-release}/bin"
  sim_bin="$bin"
  cli=("$bin/brisvane-cli")
  drive=""
  if [ -x "$bin/brisvane-cli.exe" ]; then
    sim_bin="$PWD/${BRISVANE_SIM_BUILD:-build-release}/bin"
    export WINEPREFIX="$PWD/${1}/wineprefix"
    cli=("$PWD/scripts/wine" "$bin/brisvane-cli.exe")
    drive="Z:"
    "${cli[@]}" --help >/dev/null
  fi
  [ -e "${cli[-1]}" ] && [ -x "$sim_bin/market-sim" ] || { echo "build ${1:-build-release} first" >&2; exit 2; }
  command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }
  work=$(mktemp -d)
  e2e_pids=()
  trap 'for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
}

# e2e_listening FILE: waits for the "listening on ADDRESS" line of a helper
# and prints ADDRESS.
e2e_listening() {
  local address=""
  for _ in $(seq 1 100); do
    address=$(sed -n 's/^listening on //p' "$1" | head -n 1)
    [ -n "$address" ] && break
    sleep 0.1
  done
  [ -n "$address" ] || { echo "$(basename "$1" .out) did not start" >&2; exit 2; }
  echo "$address"
}

# e2e_start_sim NAME [market-sim options]: the simulator on the committed
# catalog; its address in $sim_base, its pid in $sim_pid, its output in
# $work/NAME.out.
e2e_start_sim() {
  local name=$1
  shift
  "$sim_bin/market-sim" --catalog "$PWD/tools/market-sim/catalog" "$@" >"$work/$name.out" 2>/dev/null &
  sim_pid=$!
  e2e_pids+=("$sim_pid")
  sim_base=$(e2e_listening "$work/$name.out")
}

# e2e_stop_sim NAME: stops the simulator and reads what it served into
# $served_requests, $served_connections, $served_tls_handshakes, $served_rate_limited.
e2e_stop_sim() {
  kill -TERM "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  local line
  line=$(grep '^served ' "$work/$1.out" | tail -n 1)
  served_requests=$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$line")
  served_connections=$(sed -n 's/.*connections=\([0-9]*\).*/\1/p' <<<"$line")
  served_tls_handshakes=$(sed -n 's/.*tls_handshakes=\([0-9]*\).*/\1/p' <<<"$line")
  served_rate_limited=$(sed -n 's/.*rate_limited=\([0-9]*\).*/\1/p' <<<"$line")
}

# e2e_data_dir DIR BASE [CA_FILE]: a data folder whose service file sends
# every request of a run to BASE.
e2e_data_dir() {
  mkdir -p "$1/db"
  cp "$bin/db/bv_data.db" "$1/db/"
  {
    printf '[Service]\nApiBase=%s\nItemPageBase=%s\nCategoryPageBase=%s\nAllowPlainHttp=1\n' "$2" "$2" "$2"
    [ -z "${3:-}" ] || printf 'CaFile=%s\n' "$3"
  } >"$1/db/service.ini"
}

# e2e_timed_collect DATA OUT [collect options]: one timed run of the command-line
# program; sets $wall_ms, $rss_kb and $rows. Extra environment goes in front
# of the call (VAR=1 e2e_timed_collect ...).
e2e_timed_collect() {
  local data=$1 out=$2
  shift 2
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "${cli[@]}" collect --data-dir "$drive$data" \
    --out "$drive$out" "$@" 2>"$work/cli.err" || true
  end=$(date +%s%N)
  wall_ms=$(((end - start) / 1000000))
  rss_kb=$(tail -n 1 "$work/rss")
  rows=0
  [ -f "$out" ] && rows=$(($(wc -l <"$out") - 1))
}

# e2e_pauses_ms ROWS [PAGES]: the pauses a search run must make: 500 ms after
# each result page (one unless given), 800 ms after each item request and
# 100 ms after splitting its answer.
e2e_pauses_ms() {
  echo $((${2:-1} * 500 + $1 * 900))
}
