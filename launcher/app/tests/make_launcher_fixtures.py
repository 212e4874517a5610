#!/usr/bin/env python3
"""Images of the launcher's tests, written with the standard library only:

  splash24/start1_ch.png   a splash picture without alpha (24-bit RGB), which
                           the launcher must refuse

It is 480 x 320: a teal panel with a white bar at its centre."""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 480, 320


def png_rgb(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def splash():
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            bar = abs(y - HEIGHT // 2) < 10 and WIDTH // 4 <= x < 3 * WIDTH // 4
            row += [255, 255, 255] if bar else [20, 110, 120]
        rows.append(row)
    return rows


def main():
    out = sys.argv[1]
    png_rgb(os.path.join(out, "splash24", "start1_ch.png"), WIDTH, HEIGHT, splash())
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
