#!/usr/bin/env bash
# Builds quorbin and runs it: with no arguments it prints its version banner.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVANTIX_BUILD_TESTS=OFF -DVANTIX_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target quorbin >/dev/null
exec build/release/quorbin "$@"
