#!/usr/bin/env python3
"""Builds archives whose entry names go beyond ASCII, one per archive tool.

    make_name_fixtures.py <output folder>

names-python.zip    Python's zipfile (UTF-8 flag on non-ASCII names)
names-infozip.zip   Info-ZIP's zip on Unix (UTF-8 bytes, no flag, made on Unix)
names-7zz.zip       7-Zip writing zip (UTF-8 flag)
names-7zz.7z        7-Zip writing 7z (UTF-16 names)
names-gbk.zip       raw GBK bytes without flag, made on Windows (what Chinese
                    Windows tools write); only the names GBK can spell

Each entry holds its own name in UTF-8 and a newline, three times; the tests
(names_test.cpp) know the same names.
"""
import os
import shutil
import subprocess
import sys
import zipfile

NAMES = {
    "ascii": "plain/readme.txt",
    "chinese": "数据/说明.txt",
    "latin": "ünïcödé/café.txt",
    "kana": "かな/カタカナ.txt",
    "emoji": "emoji/\U0001F600.txt",
}
GBK_NAMES = ("ascii", "chinese", "kana")
ENTRY_TIME = (2001, 2, 3, 4, 5, 6)


def content(name):
    return (name + "\n").encode("utf-8") * 3


def stage_tree(stage):
    shutil.rmtree(stage, ignore_errors=True)
    for name in NAMES.values():
        path = os.path.join(stage, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content(name))


def fresh(path):
    if os.path.exists(path):
        os.remove(path)
    return path


def python_zip(out):
    with zipfile.ZipFile(fresh(os.path.join(out, "names-python.zip")), "w", zipfile.ZIP_DEFLATED) as zf:
        for name in NAMES.values():
            zf.writestr(zipfile.ZipInfo(name, ENTRY_TIME), content(name))


def gbk_zip(out):
    """Names as GBK bytes: written under ASCII stand-ins of the same length,
    which are then replaced in place (zipfile itself writes UTF-8)."""
    path = fresh(os.path.join(out, "names-gbk.zip"))
    swaps = []
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zf:
        for i, key in enumerate(GBK_NAMES):
            name = NAMES[key]
            raw = name.encode("gbk")
            stand_in = ("%d" % i).encode() * len(raw)
            info = zipfile.ZipInfo(stand_in.decode(), ENTRY_TIME)
            info.create_system = 0  # made on Windows: names in its code page
            zf.writestr(info, content(name))
            swaps.append((stand_in, raw))
    with open(path, "rb") as f:
        data = f.read()
    for stand_in, raw in swaps:
        if data.count(stand_in) != 2:
            sys.exit("names-gbk.zip: stand-in name not found twice")
        data = data.replace(stand_in, raw)
    with open(path, "wb") as f:
        f.write(data)


def run(args, cwd, env=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, env=env)


def tool_archives(out, stage):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    names = sorted(NAMES.values())
    run(["zip", "-q", "-X", fresh(os.path.join(out, "names-infozip.zip"))] + names, stage, env)
    run(["7zz", "a", "-tzip", fresh(os.path.join(out, "names-7zz.zip"))] + names, stage, env)
    run(["7zz", "a", "-t7z", fresh(os.path.join(out, "names-7zz.7z"))] + names, stage, env)


def main():
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    stage = os.path.join(out, "names-stage")
    stage_tree(stage)
    python_zip(out)
    gbk_zip(out)
    tool_archives(out, stage)
    shutil.rmtree(stage)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
