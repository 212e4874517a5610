#!/usr/bin/env python3
"""Says what an update of the sample game did: compares the game folder with
the newest build, lists what each step changed, added and removed, and reads
back the game's command line and the statistics collector.

    demo_summary.py <game folder> <builds folder> <collector URL> <server port>

Exit code 0 when the folder holds exactly the newest version, 1 otherwise.
"""
import configparser
import hashlib
import json
import os
import sys
import urllib.request


def md5(data):
    return hashlib.md5(data).hexdigest()


def build_files(folder):
    """Logical path -> (installed path, content MD5), laid out as the release builder does."""
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(base, name)
            logical = os.path.relpath(full, folder).replace(os.sep, "/")
            installed = logical if "/" not in logical else "maindata/" + md5(logical.encode())
            with open(full, "rb") as f:
                files[logical] = (installed, md5(f.read()))
    return files


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    game, builds, collector, port = sys.argv[1:]
    versions = sorted(os.listdir(builds), key=lambda v: [int(p) for p in v.split(".")])
    trees = [build_files(os.path.join(builds, v)) for v in versions]

    print("\n=== Summary ===")
    ini = configparser.ConfigParser(strict=False)
    ini.read(os.path.join(game, "gameconfig.ini"), encoding="latin-1")
    cur = ini.get("OPTION", "CurVer", fallback="(none)")
    print(f"CurVer in gameconfig.ini: {cur} (server version {versions[-1]})")
    for before, after, old, new in zip(versions, versions[1:], trees, trees[1:]):
        changed = sorted(p for p in new if p in old and new[p][1] != old[p][1])
        added = sorted(p for p in new if p not in old)
        removed = sorted(p for p in old if p not in new)
        print(f"step {before} -> {after}: changed {changed or '-'}, added {added or '-'}, removed {removed or '-'}")

    newest = trees[-1]
    wrong = []
    for logical, (installed, digest) in sorted(newest.items()):
        path = os.path.join(game, installed)
        if not os.path.isfile(path):
            wrong.append(f"{logical}: missing")
            continue
        with open(path, "rb") as f:
            if md5(f.read()) != digest:
                wrong.append(f"{logical}: differs")
    leftovers = [p for tree in trees[:-1] for p in tree if p not in newest and os.path.exists(os.path.join(game, tree[p][0]))]
    ok = not wrong and not leftovers and cur == versions[-1]
    if ok:
        print(f"game folder: all {len(newest)} files of {versions[-1]} in place, removed files gone")
    else:
        for line in wrong + [f"{p}: should have been removed" for p in sorted(set(leftovers))]:
            print("game folder: " + line)

    cmdline = os.path.join(game, "voxapc.cmdline")
    if os.path.exists(cmdline):
        with open(cmdline, "rb") as f:
            print("game started with: " + f.read().decode("latin-1"))
    else:
        print("game started: no (voxapc.cmdline missing)")
        ok = False

    try:
        with urllib.request.urlopen(collector + "/_records", timeout=5) as reply:
            records = json.load(reply)
        ours = [r for r in records if f"127.0.0.1:{port}" in json.dumps(r)]
        print(f"statistics collector: {len(ours)} transfer records of this update ({len(records)} records in all)")
    except OSError as error:
        print(f"statistics collector: not readable ({error})")
    print("result: " + ("updated and started" if ok else "NOT complete"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
