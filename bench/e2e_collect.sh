#!/usr/bin/env bash
# End-to-end benchmark: 20-item search runs of brisvane-cli against the local
# simulator with the real pauses, on loopback.
#  1. no faults: wall time over the pauses the run must make (500 ms after the
#     search, 800 + 100 ms per item), and the CLI's peak memory;
#  2. every tenth item answered 429 once: wall time over the pauses plus the
#     back-off those answers call for (2 s each, the first retry's wait; the
#     simulator sends no Retry-After). The simulator reports how many it sent.
#  3. a count of 300 over three result pages of 120 (300 generated listings):
#     wall time over the pauses (500 ms after each page, 900 ms per item) and
#     the peak memory.
#  4. a 20-item search of which a quarter are Shops products (asked at their
#     own endpoint, paced like items): wall time over the pauses.
#  5. the daily re-run: a newest-first search with --resume on a master file
#     that holds 1,000 listings, 20 new ones above them: its requests (at most
#     1 search and 24 items) and wall time over their pauses, beside the
#     pauses a full re-run of the 1,020 listings would make.
# Usage: bench/e2e_collect.sh [build folder, default build-release]
#   build-win: brisvane-cli.exe under Wine (see e2e_init in bench/e2e_lib.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/e2e_lib.sh
e2e_init "${1:-build-release}"
items=20

e2e_start_sim plain
e2e_data_dir "$work/data" "$sim_base"
e2e_timed_collect "$work/data" "$work/out.csv" --count "$items"
e2e_stop_sim plain
pauses_ms=$(e2e_pauses_ms "$rows")
awk -v w="$wall_ms" -v p="$pauses_ms" -v rss="$rss_kb" -v rows="$rows" 'BEGIN {
  printf "rows %d\nwall %d ms\nmandated pauses %d ms\nratio %.4f (target <= 1.02)\npeak RSS %.1f MB (target <= 20)\n",
         rows, w, p, w / p, rss / 1024
}'

e2e_start_sim limited --rate-limit-every 10
e2e_data_dir "$work/data429" "$sim_base"
e2e_timed_collect "$work/data429" "$work/out429.csv" --count "$items"
e2e_stop_sim limited
pauses_ms=$(e2e_pauses_ms "$rows")
backoff_ms=$((served_rate_limited * 2000))
awk -v w="$wall_ms" -v p="$pauses_ms" -v b="$backoff_ms" -v n="$served_rate_limited" -v rows="$rows" 'BEGIN {
  printf "with 10%% of items answered 429 once: rows %d, 429 answers %d\n", rows, n
  printf "wall %d ms\nmandated pauses %d ms + back-off %d ms\nratio %.4f (target <= 1.03)\n",
         w, p, b, w / (p + b)
}'

paged=300
e2e_start_sim paged --generated-items "$paged"
e2e_data_dir "$work/dataPaged" "$sim_base"
e2e_timed_collect "$work/dataPaged" "$work/outPaged.csv" --count "$paged"
e2e_stop_sim paged
pages=$(((rows + 119) / 120))
pauses_ms=$(e2e_pauses_ms "$rows" "$pages")
awk -v w="$wall_ms" -v p="$pauses_ms" -v rss="$rss_kb" -v rows="$rows" -v pages="$pages" -v n="$served_requests" -v c="$paged" 'BEGIN {
  printf "count %d over %d pages: rows %d, requests %d\n", c, pages, rows, n
  printf "wall %d ms\nmandated pauses %d ms\nratio %.4f (target <= 1.02)\npeak RSS %.1f MB (target <= 20)\n",
         w, p, w / p, rss / 1024
}'

e2e_start_sim shops --generated-items 15 --generated-shops 5
e2e_data_dir "$work/dataShops" "$sim_base"
# "No." is in the names of the generated listings and Shops products only.
e2e_timed_collect "$work/dataShops" "$work/outShops.csv" --count "$items" --keyword No.
e2e_stop_sim shops
shop_rows=$(grep -c '/shops/product/' "$work/outShops.csv" || true)
pauses_ms=$(e2e_pauses_ms "$rows")
awk -v w="$wall_ms" -v p="$pauses_ms" -v rows="$rows" -v s="$shop_rows" 'BEGIN {
  printf "with a quarter Shops products: rows %d (Shops products %d)\n", rows, s
  printf "wall %d ms\nmandated pauses %d ms\nratio %.4f (target <= 1.02)\n", w, p, w / p
}'

held=1000
fresh=20
e2e_start_sim daily --generated-items $((held + fresh))
e2e_data_dir "$work/dataDaily" "$sim_base"
# The master file: the header (a search that finds nothing writes it), then
# the 1,000 oldest generated listings (IDs m8 and ten digits).
"${cli[@]}" collect --data-dir "$drive$work/dataDaily" --out "$drive$work/master.csv" \
  --keyword no-such-listing-anywhere 2>/dev/null || true
for k in $(seq 1 "$held"); do printf '"m8%010d"\r\n' "$k"; done >>"$work/master.csv"
e2e_stop_sim daily
e2e_start_sim daily --generated-items $((held + fresh))
e2e_data_dir "$work/dataDaily" "$sim_base"
# "No." keeps the catalog's own listings out: the 20 generated ones are the new.
e2e_timed_collect "$work/dataDaily" "$work/master.csv" --order 3 --resume --keyword No.
e2e_stop_sim daily
new_rows=$((rows - held))
pauses_ms=$(e2e_pauses_ms "$new_rows")
full_ms=$(e2e_pauses_ms $((held + fresh)) $(((held + fresh + 119) / 120)))
awk -v w="$wall_ms" -v p="$pauses_ms" -v f="$full_ms" -v rows="$new_rows" -v n="$served_requests" 'BEGIN {
  printf "daily re-run (1,000 held, 20 new): new rows %d, requests %d (target <= 25)\n", rows, n
  printf "wall %d ms\nmandated pauses %d ms\nratio %.4f (target <= 1.05)\nfull re-run: mandated pauses %d ms\n",
         w, p, w / p, f
}'
