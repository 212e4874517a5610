#!/usr/bin/env python3
"""Says what an update of the sample game did: compares the game folder with
the newest build, lists what each step changed, added and removed, and reads
back the game's command line, the launcher's server list and the statistics
collector.

    demo_summary.py <game folder> <builds folder> <collector URL> <server port>
                    [--events <collector URL>] [--ca <PEM file>] [--screenshots <folder>]
                    [--records <JSON file>]

--events: a second collector that received the launcher's event records;
--ca: the CA that an HTTPS collector's certificate comes from;
--screenshots: a folder of PNG screenshots to name;
--records: the records the statistics service stored (tessaria-stats records),
read instead of the collectors.
Exit code 0 when the folder holds exactly the newest version and the game
was started, 1 otherwise.
"""
import argparse
import base64
import configparser
import hashlib
import json
import os
import ssl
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


def decoded_account(arguments):
    """The account text inside "...&baseinfo=<encoded>", or None."""
    marker = "baseinfo="
    at = arguments.find(marker)
    if at < 0:
        return None
    encoded = arguments[at + len(marker):].strip().replace("*", "=")
    try:
        return base64.b64decode(encoded).decode("latin-1")
    except ValueError:
        return None


def collector_lines(records, port):
    """What the collector holds, by sender."""
    engine = [r for r in records if f"127.0.0.1:{port}" in json.dumps(r.get("record"))]
    engine_ids = {id(r) for r in engine}
    events = [r["record"] for r in records if r.get("form") == "json3" and isinstance(r.get("record"), dict)]
    actions = [r["record"] for r in records if id(r) not in engine_ids and r.get("form") == "json"
               and isinstance(r.get("record"), dict) and "iactionid" in r["record"]]
    lines = [f"{len(engine)} transfer records of the engine for this update"]
    names = ", ".join(f"{e.get('event_code')}/{e.get('comp_id')}" for e in events) or "none"
    lines.append(f"{len(events)} launcher event records ({names})")
    codes = ", ".join(f"{a.get('iactionid')} (version {a.get('iversion') or '-'})" for a in actions) or "none"
    lines.append(f"{len(actions)} launcher action reports ({codes})")
    lines.append(f"{len(records)} records in all")
    return lines


def main():
    parser = argparse.ArgumentParser(description="summary of a demo update")
    parser.add_argument("game")
    parser.add_argument("builds")
    parser.add_argument("collector")
    parser.add_argument("port")
    parser.add_argument("--events", help="collector of the launcher's event records, when it is another one")
    parser.add_argument("--ca", help="CA certificate of an HTTPS collector")
    parser.add_argument("--screenshots", help="folder of the screenshots taken")
    parser.add_argument("--records", help="JSON file of the statistics service's stored records (tessaria-stats records),"
                        " read instead of the collectors")
    args = parser.parse_args()
    game, builds, collector, port = args.game, args.builds, args.collector, args.port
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
            arguments = f.read().decode("latin-1")
        print("game started with: " + arguments)
        account = decoded_account(arguments)
        if account is not None:
            print("  baseinfo decoded: " + account)
    else:
        print("game started: no (voxapc.cmdline missing)")
        ok = False

    load = configparser.ConfigParser(strict=False)
    load.read(os.path.join(game, "configload.ini"), encoding="latin-1")
    if load.has_section("OPTION"):
        for key in ("SERVERVER_FILENAME_URL", "SERVERVER_FILENAME_URL2"):
            print(f"configload.ini {key}: {load.get('OPTION', key, fallback='(none)')}")

    context = ssl.create_default_context(cafile=args.ca) if args.ca else None
    records = []
    if args.records:
        with open(args.records, encoding="utf-8") as f:
            records = json.load(f)
    for url in [] if args.records else [collector] + ([args.events] if args.events else []):
        try:
            with urllib.request.urlopen(url + "/_records", timeout=5, context=context) as reply:
                records += json.load(reply)
        except OSError as error:
            print(f"statistics collector {url}: not readable ({error})")
    for line in collector_lines(records, port):
        print(("statistics service storage: " if args.records else "statistics collectors: ") + line)
    if args.screenshots and os.path.isdir(args.screenshots):
        shots = sorted(n for n in os.listdir(args.screenshots) if n.endswith(".png"))
        print(f"screenshots in {args.screenshots}: {', '.join(shots) or 'none'}")
    print("result: " + ("updated and started" if ok else "NOT complete"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
