# Reads `exiftool -v` output of a JPEG file and prints where its metadata
# blocks lie, in the form of locate_dump: each segment line
# "JPEG NAME (N bytes):" stands for a marker, a 2-byte length and N bytes of
# payload, so the offsets follow from adding them up from offset 2.
BEGIN { offset = 2; done = 0 }
/^JPEG SOS/ { done = 1 }
!done && /^JPEG [A-Z0-9]+ \([0-9]+ bytes\)/ {
    length_value = substr($3, 2) + 2
    if ($2 == "APP1" && exif_offset == "") { exif_offset = offset + 2; exif_length = length_value }
    if ($2 == "APP13") { app13_offset = offset + 2; app13_length = length_value }
    offset += 2 + length_value
}
END {
    if (exif_offset == "" && app13_offset == "") { print "result 3"; exit }
    printf "exif %d %d\n", exif_offset, exif_length
    printf "app13 %d %d\n", app13_offset, app13_length
    print "fpxr 0 0"
    print "result 0"
}
