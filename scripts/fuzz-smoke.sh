#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds, starting from its
# seed corpus under fuzz/corpus/<target>/ and with its dictionary
# fuzz/dict/<target>.dict when there are. Any crash, leak, sanitizer report or
# time-out fails the run.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  dict=()
  [ -f "$root/fuzz/dict/$name.dict" ] && dict=("-dict=$root/fuzz/dict/$name.dict")
  echo "fuzz: $name for ${seconds}s"
  (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 "${dict[@]}" "$work" "${seeds[@]}" >"$work/log" 2>&1) || {
    tail -60 "$work/log"; echo "fuzz: $name FAILED"; exit 1; }
  grep -E '^Done [0-9]+ runs' "$work/log" || tail -2 "$work/log"
  rm -rf "$work"
done
