#!/usr/bin/env bash
# End-to-end benchmark on a modelled network: 20-item search runs of
# brisvane-cli over HTTPS through latency-proxy (50 Mbit/s), at 30 ms and
# 150 ms round-trip time, without and with photos (4 of 150 kB per item).
# Every request of a run goes through the proxy: the simulator points the
# photo addresses of its answers at the address each request came to.
#
# For each case: the wall time; the limit, i.e. the mandated pauses plus one
# round trip per request (as counted by the simulator) plus the photo bytes at
# the line's rate; their ratio; and the same run with connection reuse and
# parallel photos switched off (BRISVANE_ONE_BY_ONE=1), as a speed-up factor.
# Also the CLI's peak memory.
# Usage: bench/e2e_network.sh [build folder, default build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/e2e_lib.sh
e2e_init "${1:-build-release}"
[ -x "$bin/latency-proxy" ] || { echo "build latency-proxy first" >&2; exit 2; }
items=20
mbit=50
photo_count=4
photo_bytes=150000

# run_case RTT PHOTOS(0|1) ONE_BY_ONE(0|1) NAME: one run; sets $wall_ms,
# $limit_ms, $rss_kb, $rows.
run_case() {
  local rtt=$1 photos=$2 one=$3 name=$4
  local sim_options=(--tls-dir "$work/$name.tls" --link-base-from-host)
  local cli_options=(--count "$items")
  if [ "$photos" = 1 ]; then
    sim_options+=(--photos-per-item "$photo_count" --photo-bytes "$photo_bytes")
    mkdir -p "$work/$name.photos"
    cli_options+=(--photos "$work/$name.photos")
  fi
  mkdir -p "$work/$name.tls"
  e2e_start_sim "$name" "${sim_options[@]}"
  "$bin/latency-proxy" --rtt-ms "$rtt" --mbit "$mbit" "$sim_base" >"$work/$name.proxy.out" 2>/dev/null &
  local proxy=$!
  e2e_pids+=("$proxy")
  local proxy_base
  proxy_base=$(e2e_listening "$work/$name.proxy.out")
  e2e_data_dir "$work/$name.data" "$proxy_base" "$work/$name.tls/sim-cert.pem"
  if [ "$one" = 1 ]; then
    BRISVANE_ONE_BY_ONE=1 e2e_timed_collect "$work/$name.data" "$work/$name.csv" "${cli_options[@]}"
  else
    e2e_timed_collect "$work/$name.data" "$work/$name.csv" "${cli_options[@]}"
  fi
  kill -TERM "$proxy" 2>/dev/null || true
  wait "$proxy" 2>/dev/null || true
  e2e_stop_sim "$name"
  local got_bytes=0
  if [ "$photos" = 1 ]; then
    got_bytes=$(find "$work/$name.photos" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  fi
  limit_ms=$(awk -v p="$(e2e_pauses_ms "$rows")" -v n="$served_requests" -v r="$rtt" -v b="$got_bytes" -v m="$mbit" \
    'BEGIN { printf "%d", p + n * r + b * 8 / (m * 1000) }')
  echo "  $name: rows $rows, requests $served_requests, connections $served_connections, TLS handshakes $served_tls_handshakes, photo bytes $got_bytes, wall $wall_ms ms" >&2
}

printf '%-8s %-7s %9s %9s %7s %14s %9s %9s\n' rtt photos wall_ms limit_ms ratio one_by_one_ms speed-up rss_MB
for rtt in 30 150; do
  for photos in 0 1; do
    run_case "$rtt" "$photos" 1 "rtt$rtt-photos$photos-one"
    one_ms=$wall_ms
    run_case "$rtt" "$photos" 0 "rtt$rtt-photos$photos"
    awk -v rtt="$rtt" -v ph="$photos" -v w="$wall_ms" -v l="$limit_ms" -v o="$one_ms" -v rss="$rss_kb" 'BEGIN {
      printf "%-8s %-7s %9d %9d %7.3f %14d %9.2f %9.1f\n", rtt " ms", (ph ? "4x150kB" : "none"), w, l, w / l, o, o / w, rss / 1024
    }'
  done
done
cat <<'TARGETS'
targets: no photos ratio <= 1.04 at 30 ms, <= 1.15 at 150 ms; with photos ratio <= 1.10 at 30 ms,
         speed-up >= 3 at 150 ms; peak RSS <= 20 MB with photos.
TARGETS
