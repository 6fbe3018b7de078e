#!/usr/bin/env bash
# Opens a report page in headless Chromium and checks what the browser made of it: the
# document it built holds the coverage table, the plot and its circles, no script; the
# browser reported nothing about the page on its console (the page runs nothing and its
# policy forbids every load, so any console line means something is wrong). Keeps a
# screenshot of the page.
#
#   check_report_page.sh PAGE.html SCREENSHOT.png [WIDTH,HEIGHT]
#
# The screenshot is of the window's size (1200,1600 unless given).
# Exits 77 (the test's skip code) when Chromium is not installed, 1 when a check fails.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 PAGE.html SCREENSHOT.png [WIDTH,HEIGHT]" >&2
  exit 2
fi
window=${3:-1200,1600}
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
echo "ok: $circles circles, screenshot $screenshot"
