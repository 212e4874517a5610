#!/usr/bin/env python3
"""Phase times of one update from the engine host's timestamped output.

    flow_phases.py <output of engine-host --timestamps>

The host prints "<ms> text: <progress text>" whenever the engine's progress
text changes (ms since GameStart, read at the timer tick that sees it). Each
state of the update shows texts of its own; the time from one line to the
next counts to the phase the first of them shows:

  check     GameStart .. the first non-empty text ("正在连接更新资源..." once the
            server version is read; the server check itself shows none)
  download  .. "fileend" or the first extraction text
  extract   .. "unpatchend" or the first scanning text ("扫描需要更新的文件: i/N")
  scan      .. the scanning text of the last listed file ("扫描需要更新的文件: N/N";
            the downloads start right after it) or a text of the fetch
            ("正在更新文件...", or the percentage text after the scan)
  fetch     .. "updateend" / "启动游戏" / "start game" (the game is started)

The engine extracts each patch as soon as it is downloaded, so download and
extract alternate, once per patch of the chain: after "unpatchend" (or an
extraction text) a text of the patch download ("loading ", "正在为您更新泰萨利亚...",
its percentage) goes back to the download, and each phase is the sum of its
spells. Later phases never go back. A phase whose texts never show (no archive
to extract) takes 0 ms. With nothing to fetch, the fetch is the tick or two
between the last scanning text and the game start. Prints "check=<ms>
download=<ms> extract=<ms> scan=<ms> fetch=<ms> total=<ms>"; exits 1 when the
output does not reach the game start.
"""
import re
import sys

CHECK, DOWNLOAD, EXTRACT, SCAN, FETCH, DONE = range(6)
NAMES = ["check", "download", "extract", "scan", "fetch"]
# After "unpatchend": the next patch's download or the resource check, told
# by the next text.
BETWEEN = -1

EXACT = {
    "正在连接更新资源...": DOWNLOAD,
    "正在为您更新泰萨利亚...": DOWNLOAD,
    "loading ": DOWNLOAD,
    "fileend": EXTRACT,
    "waiting for extracting": EXTRACT,
    "decompression failure": EXTRACT,
    "unpatchend": BETWEEN,
    "正在更新文件...": FETCH,
    "updateend": DONE,
    "启动游戏": DONE,
    "start game": DONE,
}
PREFIXES = [
    ("解压进度(", EXTRACT),
    ("Decompression progress(", EXTRACT),
]
SCANNING = re.compile(r"^(?:扫描需要更新的文件: |Scanning the files that need to be updated: )(\d+)/(\d+)$")
# Shown both while patches download and while single files do.
PERCENT = ("正在为您更新泰萨利亚，进度", "Updating files ")
LINE = re.compile(r"^(\d+) (.*)$")


def phase_of(text, current):
    """The phase a shown text belongs to, given the phase reached so far."""
    if text in EXACT:
        return EXACT[text]
    scanning = SCANNING.match(text)
    if scanning:
        # The last file's text ends the scan: the downloads start after it.
        return FETCH if scanning.group(1) == scanning.group(2) else SCAN
    for prefix, phase in PREFIXES:
        if text.startswith(prefix):
            return phase
    if text.startswith(PERCENT) or text == "Updating files...":  # the English text of both downloads
        return FETCH if current >= SCAN else DOWNLOAD
    return current if text == "" else max(current, DOWNLOAD)


def next_phase(current, text):
    """The phase after a line showing text in phase current."""
    if current == BETWEEN:
        # Read as during the extraction: the percentage text is the download's.
        shown = phase_of(text, EXTRACT)
        if shown in (DOWNLOAD, EXTRACT, BETWEEN):
            return shown  # the next patch of the chain
        return max(shown, SCAN)  # the resource check began
    shown = phase_of(text, current)
    if shown == BETWEEN:
        return BETWEEN if current <= EXTRACT else current
    if shown == DOWNLOAD and current == EXTRACT:
        return DOWNLOAD  # the next patch of the chain
    return max(current, shown)


def durations(lines):
    """Milliseconds spent in each phase, and the total; None when the game never started."""
    spent = [0] * DONE
    current, since = CHECK, 0
    for raw in lines:
        match = LINE.match(raw.rstrip("\r\n"))
        if not match:
            continue
        ms, rest = int(match.group(1)), match.group(2)
        if rest.startswith("text: "):
            reached = next_phase(current, rest[len("text: "):])
        elif rest.startswith("the engine hid the host window"):
            reached = DONE
        else:
            continue
        if reached == current:
            continue
        # The spell after "unpatchend" counts to the phase it turned out to be.
        owner = current if current != BETWEEN else (DOWNLOAD if reached <= EXTRACT else SCAN)
        spent[owner] += ms - since
        current, since = reached, ms
        if current == DONE:
            return spent, ms
    return None


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        result = durations(f)
    if result is None:
        sys.stderr.write("%s: the update did not reach the game start\n" % sys.argv[1])
        return 1
    spent, total = result
    parts = ["%s=%d" % (NAMES[p], spent[p]) for p in range(DONE)]
    print(" ".join(parts + ["total=%d" % total]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
