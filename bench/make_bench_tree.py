#!/usr/bin/env python3
"""Makes the file tree the archive benchmarks pack and extract.

    make_bench_tree.py <folder> <file count> <total bytes>

Files of equal size in folders of 100, each half random bytes and half
word-like text, so deflate and LZMA have work of both kinds, as in a game
patch (compressed textures beside scripts and tables). Seeded: every run
makes the same tree.
"""
import os
import random
import sys

WORDS = ("tessaria pebble veneer launch patch texture sound model script table index "
         "version region server mirror update verify extract archive folder entry").split()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    root, count, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    size = total // count
    rng = random.Random(4)
    text = " ".join(rng.choice(WORDS) for _ in range(1 << 20)).encode()
    for i in range(count):
        folder = os.path.join(root, "set%02d" % (i // 100))
        os.makedirs(folder, exist_ok=True)
        half = size // 2
        start = rng.randrange(len(text) - (size - half))
        with open(os.path.join(folder, "file%04d.bin" % i), "wb") as out:
            out.write(rng.randbytes(half))
            out.write(text[start:start + size - half])


if __name__ == "__main__":
    main()
