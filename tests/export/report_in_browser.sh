#!/usr/bin/env bash
# The run report as a browser shows it: headless Chromium renders the page of
# report_fixture offline, and its screenshot must show content, the photos
# saved beside the page (three thumbnails of the photos' colour) and exactly
# the histogram's three bars (runs of the bar colour along the histogram's
# base) of its five bins.
# Usage: report_in_browser.sh <report_fixture>
set -euo pipefail
fixture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "report_in_browser: $*" >&2; exit 1; }

browser=$(command -v chromium || true)
[ -n "$browser" ] || fail "chromium is not installed (scripts/deps.sh installs it)"
# Three items' first photos as the run saves them, of one colour no other
# part of the page uses.
mkdir -p "$work/photos"
/usr/bin/python3 - "$work/photos" <<'PY' || fail "cannot make the photos"
import sys
from PIL import Image
for item in ("m1000", "m1001", "m1002"):
    Image.new("RGB", (120, 120), (0xD0, 0x20, 0x60)).save("%s/%s_01.png" % (sys.argv[1], item))
PY
"$fixture" "$work/report.html" "$work/photos" || fail "report_fixture failed"
grep -q 'data-bins="5"' "$work/report.html" || fail "the histogram does not have the five bins of its data"
[ "$(grep -c '<img src="photos/m100[0-2]_01.png"' "$work/report.html")" = 3 ] \
  || fail "the saved photos are not addressed relative to the page"

# Flags for a closed network: no background requests, a profile of its own.
if ! timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --hide-scrollbars --window-size=1000,1600 \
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

# The saved photos: three squares of their colour, one above the other.
photo = (0xD0, 0x20, 0x60)
def is_photo(p):
    return all(abs(a - b) <= 8 for a, b in zip(p, photo))
columns = [x for x in range(0, width, 2) if any(is_photo(pixels[x, y]) for y in range(0, height, 2))]
if not columns:
    sys.exit("report_in_browser: no saved photo shown in the screenshot")
x = columns[len(columns) // 2]
thumbs, inside = 0, False
for y in range(height):
    now = is_photo(pixels[x, y])
    if now and not inside:
        thumbs += 1
    inside = now
if thumbs != 3:
    sys.exit("report_in_browser: %d saved photos in the screenshot, expected 3" % thumbs)
print("report: rendered with %d colours, 3 histogram bars and 3 saved photos" % len(colours))
PY
