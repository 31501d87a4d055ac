#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each for a bounded time
# over a scratch copy of its seeds, plus the shared art corpus when present. Fails on
# any crash, leak, timeout or broken invariant; the input that did it is kept in the
# scratch directory and named in the log.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 45 s, all targets)
# No more targets run at once than there are cores (FUZZ_JOBS, default nproc): a fuzzer
# sharing its core gets a fraction of the runs and may hit the timeout on a slow input
# it would pass alone. With fewer cores than targets they take turns, each for its share
# of the cores for SECONDS (SECONDS x cores / targets), but never less than a third of
# SECONDS: 45 s on 2 cores gives each of 10 targets 15 s on a core of its own, 75 s in all.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-45}
shift || true
targets=("$@")
# Every area by default: each fuzz/fuzz_AREA.cpp is one (cmake/FuzzAreas.cmake).
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    area=${source#fuzz/fuzz_}
    targets+=("${area%.cpp}")
  done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] || jobs=1
if [ "$jobs" -lt ${#targets[@]} ]; then
  share=$((seconds * jobs / ${#targets[@]}))
  floor=$(((seconds + 2) / 3))
  seconds=$((share > floor ? share : floor))
fi

scratch=${FUZZ_SCRATCH:-$(mktemp -d "${TMPDIR:-/tmp}/meriskad-fuzz.XXXXXX")}
art=../shared/corpus
echo "fuzzing ${targets[*]} for ${seconds}s each, $jobs at a time; scratch: $scratch"

declare -A status=()
declare -A target_of=()
# Waits for any one fuzzer and keeps its exit status.
reap() {
  local pid code=0
  wait -n -p pid || code=$?
  status[${target_of[$pid]}]=$code
  unset "target_of[$pid]"
}

for target in "${targets[@]}"; do
  while [ ${#target_of[@]} -ge "$jobs" ]; do reap; done
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -r "fuzz/corpus/$target/." "$work/corpus/"
  # The loader needs room for 10000 short records, the SAUCE reader for a full comment
  # block (255 lines of 64 bytes); the others learn nothing from long inputs.
  max_len=8192
  [ "$target" = loader ] && max_len=32768
  [ "$target" = sauce ] && max_len=20000
  extra=()
  [ -d "$art" ] && extra+=("$art")
  # No input may take two seconds, nor allocate 64 MB at once (a full record table is
  # 2.5 MB); the process as a whole, corpus and sanitizer included, stays under 1 GB. The
  # pack reader lets a decoder have a dictionary or model of up to 64 MiB and refuses
  # more: its limit is that and the decoder's own tables (LZMA's literal coder: 6 MiB).
  malloc_limit=64
  [ "$target" = packs ] && malloc_limit=72
  "build/fuzz/fuzz/fuzz_$target" "$work/corpus" "${extra[@]}" \
    -max_total_time="$seconds" -timeout=2 -malloc_limit_mb=$malloc_limit -rss_limit_mb=1024 \
    -max_len=$max_len \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    >"$work/log" 2>&1 &
  target_of[$!]=$target
done
while [ ${#target_of[@]} -gt 0 ]; do reap; done

failed=0
for target in "${targets[@]}"; do
  if [ "${status[$target]}" -eq 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$target/log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$scratch/$target/log" | tail -1 || true)
    echo "fuzz_$target: ok, ${runs:-?} runs, $cov"
  else
    failed=1
    echo "fuzz_$target: FAILED; log $scratch/$target/log, input in $scratch/$target/artifacts/"
    grep -E 'ERROR|invariant|SUMMARY|Test unit written' "$scratch/$target/log" | head -8 || true
  fi
done
# A clean run leaves nothing worth keeping, unless the caller chose the directory.
[ $failed -eq 0 ] && [ -z "${FUZZ_SCRATCH:-}" ] && rm -rf "$scratch"
exit $failed
