#!/usr/bin/env bash
# The whole real-terminal matrix: the sample and every corpus file in every terminal the
# tests know (xterm in two fonts, urxvt, st, kitty, lxterminal for VTE, tmux), in 16
# colours, true colour and palette mode, at 80x25 and 80x24, with the menus and the title
# on the sample in each, a 60x20 window and a 160-column piece. Prints the results as the
# README's table, then the checks that failed. Usage: scripts/terminal-matrix.sh
# [BUILD_DIR] (default build/dev, built first); SHARDS=N runs N at once (default 8), each
# with an X server of its own; GTEST_FILTER='*lxterminal*' runs one terminal's checks.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
shards=${SHARDS:-8}
binary="$build/tests/terminals/meriskad_terminals"
[ -x "$binary" ] || { echo "no $binary: build the dev preset first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Copies of the programs, so that a build during the run changes nothing in it.
cp "$build/meriskad" "$build/tests/fastclock/meriskad_fast" "$binary" "$work/"
binary="$work/meriskad_terminals"
export MERISKAD_TERMINALS_BINARY="$work/meriskad" MERISKAD_TERMINALS_FAST_BINARY="$work/meriskad_fast"
start=$(date +%s)
for ((i = 0; i < shards; i++)); do
  MERISKAD_TERMINAL_MATRIX=full MERISKAD_TERMINAL_RESULTS="$work/results.tsv" \
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$binary" >"$work/shard$i.log" 2>&1 &
done
wait || true
seconds=$(( $(date +%s) - start ))

echo "| Terminal | Version | Passed | Failed | Skipped |"
echo "|---|---|---|---|---|"
sort "$work/results.tsv" | awk -F'\t' '
  { key = $1 "\t" $2; count[key, $4]++; keys[key] = 1 }
  END {
    for (k in keys) {
      split(k, part, "\t")
      printf "| %s | %s | %d | %d | %d |\n", part[1], part[2], count[k, "passed"],
             count[k, "failed"], count[k, "skipped"]
    }
  }' | sort
echo
echo "$(wc -l <"$work/results.tsv") checks in ${seconds} s, $shards at once."
if grep -q $'\tfailed$' "$work/results.tsv"; then
  echo
  echo "Failed:"
  grep $'\tfailed$' "$work/results.tsv" | cut -f3 | sort | sed 's/^/- /'
  grep -h -A4 "Failure" "$work"/shard*.log | grep -E "moment|goodbye|after the run" | sort | uniq -c |
    sort -rn | head -20
fi
