#!/usr/bin/env bash
# A script run the way a newcomer runs one: `axle --headless --script FILE` from a folder of
# their own, naming no data folder, twice in a row. Both runs must pass, and neither may touch
# the player's saves (the per-user folder under HOME) or leave its own folder behind.
# Usage: newcomer.sh AXLE FILE, or newcomer.sh AXLE PAGE.md N for the Nth example of a page (a
# fenced block without a language), taken from the page's own text.
set -uo pipefail
axle="$1" file="$2" example="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp" "$work/here"
if [ -n "$example" ]; then
  script="$work/here/$(basename "$file" .md)-example-$example.axs"
  awk -v n="$example" -v out="$script" '
    /^```/ { if (inside) { inside = 0; if (count == n) exit; next }
             inside = 1; if ($0 == "```") { count++; if (count == n) print FNR > (out ".line") }; next }
    inside && count == n { print > out }' "$file"
  if [ ! -s "$script" ]; then
    echo "newcomer: $file has no example $example"
    exit 1
  fi
  echo "newcomer: example $example of $file, from its line $(cat "$script.line")"
else
  script="$(cd "$(dirname "$file")" && pwd)/$(basename "$file")"
fi

cd "$work/here" || exit 1
for run in 1 2; do
  env -u AXLE_DATA_DIR -u XDG_DATA_HOME HOME="$work/home" TMPDIR="$work/tmp" \
    "$axle" --headless --script "$script" >"$work/out" 2>"$work/err"
  code=$?
  if [ "$code" -ne 0 ] || ! grep -q "Script passed" "$work/err"; then
    echo "newcomer: run $run of $(basename "$script") exited $code:"
    cat "$work/err"
    exit 1
  fi
done
if [ -n "$(ls -A "$work/home")" ]; then
  echo "newcomer: the player's saves were written: $(cd "$work/home" && find . -type f)"
  exit 1
fi
if [ -n "$(ls -A "$work/tmp")" ]; then
  echo "newcomer: a run's own data folder was left behind: $(ls "$work/tmp")"
  exit 1
fi
echo "newcomer: $(basename "$script") passed twice, the player's saves untouched"
