#!/usr/bin/env python3
"""A game shaped like a real one, for the chunked-release benchmarks.

  make_chunk_game.py pack OUT SIZE SEED
      one pack file: 1 MiB blocks, half of them noise (already compressed
      data), half text-like (compresses about 3:1)
  make_chunk_game.py game DIR SEED [--packs N] [--pack-size BYTES] [--small N] [--client EXE]
      a build folder: N packs under data/ and N small files under data/small/
      plus a few top-folder program files; with --client, the game client is
      that program (the engine benches start it) with the configuration it
      reads, else 3 MiB of random bytes
  make_chunk_game.py edit FROM TO SEED [--pack-edit FRACTION] [--small-edit FRACTION]
                     [--changed-out FILE]
      the next version's folder: every pack edited as games are (regions
      replaced, inserted and removed at random offsets, together about
      FRACTION of its bytes, default 0.02), FRACTION of the small files
      changed or added (default 0.10); the rest copied (hard links where the
      file system allows). --changed-out writes every byte the step really
      brings (replaced and inserted regions, changed and new small files)
      into FILE: its compressed size is the lower bound of a step's download
Everything is seeded: the same arguments make the same bytes.
"""
import os
import random
import shutil
import sys

BLOCK = 1 << 20
WORDS = [b"stone", b"river", b"tower", b"ember", b"glass", b"moss", b"drake", b"lantern", b"vault", b"quill",
         b"0.25", b"1024", b"<mesh>", b"</mesh>", b"texture", b"normal", b"\x00\x00\x00\x01", b"\xff\xfe"]


def text_block(rng, size):
    # Words from a small vocabulary with random separators: about 3:1 for zstd.
    parts = []
    total = 0
    while total < size:
        run = b" ".join(rng.choice(WORDS) for _ in range(64)) + bytes([rng.randrange(256)])
        parts.append(run)
        total += len(run)
    return b"".join(parts)[:size]


def pack_bytes(rng, size):
    out = bytearray()
    text = text_block(rng, 4 * BLOCK)  # slices of it: fast, and still only text-like
    while len(out) < size:
        take = min(BLOCK, size - len(out))
        if rng.random() < 0.5:
            out += rng.randbytes(take)
        else:
            start = rng.randrange(len(text) - take + 1)
            out += text[start:start + take]
    return bytes(out)


def write_pack(path, size, seed):
    rng = random.Random(seed)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(pack_bytes(rng, size))


def small_file(rng, index):
    size = rng.choice([300, 2000, 9000, 40000, 120000])
    body = text_block(rng, size) if rng.random() < 0.7 else rng.randbytes(size)
    return b"file %d\n" % index + body


# The client's configuration as the engine reads it (game_env 0: Chinese texts).
CLIENT_CFG = b'<?xml version="1.0"?>\n<Config><GameData><Settinig game_env="0"/></GameData></Config>\n'


def make_game(folder, seed, packs, pack_size, small, client=None):
    rng = random.Random(seed)
    os.makedirs(os.path.join(folder, "data", "small"), exist_ok=True)
    for i in range(packs):
        write_pack(os.path.join(folder, "data", "pack%d.pak" % i), pack_size, seed * 1000 + i)
    for i in range(small):
        with open(os.path.join(folder, "data", "small", "f%05d.dat" % i), "wb") as f:
            f.write(small_file(rng, i))
    if client:
        shutil.copyfile(client, os.path.join(folder, "voxapc.exe"))
    else:
        with open(os.path.join(folder, "voxapc.exe"), "wb") as f:
            f.write(rng.randbytes(3 * BLOCK))
    with open(os.path.join(folder, "voxa.cfg"), "wb") as f:
        f.write(CLIENT_CFG if client else b"<config><gameEnv>1</gameEnv></config>\n")


def edit_pack(src, dst, rng, fraction, changed):
    with open(src, "rb") as f:
        data = bytearray(f.read())
    budget = int(len(data) * fraction)
    while budget > 0:
        length = min(budget, rng.choice([4096, 20000, 100000, 400000]))
        at = rng.randrange(len(data))
        kind = rng.choice(["replace", "insert", "remove"])
        if kind == "replace":
            new = rng.randbytes(min(length, len(data) - at))
            data[at:at + length] = new
            changed.append(new)
        elif kind == "insert":
            new = rng.randbytes(length)
            data[at:at] = new
            changed.append(new)
        else:
            del data[at:at + length]
        budget -= length
    with open(dst, "wb") as f:
        f.write(data)


def link_or_copy(src, dst):
    try:
        os.link(src, dst)
    except OSError:
        shutil.copyfile(src, dst)


def edit_game(src, dst, seed, pack_edit, small_edit, changed_out):
    rng = random.Random(seed)
    changed = []
    for root, _dirs, names in os.walk(src):
        rel = os.path.relpath(root, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for name in sorted(names):
            source = os.path.join(root, name)
            target = os.path.join(dst, rel, name)
            if name.endswith(".pak"):
                edit_pack(source, target, rng, pack_edit, changed)
            elif rel.endswith("small") and rng.random() < small_edit / 2:
                body = small_file(rng, rng.randrange(1 << 30))
                changed.append(body)
                with open(target, "wb") as f:
                    f.write(body)
            else:
                link_or_copy(source, target)
    small_dir = os.path.join(dst, "data", "small")
    count = len(os.listdir(small_dir))
    for i in range(int(count * small_edit / 2)):
        body = small_file(rng, 100000 + i)
        changed.append(body)
        with open(os.path.join(small_dir, "n%d_%05d.dat" % (seed, i)), "wb") as f:
            f.write(body)
    if changed_out:
        with open(changed_out, "wb") as f:
            for part in changed:
                f.write(part)


def option(args, name, default, kind):
    if name in args:
        i = args.index(name)
        value = kind(args[i + 1])
        del args[i:i + 2]
        return value
    return default


def main(argv):
    args = argv[1:]
    if not args:
        sys.exit(__doc__)
    command = args.pop(0)
    if command == "pack":
        write_pack(args[0], int(args[1]), int(args[2]))
    elif command == "game":
        packs = option(args, "--packs", 4, int)
        pack_size = option(args, "--pack-size", 256 << 20, int)
        small = option(args, "--small", 3000, int)
        client = option(args, "--client", None, str)
        make_game(args[0], int(args[1]), packs, pack_size, small, client)
    elif command == "edit":
        pack_edit = option(args, "--pack-edit", 0.02, float)
        small_edit = option(args, "--small-edit", 0.10, float)
        changed_out = option(args, "--changed-out", None, str)
        edit_game(args[0], args[1], int(args[2]), pack_edit, small_edit, changed_out)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
