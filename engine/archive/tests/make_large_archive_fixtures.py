#!/usr/bin/env python3
"""Builds the 7z archive of the archive reader's test past 4 GiB.

    make_large_archive_fixtures.py <output folder>

large.7z holds, in one solid LZMA2 block, "1-pack.bin" (4 GiB of zeros and
then PACK_TAIL: a sparse file here, so it takes no disk while 7zz packs it)
and "2-after.txt" (AFTER), which starts past 4 GiB in the block's unpacked
bytes. The archive itself is about a megabyte.
"""
import os
import shutil
import subprocess
import sys

HOLE = 1 << 32
PACK_TAIL = b"end-of-the-pack!"
AFTER = b"after"


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    stage = os.path.join(out, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    try:
        with open(os.path.join(stage, "1-pack.bin"), "wb") as f:
            f.seek(HOLE)
            f.write(PACK_TAIL)
        with open(os.path.join(stage, "2-after.txt"), "wb") as f:
            f.write(AFTER)
        archive = os.path.join(out, "large.7z")
        if os.path.exists(archive):
            os.remove(archive)
        subprocess.run(["7zz", "a", "-t7z", "-m0=lzma2", "-mx=1", "-ms=16g", "-bd", archive, "1-pack.bin",
                        "2-after.txt"], cwd=stage, check=True, stdout=subprocess.DEVNULL)
    finally:
        shutil.rmtree(stage, ignore_errors=True)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
