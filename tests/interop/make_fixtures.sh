#!/usr/bin/env bash
# Writes the JPEG files that the interoperability checks (and bench/compare)
# work on into DIR: images made by ImageMagick, with EXIF (APP1), IPTC (APP13)
# and ICC (APP2) segments written by exiftool.
# Usage: make_fixtures.sh DIR
set -euo pipefail
cd "$1"
convert=/usr/bin/convert   # ImageMagick's own, whatever else is on PATH
icc=/usr/share/color/icc/ghostscript/srgb.icc
exiftool_quiet() { exiftool -q -q -overwrite_original "$@"; }

"$convert" -size 64x48 gradient:red-blue plain.jpg
"$convert" -size 200x150 plasma:red-yellow -seed 7 other.jpg
"$convert" -size 32x24 gradient:green-white small.jpg
cp plain.jpg exif.jpg
exiftool_quiet -Make=Vantix -Model="Test Camera 1" -Artist="Ann Example" \
  -DateTimeOriginal="2005:07:14 10:30:00" -ExposureTime=1/125 -FNumber=5.6 -ISO=200 exif.jpg
cp exif.jpg all.jpg
exiftool_quiet -IPTC:Keywords=harbour -IPTC:Keywords=boats -IPTC:City=Nowhere \
  "-ICC_Profile<=$icc" all.jpg
cp plain.jpg iptc-only.jpg
exiftool_quiet -IPTC:Caption-Abstract="Only IPTC here" iptc-only.jpg
cp exif.jpg thumb.jpg
exiftool_quiet "-ThumbnailImage<=small.jpg" -UserComment="with a thumbnail" thumb.jpg
cp other.jpg other-exif.jpg
exiftool_quiet -Make=Other -Model="Second Camera" -IPTC:City=Elsewhere other-exif.jpg
