#!/usr/bin/env python3
"""Builds the benchmark's fixture trees under the folder given:
big/     one directory of 100,000 files, long and short names, sizes and dates
tree/    200,000 files in 10,000 directories (100 x 100, 20 files each)
typical/ one directory of 500 files
Sizes and dates come from a fixed seed, so every run lists the same trees."""
import os
import random
import sys

root = sys.argv[1]
rng = random.Random(1997)
EXTS = ["TXT", "EXE", "ZIP", "C", "H", "DOC", "BAT", "DAT", "LOG", "INI"]


def make_file(path, size, mtime):
    with open(path, "wb") as f:
        if size:
            f.truncate(size)
    os.utime(path, (mtime, mtime))


def name_for(i):
    ext = EXTS[i % len(EXTS)]
    if i % 3 == 0:
        return "F%07d.%s" % (i, ext)  # a plain 8.3 name
    return "Quarterly report %d for the board.%s" % (i, ext.lower())


def fill(directory, count, start=0):
    os.makedirs(directory, exist_ok=True)
    for i in range(start, start + count):
        size = rng.choice([0, 17, 900, 4096, 65000, 1200000, 150000000])
        mtime = 946684800 + rng.randrange(0, 25 * 365 * 86400)
        make_file(os.path.join(directory, name_for(i)), size, mtime)


def done(marker):
    return os.path.exists(os.path.join(root, marker))


def mark(marker):
    open(os.path.join(root, marker), "w").close()


os.makedirs(root, exist_ok=True)
if not done(".big-done"):
    fill(os.path.join(root, "big"), 100000)
    mark(".big-done")
if not done(".typical-done"):
    fill(os.path.join(root, "typical"), 500)
    mark(".typical-done")
if not done(".tree-done"):
    n = 0
    for top in range(100):
        for sub in range(100):
            d = os.path.join(root, "tree", "DIR%03d" % top, "Sub directory %03d" % sub)
            fill(d, 20, n)
            n += 20
    mark(".tree-done")
