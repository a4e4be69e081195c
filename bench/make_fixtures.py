#!/usr/bin/env python3
"""Builds the benchmark's fixture trees under the folder given:
big/          one directory of 100,000 files, long and short names, sizes and dates
tree/         200,000 files in 10,000 directories (100 x 100, 20 files each)
typical/      one directory of 500 files
wide/small/   10 files in a directory whose parent holds 200,000 entries,
              named like those of prefix/
narrow/small/ the same 10 files in a directory whose parent holds only it
prefix/       200,000 empty files sharing a prefix: file-000001.dat ...
screen/       one directory of 10,000 files
million/      1,000,000 empty files, made only when asked for with --million
deep-10k/     a deep, narrow tree: chains of 8 folders, one subfolder each,
deep-100k/    long lower-case names with blanks, 125 files a folder:
deep-1m/      10,000 / 100,000 / 1,000,000 files (deep-1m only with --deep-1m)
slowtree/     1,000 folders: 10, each holding 99 with 5 files each, listed
              through the slow file system
Sizes and dates come from fixed seeds, so every run lists the same trees.
Each tree is made once; a marker file in the folder says it is complete.
Usage: make_fixtures.py FOLDER [--million] [--deep-1m]"""
import os
import random
import sys

root = sys.argv[1]
want_million = "--million" in sys.argv[2:]
want_deep_1m = "--deep-1m" in sys.argv[2:]
EXTS = ["TXT", "EXE", "ZIP", "C", "H", "DOC", "BAT", "DAT", "LOG", "INI"]
SIZES = [0, 17, 900, 4096, 65000, 1200000, 150000000]
FLAGS = os.O_WRONLY | os.O_CREAT | os.O_TRUNC


def make_file(path, size, mtime):
    # Sizes are sparse; one open, truncate, futimens and close per file keeps
    # the large trees quick to make.
    fd = os.open(path, FLAGS, 0o644)
    try:
        if size:
            os.ftruncate(fd, size)
        os.utime(fd, (mtime, mtime))
    finally:
        os.close(fd)


def random_mtime(rng):
    return 946684800 + rng.randrange(0, 25 * 365 * 86400)


def name_for(i):
    ext = EXTS[i % len(EXTS)]
    if i % 3 == 0:
        return "F%07d.%s" % (i, ext)  # a plain 8.3 name
    return "Quarterly report %d for the board.%s" % (i, ext.lower())


def fill(directory, count, rng, start=0, sized=True):
    os.makedirs(directory, exist_ok=True)
    for i in range(start, start + count):
        size = rng.choice(SIZES) if sized else 0
        make_file(os.path.join(directory, name_for(i)), size, random_mtime(rng))


def fill_prefixed(directory, count, rng):
    # Names that all need an alias and share their first eight characters in
    # runs of a thousand: the hard case for alias generation.
    os.makedirs(directory, exist_ok=True)
    for i in range(1, count + 1):
        make_file(os.path.join(directory, "file-%06d.dat" % i), 0, random_mtime(rng))


def done(marker):
    return os.path.exists(os.path.join(root, marker))


def mark(marker):
    open(os.path.join(root, marker), "w").close()


def small_dir(directory):
    # The same seed for both places, so the two small directories match.
    fill(directory, 10, random.Random(10))


os.makedirs(root, exist_ok=True)
# The first three trees share one generator, in this order, as they always have.
rng = random.Random(1997)
if not done(".big-done"):
    fill(os.path.join(root, "big"), 100000, rng)
    mark(".big-done")
if not done(".typical-done"):
    fill(os.path.join(root, "typical"), 500, rng)
    mark(".typical-done")
if not done(".tree-done"):
    n = 0
    for top in range(100):
        for sub in range(100):
            d = os.path.join(root, "tree", "DIR%03d" % top, "Sub directory %03d" % sub)
            fill(d, 20, rng, n)
            n += 20
    mark(".tree-done")
if not done(".small-done"):
    wide = os.path.join(root, "wide")
    fill_prefixed(wide, 199999, random.Random(200000))
    small_dir(os.path.join(wide, "small"))
    small_dir(os.path.join(root, "narrow", "small"))
    mark(".small-done")
if not done(".prefix-done"):
    fill_prefixed(os.path.join(root, "prefix"), 200000, random.Random(1111))
    mark(".prefix-done")
if not done(".screen-done"):
    fill(os.path.join(root, "screen"), 10000, random.Random(10000))
    mark(".screen-done")
if want_million and not done(".million-done"):
    fill(os.path.join(root, "million"), 1000000, random.Random(1000000), sized=False)
    mark(".million-done")


def deep_tree(directory, files):
    # Chains of eight folders hang from the root, one subfolder a folder;
    # every name is long, lower case and has blanks, so each folder's alias
    # differs from its host name.
    per_folder = 125
    chains = max(1, files // (per_folder * 8))
    rng = random.Random(files)
    for chain in range(chains):
        d = os.path.join(directory, "project folder %04d of the archive" % chain)
        for level in range(8):
            os.makedirs(d, exist_ok=True)
            for i in range(per_folder):
                name = "meeting notes %d from the %s team.txt" % (i, ("north", "south", "east")[i % 3])
                make_file(os.path.join(d, name), rng.choice(SIZES), random_mtime(rng))
            d = os.path.join(d, "nested level %d of the work" % (level + 1))


for label, files in (("10k", 10000), ("100k", 100000), ("1m", 1000000)):
    if label == "1m" and not want_deep_1m:
        continue
    if not done(".deep-%s-done" % label):
        deep_tree(os.path.join(root, "deep-" + label), files)
        mark(".deep-%s-done" % label)

if not done(".slowtree-done"):
    rng = random.Random(1000)
    n = 0
    for top in range(10):
        for sub in range(99):
            d = os.path.join(root, "slowtree", "Group %d" % top, "Sub directory %03d" % sub)
            fill(d, 5, rng, n)
            n += 5
    mark(".slowtree-done")
