#!/usr/bin/env bash
# Runs one fuzz target for a while, then keeps what it learnt:
#   scripts/fuzz-campaign.sh TARGET SECONDS [BUILD_DIR]
# Builds the fuzz targets in BUILD_DIR (default build/fuzz) if needed, runs
# TARGET with its dictionary fuzz/dict/TARGET.dict and its seeds
# fuzz/corpus/TARGET/ for SECONDS, then merges the inputs that found new
# coverage back into fuzz/corpus/TARGET/ (files of at most
# VANTIX_FUZZ_MAX_SEED bytes, default 4096, so the checked-in seeds stay
# small). Prints the executions, the coverage and features reached, and the
# corpus size before and after. A crash or sanitizer report fails the run;
# the reproducer is left in fuzz/findings/TARGET/.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/fuzz-campaign.sh TARGET SECONDS [BUILD_DIR]" >&2; exit 2; }
target=$1 seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/fuzz}
max_seed=${VANTIX_FUZZ_MAX_SEED:-4096}

if [ ! -x "$build/fuzz/$target" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTIX_BUILD_FUZZ=ON -DVANTIX_BUILD_TESTS=OFF -DVANTIX_BUILD_BENCH=OFF \
    -DVANTIX_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$build" -j 2 --target "$target"
fi
program=$build/fuzz/$target
[ -x "$program" ] || { echo "fuzz-campaign: no target $target in $build/fuzz" >&2; exit 2; }

corpus=$root/fuzz/corpus/$target
findings=$root/fuzz/findings/$target
mkdir -p "$corpus" "$findings"
dict=()
[ -f "$root/fuzz/dict/$target.dict" ] && dict=("-dict=$root/fuzz/dict/$target.dict")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/grown"
before=$(find "$corpus" -type f | wc -l)

echo "fuzz-campaign: $target for ${seconds}s (seeds: $before, dictionary: ${dict[*]:-none})"
status=0
(cd "$work" && "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "${dict[@]}" "$work/grown" "$corpus" >"$work/log" 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|==[0-9]+==|Test unit written' "$work/log" | head -20 || true
  echo "fuzz-campaign: $target FAILED (status $status); reproducer in $findings/"
  exit 1
fi
rmdir "$findings" 2>/dev/null || true

# Only small inputs go back into the checked-in seeds.
find "$work/grown" -type f -size +"${max_seed}"c -delete
"$program" -merge=1 "${dict[@]}" "$corpus" "$work/grown" >"$work/merge.log" 2>&1
after=$(find "$corpus" -type f | wc -l)

executions=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$work/log" |
  awk '{ total += $2 } END { print total + 0 }')
last=$(grep -E '^#[0-9]+' "$work/log" | tail -1)
coverage=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
features=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$last")
printf 'target\t%s\nseconds\t%s\nexecutions\t%s\ncoverage (edges)\t%s\nfeatures\t%s\n' \
  "$target" "$seconds" "$executions" "${coverage:-?}" "${features:-?}"
printf 'corpus files\t%s -> %s\ncorpus bytes\t%s\n' "$before" "$after" \
  "$(du -sb "$corpus" | cut -f1)"
