#!/usr/bin/env python3
"""Images of the launcher's tests, written with the standard library only:

  splash32/start1_ch.png, start1_en.png   32-bit splash images with real alpha
  splash24/start1_ch.png                   the same picture without alpha

The splash is 480 x 320: an opaque panel whose colour tells the
edition (domestic: teal, overseas: plum) with a white bar at its centre,
surrounded by a fully transparent margin of 16 pixels."""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT, MARGIN = 480, 320, 16


def png(path, width, height, rows, alpha):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = 6 if alpha else 2
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def splash(panel, alpha):
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            inside = MARGIN <= x < WIDTH - MARGIN and MARGIN <= y < HEIGHT - MARGIN
            bar = inside and abs(y - HEIGHT // 2) < 10 and WIDTH // 4 <= x < 3 * WIDTH // 4
            colour = (255, 255, 255) if bar else panel
            if alpha:
                row += list(colour) + [255] if inside else [0, 0, 0, 0]
            else:
                row += list(colour) if inside else [0, 0, 0]
        rows.append(row)
    return rows


def main():
    out = sys.argv[1]
    domestic, overseas = (20, 110, 120), (120, 40, 100)
    png(os.path.join(out, "splash32", "start1_ch.png"), WIDTH, HEIGHT, splash(domestic, True), True)
    png(os.path.join(out, "splash32", "start1_en.png"), WIDTH, HEIGHT, splash(overseas, True), True)
    png(os.path.join(out, "splash24", "start1_ch.png"), WIDTH, HEIGHT, splash(domestic, False), False)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
