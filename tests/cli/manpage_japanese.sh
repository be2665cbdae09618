#!/usr/bin/env bash
# The manual page made from the help texts reads in Japanese in a UTF-8
# terminal: man renders the Japanese of the help (the conditions, the orders)
# and no 「?」 stands where the source has Japanese.
# Usage: manpage_japanese.sh BRISVANE_CLI MAKE_MANPAGE
set -euo pipefail
cli=$1
make_manpage=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "manpage_japanese: $*" >&2; exit 1; }

"$make_manpage" "$cli" "$work/brisvane-cli.1.gz" || fail "make-manpage.sh failed"
source=$(zcat "$work/brisvane-cli.1.gz")
for text in 新品、未使用 おすすめ順 出品の新しい順 中断した; do
  grep -q "$text" <<<"$source" || fail "the page source lacks 「$text」"
done
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/brisvane-cli.1.gz" 2>&1) || fail "man failed: $page"
for text in 新品、未使用 おすすめ順 出品の新しい順 "--count N"; do
  grep -q -- "$text" <<<"$page" || fail "the rendered page lacks 「$text」"
done
if grep -n '??' <<<"$page"; then fail "the rendered page shows ?? for characters it lost"; fi
# UTF-8 read as Latin-1 shows as 「ã」 and 「Ã」, which no Japanese text holds.
if grep -n '[ãÃ]' <<<"$page"; then fail "the rendered page shows UTF-8 read as another encoding"; fi
echo "manual page: Japanese rendered, no ?? in $(wc -l <<<"$page") lines"
