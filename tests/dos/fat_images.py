#!/usr/bin/env python3
"""FAT12, FAT16 and FAT32 disk images for the DOS tests, made with mtools,
each with a host folder of the same files for the Linux build.

    fat_images.py WORK

makes under WORK, for each image NAME of IMAGES below, NAME.IMG and the
folder NAME/ (the same names, sizes, times and, as user.DOSATTRIB, the same
attribute bits), and WORK/images.txt: one line per image with its name,
the mtools drive name (image@@offset), the DOSBox imgmount arguments (joined by +), the
label, and the free and total bytes that mtools reports for it.

A hard-disk image has a partition table with one partition at sector 63,
which is where DOSBox looks for it, and DOSBox's geometry (63 sectors, 16
heads). The FAT32 image has 65,530 clusters: DOSBox's free-space call
gives 16-bit cluster counts, and FAT32 needs at least 65,525, so the
figures are exact only in that narrow range.
"""
import os
import re
import struct
import subprocess
import sys

SECTOR = 512
HIDDEN = 63
HEADS = 16

# Entries: path (a trailing backslash makes a directory), size, time,
# attributes (R, H, S, A; a directory takes no A).
COMMON = [
    ("README.TXT", 1200, "2021-03-04 10:20:30", "A"),
    ("NOTES.DOC", 34567, "2020-01-02 03:04:06", "A"),
    ("LOCKED.TXT", 222, "2019-11-12 13:14:16", "RA"),
    ("HIDDEN.DAT", 10, "2018-05-05 05:05:04", "HA"),
    ("SYSTEM.BIN", 512, "2017-07-07 07:07:08", "SA"),
    ("IO.SYS", 4000, "1995-08-24 09:50:00", "RHSA"),
    ("PLAIN.TXT", 5, "2016-08-08 08:08:08", ""),
    ("EMPTY.DAT", 0, "2022-06-07 08:09:10", "A"),
    ("SUB\\", 0, "2013-01-01 00:00:00", ""),
    ("SUB\\A.TXT", 3000, "2015-09-09 09:09:10", "A"),
    ("SUB\\B.DOC", 40000, "2014-10-10 10:10:10", "HA"),
    ("SECRET\\", 0, "2013-01-02 00:00:00", "H"),
    ("SECRET\\KEY.TXT", 77, "2012-12-12 12:12:12", "RA"),
    ("OUT\\", 0, "2013-01-03 00:00:00", ""),
    ("OUT\\Q.BAT", 21, "2013-01-03 00:00:00", "RA"),
]

# A chain of folders whose full path (C:\...\NINE) passes 64 characters
# and, at its end, DOSBox's 80.
DEEP = [("DEEP\\", 0, "2013-01-04 00:00:00", "")]
path = "DEEP"
for depth in range(1, 11):
    path += "\\LEVEL%03d" % depth
    DEEP.append((path + "\\", 0, "2013-01-04 00:00:00", ""))
    DEEP.append((path + "\\FILE%d.TXT" % depth, depth * 100, "2013-01-05 00:00:00", "A"))

BIG_COUNT = 65000
IMAGES = [
    # name, kind, sectors of the file system, mformat options, label, entries
    ("FAT12", "floppy", 2880, ["-f", "1440"], "FLOPPY12", COMMON),
    ("FAT16", "hdd", 32256 - HIDDEN, ["-c", "4"], "DISK16", COMMON + DEEP),
    ("FAT32", "hdd", 525296, ["-F", "-c", "8"], "DISK32", COMMON[:3]),
]


def run(*args):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True).stdout


def stamp(text):
    return int(subprocess.run(["date", "-u", "-d", text, "+%s"], check=True, stdout=subprocess.PIPE).stdout)


def set_dos_attributes(host, letters):
    bits = sum(v for k, v in {"R": 1, "H": 2, "S": 4, "A": 32}.items() if k in letters)
    # Samba's text form, as it writes it first.
    os.setxattr(host, "user.DOSATTRIB", b"0x%x\0" % bits)


def make_entries(folder, drive, entries):
    for name, size, when, letters in entries:
        host = os.path.join(folder, *name.rstrip("\\").split("\\"))
        if name.endswith("\\"):
            os.makedirs(host, exist_ok=True)
        else:
            with open(host, "wb") as f:
                f.write(b"x" * size)
    # Times last, the deepest first, so that making an entry does not move
    # its folder's time again; the image gets them from the folder.
    for name, size, when, letters in reversed(entries):
        host = os.path.join(folder, *name.rstrip("\\").split("\\"))
        os.utime(host, (stamp(when), stamp(when)))
    tops = sorted({name.split("\\")[0] for name, *_ in entries})
    run("mcopy", "-s", "-m", "-Q", "-i", drive, *[os.path.join(folder, t) for t in tops], "::")
    for name, size, when, letters in entries:
        host = os.path.join(folder, *name.rstrip("\\").split("\\"))
        dos = "::/" + name.rstrip("\\").replace("\\", "/")
        flags = [("+" if k in letters else "-") + k.lower() for k in "RHSA"]
        if name.endswith("\\"):
            flags.remove("-a")
        run("mattrib", "-i", drive, *flags, dos)
        set_dos_attributes(host, letters)


def big_directory(image, offset, folder, count):
    """Adds BIG\\ with `count` empty files to the root of a FAT16 or FAT32
    image, by writing its entries and clusters directly (mcopy takes
    minutes), and the same files to the host folder."""
    with open(image, "r+b") as f:
        f.seek(offset)
        boot = f.read(SECTOR)
        spc = boot[13]
        reserved, fats, root_entries, fat_size = struct.unpack_from("<HBH3xH", boot, 14)
        fat32 = fat_size == 0
        if fat32:
            fat_size, root_cluster, fsinfo = struct.unpack_from("<I4xIH", boot, 36)
        width, end_of_chain = (4, 0x0FFFFFFF) if fat32 else (2, 0xFFFF)
        cluster_bytes = spc * SECTOR
        root = offset + (reserved + fats * fat_size) * SECTOR
        data_start = root + -(-root_entries * 32 // SECTOR) * SECTOR
        if fat32:
            root = data_start + (root_cluster - 2) * cluster_bytes
        f.seek(offset + reserved * SECTOR)
        fat = bytearray(f.read(fat_size * SECTOR))
        value = lambda i: int.from_bytes(fat[i * width:(i + 1) * width], "little") & 0x0FFFFFFF
        clusters = -(-(count + 2) * 32 // cluster_bytes)
        first = max(i for i in range(len(fat) // width) if value(i)) + 1
        for i in range(clusters):
            link = end_of_chain if i == clusters - 1 else first + i + 1
            fat[(first + i) * width:(first + i + 1) * width] = link.to_bytes(width, "little")
        for copy in range(fats):
            f.seek(offset + (reserved + copy * fat_size) * SECTOR)
            f.write(fat)

        def entry(name, attributes, cluster, day, time):
            return struct.pack("<11sBBBHHHHHHHI", name, attributes, 0, 0, time, day, day, cluster >> 16, time, day,
                               cluster & 0xFFFF, 0)

        # 2013-01-06 00:00:00 for the folder, 2020-02-02 02:02:02 for the files.
        folder_day = (2013 - 1980) << 9 | 1 << 5 | 6
        file_day, file_time = (2020 - 1980) << 9 | 2 << 5 | 2, 2 << 11 | 2 << 5 | 1
        data = entry(b".          ", 0x10, first, folder_day, 0) + entry(b"..         ", 0x10, 0, folder_day, 0)
        data += b"".join(entry(b"F%05d  TXT" % n, 0x20, 0, file_day, file_time) for n in range(1, count + 1))
        f.seek(data_start + (first - 2) * cluster_bytes)
        f.write(data.ljust(clusters * cluster_bytes, b"\0"))
        # The root's first free slot takes the folder's entry.
        f.seek(root)
        slots = f.read(cluster_bytes)
        slot = next(i for i in range(0, cluster_bytes, 32) if slots[i] == 0)
        f.seek(root + slot)
        f.write(entry(b"BIG        ", 0x10, first, folder_day, 0))
        if fat32:
            # The free-cluster hint of FSInfo: unknown, so that it is counted.
            f.seek(offset + fsinfo * SECTOR + 488)
            f.write(struct.pack("<II", 0xFFFFFFFF, 0xFFFFFFFF))
    big = os.path.join(folder, "BIG")
    os.makedirs(big)
    when = stamp("2020-02-02 02:02:02")
    for n in range(1, count + 1):
        host = os.path.join(big, "F%05d.TXT" % n)
        open(host, "wb").close()
        os.utime(host, (when, when))
    when = stamp("2013-01-06 00:00:00")
    os.utime(big, (when, when))


def partition_table(image, start, sectors):
    entry = struct.pack("<B3sB3sII", 0, b"\0\0\0", 0x0C, b"\0\0\0", start, sectors)
    with open(image, "r+b") as f:
        f.seek(446)
        f.write(entry + b"\0" * 48 + b"\x55\xaa")


def free_and_total(drive):
    info = run("minfo", "-i", drive, "::")
    field = lambda name: int(re.search(r"^%s: (\d+)" % name, info, re.M).group(1))
    sectors = field("small size") or field("big size")
    fat_size = field("sectors per fat") or int(re.search(r"Big fatlen=(\d+)", info).group(1))
    root_sectors = field("max available root directory slots") * 32 // SECTOR if "root directory slots" in info else 0
    spc = field("cluster size")
    clusters = (sectors - field("reserved \\(boot\\) sectors") - field("fats") * fat_size - root_sectors) // spc
    free = int(re.search(r"([\d ]+) bytes free", run("mdir", "-i", drive, "::")).group(1).replace(" ", ""))
    return free, clusters * spc * SECTOR


def main():
    work = sys.argv[1]
    os.environ["TZ"] = "UTC"
    os.environ["MTOOLS_SKIP_CHECK"] = "1"
    lines = []
    for name, kind, sectors, options, label, entries in IMAGES:
        image = os.path.join(work, name + ".IMG")
        folder = os.path.join(work, name.lower())
        os.makedirs(folder)
        if kind == "floppy":
            offset, mount = 0, "-t floppy"
            open(image, "wb").truncate(sectors * SECTOR)
            run("mformat", "-i", image, *options, "-v", label, "::")
        else:
            cylinders = -(-(sectors + HIDDEN) // (HEADS * HIDDEN))
            offset, mount = HIDDEN * SECTOR, "-t hdd -fs fat -size %d,%d,%d,%d" % (SECTOR, HIDDEN, HEADS, cylinders)
            open(image, "wb").truncate(cylinders * HEADS * HIDDEN * SECTOR)
            partition_table(image, HIDDEN, sectors)
            run("mformat", "-i", "%s@@%d" % (image, offset), "-T", str(sectors), "-h", str(HEADS), "-s", str(HIDDEN),
                "-H", str(HIDDEN), *options, "-v", label, "::")
        drive = "%s@@%d" % (image, offset)
        make_entries(folder, drive, entries)
        if name != "FAT12":
            big_directory(image, offset, folder, BIG_COUNT)
        # The root's time is what the Linux build shows for "..".
        when = stamp("2013-01-06 00:00:00")
        os.utime(folder, (when, when))
        free, total = free_and_total(drive)
        lines.append("%s %s %s %s %d %d\n" % (name, drive, label, mount.replace(" ", "+"), free, total))
    # A floppy with no free cluster, for a batch file that cannot be written.
    image = os.path.join(work, "FULL.IMG")
    open(image, "wb").truncate(720 * 1024)
    run("mformat", "-i", image, "-f", "720", "-v", "FULL", "::")
    os.makedirs(os.path.join(work, "full"))
    filler = os.path.join(work, "full", "FILLER.DAT")
    free, total = free_and_total(image)
    with open(filler, "wb") as f:
        f.write(b"x" * free)
    when = stamp("2011-11-11 11:11:10")
    os.utime(filler, (when, when))
    run("mcopy", "-m", "-i", image, filler, "::FILLER.DAT")
    free, total = free_and_total(image)
    lines.append("FULL %s FULL -t+floppy %d %d\n" % (image, free, total))
    with open(os.path.join(work, "images.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
