#!/usr/bin/env bash
# A plain configure and build, as on a machine with only a compiler, CMake and Ninja:
# GoogleTest and Google Benchmark are hidden from CMake. The libraries, quorbin and the
# examples must build; asking for the tests must then fail with a clear message.
# Then, with GoogleTest there, CTest's BUILD_TESTING=OFF must leave the tests out.
#   plain_build.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd) build=$2
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

rm -rf "$build"
cmake -S "$source_dir" -B "$build" -G Ninja "${hide[@]}" >"$build.log"
grep -q 'GTest not found: the unit tests not built' "$build.log"
grep -q 'benchmark not found: the benchmarks not built' "$build.log"
cmake --build "$build" >/dev/null
for built in quorbin libvantix.a libvantix.so.2 examples/copy-exif examples/transplant-exif examples/extract-audio; do
  [ -e "$build/$built" ] || { echo "plain build lacks $built"; exit 1; }
done

if cmake -S "$source_dir" -B "$build-tests" -G Ninja "${hide[@]}" -DVANTIX_BUILD_TESTS=ON \
     >"$build.log" 2>&1; then
  echo "VANTIX_BUILD_TESTS=ON configured without GoogleTest"; exit 1
fi
grep -q 'VANTIX_BUILD_TESTS=ON needs GTest, which was not found' "$build.log"
rm -rf "$build-tests" "$build.log"

cmake -S "$source_dir" -B "$build-tests" -G Ninja -DBUILD_TESTING=OFF >"$build.log"
grep -q 'Tests: left out (BUILD_TESTING=OFF)' "$build.log"
if ninja -C "$build-tests" -t targets all | grep -E '^(tests/vantix_tests|docs/tools/guide_tables):'; then
  echo "BUILD_TESTING=OFF still builds tests"; exit 1
fi
rm -rf "$build-tests" "$build.log"
echo "plain build: ok"
