#!/usr/bin/env bash
# The edit calls against exiftool on real camera files (run.sh's block l):
# for each FILE,
#  - vx_put_exif of the file's own EXIF block ("Exif\0\0" and the TIFF data
#    exiftool extracts) and vx_transplant_exif from the file itself give a
#    file whose TIFF data, as exiftool extracts it, is the same;
#  - vx_put_iptc of an IIM stream gives a file whose IPTC, as exiftool
#    extracts it, is that stream;
#  - vx_remove_blocks of every kind leaves exiftool no EXIF, IPTC, XMP, ICC
#    or comment;
#  - after each, `exiftool -validate -warning -a` gives no warning the input
#    did not give (but "IPTCDigest is not current": the Photoshop digest of
#    the IPTC data is kept byte for byte, as every other resource, and no
#    longer matches the stream put), and the bytes from the SOS marker on
#    are the input's.
# Usage: edit_check.sh BUILD_DIR FILE... (run in a scratch folder).
set -euo pipefail
build=$1; shift
edit=$build/tests/edit_request
fail=0
problem() { echo "$1: $2"; fail=1; }
# The bytes from the SOS marker on, as a checksum: the segments walked by
# their length values (fill bytes and standalone markers stepped over).
tail_sum() { # FILE
  python3 - "$1" <<'PY'
import hashlib, sys
d = open(sys.argv[1], 'rb').read()
i = 2
while True:
    while d[i + 1] == 0xFF:
        i += 1
    m = d[i + 1]
    if m == 0xDA:
        break
    i += 2 if 0xD0 <= m <= 0xD7 or m == 0x01 else 2 + (d[i + 2] << 8 | d[i + 3])
print(hashlib.md5(d[i:]).hexdigest())
PY
}
# Its warnings, one per line, without the summary line that counts them.
warnings() {
  exiftool -validate -warning -a -s2 "$1" | grep -v -e '^Validate' -e 'IPTCDigest is not current' |
    sort -u || true
}
# One IIM stream: a keyword, a caption, a by-line.
iim() {
  printf '\x1c\x02\x19\x00\x05hello\x1c\x02\x78\x00\x0ba caption !\x1c\x02\x50\x00\x03Bob'
}
iim >stream.iim
for f in "$@"; do
  name=$(basename "$f")
  before_warnings=$(warnings "$f")
  before_tail=$(tail_sum "$f")
  exiftool -b -EXIF "$f" >tiff.bin || true
  checks=()
  if [ -s tiff.bin ]; then
    { printf 'Exif\0\0'; cat tiff.bin; } >block.bin
    [ "$("$edit" put-exif "$f" block.bin put.jpg)" = "edit 0" ] || problem "$name" "put-exif refused"
    exiftool -b -EXIF put.jpg | cmp -s tiff.bin - || problem "$name" "put-exif: another EXIF block"
    [ "$("$edit" transplant "$f" "$f" tr.jpg)" = "edit 0" ] || problem "$name" "transplant refused"
    exiftool -b -EXIF tr.jpg | cmp -s tiff.bin - || problem "$name" "transplant: another EXIF block"
    checks+=(put.jpg tr.jpg)
  fi
  [ "$("$edit" put-iptc "$f" stream.iim iptc.jpg)" = "edit 0" ] || problem "$name" "put-iptc refused"
  exiftool -b -IPTC iptc.jpg | cmp -s stream.iim - || problem "$name" "put-iptc: another IPTC stream"
  [ "$("$edit" remove "$f" 31 bare.jpg)" = "edit 0" ] || problem "$name" "remove refused"
  left=$(exiftool -s -s -s -EXIF:all -IPTC:all -XMP:all -ICC_Profile:all -Comment bare.jpg | wc -l)
  [ "$left" -eq 0 ] || problem "$name" "remove left $left tags"
  checks+=(iptc.jpg bare.jpg)
  for out in "${checks[@]}"; do
    [ "$(tail_sum "$out")" = "$before_tail" ] || problem "$name" "$out: the scan data changed"
    new=$(comm -13 <(printf '%s\n' "$before_warnings") <(warnings "$out"))
    [ -z "$new" ] || problem "$name" "$out: new warnings: $new"
  done
  rm -f put.jpg tr.jpg iptc.jpg bare.jpg block.bin tiff.bin
done
exit "$fail"
