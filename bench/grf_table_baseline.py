#!/usr/bin/env python3
# The plain-script baseline of the whole-process GRF benchmark: reads the header and the file table
# and inflates it with zlib, nothing else (with --deflate, then deflates it again at level 6).
#   grf_table_baseline.py ARCHIVE [--deflate]
import struct
import sys
import zlib

with open(sys.argv[1], "rb") as f:
    head = f.read(46)
    (table_offset,) = struct.unpack_from("<I", head, 30)
    f.seek(46 + table_offset)
    packed_size, real_size = struct.unpack("<II", f.read(8))
    table = zlib.decompress(f.read(packed_size), bufsize=real_size)
if "--deflate" in sys.argv[2:]:
    zlib.compress(table, 6)
