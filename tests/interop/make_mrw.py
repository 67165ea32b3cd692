#!/usr/bin/env python3
"""Writes small Minolta raw (MRW) files into DIR for the interoperability check:
the MRW header and block list, with a TIFF structure in the TTW block that
exiftool then rewrites with tags of its own. The block orders differ (TTW
first, between others, last, missing) and so do the TIFF byte orders.

Usage: make_mrw.py DIR"""
import os
import struct
import sys


def block(tag, data):
    return tag + struct.pack('>I', len(data)) + data


def tiff(order):
    """A TIFF structure with one IFD: ImageWidth and Make."""
    e = '>' if order == b'MM' else '<'
    make = b'TestCam\0'
    entries = [(0x0100, 4, 1, 640), (0x010F, 2, len(make), None)]
    data_offset = 8 + 2 + len(entries) * 12 + 4
    ifd = struct.pack(e + 'H', len(entries))
    for tag, kind, count, value in entries:
        ifd += struct.pack(e + 'HHII', tag, kind, count, data_offset if value is None else value)
    return order + struct.pack(e + 'HI', 42, 8) + ifd + struct.pack(e + 'I', 0) + make


def mrw(path, blocks):
    body = b''.join(block(tag, data) for tag, data in blocks)
    # The header's length covers the block list; image data follows it.
    with open(path, 'wb') as out:
        out.write(b'\0MRM' + struct.pack('>I', len(body)) + body + bytes(64))


prd = (b'\0PRD', bytes(24))
wbg = (b'\0WBG', bytes(12))
rif = (b'\0RIF', bytes(40))
pad = (b'\0PAD', bytes(10))
os.chdir(sys.argv[1])
mrw('ttw-last.mrw', [prd, wbg, rif, (b'\0TTW', tiff(b'MM'))])
mrw('ttw-first-ii.mrw', [(b'\0TTW', tiff(b'II')), prd, wbg])
mrw('ttw-middle.mrw', [prd, (b'\0TTW', tiff(b'MM')), wbg, pad])
mrw('no-ttw.mrw', [prd, wbg, rif])
