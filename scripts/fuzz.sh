#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and runs each for a bounded time
# over a scratch copy of its seeds, plus the shared art corpus when present. Fails on
# any crash, leak, timeout or broken invariant; the input that did it is kept in the
# scratch directory and named in the log.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 45 s, all targets)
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

scratch=${FUZZ_SCRATCH:-$(mktemp -d "${TMPDIR:-/tmp}/meriskad-fuzz.XXXXXX")}
art=../shared/corpus
echo "fuzzing ${targets[*]} for ${seconds}s each; scratch: $scratch"

pids=()
for target in "${targets[@]}"; do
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
  # 2.5 MB); the process as a whole, corpus and sanitizer included, stays under 1 GB.
  "build/fuzz/fuzz/fuzz_$target" "$work/corpus" "${extra[@]}" \
    -max_total_time="$seconds" -timeout=2 -malloc_limit_mb=64 -rss_limit_mb=1024 \
    -max_len=$max_len \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    >"$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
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
