#!/usr/bin/env bash
# scripts/screenshot --run must keep picturing a run: it writes run.png, question.png and
# details.png, each a non-empty PNG file.
#   screenshot_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$source_dir/scripts/screenshot" --run "$out" "$build_dir"
for name in run question details; do
  file="$out/$name.png"
  [ -s "$file" ] || { echo "$name.png was not written" >&2; exit 1; }
  signature="$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')"
  [ "$signature" = "89504e470d0a1a0a" ] || { echo "$name.png is not a PNG file" >&2; exit 1; }
done
echo "run.png, question.png and details.png written"
