#!/usr/bin/env bash
# Runs one fuzz target for a while, then keeps what it learnt:
#   scripts/fuzz-campaign.sh TARGET SECONDS [BUILD_DIR]
# Configures BUILD_DIR (default build/fuzz) if needed, brings TARGET up to date, runs
# TARGET with its dictionary fuzz/dict/TARGET.dict and its seeds
# fuzz/corpus/TARGET/ for SECONDS, then merges the inputs that found new
# coverage back into fuzz/corpus/TARGET/ (files of at most
# VANTIX_FUZZ_MAX_SEED bytes, default 4096, so the checked-in seeds stay
# small). Prints the executions, the coverage and features reached, and the
# corpus size before and after. A crash or sanitizer report fails the run;
# the reproducer is left in fuzz/findings/TARGET/ and, when one more run of it
# fails again, kept under a name in tests/regressions/ (and as a seed of
# TARGET): the name is VANTIX_FINDING_NAME, else asked for on a terminal, else
# TARGET-KIND.bin after the sanitizer's summary (a finding that is not yet
# mended then fails the smoke run, and its missing row the regression test).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/fuzz-campaign.sh TARGET SECONDS [BUILD_DIR]" >&2; exit 2; }
target=$1 seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/fuzz}
max_seed=${VANTIX_FUZZ_MAX_SEED:-4096}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTIX_BUILD_FUZZ=ON -DVANTIX_BUILD_TESTS=OFF -DVANTIX_BUILD_BENCH=OFF \
    -DVANTIX_BUILD_EXAMPLES=OFF >/dev/null
fi
# Always brought up to date: a target built before a change would fuzz old code.
cmake --build "$build" -j 2 --target "$target" >/dev/null
program=$build/fuzz/$target
[ -x "$program" ] || { echo "fuzz-campaign: no target $target in $build/fuzz" >&2; exit 2; }

# The finding's kind, from the sanitizer's summary: "heap-buffer-overflow",
# "undefined-behavior", "deadly-signal" (a failed check of the target), ...
finding_kind() {
  sed -nE 's/^SUMMARY: [A-Za-z]+: ([a-z-]+( signal)?).*/\1/p' "$1" | head -1 | tr ' ' '-'
}

# Runs the newest reproducer once more; when it fails again, keeps it under a
# name in tests/regressions/ and among the target's seeds.
keep_finding() {
  local artifact name kind regressions=$root/tests/regressions
  artifact=$(ls -t "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* \
    "$findings"/oom-* 2>/dev/null | head -1) || true
  [ -n "$artifact" ] || return 0
  if (cd "$work" && "$program" -timeout=10 -rss_limit_mb=2048 "$artifact" >"$work/again" 2>&1); then
    echo "fuzz-campaign: $artifact passes when run alone; not kept as a regression"
    return 0
  fi
  kind=$(finding_kind "$work/again")
  name=$target-${kind:-crash}.bin
  if [ -n "${VANTIX_FINDING_NAME:-}" ]; then
    name=$VANTIX_FINDING_NAME
  elif [ -t 0 ]; then
    read -r -p "fuzz-campaign: name it after what it shows (e.g. app2-length-past-the-end.jpg) [$name]: " \
      answer || true
    name=${answer:-$name}
  fi
  if ! [[ $name =~ ^[a-z0-9][a-z0-9._-]*$ ]]; then
    echo "fuzz-campaign: '$name' is no plain file name (a-z, 0-9, '.', '_', '-'); not kept" >&2
    return 0
  fi
  local stem=${name%.*} ext=${name##*.} n=2
  [ "$stem" != "$name" ] || ext=bin
  while [ -e "$regressions/$name" ]; do name=$stem-$n.$ext; n=$((n + 1)); done
  cp "$artifact" "$regressions/$name"
  cp "$artifact" "$corpus/$name"
  cat <<EOT
fuzz-campaign: the finding fails again when run alone; kept as
  tests/regressions/$name  and  fuzz/corpus/$target/$name
Now mend the fault, then write
  - its row in tests/regressions/regressions_test.cpp: the call that failed, with the sound result;
  - its line in tests/regressions/README.md: what went wrong, which commit mended it.
Until both are there, RegressionFolder.EveryInputHasARowAndEveryRowALine fails.
EOT
}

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
  keep_finding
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
