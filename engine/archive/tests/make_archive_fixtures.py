#!/usr/bin/env python3
"""Builds the archives the archive reader tests extract.

    make_archive_fixtures.py <output folder>

Zip archives come from Python's zipfile, 7z archives from the 7zz command
(Debian package 7zip). Content is deterministic so the tests can check it.
"""
import os
import shutil
import subprocess
import sys
import zipfile

ENTRY_TIME = (2001, 2, 3, 4, 5, 6)


def content(name, size):
    """Bytes a test can recompute: the name, then a repeating pattern."""
    head = (name + "\n").encode()
    pattern = bytes((i * 7 + len(name.encode())) % 251 for i in range(size))
    return (head + pattern)[:size] if size >= len(head) else pattern


def add_file(zf, name, data, attributes=0, compress=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, ENTRY_TIME)
    info.compress_type = compress
    info.external_attr = (0o100644 << 16) | attributes
    zf.writestr(info, data)


def add_folder(zf, name):
    info = zipfile.ZipInfo(name, ENTRY_TIME)
    info.external_attr = (0o40755 << 16) | 0x10
    zf.writestr(info, b"")


def make_zips(out):
    with zipfile.ZipFile(os.path.join(out, "tree.zip"), "w") as zf:
        add_folder(zf, "a/")
        add_folder(zf, "a/b/")
        add_file(zf, "a/b/c.txt", content("a/b/c.txt", 100000))
        add_file(zf, "top.txt", content("top.txt", 5000), compress=zipfile.ZIP_STORED)
        add_file(zf, "hidden.txt", content("hidden.txt", 10), attributes=0x22)
        add_file(zf, "empty.txt", b"")
    with zipfile.ZipFile(os.path.join(out, "game.zip"), "w") as zf:
        add_file(zf, "game.exe", content("game.exe", 4000))
    with zipfile.ZipFile(os.path.join(out, "empty.zip"), "w"):
        pass
    with zipfile.ZipFile(os.path.join(out, "slip.zip"), "w") as zf:
        add_file(zf, "fine.txt", content("fine.txt", 10))
        add_file(zf, "../escaped.txt", content("escaped.txt", 10))

    # Every size, offset and count of this archive sits in zip64 records.
    limit, count_limit = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = -1, 0
    try:
        with zipfile.ZipFile(os.path.join(out, "zip64.zip"), "w") as zf:
            for name, size in (("big/one.bin", 70000), ("two.bin", 3)):
                info = zipfile.ZipInfo(name, ENTRY_TIME)
                info.compress_type = zipfile.ZIP_DEFLATED
                with zf.open(info, "w", force_zip64=True) as entry:
                    entry.write(content(name, size))
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = limit, count_limit
    with open(os.path.join(out, "zip64.zip"), "rb") as f:
        if b"PK\x06\x06" not in f.read():
            sys.exit("zip64.zip has no zip64 end record")


def run_7z(args, cwd):
    subprocess.run(["7zz"] + args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def make_7zs(out):
    stage = os.path.join(out, "7z-stage")
    shutil.rmtree(stage, ignore_errors=True)
    files = {
        "a/b/c.txt": 100000,
        "a/d.txt": 3000,
        "one.txt": 20000,
        "two.txt": 50,
        "readonly.txt": 70,
        "数据/说明.txt": 30,
        "empty.txt": 0,
    }
    for name, size in files.items():
        path = os.path.join(stage, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content(name, size))
    os.makedirs(os.path.join(stage, "emptydir"))
    os.chmod(os.path.join(stage, "readonly.txt"), 0o444)
    tree = os.path.join(out, "tree.7z")
    if os.path.exists(tree):
        os.remove(tree)
    # Two files per solid block: the entries span several blocks.
    run_7z(["a", "-t7z", "-ms=2f", "-mx=5", tree, "."], stage)

    game = os.path.join(out, "game.7z")
    if os.path.exists(game):
        os.remove(game)
    with open(os.path.join(stage, "game.exe"), "wb") as f:
        f.write(content("game.exe", 4000))
    run_7z(["a", "-t7z", game, "game.exe"], stage)

    slip = os.path.join(out, "slip.7z")
    if os.path.exists(slip):
        os.remove(slip)
    run_7z(["a", "-t7z", slip, "one.txt", "two.txt"], stage)
    run_7z(["rn", slip, "two.txt", "../escaped.txt"], stage)
    shutil.rmtree(stage)


def x86_like(size, seed):
    """Bytes full of x86 CALL and JMP instructions (E8/E9 with a 32-bit
    relative target), as in a program file, so the branch filter has work."""
    out = bytearray()
    i = 0
    while len(out) < size:
        i += 1
        out += bytes(((i * 13 + seed) % 256, (i * 29) % 256, 0x8B))
        out += bytes((0xE8 if i % 3 else 0xE9,)) + ((i * 977 + seed) % 65536).to_bytes(2, "little") + bytes((0, 0))
        if i % 5 == 0:
            out += b"\xFF\xFF\xE8"  # a call cut short by the next one
    return bytes(out[:size])


# Coder chains of the streaming decoder: every one holds the same files in one
# solid block, sizes crossing the decoder's 1 MiB pieces.
STREAM_METHODS = {
    "lzma": ["-m0=LZMA:d=1m"],
    "lzma2": ["-m0=LZMA2:d=1m"],
    "bcj-lzma": ["-m0=BCJ", "-m1=LZMA:d=1m"],
    "bcj-lzma2": ["-m0=BCJ", "-m1=LZMA2:d=1m"],
    "copy": ["-m0=Copy"],
}


def make_stream_7zs(out):
    source = os.path.join(out, "stream-source")
    shutil.rmtree(source, ignore_errors=True)
    files = {
        "bin/game.exe": x86_like(3 * 1024 * 1024 + 17, 1),
        "bin/engine.dll": x86_like(700001, 2),
        "text.txt": content("text.txt", 2 * 1024 * 1024 + 5),
        "small.txt": content("small.txt", 100),
        "tail.exe": x86_like(1048573, 3),
    }
    for name, data in files.items():
        path = os.path.join(source, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    names = sorted(files)
    for method, args in STREAM_METHODS.items():
        archive = os.path.join(out, "stream-%s.7z" % method)
        if os.path.exists(archive):
            os.remove(archive)
        run_7z(["a", "-t7z", "-ms=on", "-mmt=1"] + args + [archive] + names, source)
    # One block per file, alternating chains: the blocks decode side by side.
    blocks = os.path.join(out, "stream-blocks.7z")
    if os.path.exists(blocks):
        os.remove(blocks)
    for i, name in enumerate(names):
        method = ["lzma2", "bcj-lzma"][i % 2]
        run_7z(["a", "-t7z", "-ms=off", "-mmt=1"] + STREAM_METHODS[method] + [blocks, name], source)


BIG_ENTRY_SIZE = 1 << 30


def make_big_entry_archives(out):
    """One entry of 1 GiB of zeros ("big/zeros.bin"), zip (deflate) and 7z
    (LZMA2, one block): a few hundred KiB each, seconds to extract."""
    info = zipfile.ZipInfo("big/zeros.bin", ENTRY_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o100644 << 16
    with zipfile.ZipFile(os.path.join(out, "big-entry.zip"), "w") as zf:
        with zf.open(info, "w") as entry:
            block = bytes(1 << 20)
            for _ in range(BIG_ENTRY_SIZE >> 20):
                entry.write(block)
    source = os.path.join(out, "big-entry-source")
    shutil.rmtree(source, ignore_errors=True)
    os.makedirs(os.path.join(source, "big"))
    with open(os.path.join(source, "big", "zeros.bin"), "wb") as f:
        f.truncate(BIG_ENTRY_SIZE)  # sparse: nothing written
    archive = os.path.join(out, "big-entry.7z")
    if os.path.exists(archive):
        os.remove(archive)
    run_7z(["a", "-t7z", "-mx1", "-m0=LZMA2", "-mmt=1", archive, "big/zeros.bin"], source)
    shutil.rmtree(source)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    make_zips(out)
    make_7zs(out)
    make_stream_7zs(out)
    make_big_entry_archives(out)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
