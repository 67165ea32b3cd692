#!/usr/bin/env bash
# A plain configure and build, as on a machine with only a compiler, CMake and Ninja:
# GoogleTest and Google Benchmark are hidden from CMake. The library, quorbin and the
# examples must build; asking for the tests must then fail with a clear message.
#   plain_build.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd) build=$2
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

rm -rf "$build"
cmake -S "$source_dir" -B "$build" -G Ninja "${hide[@]}" >"$build.log"
grep -q 'GTest not found: the unit tests not built' "$build.log"
grep -q 'benchmark not found: the benchmarks not built' "$build.log"
cmake --build "$build" >/dev/null
for built in quorbin libvantix.a examples/copy-exif examples/transplant-exif examples/extract-audio; do
  [ -e "$build/$built" ] || { echo "plain build lacks $built"; exit 1; }
done

if cmake -S "$source_dir" -B "$build-tests" -G Ninja "${hide[@]}" -DVANTIX_BUILD_TESTS=ON \
     >"$build.log" 2>&1; then
  echo "VANTIX_BUILD_TESTS=ON configured without GoogleTest"; exit 1
fi
grep -q 'VANTIX_BUILD_TESTS=ON needs GTest, which was not found' "$build.log"
rm -rf "$build-tests" "$build.log"
echo "plain build: ok"
