#!/usr/bin/env python3
"""Writes a game shaped like a real one in three versions, at a chosen size.

    make_scale_game.py <out folder> <voxapc.exe> <size>

<size> is tiny, small, medium or large:

  size    files    bytes      largest pack  one flat folder
  tiny     1 500   ~150 MiB    40 MiB          500 files   (a proof of the bench)
  small    6 000   ~1 GiB     320 MiB        5 000 files
  medium  18 000   ~3 GiB       1 GiB        5 000 files
  large   50 000   ~9 GiB     4.5 GiB        5 000 files   (one file over 4 GiB)

Most bytes sit in a few large pack files (random bytes, as compressed
archives are) under data/packs/; most files are small: icons in one flat
folder, scripts with names beyond ASCII (GBK-spellable Chinese, as the
release builder's code page needs) under deep paths, terrain blocks and sound
banks in between. The top folder is the one of bench/make_flow_game.py (the
client, its configuration files, icon and libraries).

Each version step works as in make_flow_game.py on the small and middle-sized
files (22 % changed, 5.5 % removed and as many added); the packs are never
removed: 1.0.0.2 replaces the largest pack and the fourth, 1.0.0.3 the second
and adds a small new one, so each patch carries a large pack whole. Unchanged
files are hard links to the previous version's.

Seeded: every run writes the same bytes. Prints one line per version:
"<version> <files> <bytes>".
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_flow_game as flow  # noqa: E402

KIB, MIB = flow.KIB, flow.MIB

# files, total bytes, pack sizes (largest first), files of the flat folder
SIZES = {
    "tiny": (1500, 150 * MIB, [40 * MIB, 24 * MIB, 16 * MIB, 8 * MIB], 500),
    "small": (6000, 1024 * MIB, [320 * MIB, 192 * MIB, 128 * MIB, 64 * MIB, 32 * MIB], 5000),
    "medium": (18000, 3072 * MIB, [1024 * MIB, 640 * MIB, 384 * MIB, 192 * MIB, 96 * MIB, 64 * MIB], 5000),
    "large": (50000, 9216 * MIB, [4608 * MIB, 1536 * MIB, 768 * MIB, 384 * MIB, 192 * MIB, 96 * MIB], 5000),
}
PACK = "data/packs/pack%02d.pak"
CHUNK = 4 * MIB
TOP_FILES = len(flow.LIBRARIES) + len(flow.FIXED) + 2  # with the client and its icon


class StreamedContent(flow.Content):
    """Large files written a few MiB at a time, so no file is held whole."""

    def write(self, out, spec):
        if spec.size <= CHUNK:
            return super().write(out, spec)
        rng = random.Random(spec.seed)
        left = spec.size
        while left:
            step = min(CHUNK, left)
            out.write(rng.randbytes(step))
            left -= step


def groups_for(size):
    """The resource groups of a size: (folder, name pattern, count, smallest,
    largest, kind), their byte total near the size's total less the packs."""
    files, total, packs, flat = SIZES[size]
    rest = files - flat - len(packs) - TOP_FILES
    scripts, blocks = rest // 2, rest * 3 // 10
    sounds = rest - scripts - blocks
    # Mean sizes: flat 3.5 KiB, scripts 6.5 KiB, blocks (16 KiB + top / 2) / 2,
    # sounds (32 KiB + top) / 2; the top size is what brings the total near.
    left = total - sum(packs) - flat * 3584 - scripts * 6656 - blocks * 8 * KIB - sounds * 16 * KIB
    top = max(64 * KIB, int(left / (blocks / 4 + sounds / 2)))
    return [
        ("data/interface/icons", "icon_%05d.png", flat, 1 * KIB, 6 * KIB, "random"),
        ("data/scripts/quest/chapter%03d/dialogue/branches/lines", "脚本_%05d.lua", scripts, 1 * KIB, 12 * KIB, "text"),
        ("data/world/region%03d/zone/terrain/detail/blocks/lod0", "blk_%05d.mdl", blocks, 16 * KIB, top // 2, "mixed"),
        ("data/sound/语音%03d", "snd_%05d.ogg", sounds, 32 * KIB, top, "random"),
    ]


def first_packs(packs):
    return {PACK % number: flow.Spec("random", size, "%s-1" % (PACK % number)) for number, size in enumerate(packs)}


def next_packs(previous, version, index):
    """1.0.0.2 replaces packs 0 and 3, 1.0.0.3 pack 1 and adds one."""
    packs = dict(previous)
    for number in ([0, 3] if index == 1 else [1]):
        path = PACK % number
        if path in packs:
            packs[path] = flow.Spec("random", packs[path].size, "%s-%s" % (path, version))
    if index == 2:
        path = PACK % len(previous)
        packs[path] = flow.Spec("random", min(p.size for p in previous.values()), "%s-%s" % (path, version))
    return packs


def plan(size):
    """Yields (version, {path: Spec}) for the three versions of a size, the
    top folder's fixed files (client, icon, configuration) aside."""
    rng = random.Random(2026)
    groups = groups_for(size)
    next_numbers = [group[2] for group in groups]
    others = flow.first_version(rng, groups)
    packs = first_packs(SIZES[size][2])
    for index, version in enumerate(flow.VERSIONS):
        if index > 0:
            others = flow.next_version(rng, others, version, next_numbers, groups)
            packs = next_packs(packs, version, index)
        yield version, dict(others, **packs)


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in SIZES:
        sys.stderr.write(__doc__)
        return 2
    out, standin, size = sys.argv[1:]
    content = StreamedContent()
    previous_folder = previous_files = None
    for version, files in plan(size):
        folder = os.path.join(out, version)
        flow.write_version(folder, files, previous_folder, previous_files, content, standin)
        previous_folder, previous_files = folder, files
        count, total = flow.shape(folder)
        print("%s %d %d" % (version, count, total), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
