#!/usr/bin/env python3
"""Samples a Windows program's memory and a folder's disk use while it runs.

    watch_run.py <program name> <WINEPREFIX> <folder> <pid to wait for> <limit s> [<interval s>]

Until the process <pid to wait for> ends (at most <limit s>), every
<interval s> (default 0.1; twice the time a walk of the folder takes when
that is longer, so the watch takes at most a third of a core): the peak resident set (VmHWM) of the Wine
processes running <program name> in that Wine prefix, and the bytes of the
folder's files (hard links counted once).
Prints "peak_rss=<bytes> start_disk=<bytes> peak_disk=<bytes>
end_disk=<bytes> samples=<n>".

Under Wine the resident set of a Windows program is its Linux process's:
the program's own memory plus Wine's libraries mapped into it, so the figure
is somewhat above what Windows reports as the peak working set. The
patches in "update/" are looked at every 10 ms, the rest of the folder at
each sample; a peak of the rest shorter than the time between two samples is
missed.
"""
import os
import sys
import time

FAST = 0.01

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


def disk_use(folder, skip=None):
    """Bytes of the files below the folder, <skip> (a path) left out. Their
    sizes, not their allocated blocks: the file system's delayed allocation
    made blocks of the same files differ by tens of MiB from one look to
    the next."""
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
                    if entry.path != skip:
                        stack.append(entry.path)
                    continue
                stat = entry.stat(follow_symlinks=False)
            except OSError:
                continue
            if (stat.st_dev, stat.st_ino) not in seen:
                seen.add((stat.st_dev, stat.st_ino))
                total += stat.st_size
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
    interval = float(sys.argv[6]) if len(sys.argv) == 7 else 0.1
    # The patches come and go in "update/": a few files, looked at every
    # FAST seconds; the rest of the folder (one walk of every file) at the
    # slower pace.
    update = os.path.join(folder, "update")
    start_disk = peak_disk = disk_use(folder)
    rss = samples = 0
    rest, next_walk = 0, 0.0
    deadline = time.monotonic() + float(limit)
    while running(waited) and time.monotonic() < deadline:
        if time.monotonic() >= next_walk:
            for pid in wine_pids(program, prefix):
                rss = max(rss, peak_rss(pid))
            walk_started = time.monotonic()
            rest = disk_use(folder, update)
            next_walk = time.monotonic() + max(interval, 2 * (time.monotonic() - walk_started))
            samples += 1
        peak_disk = max(peak_disk, rest + disk_use(update))
        time.sleep(FAST)
    end_disk = disk_use(folder)
    peak_disk = max(peak_disk, end_disk)
    print("peak_rss=%d start_disk=%d peak_disk=%d end_disk=%d samples=%d" % (rss, start_disk, peak_disk, end_disk,
                                                                             samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
