#!/usr/bin/env bash
# Writes the JPEG files that the interoperability checks work on into DIR:
# images made by ImageMagick, with EXIF (APP1), IPTC (APP13) and ICC (APP2)
# segments written by exiftool; and two whose first APP1 segment is no EXIF
# block, with the EXIF block in a second one: an XMP packet first (as many
# files have it), and an empty segment first.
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
python3 - <<'EOF_PY'
import struct
def seg(marker, payload):
    return struct.pack('>HH', marker, len(payload) + 2) + payload
exif = open('exif.jpg', 'rb').read()
xmp = (b'http://ns.adobe.com/xap/1.0/\x00<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>'
       b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF '
       b'xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description rdf:about="" '
       b'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title><rdf:Alt><rdf:li '
       b'xml:lang="x-default">XMP first</rdf:li></rdf:Alt></dc:title></rdf:Description>'
       b'</rdf:RDF></x:xmpmeta><?xpacket end="w"?>')
open('xmp-first.jpg', 'wb').write(exif[:2] + seg(0xFFE1, xmp) + exif[2:])
open('empty-app1.jpg', 'wb').write(exif[:2] + seg(0xFFE1, b'') + exif[2:])
EOF_PY
