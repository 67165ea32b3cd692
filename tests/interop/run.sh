#!/usr/bin/env bash
# Checks the library against exiftool and ImageMagick, tools written
# independently of it: JPEG files made by ImageMagick get EXIF (APP1), IPTC
# (APP13) and ICC (APP2) segments written by exiftool, then
#  a) locate_image_blocks finds the segments where exiftool reports them;
#  b) the EXIF block written by copy-exif is, after "Exif\0\0", the very TIFF
#     data that exiftool extracts from the source;
#  c) after transplant-exif, exiftool reads the same EXIF tags from the result
#     as from the EXIF source, and the result's pixels are the image's.
# Usage: run.sh BUILD_DIR (a build with the examples and tests).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
convert=/usr/bin/convert   # ImageMagick's own, whatever else is on PATH
identify=/usr/bin/identify
icc=/usr/share/color/icc/ghostscript/srgb.icc
for tool in exiftool "$convert" "$identify" "$icc"; do
  command -v "$tool" >/dev/null || [ -e "$tool" ] || { echo "interop: missing $tool"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

passed=0 failed=0
check() { # name command...
  local name=$1; shift
  if "$@" >"$work/check.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAIL $name"; sed 's/^/    /' "$work/check.log"
  fi
}
same() { diff <(printf '%s\n' "$1") <(printf '%s\n' "$2"); }

# ---- fixtures ------------------------------------------------------------------
"$here/make_fixtures.sh" "$work"
fixtures=(plain.jpg exif.jpg all.jpg iptc-only.jpg thumb.jpg other.jpg other-exif.jpg)

# ---- a) block locations ----------------------------------------------------------
for f in "${fixtures[@]}"; do
  expected=$(exiftool -v "$f" | awk -f "$here/expected_blocks.awk")
  actual=$("$build/tests/locate_dump" "$f")
  check "locate_image_blocks agrees with exiftool on $f" same "$expected" "$actual"
done

# ---- b) copy-exif --------------------------------------------------------------
app1_tiff_data() { # JPEG made by copy-exif: FF D8, FF E1, length, "Exif\0\0", TIFF data
  local length
  length=$(od -An -tu1 -j4 -N2 "$1" | awk '{ print $1 * 256 + $2 }')
  tail -c +11 "$1" | head -c $((length - 8))
}
copy_exif_matches() {
  "$build/examples/copy-exif" "$1" copy.jpg
  [ "$(head -c 4 copy.jpg | od -An -tx1 | tr -d ' \n')" = "ffd8ffe1" ]
  [ "$(head -c 10 copy.jpg | tail -c 6 | od -An -c | tr -s ' ')" = " E x i f \\0 \\0" ]
  exiftool -b -EXIF "$1" >expected.tiff
  app1_tiff_data copy.jpg >actual.tiff
  cmp expected.tiff actual.tiff
  # nothing after the segment
  [ "$(stat -c %s copy.jpg)" -eq $((4 + $(stat -c %s expected.tiff) + 8)) ]
}
for f in exif.jpg all.jpg thumb.jpg other-exif.jpg; do
  check "copy-exif of $f holds exiftool's EXIF data" copy_exif_matches "$f"
done
copy_exif_refuses() {
  rm -f none.jpg
  ! "$build/examples/copy-exif" "$1" none.jpg 2>err.txt
  [ ! -e none.jpg ]
  grep -q "$2" err.txt
}
check "copy-exif refuses a file without EXIF" \
  copy_exif_refuses iptc-only.jpg "Image file does not contain EXIF data"
check "copy-exif refuses a file without metadata" \
  copy_exif_refuses plain.jpg "Image file does not contain EXIF data"
check "copy-exif refuses a missing file" copy_exif_refuses missing.jpg "Can't open file"

# ---- c) transplant-exif ----------------------------------------------------------
exif_tags() { exiftool -s -G1 -EXIF:all "$1" | grep -v -E '^\[ExifTool\]'; }
pixels() { "$identify" -format '%#' "$1"; }
transplant_matches() { # EXIF_SRC IMAGE
  "$build/examples/transplant-exif" "$1" "$2" result.jpg
  same "$(exif_tags "$1")" "$(exif_tags result.jpg)"
  same "$(pixels "$2")" "$(pixels result.jpg)"
  # the image's other metadata stays
  same "$(exiftool -s -IPTC:all "$2")" "$(exiftool -s -IPTC:all result.jpg)"
  exiftool -validate -warning -a result.jpg | grep -q -E 'Validate +: (OK|[0-9]+ Warning)'
}
check "transplant-exif into an image with its own APP1" transplant_matches exif.jpg other-exif.jpg
check "transplant-exif into an image without APP1" transplant_matches all.jpg other.jpg
check "transplant-exif of a thumbnail-bearing block" transplant_matches thumb.jpg all.jpg

echo "interop: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
