#!/usr/bin/env python3
"""Reads PNG screenshots for the walk tests; run as a program, counts the pixels near a colour
inside a box.

Usage: pixels.py FILE.png X0 Y0 X1 Y1 RRGGBB [RRGGBB ...]
Prints the count of pixels within 40 of any of the colours (per channel) in the box
[X0, X1) x [Y0, Y1), in the picture's own pixels.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks, width, height, depth, kind = 8, [], 0, 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    if depth != 8 or kind not in (2, 6):
        raise ValueError("only 8-bit RGB or RGBA pictures")
    step = 4 if kind == 6 else 3
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        filt, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = prev[x]
            c = prev[x - step] if x >= step else 0
            if filt == 1:
                line[x] = (line[x] + a) & 255
            elif filt == 2:
                line[x] = (line[x] + b) & 255
            elif filt == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, step, rows


def main():
    path, box, colours = sys.argv[1], [int(v) for v in sys.argv[2:6]], sys.argv[6:]
    width, height, step, rows = read_png(path)
    wanted = [tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)) for c in colours]
    count = 0
    for y in range(max(0, box[1]), min(height, box[3])):
        line = rows[y]
        for x in range(max(0, box[0]), min(width, box[2])):
            px = line[x * step:x * step + 3]
            if any(all(abs(px[k] - w[k]) <= 40 for k in range(3)) for w in wanted):
                count += 1
    print(count)


if __name__ == "__main__":
    main()
