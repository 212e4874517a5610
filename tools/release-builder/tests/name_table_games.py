#!/usr/bin/env python3
"""Writes the build folders of a tiny game whose steps add the names of the
archive readers' name table (engine/archive/tests/make_name_fixtures.py), for
the release builder's column of the names x tools x code pages table.

    name_table_games.py <out folder> <code page>

Only files of the game's top folder keep their names in a release (the others
become "maindata/" + key), so each name of the table goes in as its last part
("说明.txt" of "数据/说明.txt"), and only where the code page can spell it
(the builder refuses the others). <out folder>/1.0.0.1 holds one file;
1.0.0.2 adds those names prefixed "zip-", 1.0.0.3 the same prefixed "7z-"
(release it with --archive 1.0.0.3 7z): the release's zip step and its 7z
step carry them. Each file holds what the table's fixtures hold for the whole
name. Prints the table's names that went in, one a line.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "engine", "archive", "tests"))
from make_name_fixtures import NAMES, content  # noqa: E402

CODECS = {936: "gbk", 1252: "cp1252"}


def spellable(name, code_page):
    try:
        name.encode(CODECS[code_page])
        return True
    except UnicodeEncodeError:
        return False


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    out, code_page = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    names = [n for n in NAMES.values() if spellable(n.split("/")[-1], code_page)]
    for version, prefixes in (("1.0.0.1", []), ("1.0.0.2", ["zip-"]), ("1.0.0.3", ["zip-", "7z-"])):
        write(os.path.join(out, version, "voxa.cfg"), b"<Config/>\n")
        for prefix in prefixes:
            for name in names:
                write(os.path.join(out, version, prefix + name.split("/")[-1]), content(name))
    print("\n".join(sorted(names)))


if __name__ == "__main__":
    main()
