#!/usr/bin/env python3
"""Samples a Windows program's memory and a folder's disk use while it runs.

    watch_run.py <program name> <WINEPREFIX> <folder> <pid to wait for> <limit s> [<interval s>]

Until the process <pid to wait for> ends (at most <limit s>), every
<interval s> (default 0.5): the peak resident set (VmHWM) of the Wine
processes running <program name> in that Wine prefix, and the space the
folder's files take on disk (allocated blocks; hard links counted once).
Prints "peak_rss=<bytes> start_disk=<bytes> peak_disk=<bytes>
end_disk=<bytes> samples=<n>".

Under Wine the resident set of a Windows program is its Linux process's:
the program's own memory plus Wine's libraries mapped into it, so the figure
is somewhat above what Windows reports as the peak working set. The disk
figure misses a peak shorter than the interval.
"""
import os
import sys
import time


def wine_pids(program, prefix):
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if program.encode() not in f.read():
                    continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if ("WINEPREFIX=%s" % prefix).encode() not in f.read().split(b"\0"):
                    continue
        except OSError:
            continue
        pids.append(entry)
    return pids


def peak_rss(pid):
    try:
        with open("/proc/%s/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def disk_use(folder):
    seen, total = set(), 0
    stack = [folder]
    while stack:
        try:
            entries = list(os.scandir(stack.pop()))
        except OSError:
            continue
        for entry in entries:
            try:
                if entry.is_dir(follow_symlinks=False):
                    stack.append(entry.path)
                    continue
                stat = entry.stat(follow_symlinks=False)
            except OSError:
                continue
            if (stat.st_dev, stat.st_ino) not in seen:
                seen.add((stat.st_dev, stat.st_ino))
                total += stat.st_blocks * 512
    return total


def running(pid):
    try:
        with open("/proc/%s/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def main():
    if len(sys.argv) not in (6, 7):
        sys.stderr.write(__doc__)
        return 2
    program, prefix, folder, waited, limit = sys.argv[1:6]
    interval = float(sys.argv[6]) if len(sys.argv) == 7 else 0.5
    start_disk = peak_disk = disk_use(folder)
    rss = samples = 0
    deadline = time.monotonic() + float(limit)
    while running(waited) and time.monotonic() < deadline:
        for pid in wine_pids(program, prefix):
            rss = max(rss, peak_rss(pid))
        peak_disk = max(peak_disk, disk_use(folder))
        samples += 1
        time.sleep(interval)
    end_disk = disk_use(folder)
    peak_disk = max(peak_disk, end_disk)
    print("peak_rss=%d start_disk=%d peak_disk=%d end_disk=%d samples=%d" % (rss, start_disk, peak_disk, end_disk,
                                                                             samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
