#!/usr/bin/env python3
"""Writes the synthetic game of the update-flow benchmark in three versions.

    make_flow_game.py <out folder> <voxapc.exe>

<out folder>/1.0.0.1, 1.0.0.2 and 1.0.0.3 are complete game builds laid out
as the release builder expects them: the game client (the stand-in program,
the same in every version), its configuration files, icon and libraries in the
top folder, and about 2900 resource files under data/ (which the release puts
into "maindata/"). Version 1.0.0.1 has about 2950 files and 300 MiB:

  data/scripts, data/tables, data/ui   1500 small text files, 1-12 KiB
  data/models                           700 files, 16-208 KiB, half random
  data/sound                            400 files, 32-256 KiB, random
  data/textures                         300 files, 64-896 KiB, random
  data/maps                               8 files, 1-3 MiB, half random
  top folder                           the client, 3 .cfg, an icon, 18 libraries, a program

Random bytes stand for compressed assets, word-like text for scripts and
tables, so the archives hold both kinds of work. Each version step touches
about a third of the files: 22 % of the files of the previous version are
changed, 5.5 % removed and as many added (new names). The client, its
configuration files and its icon never change. Unchanged files are hard links
to the previous version's, so the three builds take little more room than one.

Seeded: every run writes the same bytes. Prints one line per version:
"<version> <files> <bytes>".
"""
import os
import random
import shutil
import sys

VERSIONS = ["1.0.0.1", "1.0.0.2", "1.0.0.3"]
KIB = 1024
MIB = 1024 * 1024

# (folder, name pattern, count, smallest, largest, kind)
RESOURCES = [
    ("data/scripts/m%02d", "scr_%05d.lua", 700, 1 * KIB, 8 * KIB, "text"),
    ("data/tables", "tbl_%05d.csv", 350, 1 * KIB, 12 * KIB, "text"),
    ("data/ui/set%02d", "ui_%05d.xml", 450, 1 * KIB, 6 * KIB, "text"),
    ("data/models/r%02d", "mdl_%05d.mdl", 700, 16 * KIB, 208 * KIB, "mixed"),
    ("data/sound/bank%02d", "snd_%05d.ogg", 400, 32 * KIB, 256 * KIB, "random"),
    ("data/textures/r%02d", "tex_%05d.dds", 300, 64 * KIB, 896 * KIB, "random"),
    ("data/maps", "map_%05d.map", 8, 1 * MIB, 3 * MIB, "mixed"),
]
FILES_PER_FOLDER = 50

# Libraries the client loads from its own folder, and one more program. No
# name of a system library: Wine would load these random bytes in its place
# (a "zlib1.dll" beside the stand-in keeps it from starting).
LIBRARIES = ["voxacore.dll", "voxarender.dll", "voxaphysics.dll", "voxaaudio.dll", "voxanet.dll", "voxaui.dll",
             "voxascript.dll", "voxaanim.dll", "voxaterrain.dll", "voxaparticle.dll", "voxaresource.dll",
             "voxainput.dll", "voxavideo.dll", "voxafont.dll", "voxalocale.dll", "voxashader.dll", "voxanav.dll",
             "crashreport.exe", "voxabrowser.dll"]
VOXA_CFG = b'<?xml version="1.0"?>\n<Config><GameData><Settinig game_env="0"/></GameData></Config>\n'
FIXED = {
    "voxa.cfg": VOXA_CFG,
    "voxa_graphics.cfg": b"[graphics]\r\nwidth=1280\r\nheight=720\r\n",
    "voxa_input.cfg": b"[input]\r\nmouse=1\r\n",
}

WORDS = ("local function end return if then else for in pairs table insert quest npc item skill map region "
         "level damage armor speed range cooldown id name price count texture model sound effect").split()


class Content:
    """Bytes of one file from a seed: random, text-like or half and half."""

    def __init__(self):
        rng = random.Random(11)
        self.text = " ".join(rng.choice(WORDS) for _ in range(1 << 20)).encode()

    def make(self, kind, seed, size):
        rng = random.Random(seed)
        if kind == "random":
            return rng.randbytes(size)
        text_bytes = size if kind == "text" else size // 2
        start = rng.randrange(len(self.text) - text_bytes)
        text = self.text[start:start + text_bytes]
        return text if kind == "text" else rng.randbytes(size - text_bytes) + text

    def write(self, out, spec):
        out.write(self.make(spec.kind, spec.seed, spec.size))


class Spec:
    """What one file of a version is: its kind, size and content seed."""

    def __init__(self, kind, size, seed):
        self.kind, self.size, self.seed = kind, size, seed


def resource_path(folder, pattern, number):
    if "%" in folder:
        folder = folder % (number // FILES_PER_FOLDER)
    return folder + "/" + pattern % number


def first_version(rng, groups=RESOURCES):
    files = {}
    for lib in LIBRARIES:
        files[lib] = Spec("mixed", rng.randrange(256 * KIB, 1280 * KIB), "%s-1" % lib)
    for folder, pattern, count, low, high, kind in groups:
        for number in range(count):
            path = resource_path(folder, pattern, number)
            files[path] = Spec(kind, rng.randrange(low, high + 1), "%s-1" % path)
    return files


def next_version(rng, previous, version, next_numbers, groups=RESOURCES):
    """The files of the next version: a third of the previous ones touched;
    new files are named after <groups> (RESOURCES by default)."""
    files = dict(previous)
    candidates = sorted(previous)
    rng.shuffle(candidates)
    removed_count = len(candidates) * 55 // 1000
    changed_count = len(candidates) * 22 // 100
    # Libraries are changed but never removed (the client needs them).
    removable = [p for p in candidates if p.startswith("data/")]
    removed = set(removable[:removed_count])
    for path in removed:
        del files[path]
    changed = [p for p in candidates if p not in removed][:changed_count]
    for path in changed:
        old = files[path]
        files[path] = Spec(old.kind, max(1, old.size + rng.randrange(-old.size // 8, old.size // 8 + 1)),
                           "%s-%s" % (path, version))
    # As many new files as were removed, spread over the groups in proportion.
    total = sum(group[2] for group in groups)
    for group, (folder, pattern, count, low, high, kind) in enumerate(groups):
        for _ in range(max(1, removed_count * count // total)):
            number = next_numbers[group]
            next_numbers[group] += 1
            path = resource_path(folder, pattern, number)
            files[path] = Spec(kind, rng.randrange(low, high + 1), "%s-%s" % (path, version))
    return files


def write_version(folder, files, previous_folder, previous_files, content, standin):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    shutil.copyfile(standin, os.path.join(folder, "voxapc.exe"))
    icon = random.Random("icon").randbytes(9 * KIB)
    with open(os.path.join(folder, "voxapc.ico"), "wb") as out:
        out.write(icon)
    for name, data in FIXED.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    for path, spec in files.items():
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        old = previous_files.get(path) if previous_files else None
        if old is spec:
            os.link(os.path.join(previous_folder, path), target)
            continue
        with open(target, "wb") as out:
            content.write(out, spec)


def shape(folder):
    count = size = 0
    for base, _, names in os.walk(folder):
        for name in names:
            count += 1
            size += os.path.getsize(os.path.join(base, name))
    return count, size


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    out, standin = sys.argv[1], sys.argv[2]
    rng = random.Random(2026)
    content = Content()
    next_numbers = [group[2] for group in RESOURCES]
    files = first_version(rng)
    previous_folder = previous_files = None
    for index, version in enumerate(VERSIONS):
        if index > 0:
            files = next_version(rng, files, version, next_numbers)
        folder = os.path.join(out, version)
        write_version(folder, files, previous_folder, previous_files, content, standin)
        previous_folder, previous_files = folder, files
        count, size = shape(folder)
        print("%s %d %d" % (version, count, size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
