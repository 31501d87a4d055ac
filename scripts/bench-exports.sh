#!/bin/sh
# The exports over many files, side by side in one run on the same cores:
#   1. --png of the corpus twenty times over, meriskad -j against ansilove run by xargs -P;
#   2. -j scaling of the same --png run at 1, 2, 4, 8 and all cores;
#   3. what --gif costs for each replayed character (bench/gif_cost).
#   scripts/bench-exports.sh [BUILD_DIR]
# BUILD_DIR defaults to build/bench (cmake --preset bench && cmake --build --preset bench).
# Each figure is the median of three runs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
viewer=$build/meriskad
corpus=$root/../shared/corpus
[ -x "$viewer" ] || { echo "missing $viewer: build with the bench preset" >&2; exit 1; }
[ -x "$build/bench/gif_cost" ] || { echo "missing $build/bench/gif_cost" >&2; exit 1; }
command -v ansilove >/dev/null || { echo "ansilove is not installed (apt-get install ansilove)" >&2; exit 1; }
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/art"
for copy in $(seq 1 20); do
  for file in "$corpus"/*.ans "$corpus"/*.ANS; do cp "$file" "$work/art/$copy-$(basename "$file")"; done
done
files=$(ls "$work/art" | wc -l)
cores=$(nproc)

# The median of three runs of a command, in seconds; the output folder emptied before each.
seconds() {
  for run in 1 2 3; do
    rm -rf "$work/out" && mkdir "$work/out"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 ))"
  done | sort -n | sed -n 2p | awk '{ printf "%.3f", $1 / 1000 }'
}

ours() { "$viewer" --png="$work/out/" -j "$1" "$work/art"; }
theirs() { ls "$work/art" | xargs -P "$1" -I{} ansilove -q -o "$work/out/{}.png" "$work/art/{}"; }

echo "== machine"
uptime
echo "cores: $cores; cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'); kernel: $(uname -sr)"
echo "$(ansilove -v 2>&1 | head -n 1)"
echo
echo "== 1. --png of $files files (the corpus x 20) on $cores cores"
m=$(seconds ours "$cores")
a=$(seconds theirs "$cores")
awk -v m="$m" -v a="$a" -v n="$files" 'BEGIN {
  printf "%-36s %8s %10s\n", "", "seconds", "files/s"
  printf "%-36s %8.3f %10.1f\n", "meriskad --png=DIR/ -j N", m, n / m
  printf "%-36s %8.3f %10.1f\n", "ansilove by xargs -P N", a, n / a
  printf "meriskad / ansilove throughput: %.2fx\n", a / m }'
echo
echo "== 2. -j scaling of the same run"
printf "%-6s %8s %10s %8s\n" "-j" "seconds" "files/s" "speedup"
one=
for jobs in 1 2 4 8 "$cores"; do
  s=$(seconds ours "$jobs")
  [ -n "$one" ] || one=$s
  awk -v j="$jobs" -v s="$s" -v n="$files" -v o="$one" \
    'BEGIN { printf "%-6s %8.3f %10.1f %8.2f\n", j, s, n / s, o / s }'
done
echo
echo "== 3. --gif: encoding time and size for each replayed character, file by file"
"$build/bench/gif_cost"
