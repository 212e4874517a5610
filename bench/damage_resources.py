#!/usr/bin/env python3
"""Damages small resource files of an installed game.

    damage_resources.py <game folder> <build folder> <count> <key list out>

Picks <count> resource files (below the build's data/) of at most 16 KiB,
always the same ones for the same build, and damages their installed copies
("maindata/" + the MD5 of the path): every other file keeps its size with
each byte changed, the others lose their second half. Writes the keys of the
damaged files to <key list out>, one per line, in the order of the picks.
"""
import hashlib
import os
import random
import sys

SMALL = 16 * 1024


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    game, build, count, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    small = []
    for base, _, names in os.walk(os.path.join(build, "data")):
        for name in names:
            path = os.path.join(base, name)
            if os.path.getsize(path) <= SMALL:
                small.append(os.path.relpath(path, build).replace(os.sep, "/"))
    small.sort()
    if len(small) < count:
        sys.stderr.write("the build has only %d small resource files, %d asked\n" % (len(small), count))
        return 1
    picks = random.Random(7).sample(small, count)
    keys = []
    for index, logical in enumerate(picks):
        # Keys hash the path in the players' code page (GBK), as the release builder writes them.
        key = hashlib.md5(logical.encode("gbk")).hexdigest()
        installed = os.path.join(game, "maindata", key)
        with open(installed, "rb") as f:
            data = f.read()
        if index % 2 == 0:
            damaged = bytes(b ^ 0x5A for b in data)
        else:
            damaged = data[:len(data) // 2]
        with open(installed, "wb") as f:
            f.write(damaged)
        keys.append(key)
    with open(out, "w") as f:
        f.write("\n".join(keys) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
