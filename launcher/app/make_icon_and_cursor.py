#!/usr/bin/env python3
"""Draws the launcher's icon (pebblet.ico, 16 and 32 pixels, 32-bit with
alpha) and its hand cursor (hand.cur, 32 pixels) into the given folder.
Standard library only: the images are computed pixel by pixel and written as
ICO/CUR files with 32-bit DIB entries."""
import math
import os
import struct
import sys


def dib_entry(pixels, size):
    """A 32-bit bottom-up DIB with its AND mask, as ICO and CUR files hold."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = pixels[y][x]
            rows.append(struct.pack("<BBBB", b, g, r, a))
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        bits = bytearray(mask_row_bytes)
        for x in range(size):
            if pixels[y][x][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + b"".join(rows) + bytes(mask)


def write_group(path, kind, images):
    """kind 1: icon (planes, bit count); kind 2: cursor (hot spot)."""
    data = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, pixels, extra in images:
        blob = dib_entry(pixels, size)
        a, b = extra
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(path, "wb") as f:
        f.write(data + entries + blobs)


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def gem_icon(size):
    """A faceted amber gem on a deep teal disc with a soft rim: the product's mark."""
    px = []
    c = (size - 1) / 2.0
    radius = size / 2.0 - 0.5
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x - c, y - c
            d = math.hypot(dx, dy)
            if d > radius + 0.5:
                row.append((0, 0, 0, 0))
                continue
            edge = max(0.0, min(1.0, radius + 0.5 - d))
            disc = mix((22, 92, 104), (8, 38, 52), (dy / size) + 0.5)
            if d > radius - size / 16.0:
                disc = mix(disc, (214, 170, 86), 0.8)
            # The gem: a diamond with four facets, lit from the upper left.
            g = abs(dx) + abs(dy)
            if g < size * 0.33:
                facet = (0 if dx < 0 else 1) + (0 if dy < 0 else 2)
                base = [(255, 226, 140), (240, 184, 80), (214, 140, 50), (176, 104, 36)][facet]
                colour = mix(base, (255, 248, 220), max(0.0, 0.5 - g / (size * 0.33)))
            else:
                colour = disc
            row.append(colour + (int(255 * edge),))
        px.append(row)
    return px


# A pointing hand, 32 x 32: '#' outline, '.' fill, ' ' transparent.
HAND = """
      ##
     #..#
     #..#
     #..#
     #..#
     #..###
     #..#..###
     #..#..#..##
  ## #..#..#..#.#
 #..##........#..#
 #...#...........#
  #..............#
   #.............#
   #............#
    #...........#
    #..........#
     #.........#
     #........#
      #.......#
      #########
"""


def hand_cursor(size=32):
    lines = HAND.strip("\n").split("\n")
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y, line in enumerate(lines):
        for x, ch in enumerate(line):
            if ch == "#":
                px[y][x] = (20, 20, 20, 255)
            elif ch == ".":
                px[y][x] = (255, 255, 255, 255)
    return px


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_group(os.path.join(out, "pebblet.ico"), 1,
                [(32, gem_icon(32), (1, 32)), (16, gem_icon(16), (1, 32))])
    # Hot spot at the finger tip.
    write_group(os.path.join(out, "hand.cur"), 2, [(32, hand_cursor(), (7, 0))])


if __name__ == "__main__":
    main()
