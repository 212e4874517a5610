#!/usr/bin/env python3
"""Builds the 7z patch the update-flow tests serve (7zz, Debian package 7zip).

    make_flow_fixtures.py <output folder>

The patch brings data/seven.txt ("seven v3\\n") and a deletion list naming
data/gone.txt. The zip archives of the tests are written by the tests.
"""
import os
import shutil
import subprocess
import sys


def main():
    out = sys.argv[1]
    stage = os.path.join(out, "stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(os.path.join(stage, "data"))
    with open(os.path.join(stage, "data", "seven.txt"), "wb") as f:
        f.write(b"seven v3\n")
    with open(os.path.join(stage, "DelFiles2.dat"), "wb") as f:
        f.write(b"data/gone.txt".ljust(256, b"\0"))
    target = os.path.join(out, "patch-2-3.7z")
    if os.path.exists(target):
        os.remove(target)
    tool = shutil.which("7zz") or shutil.which("7z")
    subprocess.run([tool, "a", "-bd", "-y", target, "data", "DelFiles2.dat"], cwd=stage, check=True,
                   stdout=subprocess.DEVNULL)
    open(os.path.join(out, "stamp"), "w").close()


if __name__ == "__main__":
    main()
