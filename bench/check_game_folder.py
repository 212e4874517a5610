#!/usr/bin/env python3
"""Checks that a game folder is exactly what a checksum list describes.

    check_game_folder.py <game folder> <build folder> <md5filesdata.dat> <CurVer>

Every record of the list that takes part (flag bit 0) names a file by its key:
a top-folder file when the key is the MD5 of one of the build's top-folder
names (lower case), else "maindata/" + key. Each must exist with the listed
content MD5; "maindata/" must hold nothing else (removed files are gone, no
partial downloads are left); "update/" must hold nothing but the manifest a
chunked update keeps ("installed.chunks"); CurVer of
"gameconfig.ini" must be the given version. Prints "<files> files, <bytes>
bytes as listed" and exits 0, or names every difference and exits 1.
"""
import configparser
import hashlib
import os
import sys

RECORD = 76
KEPT_MANIFEST = "installed.chunks"  # the recorded version's manifest, kept by a chunked update


def md5_of_file(path):
    digest = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def listed_files(list_path):
    with open(list_path, "rb") as f:
        data = f.read()
    records = []
    for at in range(0, len(data) - len(data) % RECORD, RECORD):
        record = data[at:at + RECORD]
        if record[73] & 1:
            records.append((record[0:32].decode("ascii"), record[33:65].decode("ascii")))
    return records


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    game, build, list_path, version = sys.argv[1:]
    top = {}
    for name in os.listdir(build):
        if os.path.isfile(os.path.join(build, name)):
            top[hashlib.md5(name.lower().encode()).hexdigest()] = name
    problems = []
    records = listed_files(list_path)
    build_count = sum(len(names) for _, _, names in os.walk(build))
    if len(records) != build_count:
        problems.append("the list has %d records, the build %d files" % (len(records), build_count))
    expected_maindata = set()
    total = 0
    for key, md5 in records:
        relative = top.get(key) or "maindata/" + key
        if relative.startswith("maindata/"):
            expected_maindata.add(key)
        path = os.path.join(game, relative)
        if not os.path.isfile(path):
            problems.append("missing: " + relative)
            continue
        got = md5_of_file(path)
        if got != md5:
            problems.append("%s: MD5 %s, listed %s" % (relative, got, md5))
        total += os.path.getsize(path)
    maindata = os.path.join(game, "maindata")
    present = set(os.listdir(maindata)) if os.path.isdir(maindata) else set()
    for extra in sorted(present - expected_maindata):
        problems.append("not listed: maindata/" + extra)
    update = os.path.join(game, "update")
    if os.path.isdir(update):
        for left in sorted(os.listdir(update)):
            if left == KEPT_MANIFEST and os.path.isfile(os.path.join(update, left)):
                continue
            problems.append("left in update/: " + left)
    config = configparser.ConfigParser()
    config.read(os.path.join(game, "gameconfig.ini"), encoding="latin-1")
    cur_ver = config.get("OPTION", "CurVer", fallback="")
    if cur_ver != version:
        problems.append("CurVer is %r, expected %s" % (cur_ver, version))
    if problems:
        shown = problems[:20]
        if len(problems) > len(shown):
            shown.append("... and %d more" % (len(problems) - len(shown)))
        sys.stderr.write("the game folder %s does not match %s:\n  %s\n" % (game, list_path, "\n  ".join(shown)))
        return 1
    print("%d files, %d bytes as listed" % (len(records), total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
