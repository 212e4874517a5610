#!/usr/bin/env python3
"""The files the engine's scan reads in update mode with no previous list.

    scan_file_list.py <game folder> <md5filesdata.dat> <out list> <batch size>

For every record of the checksum list that takes part, in the list's order:
the top-folder file whose lower-cased name has the record's key as its MD5
(the engine's path map; settings files, whose path holds ".cfg" or ".ini",
are never read), else "maindata/" + key; a file that does not exist is not
read. Writes the relative paths, one per line, to <out list> and the same
paths in batches of at most <batch size> per line to <out list>.batches (a
Windows command line holds at most 32767 characters). Prints "<files>
<bytes>".
"""
import hashlib
import os
import sys

RECORD = 76


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    game, list_path, out, batch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    top = {}
    for name in os.listdir(game):
        if os.path.isfile(os.path.join(game, name)):
            top[hashlib.md5(name.lower().encode()).hexdigest()] = name
    with open(list_path, "rb") as f:
        data = f.read()
    paths = []
    for at in range(0, len(data) - len(data) % RECORD, RECORD):
        record = data[at:at + RECORD]
        if not record[73] & 1:
            continue
        key = record[0:32].decode("ascii")
        path = top.get(key) or "maindata/" + key
        if ".cfg" in path or ".ini" in path or not os.path.isfile(os.path.join(game, path)):
            continue
        paths.append(path)
    with open(out, "w") as f:
        f.writelines(p + "\n" for p in paths)
    with open(out + ".batches", "w") as f:
        for at in range(0, len(paths), batch):
            f.write(" ".join(paths[at:at + batch]) + "\n")
    print(len(paths), sum(os.path.getsize(os.path.join(game, p)) for p in paths))
    return 0


if __name__ == "__main__":
    sys.exit(main())
