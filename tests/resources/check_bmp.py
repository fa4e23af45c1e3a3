#!/usr/bin/env python3
"""Independent check of BMP files: prints "NAME WIDTH HEIGHT" for each good file,
"NAME ERROR reason" for a bad one, and exits 1 when any file is bad.

A good file is what the editor's imaging layer reads: BITMAPFILEHEADER and
BITMAPINFOHEADER, 24 bits per pixel, no compression, bottom-up rows padded to 4 bytes."""
import os
import struct
import sys


def check(path):
    data = open(path, "rb").read()
    if len(data) < 54 or data[:2] != b"BM":
        return "not a BMP file"
    size, _, off = struct.unpack_from("<IIL", data, 2)
    (info, width, height, planes, bits, compression, image_size) = struct.unpack_from("<IiiHHII", data, 14)
    if size != len(data):
        return "file size field %d, file has %d bytes" % (size, len(data))
    if info != 40:
        return "info header of %d bytes" % info
    if planes != 1 or bits != 24 or compression != 0:
        return "planes %d, bits %d, compression %d" % (planes, bits, compression)
    if width <= 0 or height <= 0:
        return "size %dx%d is not bottom-up and positive" % (width, height)
    stride = (width * 3 + 3) // 4 * 4
    if image_size not in (0, stride * height):
        return "image size field %d, expected %d" % (image_size, stride * height)
    if off < 54 or off + stride * height != len(data):
        return "pixels at %d do not fill the file" % off
    return (width, height)


bad = False
for path in sys.argv[1:]:
    name = os.path.splitext(os.path.basename(path))[0]
    result = check(path)
    if isinstance(result, str):
        print(name, "ERROR", result)
        bad = True
    else:
        print(name, result[0], result[1])
sys.exit(1 if bad else 0)
