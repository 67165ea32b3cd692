#!/usr/bin/env bash
# Builds and runs every test: the style check; unit tests, the shared library's export
# and ABI checks and the interoperability checks against other metadata tools (and
# real camera files), with g++ and with clang++; the g++ unit tests again with plain
# stdio calls only; the g++ unit tests and the examples under valgrind; the room-use
# check; the Debian packages; the unit tests under AddressSanitizer +
# UndefinedBehaviorSanitizer; a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)
# The real camera files of the interoperability checks, fetched once for every build.
export VANTIX_REAL_FILES=$PWD/build/real-files

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
stage() { printf '\n==== %s\n' "$1"; }

stage "style: clang-format"
git ls-files '*.c' '*.h' '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
echo "style: ok"

stage "g++: build and unit tests"
configure_and_build build/gcc -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
ctest --test-dir build/gcc --output-on-failure -j "$jobs"

stage "g++ with plain stdio: the unit tests without the stream-buffer fast path"
# Stream handles make only the plain stdio calls here, as on a C library whose
# stream layout the library does not know; the install and the checks against
# other tools gain nothing from a second run.
configure_and_build build/plain-stdio -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DVANTIX_PLAIN_STDIO=ON -DVANTIX_BUILD_BENCH=OFF
# The tests of the sources alone (label "source") ran in the g++ stage, and run
# there only.
ctest --test-dir build/plain-stdio --output-on-failure -j "$jobs" -LE source \
  -E '^(install_consumers|interop_)'

stage "valgrind memcheck: g++ unit tests and the examples"
scripts/valgrind-check.sh build/gcc

stage "rooms: which room uses which"
scripts/check-rooms.py build/gcc
scripts/check-entries.py build/gcc

stage "plain build without GoogleTest and Google Benchmark"
tests/install/plain_build.sh . build/plain

stage "Debian packages: dpkg-buildpackage, lintian, contents, ABI, consumers shared and static"
tests/install/package.sh .

stage "clang++: build and unit tests"
configure_and_build build/clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
ctest --test-dir build/clang --output-on-failure -j "$jobs" -LE source

stage "AddressSanitizer + UndefinedBehaviorSanitizer: unit tests"
configure_and_build build/asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DVANTIX_SANITIZE=ON -DVANTIX_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE source

stage "fuzz targets: smoke run"
configure_and_build build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTIX_BUILD_FUZZ=ON -DVANTIX_BUILD_TESTS=OFF -DVANTIX_BUILD_BENCH=OFF \
  -DVANTIX_BUILD_EXAMPLES=OFF
scripts/fuzz-smoke.sh build/fuzz "${VANTIX_FUZZ_SECONDS:-30}"

printf '\nall test stages passed\n'
