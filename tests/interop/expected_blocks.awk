# Reads `exiftool -v3` output of a JPEG file and prints where the block walk
# of locate_image_blocks is specified to find its metadata blocks, in the form
# of locate_dump. Each segment appears as a line "JPEG NAME (N bytes):" (a
# marker, a 2-byte length and N bytes of payload), followed by a hex dump
# whose first line starts with the payload's file offset in hex; the length
# field lies 2 bytes before it. A segment without payload has no dump: it is
# taken to follow the one before.
# What the walk records, as it is specified:
#  - the FIRST APP1 segment, whatever it holds (EXIF or XMP);
#  - the LAST APP13 segment met;
#  - the first FlashPix extension segment (APP2 "FPXR", version 0), with the
#    length values (+ 2 after the first) of all of them added up;
#  - and it stops as soon as all three are known, before any later segment.
function hex(text,    i, digit, value) {
    value = 0
    text = tolower(text)
    for (i = 1; i <= length(text); i++) {
        digit = index("0123456789abcdef", substr(text, i, 1)) - 1
        value = value * 16 + digit
    }
    return value
}
function settle(    field) {
    if (pending == "") return
    field = (payload_at != "") ? payload_at - 2 : next_marker + 2
    next_marker = field + length_value
    if (!stopped) {
        if (pending == "APP1" && exif_offset == "") { exif_offset = field; exif_length = length_value }
        if (pending == "APP13") { app13_offset = field; app13_length = length_value }
        if (pending == "APP2" && fpxr) {
            if (fpxr_offset == "") { fpxr_offset = field; fpxr_length = length_value }
            else fpxr_length += length_value + 2
        }
        if (exif_offset != "" && app13_offset != "" && fpxr_offset != "") stopped = 1
    }
    pending = ""
}
BEGIN { next_marker = 2; done = 0; pending = ""; stopped = 0 }
done { next }
/^JPEG SOS/ { settle(); done = 1; next }
/^JPEG [A-Z0-9]+ \([0-9]+ bytes\)/ {
    settle()
    pending = $2
    length_value = substr($3, 2) + 2
    payload_at = ""
    fpxr = 0
    first_line = 1
    next
}
pending != "" && first_line && /^ +[0-9a-f]+: / {
    first_line = 0
    payload_at = hex(substr($1, 1, length($1) - 1))
    fpxr = ($2 $3 $4 $5 $6 $7 == "465058520000")
}
END {
    settle()
    if (!done) { print "result 8"; exit }
    if (exif_offset == "" && app13_offset == "" && fpxr_offset == "") { print "result 3"; exit }
    printf "exif %d %d\n", exif_offset, exif_length
    printf "app13 %d %d\n", app13_offset, app13_length
    printf "fpxr %d %d\n", fpxr_offset, fpxr_length
    print "result 0"
}
