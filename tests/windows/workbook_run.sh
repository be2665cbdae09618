#!/usr/bin/env bash
# brisvane-cli.exe under Wine writes the workbook beside its CSV file, into a
# folder with a Japanese name, and converts the file again with to-xlsx; the
# host's openpyxl reads both as a spreadsheet would. The run's workbook keeps
# the text as the site sent it: the en dash of "M–L", which its code page 932
# CSV file writes as "?", and the wave dash of "S〜M", which the file reads back
# as the full-width tilde; the file's conversion has them as the file does.
# Usage: workbook_run.sh <brisvane-cli.exe> <market-sim> <tests/e2e folder> <read_workbook.py> <Wine prefix> <scripts/wine>
. "$(dirname "$0")/strict_mode.sh"
cli=$1 sim=$2 e2e=$3 reader=$4 wine=$6
export WINEPREFIX=$5

. "$(dirname "$0")/host_sim.sh"

fail() {
  echo "workbook_run: $1" >&2
  [ -f "$work/cli.err" ] && tr -d '\r' <"$work/cli.err" >&2
  exit 1
}

start_sim "$sim" --catalog "$e2e/catalog"
write_service "$work/data"
out=$work/出力
mkdir -p "$out"

status=0
"$wine" "$cli" collect --data-dir "Z:$work/data" --out "Z:$out/一覧.csv" --count 4 --xlsx \
  >"$work/cli.out" 2>"$work/cli.err" || status=$?
[ "$status" -eq 0 ] || fail "collect --xlsx exited with $status"
[ -f "$out/一覧.xlsx" ] || fail "no workbook beside the CSV file: $(ls "$out")"

read_book() {
  /usr/bin/python3 "$reader" "$1" >"$work/book.txt" 2>"$work/book.err" \
    || fail "openpyxl cannot read $1: $(cat "$work/book.err")"
}
read_book "$out/一覧.xlsx"
grep -q $'^sheet\t商品一覧\tA2\tA1:AS5$' "$work/book.txt" || fail "sheet, frozen row or filter: $(head -n 1 "$work/book.txt")"
grep -q $'^2\t5\tn\t' "$work/book.txt" || fail "the price is not a number: $(grep $'^2\t5\t' "$work/book.txt")"
grep -q $'^2\t45\ts\t.*\thttps://jp.mercari.com/item/' "$work/book.txt" || fail "the item page is not a link"
grep -q 'M–L' "$work/book.txt" || fail "the run's workbook lost the en dash of M–L"
grep -q 'S〜M' "$work/book.txt" || fail "the run's workbook lost the wave dash of S〜M"
sed 's/–/?/g; s/〜/～/g' "$work/book.txt" >"$work/collected.txt"

status=0
"$wine" "$cli" to-xlsx "Z:$out/一覧.csv" --out "Z:$out/変換.xlsx" >"$work/cli.out" 2>"$work/cli.err" || status=$?
[ "$status" -eq 0 ] || fail "to-xlsx exited with $status"
read_book "$out/変換.xlsx"
cmp -s "$work/book.txt" "$work/collected.txt" ||
  fail "to-xlsx gave other cells than collect --xlsx beyond the characters code page 932 lacks:
$(diff "$work/collected.txt" "$work/book.txt" | head -n 20)"
echo "workbook: written by collect --xlsx (every character kept) and to-xlsx, read back as numbers, text and links"
