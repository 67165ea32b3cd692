#!/usr/bin/env bash
# Runs the unit-test program of a build and the example programs under
# valgrind's memcheck; any memory error or definite leak fails the run.
#   scripts/valgrind-check.sh BUILD_DIR   (a g++ build with tests and examples)
# The tests run in two shards side by side. Death tests use gtest's
# "threadsafe" style, which re-executes the test program for each of them;
# with --trace-children=no those children, and the programs that subprocess
# tests start, run natively: valgrind's own exit status and leak report at a
# forced exit would otherwise stand in for the status the test expects.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tests=$build/tests/vantix_tests
examples=$build/examples
command -v valgrind >/dev/null || { echo "valgrind-check: valgrind is not installed"; exit 1; }
[ -x "$tests" ] || { echo "valgrind-check: no $tests"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# scripts/valgrind.supp: reports about the system, not the library, each with
# its reason.
memcheck=(valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite
  --trace-children=no --quiet --num-callers=40 --suppressions="$here/valgrind.supp")

# ---- unit tests, two shards ---------------------------------------------------------
shards=2 pids=()
for ((i = 0; i < shards; i++)); do
  (cd "$work" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i LC_ALL=C \
    GTEST_DEATH_TEST_STYLE=threadsafe "${memcheck[@]}" --log-file="$work/tests-$i.vg" \
    "$tests" --gtest_brief=1 >"$work/tests-$i.log" 2>&1) &
  pids+=($!)
done
status=0
for ((i = 0; i < shards; i++)); do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "valgrind-check: unit tests, shard $i, FAILED"
    tail -40 "$work/tests-$i.log"
    cat "$work/tests-$i.vg"
  else
    grep -E '^\[  PASSED  \]|tests? ran' "$work/tests-$i.log" | tail -2 | sed "s/^/shard $i: /"
  fi
done
[ "$status" -eq 0 ] || exit 1

# ---- the examples on a few files ------------------------------------------------------
# A JPEG file with an EXIF block and a two-chunk WAVE stream in FlashPix
# segments, and a Minolta MRW file with its EXIF data in a TTW block.
python3 - "$work" <<'EOF'
import struct, sys
out = sys.argv[1]
def seg(marker, payload):
    return struct.pack('>HH', marker, len(payload) + 2) + payload
tiff = b'MM\x00\x2a\x00\x00\x00\x08\x00\x00' + bytes(range(40))
exif = seg(0xFFE1, b'Exif\x00\x00' + tiff)
wave = b'RIFF' + struct.pack('<I', 4 + 64) + b'WAVE' + bytes(range(64))
property_set = b'\xfe\xff\x00\x00' + bytes(20) + struct.pack('<I', 1)
def chunk(offset, data):
    return seg(0xFFE2, b'FPXR\x00\x00\x02' + struct.pack('>HI', 3, offset) + data)
first, rest = wave[:40], wave[40:]
jpeg = (b'\xff\xd8' + seg(0xFFE0, b'JFIF\x00\x01\x02\x00\x00\x01\x00\x01\x00\x00') + exif
        + seg(0xFFE2, b'FPXR\x00\x00\x01' + bytes(20)) + chunk(0, property_set + first)
        + chunk(len(first), rest) + seg(0xFFDB, bytes(65)) + seg(0xFFDA, bytes(10))
        + bytes(range(1, 200)) + b'\xff\xd9')
open(out + '/photo.jpg', 'wb').write(jpeg)
plain = b'\xff\xd8' + seg(0xFFDB, bytes(65)) + seg(0xFFDA, bytes(10)) + bytes(50) + b'\xff\xd9'
open(out + '/plain.jpg', 'wb').write(plain)
blocks = b'\x00PRD' + struct.pack('>I', 24) + bytes(24) + b'\x00TTW' + struct.pack('>I', len(tiff)) + tiff
open(out + '/raw.mrw', 'wb').write(b'\x00MRM' + struct.pack('>I', len(blocks)) + blocks + bytes(100))
EOF

runs=0
run_example() { # EXPECTED_STATUS PROGRAM ARGS...
  local expected=$1 program=$2; shift 2
  local log=$work/$program-$runs.vg got=0
  runs=$((runs + 1))
  (cd "$work" && "${memcheck[@]}" --log-file="$log" "$examples/$program" "$@" \
    >"$work/example.out" 2>&1) || got=$?
  if [ -s "$log" ] || [ "$got" -ne "$expected" ]; then
    echo "valgrind-check: $program $* FAILED (status $got, expected $expected)"
    cat "$work/example.out" "$log"
    exit 1
  fi
}
run_example 0 copy-exif photo.jpg copy1.jpg
run_example 0 copy-exif raw.mrw copy2.jpg
run_example 0 transplant-exif photo.jpg plain.jpg transplanted.jpg
run_example 0 extract-audio photo.jpg sound.wav
cmp <(tail -c +1 "$work/sound.wav") <(python3 -c '
import struct, sys
sys.stdout.buffer.write(b"RIFF" + struct.pack("<I", 68) + b"WAVE" + bytes(range(64)))')
# Failures: a missing file, a file without EXIF data.
status_of() { "$examples/$1" "${@:2}" >/dev/null 2>&1 && echo 0 || echo $?; }
run_example "$(status_of copy-exif missing.jpg x.jpg)" copy-exif missing.jpg none1.jpg
run_example "$(status_of copy-exif "$work/plain.jpg" "$work/x.jpg")" copy-exif plain.jpg none2.jpg
echo "valgrind-check: unit tests and $runs example runs clean"
