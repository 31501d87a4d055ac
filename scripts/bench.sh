#!/bin/sh
# Runs every benchmark and measurement and prints the figures, the machine first.
#   scripts/bench.sh [BUILD_DIR] [--quick]
# BUILD_DIR defaults to build/bench (cmake --preset bench && cmake --build --preset bench).
# --quick leaves out the replay at the slowest pace (80 s) and shortens the benchmarks.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
quick=${2:-}
tools=$build/bench
viewer=$build/meriskad
for tool in interpreter_bench finish_bench export_bench char_path palette_path wire_bytes pace_pty \
  peak_memory wait_cpu load_bench list_scale pack_scale start_pty; do
  [ -x "$tools/$tool" ] || { echo "missing $tools/$tool: build with the bench preset" >&2; exit 1; }
done
command -v pv >/dev/null || { echo "pv is not installed (apt-get install pv)" >&2; exit 1; }

min_time=1
slow=
if [ "$quick" = "--quick" ]; then min_time=0.2; slow=--skip-slow; fi

echo "== machine"
uptime
echo "cores: $(nproc); cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'); kernel: $(uname -sr)"
echo
echo "== 1. interpreter throughput, ours against libvterm on the same art"
"$tools/interpreter_bench" --benchmark_min_time="$min_time" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_color=false |
  sed -n '/^file /,$p'
echo
echo "== 1b. Enter during a replay: the rest of the art at once, then the end menu"
"$tools/finish_bench" --benchmark_min_time="$min_time" --benchmark_color=false 2>/dev/null |
  grep '^enter_to_end_menu/'
echo
echo "== 2. per-character path: one byte in, the diff, the bytes out (ns)"
"$tools/char_path" | tail -n 1
echo
echo "== 2b. what a palette costs on that path, and a picture's cells (ns)"
"$tools/palette_path"
echo
echo "== 3. bytes on the wire over a whole replay (x = the art's own bytes)"
"$tools/wire_bytes"
echo
echo "== 4. pace through a pseudo-terminal, the viewer against pv"
"$tools/pace_pty" "$viewer" $slow
echo
echo "== 4b. CPU while the title's key prompt and the end menu wait for a key"
"$tools/wait_cpu" "$viewer"
echo
echo "== 5. load time and peak memory"
"$tools/load_bench" --benchmark_min_time="$min_time" --benchmark_color=false 2>/dev/null |
  grep '^load/'
"$tools/peak_memory" "$viewer"
echo
echo "== 5a. exec to the first byte on a pseudo-terminal, the viewer beside cat"
"$tools/start_pty" "$viewer"
echo
echo "== 5b. the list of 10000 pieces: a zip, a tar.gz, a folder tree"
"$tools/list_scale" "$viewer" 3
echo
echo "== 5c. many names and large packs: --dump of each, one member against unzip -p, N and P"
"$tools/pack_scale" "$viewer" 60
echo
echo "== 6. exports: --dump and --png of every corpus file against libvterm on the same art (us)"
"$tools/export_bench" --benchmark_min_time="$min_time" --benchmark_color=false 2>/dev/null |
  sed -n '/^file /,$p'
echo
echo "== 13. the console as pictures (kitty graphics, sixel) against characters: bytes, CPU, pace"
"$tools/picture_wire" --pace-seconds=4
