#!/usr/bin/env bash
# Opens a report page in headless Chromium and checks what the browser made of it: the
# document it built holds the coverage table, the plot and its circles, each circle with
# its hover title, the marks of new, changed and no longer listed places with their
# legend, the scale bar, no script; the browser reported nothing about the page on its
# console (the page runs nothing and its policy forbids every load, so any console line
# means something is wrong). Then the page's layout as the browser drew it, measured from
# a frame around it (the page itself runs no script): no name in the coverage table is
# broken across lines, the page is no wider than the window, and a table wider than its
# box scrolls sideways with the cities' column kept in view. Keeps a screenshot.
#
#   check_report_page.sh PAGE.html SCREENSHOT.png [WIDTH,HEIGHT] [wide]
#
# The screenshot is of the window's size (1200,1600 unless given). With "wide" the table
# must be wider than the window (a large run's page).
# Exits 77 (the test's skip code) when Chromium is not installed, 1 when a check fails.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 PAGE.html SCREENSHOT.png [WIDTH,HEIGHT] [wide]" >&2
  exit 2
fi
window=${3:-1200,1600}
wide=${4:-}
page=$(realpath "$1")
screenshot=$(realpath -m "$2")
[ -f "$page" ] || { echo "no page at $page" >&2; exit 1; }

browser=""
for name in chromium chromium-browser; do
  if command -v "$name" >/dev/null 2>&1; then
    browser=$(command -v "$name")
    break
  fi
done
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed (scripts/setup installs it)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$screenshot")"
rm -f "$screenshot"

# A profile of its own (no clash with other runs), no sandbox (root in CI containers), no
# GPU, no traffic of the browser's own; console messages go to stderr.
run_browser() {
  timeout 120 "$browser" --headless=new --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --enable-logging=stderr --v=0 "$@" "file://$page"
}

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

run_browser --dump-dom >"$work/dom.html" 2>"$work/dom.err" || fail "chromium --dump-dom exited with $?"
run_browser --screenshot="$screenshot" --window-size="$window" >"$work/shot.out" 2>"$work/shot.err" \
  || fail "chromium --screenshot exited with $?"

dom="$work/dom.html"
grep -q '<table class="coverage"' "$dom" || fail "no coverage table in the document"
grep -q '<svg class="plot"' "$dom" || fail "no plot in the document"
count() { { grep -o "$1" "$2" || true; } | wc -l; }
circles=$(count '<circle' "$dom")
expected=$(count '<circle' "$page")
[ "$circles" -gt 0 ] || fail "no circles in the plot"
[ "$circles" -eq "$expected" ] || fail "the document has $circles circles, the page $expected"
if grep -qi '<script' "$dom"; then fail "a script element in the document"; fi
# Each circle of the plot with its title (the legend's markers have none).
titled=$(count '<circle[^>]*><title>[^<]' "$dom")
swatches=$(count '<svg class="mark"' "$dom")
[ "$titled" -eq $((circles - swatches)) ] || fail "$titled of $((circles - swatches)) circles of the plot have a title"
for mark in new chg gone; do
  [ "$(count "class=\"$mark\"" "$dom")" -eq "$(count "class=\"$mark\"" "$page")" ] || fail "the marks \"$mark\" differ"
done
if grep -q 'circle[^>]*class="\(new\|chg\)"' "$page" || grep -q '<g class="gone">' "$page"; then
  [ "$swatches" -gt 0 ] || fail "marked places but no legend of the marks"
fi
grep -q '<g class="scale"><path' "$dom" || fail "no scale bar in the plot"

# The layout, measured by a frame page of our own around the report (file pages reach
# each other's documents only with --allow-file-access-from-files).
width=${window%,*}
height=${window#*,}
cat >"$work/measure.html" <<EOF
<!DOCTYPE html><meta charset="utf-8">
<iframe id="page" src="file://$page" style="width:${width}px;height:${height}px;border:0"></iframe>
<pre id="measured"></pre>
<script>
window.addEventListener('load', () => {
  const said = [];
  try {
    const d = document.getElementById('page').contentDocument;
    const table = d.querySelector('table.coverage');
    const broken = [];
    for (const th of table.querySelectorAll('th')) {
      const range = d.createRange();
      range.selectNodeContents(th);
      const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
      if (lines.size > 1) broken.push(th.textContent);
    }
    said.push('broken=' + broken.length + ' ' + broken.slice(0, 5).join('|'));
    const box = table.parentElement;
    said.push('scrolls=' + (box.scrollWidth > box.clientWidth));
    said.push('pagewider=' + (d.documentElement.scrollWidth > d.documentElement.clientWidth));
    box.scrollLeft = box.scrollWidth;
    const city = table.querySelector('tbody tr:not(.pref) th');
    said.push('cityshift=' + Math.round(Math.abs(city.getBoundingClientRect().left - box.getBoundingClientRect().left)));
  } catch (error) {
    said.push('error=' + error);
  }
  document.getElementById('measured').textContent = said.join(' ');
});
</script>
EOF
timeout 120 "$browser" --headless=new --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --allow-file-access-from-files \
  --user-data-dir="$work/profile" --window-size="$window" --dump-dom "file://$work/measure.html" \
  >"$work/measured.html" 2>"$work/measured.err" || fail "chromium (layout) exited with $?"
measured=$(sed -n 's|.*<pre id="measured">\([^<]*\)</pre>.*|\1|p' "$work/measured.html")
case "$measured" in *"broken=0 "*) ;; *) fail "names broken across lines in the coverage table: $measured" ;; esac
case "$measured" in *"pagewider=false"*) ;; *) fail "the page is wider than the window: $measured" ;; esac
case "$measured" in *"cityshift=0" | *"cityshift=1") ;; *) fail "the cities' column leaves the view: $measured" ;; esac
if [ "$wide" = wide ]; then
  case "$measured" in *"scrolls=true"*) ;; *) fail "the large table does not scroll sideways: $measured" ;; esac
fi

# Console lines (CSP violations, script errors) and errors naming the page.
for log in "$work/dom.err" "$work/shot.err"; do
  if grep -E ':CONSOLE|Uncaught' "$log" >"$work/console"; then
    fail "the browser reported about the page:"
    cat "$work/console" >&2
  fi
done

if [ ! -s "$screenshot" ] || [ "$(head -c 8 "$screenshot" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  fail "no PNG screenshot at $screenshot"
fi

if [ "$failed" -ne 0 ]; then
  echo "--- chromium stderr (dump) ---" >&2
  grep -v dbus "$work/dom.err" | tail -20 >&2 || true
  exit 1
fi
echo "ok: $circles circles ($titled titled), layout: $measured, screenshot $screenshot"
