#!/usr/bin/env bash
# What vx_put_exif costs on a 50 MB picture beside cp of the same file: a
# real camera file's head (its segments up to the scan) followed by 50 MB of
# scan data, its EXIF block put back in. hyperfine times cp, the call with
# VX_OUTPUT_NO_SYNC and the call with the output's fsync in one run; strace
# -c counts their system calls. Each run makes a new out.jpg (the one before
# removed first), so that no run pays for freeing the blocks of another.
# Usage: put_exif_vs_cp.sh BUILD_DIR CAMERA.jpg (BUILD_DIR with tests/edit_request)
set -euo pipefail
build=$(cd "$1" && pwd)
camera=$2
edit=$build/tests/edit_request
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The head up to SOS, then the SOS segment and 50 MB of scan data, then EOI.
python3 - "$camera" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
i = 2
while True:
    while d[i + 1] == 0xFF:
        i += 1
    m = d[i + 1]
    if m == 0xDA:
        break
    i += 2 if 0xD0 <= m <= 0xD7 or m == 0x01 else 2 + (d[i + 2] << 8 | d[i + 3])
sos_length = d[i + 2] << 8 | d[i + 3]
scan = bytes((j * 7 + 3) % 255 for j in range(1 << 20)) * 50  # no FF: no marker inside
with open('big.jpg', 'wb') as out:
    out.write(d[:i + 2 + sos_length])
    out.write(scan)
    out.write(b'\xff\xd9')
PY
exiftool -b -EXIF big.jpg >tiff.bin
{ printf 'Exif\0\0'; cat tiff.bin; } >block.bin
ls -l big.jpg block.bin
hyperfine --warmup 2 --runs 15 --prepare 'rm -f out.jpg' \
  -n cp 'cp big.jpg out.jpg' \
  -n 'vx_put_exif (no sync)' "$edit put-exif big.jpg block.bin out.jpg 2" \
  -n 'vx_put_exif (synced)' "$edit put-exif big.jpg block.bin out.jpg 0"
for run in "cp big.jpg out.jpg" "$edit put-exif big.jpg block.bin out.jpg 2" \
  "$edit put-exif big.jpg block.bin out.jpg 0"; do
  echo "== strace -c: $run"
  strace -f -c -o strace.txt $run >/dev/null
  tail -n +1 strace.txt | awk 'NR <= 2 || /total/ || $NF ~ /^(read|write|copy_file_range|openat|fsync|rename|renameat2|lseek|sendfile|mmap|fdatasync|linkat)$/'
done
