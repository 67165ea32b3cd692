#!/usr/bin/env bash
# Checks vx_iptc_read against exiftool: for every file, the datasets read,
# joined back into an IIM stream (iptc_dump), are byte for byte the stream
# `exiftool -b -IPTC` extracts, less the zero bytes that pad its end; a file
# where exiftool finds no IPTC gives VX_ERR_NO_METADATA (56). Every dataset
# that iptc_dump names carries the name exiftool gives it.
# Before the files given, it checks files it makes: JPEG and TIFF files made
# by ImageMagick, with IPTC written by exiftool (repeated keywords, UTF-8,
# dates, a caption long enough for the extended length form).
# Usage: iptc_check.sh BUILD_DIR [FILE...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
dump=$build/tests/iptc_dump
for tool in exiftool /usr/bin/convert "$dump"; do
  command -v "$tool" >/dev/null || [ -x "$tool" ] || { echo "iptc: missing $tool"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0 failed=0
fail() { failed=$((failed + 1)); echo "FAIL iptc: $*"; }

check_file() { # FILE
  local f=$1 expected=$work/expected.iim got=$work/got.iim code=0
  exiftool -b -IPTC "$f" >"$work/raw.iim" 2>/dev/null || true
  # The stream without the zero bytes that pad its end.
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); open(sys.argv[2],"wb").write(d.rstrip(b"\0"))' \
    "$work/raw.iim" "$expected"
  "$dump" "$f" >"$got" 2>"$work/err" || code=$?
  if [ ! -s "$expected" ]; then
    # No IPTC resource (56), or one holding no dataset (an empty stream: 0
    # and nothing dumped), as some cameras write beside their IPTC digest.
    if [ "$code" -eq 56 ] || { [ "$code" -eq 0 ] && [ ! -s "$got" ]; }; then
      passed=$((passed + 1))
    else
      fail "$f: no IPTC for exiftool, code $code"
    fi
    return
  fi
  if [ "$code" -ne 0 ]; then fail "$f: code $code: $(cat "$work/err")"; return; fi
  if ! cmp -s "$expected" "$got"; then
    fail "$f: the datasets differ from exiftool's stream"
    cmp "$expected" "$got" | sed 's/^/    /' || true
    return
  fi
  # Every name iptc_dump gives is exiftool's for that record:number.
  local id name
  while read -r id name _; do
    [ "$name" = - ] && continue
    grep -qx "$id $name" "$work/names" || { fail "$f: $id is not $name for exiftool"; return; }
  done < <("$dump" -n "$f")
  passed=$((passed + 1))
}

files=()
for f in "$@"; do files+=("$(cd "$(dirname "$f")" && pwd)/$(basename "$f")"); done
cd "$work"
# exiftool's names of the datasets of records 1 and 2, "record:number name".
exiftool -listx -IPTC:All | awk '
  /<table name=.IPTC::EnvelopeRecord/ { record = 1; next }
  /<table name=.IPTC::ApplicationRecord/ { record = 2; next }
  /<table/ { record = 0 }
  record && /<tag / {
    match($0, /id=.[0-9]+/); id = substr($0, RSTART + 4, RLENGTH - 4)
    match($0, /name=.[^"'"'"']+/); print record ":" id " " substr($0, RSTART + 6, RLENGTH - 6)
  }' >names
[ -s names ] || { echo "iptc: no names from exiftool -listx"; exit 1; }
/usr/bin/convert -size 16x16 xc:gray base.jpg
/usr/bin/convert -size 16x16 xc:gray -compress none base.tif
long=$(head -c 40000 /dev/zero | tr '\0' 'c')
cp base.jpg keywords.jpg
exiftool -q -overwrite_original -Keywords=a -Keywords=b -By-line=x -CodedCharacterSet=UTF8 keywords.jpg
cp base.jpg dated.jpg
exiftool -q -overwrite_original -CodedCharacterSet=UTF8 '-City=Zürich' -DateCreated=2024:02:29 \
  -TimeCreated=13:45:02+05:30 -Headline=news -Keywords=k1 -Keywords=k2 -Keywords=k3 dated.jpg
cp base.jpg long.jpg
exiftool -q -m -overwrite_original "-Caption-Abstract=$long" -ObjectName=o long.jpg
cp base.tif keywords.tif
exiftool -q -overwrite_original -Keywords=a -Keywords=b -By-line=x keywords.tif
for f in keywords.jpg dated.jpg long.jpg keywords.tif base.jpg ${files[@]+"${files[@]}"}; do
  check_file "$f"
done
# The made files hold what was written, as vx_iptc_read sees it.
listed() { # FILE LINE COUNT: LINE is among FILE's datasets COUNT times
  [ "$("$dump" -n "$1" | grep -cx "$2")" -eq "$3" ] && passed=$((passed + 1)) \
    || fail "$1: not $3 times \"$2\" in: $("$dump" -n "$1" | tr '\n' ' ')"
}
listed keywords.jpg "2:25 Keywords 1" 2
listed keywords.jpg "1:90 CodedCharacterSet 3" 1
listed keywords.tif "2:80 By-line 1" 1
listed dated.jpg "2:55 DateCreated 8" 1
listed dated.jpg "2:60 TimeCreated 11" 1
listed long.jpg "2:120 Caption-Abstract 40000" 1

echo "iptc: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
