#!/usr/bin/env bash
# The run report as a browser shows it: headless Chromium renders the page of
# report_fixture offline, and its screenshot must show content and exactly the
# histogram's three bars (runs of the bar colour along the histogram's base).
# Usage: report_in_browser.sh <report_fixture>
set -euo pipefail
fixture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "report_in_browser: $*" >&2; exit 1; }

browser=$(command -v chromium || true)
[ -n "$browser" ] || fail "chromium is not installed (scripts/deps.sh installs it)"
"$fixture" "$work/report.html" || fail "report_fixture failed"

# Flags for a closed network: no background requests, a profile of its own.
if ! timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --hide-scrollbars --window-size=1000,1200 \
    --screenshot="$work/shot.png" "file://$work/report.html" >"$work/browser.log" 2>&1; then
  fail "chromium failed: $(tail -n 5 "$work/browser.log")"
fi
[ -s "$work/shot.png" ] || fail "no screenshot: $(tail -n 5 "$work/browser.log")"

/usr/bin/python3 - "$work/shot.png" <<'PY' || exit 1
import sys
from PIL import Image

image = Image.open(sys.argv[1]).convert("RGB")
width, height = image.size
pixels = image.load()
colours = set()
for y in range(0, height, 4):
    for x in range(0, width, 4):
        colours.add(pixels[x, y])
if len(colours) < 10:
    sys.exit("report_in_browser: the screenshot is blank (%d colours)" % len(colours))

bar = (0x4A, 0x7F, 0xC1)
def is_bar(p):
    return all(abs(a - b) <= 8 for a, b in zip(p, bar))
# The row of the bars' feet: the lowest row that holds the bar colour.
rows = [y for y in range(height) if any(is_bar(pixels[x, y]) for x in range(0, width, 2))]
if not rows:
    sys.exit("report_in_browser: no histogram bar in the screenshot")
foot = max(rows)
runs, inside = 0, False
for x in range(width):
    now = is_bar(pixels[x, foot])
    if now and not inside:
        runs += 1
    inside = now
if runs != 3:
    sys.exit("report_in_browser: %d bars in the screenshot, expected 3" % runs)
print("report: rendered with %d colours and 3 histogram bars" % len(colours))
PY
