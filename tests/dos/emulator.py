#!/usr/bin/env python3
"""Runs a DOS MZ program in plain real mode under the Unicorn engine, with
DOS's INT 21h answered from a host folder as drive C:, the long-name
services of Windows 95 (71xxh) included, and no XMS driver.

    emulator.py [--full-disk] [--calls FILE] [--cwd DIR] [--space CLUSTER,FREE,TOTAL] [--set NAME=VALUE]...
                PROGRAM.EXE FOLDER [ARGUMENT...]

Standard output goes to this process's standard output, standard error to
its standard error; the exit status is the program's errorlevel (or 99 for
a fault of the emulation, which is reported on standard error).

What the services give, as Windows 95 gives it on a FAT drive: the
current directory is the root, or DIR (a host path below FOLDER); names compare without regard to case;
every entry has a short name (its own where the long name is a valid
upper-case 8.3 name, otherwise an alias: the FAT basis name with the
lowest free ~n tail, given over the directory in sorted order); the
attributes are the host's (directory, archive, read-only where the file
is not writable) or the bits of its user.DOSATTRIB; the classic calls
take a directory part of at most 64 characters and a name of at most 12,
the long-name calls paths of at most 260. With --full-disk every write to a
file ends short with no byte written, as DOS answers on a full disk.
With --space the drive's free space is FREE of TOTAL clusters of CLUSTER
bytes (a FAT32 drive of any size) instead of the host's. With --calls, the
INT 21h functions that the program called (AX in hex,
AH alone below 71h) are added to FILE, one a line.
"""
import os
import stat
import sys
import time

from unicorn import Uc, UcError, UC_ARCH_X86, UC_MODE_16, UC_HOOK_INTR
from unicorn.x86_const import (UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
                               UC_X86_REG_DI, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_SP,
                               UC_X86_REG_CS, UC_X86_REG_IP, UC_X86_REG_EFLAGS, UC_X86_REG_EAX, UC_X86_REG_ECX,
                               UC_X86_REG_EDX)

TRACE = os.environ.get("QVEL_EMULATOR_TRACE") == "1"
ENVIRONMENT_SEGMENT = 0x0080
PSP_SEGMENT = 0x0100
MEMORY_TOP = 0xA000
CARRY, ZERO = 0x0001, 0x0040

R, H, S, V, D, A = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20

ERROR_INVALID_FUNCTION, FILE_NOT_FOUND, PATH_NOT_FOUND, ACCESS_DENIED = 1, 2, 3, 5
INVALID_HANDLE, NO_MORE_FILES, FILE_EXISTS = 6, 18, 80

INVALID_SHORT = set(b'"*+,./:;<=>?[\\]|')


def upper(name):
    return bytes(c - 32 if 97 <= c <= 122 else c for c in name)


def is_short_name(name):
    """Whether the name is a valid upper-case 8.3 name, its own short name."""
    if name in (b".", b".."):
        return True
    base, dot, ext = name.partition(b".")
    if not base or len(base) > 8 or len(ext) > 3 or (dot and not ext) or b"." in ext:
        return False
    return all(c > 32 and c not in INVALID_SHORT and not 97 <= c <= 122 for c in base + ext)


def basis_name(name):
    """The FAT basis name: upper case, spaces and leading periods dropped,
    up to 8 characters before the first period and 3 after the last, and
    whether that lost anything (a character that no short name may hold,
    or one cut off), which asks for a numeric tail."""
    text = upper(name).replace(b" ", b"").lstrip(b".")
    lossy = text != upper(name)
    cleaned = bytes(ord("_") if c < 32 or (c in INVALID_SHORT and c != ord(".")) else c for c in text)
    lossy = lossy or cleaned != text
    base, _, rest = cleaned.partition(b".")
    ext = cleaned.rpartition(b".")[2] if rest else b""
    lossy = lossy or len(base) > 8 or len(ext) > 3 or b"." in rest
    return base[:8], ext[:3], lossy


def dos_date_time(seconds):
    t = time.gmtime(seconds)
    return ((t.tm_year - 1980) << 9 | t.tm_mon << 5 | t.tm_mday, t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2)


class Entry:
    def __init__(self, host, name):
        self.host = host
        self.name = name  # the long name, bytes
        self.short = name
        st = os.lstat(host)
        self.size = 0 if stat.S_ISDIR(st.st_mode) else st.st_size
        self.attributes = D if stat.S_ISDIR(st.st_mode) else A
        if not st.st_mode & stat.S_IWUSR:
            self.attributes |= R
        try:
            value = os.getxattr(host, "user.DOSATTRIB")
            if value[:2].lower() == b"0x":
                bits = int(value[2:].split(b"\0")[0], 16)
                self.attributes = (self.attributes & ~(R | H | S | A)) | (bits & (R | H | S | A))
        except (OSError, ValueError):
            pass
        self.date, self.time = dos_date_time(st.st_mtime)


class Folder:
    """The DOS view of a host folder: drive C:."""

    def __init__(self, root, cwd):
        self.root = root
        self.cache = {}
        # The current directory's components, in long names.
        self.cwd = [part.encode("cp437") for part in os.path.relpath(cwd, root).split(os.sep) if part != "."]

    def entries(self, host):
        if host not in self.cache:
            names = sorted(os.listdir(host))
            entries = [Entry(os.path.join(host, n), n.encode("cp437", "replace")) for n in names]
            taken = {e.name for e in entries if is_short_name(e.name)}
            for e in entries:
                if is_short_name(e.name):
                    continue
                base, ext, lossy = basis_name(e.name)
                alias = base + (b"." + ext if ext else b"")
                if not lossy and alias not in taken:
                    taken.add(alias)
                    e.short = alias
                    continue
                for n in range(1, 1000000):
                    tail = b"~%d" % n
                    alias = base[:8 - len(tail)] + tail + (b"." + ext if ext else b"")
                    if alias not in taken:
                        break
                taken.add(alias)
                e.short = alias
            if host != self.root:
                for dots in (b".", b".."):
                    dot = Entry(host if dots == b"." else os.path.dirname(host), dots)
                    dot.attributes = D
                    entries.insert(0 if dots == b"." else 1, dot)
            self.cache[host] = entries
        return self.cache[host]

    def forget(self, host):
        self.cache.pop(host, None)

    def components(self, path):
        """C:\\A\\B or \\A\\B or A\\B (from the root, the current directory)
        as a list of components, or None for another drive."""
        if len(path) >= 2 and path[1:2] == b":":
            if upper(path[:1]) != b"C":
                return None
            path = path[2:]
        parts = [] if path[:1] in (b"\\", b"/") else list(self.cwd)
        for part in path.replace(b"/", b"\\").split(b"\\"):
            if part in (b"", b"."):
                continue
            if part == b"..":
                if parts:
                    parts.pop()
                continue
            parts.append(part)
        return parts

    def find(self, host, component):
        """The entry of the folder `host` named `component` (long or short
        name, any case), or None."""
        wanted = upper(component)
        exact = [e for e in self.entries(host) if e.name not in (b".", b"..") and e.name == component]
        if exact:
            return exact[0]
        for e in self.entries(host):
            if e.name not in (b".", b"..") and (upper(e.name) == wanted or e.short == wanted):
                return e
        return None

    def resolve(self, path, want_parent=False):
        """(host path, the entries walked) or None; with want_parent, the
        host path of the parent and the last component."""
        parts = self.components(path)
        if parts is None:
            return None
        host, walked = self.root, []
        last = parts.pop() if want_parent and parts else None
        for part in parts:
            e = self.find(host, part)
            if e is None or not e.attributes & D:
                return None
            host = e.host
            walked.append(e)
        if want_parent:
            return host, last, walked
        return host, walked


def matches(pattern, name):
    """DOS wildcards over a name: * any run, ? any one character (or none
    at the end of a part), without regard to case."""
    pattern, name = upper(pattern), upper(name)
    if pattern in (b"*.*", b"*"):
        return True

    def match(p, n):
        if not p:
            return not n
        if p[0:1] == b"*":
            return any(match(p[1:], n[i:]) for i in range(len(n) + 1))
        if p[0:1] == b"?":
            return match(p[1:], n[1:]) if n and n[0:1] != b"." else match(p[1:], n)
        return bool(n) and p[0] == n[0] and match(p[1:], n[1:])

    if b"." not in name and pattern.endswith(b".*"):
        return match(pattern[:-2], name)
    return match(pattern, name) or (b"." not in name and match(pattern, name + b"."))


class Dos:
    def __init__(self, program, folder, arguments, environment, full_disk, cwd):
        self.folder = Folder(os.path.realpath(folder), os.path.realpath(cwd or folder))
        self.full_disk = full_disk
        self.exit_code = None
        self.calls = set()
        self.drive_space = None
        self.handles = {0: ("device", None), 1: ("stdout", sys.stdout.buffer), 2: ("stderr", sys.stderr.buffer)}
        self.dta = (0, 0)
        self.searches = {}
        self.long_searches = {}
        self.vectors = {}
        self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        self.uc.mem_map(0, 0x110000)
        # The BIOS data area: colour text mode 3, 80 columns, 25 rows.
        self.uc.mem_write(0x449, bytes([3]))
        self.uc.mem_write(0x44A, (80).to_bytes(2, "little"))
        self.uc.mem_write(0x484, bytes([24]))
        self.load(program, arguments, environment)
        self.uc.hook_add(UC_HOOK_INTR, self.interrupt)

    def load(self, program, arguments, environment):
        data = open(program, "rb").read()
        last, pages, _, header, _, _, ss, sp, _, ip, cs = (int.from_bytes(data[i:i + 2], "little")
                                                          for i in range(2, 24, 2))
        size = (pages - 1) * 512 + (last or 512)
        image = data[header * 16:size]
        load = PSP_SEGMENT + 0x10
        self.uc.mem_write(load * 16, image)
        env = b"".join(b"%s=%s\0" % (k.encode(), v.encode()) for k, v in environment) + b"\0"
        env += b"\1\0C:\\" + os.path.basename(program).upper().encode() + b"\0"
        self.uc.mem_write(ENVIRONMENT_SEGMENT * 16, env)
        # As a shell passes them: an argument with a blank in quotes.
        quoted = [b'"%s"' % a.encode("cp437") if " " in a else a.encode("cp437") for a in arguments]
        tail = (b" " + b" ".join(quoted)) if arguments else b""
        if len(tail) > 126:
            raise SystemExit("emulator: a DOS command line holds at most 126 characters, not %d" % len(tail))
        psp = bytearray(256)
        psp[0:2] = b"\xCD\x20"
        psp[2:4] = MEMORY_TOP.to_bytes(2, "little")
        psp[0x2C:0x2E] = ENVIRONMENT_SEGMENT.to_bytes(2, "little")
        psp[0x80] = len(tail)
        psp[0x81:0x81 + len(tail) + 1] = tail + b"\r"
        self.uc.mem_write(PSP_SEGMENT * 16, bytes(psp))
        self.dta = (PSP_SEGMENT, 0x80)
        for reg, value in ((UC_X86_REG_DS, PSP_SEGMENT), (UC_X86_REG_ES, PSP_SEGMENT), (UC_X86_REG_SS, load + ss),
                           (UC_X86_REG_SP, sp), (UC_X86_REG_CS, load + cs), (UC_X86_REG_IP, ip)):
            self.uc.reg_write(reg, value)
        self.start = (load + cs) * 16 + ip

    # Registers and memory.
    def reg(self, r):
        return self.uc.reg_read(r)

    def set(self, **values):
        names = {"ax": UC_X86_REG_AX, "bx": UC_X86_REG_BX, "cx": UC_X86_REG_CX, "dx": UC_X86_REG_DX,
                 "si": UC_X86_REG_SI, "di": UC_X86_REG_DI, "es": UC_X86_REG_ES}
        for k, v in values.items():
            self.uc.reg_write(names[k], v & 0xFFFF)

    def flags(self, carry=None, zero=None):
        f = self.reg(UC_X86_REG_EFLAGS)
        if carry is not None:
            f = f | CARRY if carry else f & ~CARRY
        if zero is not None:
            f = f | ZERO if zero else f & ~ZERO
        self.uc.reg_write(UC_X86_REG_EFLAGS, f)

    def ok(self, **values):
        self.set(**values)
        self.flags(carry=False)

    def fail(self, code):
        self.set(ax=code)
        self.flags(carry=True)

    def read(self, segment, offset, n):
        return bytes(self.uc.mem_read(segment * 16 + offset, n))

    def write(self, segment, offset, data):
        self.uc.mem_write(segment * 16 + offset, bytes(data))

    def string(self, segment, offset, limit=512):
        data = self.read(segment, offset, limit)
        return data[:data.index(0)] if 0 in data else data

    def ds_dx(self):
        return self.string(self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_DX))

    # The interrupts.
    def interrupt(self, uc, number, user):
        ah = self.reg(UC_X86_REG_AX) >> 8
        try:
            if number == 0x21:
                self.int21(ah, self.reg(UC_X86_REG_AX) & 0xFF)
            elif number == 0x2F:
                if self.reg(UC_X86_REG_AX) == 0x4300:
                    self.set(ax=0x4300)  # no XMS driver
            elif number == 0x10:
                if ah == 0x03:
                    self.set(cx=0x0607, dx=0)
                elif ah == 0x0F:
                    self.set(ax=0x5003, bx=0)
            elif number == 0x16:
                if ah in (0x00, 0x10):
                    self.set(ax=0x1C0D)  # Enter
                elif ah in (0x01, 0x11):
                    self.flags(zero=True)
            elif number == 0x15:
                self.flags(carry=True)
            elif number == 0x20:
                self.exit_code = 0
                uc.emu_stop()
            else:
                raise RuntimeError("interrupt %02Xh (fault or unhandled)" % number)
        except RuntimeError as e:
            sys.stderr.write("emulator: %s at %04X:%04X\n" % (e, self.reg(UC_X86_REG_CS), self.reg(UC_X86_REG_IP)))
            self.exit_code = 99
            uc.emu_stop()

    def int21(self, ah, al):
        ax = self.reg(UC_X86_REG_AX)
        self.calls.add("%04X" % ax if ah >= 0x71 else "%02X" % ah)
        if TRACE:
            sys.stderr.write("INT 21h AX=%04X %r\n" % (ax, self.ds_dx()[:80]))
        if ah == 0x71:
            return self.long_call(al)
        handler = getattr(self, "dos_%02x" % ah, None)
        if handler is None:
            raise RuntimeError("INT 21h AX=%04Xh is not answered" % ax)
        handler(al)

    def dos_4c(self, al):
        self.exit_code = al
        self.uc.emu_stop()

    def dos_19(self, al):
        self.set(ax=0x1902)

    def dos_1a(self, al):
        self.dta = (self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_DX))

    def dos_25(self, al):
        self.write(0, al * 4, self.reg(UC_X86_REG_DX).to_bytes(2, "little") +
                   self.reg(UC_X86_REG_DS).to_bytes(2, "little"))

    def dos_35(self, al):
        vector = self.read(0, al * 4, 4)
        self.set(bx=int.from_bytes(vector[:2], "little"), es=int.from_bytes(vector[2:], "little"))

    def dos_2a(self, al):
        t = time.gmtime()
        self.set(cx=t.tm_year, dx=t.tm_mon << 8 | t.tm_mday, ax=(t.tm_wday + 1) % 7)

    def dos_2c(self, al):
        t = time.gmtime()
        self.set(cx=t.tm_hour << 8 | t.tm_min, dx=t.tm_sec << 8)

    def dos_30(self, al):
        self.set(ax=0x0A07, bx=0)  # DOS 7.10, as Windows 95 OSR2 and 98

    def dos_33(self, al):
        self.set(dx=self.reg(UC_X86_REG_DX) & 0xFF00)

    def dos_0d(self, al):
        pass

    def space(self):
        if self.drive_space:
            return self.drive_space
        st = os.statvfs(self.folder.root)
        return st.f_frsize, st.f_bavail, st.f_blocks

    def dos_36(self, al):
        if self.reg(UC_X86_REG_DX) & 0xFF not in (0, 3):
            return self.set(ax=0xFFFF)
        unit, free, total = self.space()
        # 16-bit figures: 32 KB clusters, counts capped as DOS caps them.
        factor = 32768 // unit if unit < 32768 else 1
        self.set(ax=64, cx=512, bx=min(free // factor, 0xFFFF), dx=min(total // factor, 0xFFFF))

    # Names and handles.
    def host_of(self, path, parent=False):
        return self.folder.resolve(path, parent)

    def check_length(self, path, long_call):
        """The long-name calls take 260 characters; the classic ones a
        directory part of at most 64 (from the root's backslash on, the
        drive left out) and a name of at most 12."""
        if long_call:
            return len(path) <= 260
        directory, _, name = (path[2:] if path[1:2] == b":" else path).rpartition(b"\\")
        return len(directory) <= 64 and len(name) <= 12

    def attributes_of(self, path, long_call):
        if not self.check_length(path, long_call):
            return None, PATH_NOT_FOUND
        found = self.host_of(path, True)
        if found is None:
            return None, PATH_NOT_FOUND
        host, last, _ = found
        if last is None:
            return None, FILE_NOT_FOUND  # the root has no attributes
        e = self.folder.find(host, last)
        return (e, 0) if e else (None, FILE_NOT_FOUND)

    def dos_43(self, al, long_call=False, path=None):
        path = path if path is not None else self.ds_dx()
        e, error = self.attributes_of(path, long_call)
        if e is None:
            return self.fail(error)
        if al == 0:
            return self.ok(cx=e.attributes, ax=e.attributes)
        bits = self.reg(UC_X86_REG_CX) & (R | H | S | A)
        os.setxattr(e.host, "user.DOSATTRIB", b"0x%x\0" % bits)
        self.folder.forget(os.path.dirname(e.host))
        self.ok()

    def new_handle(self, kind, f):
        handle = next(h for h in range(5, 256) if h not in self.handles)
        self.handles[handle] = (kind, f)
        return handle

    def dos_3d(self, al):
        path = self.ds_dx()
        e, error = self.attributes_of(path, False)
        if e is None:
            return self.fail(error)
        if e.attributes & D:
            return self.fail(ACCESS_DENIED)
        if al & 3 and e.attributes & R:
            return self.fail(ACCESS_DENIED)
        f = open(e.host, ["rb", "r+b", "r+b"][al & 3])
        self.ok(ax=self.new_handle(e.host, f))

    def dos_3c(self, al, path=None):
        path = path if path is not None else self.ds_dx()
        found = self.host_of(path, True) if self.check_length(path, False) else None
        if found is None or found[1] is None:
            return self.fail(PATH_NOT_FOUND)
        host, last, _ = found
        e = self.folder.find(host, last)
        if e is not None and e.attributes & (R | D):
            return self.fail(ACCESS_DENIED)
        target = e.host if e else os.path.join(host, last.decode("cp437"))
        f = open(target, "w+b")
        self.folder.forget(host)
        self.ok(ax=self.new_handle(target, f))

    def dos_5a(self, al):
        ds, dx = self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_DX)
        directory = self.ds_dx()
        for n in range(1, 100000):
            name = b"QV%06d" % n
            if self.host_of(directory + name, True) and not self.folder.find(self.host_of(directory + name, True)[0],
                                                                             name):
                break
        self.dos_3c(0, directory + name)
        if not self.reg(UC_X86_REG_EFLAGS) & CARRY:
            self.write(ds, dx, directory + name + b"\0")

    def handle(self):
        h = self.reg(UC_X86_REG_BX)
        if h not in self.handles:
            self.fail(INVALID_HANDLE)
            return None
        return h

    def dos_3e(self, al):
        h = self.handle()
        if h is None:
            return
        kind, f = self.handles.pop(h)
        if h > 2:
            f.close()
        self.ok()

    def dos_68(self, al):
        h = self.handle()
        if h is not None:
            self.handles[h][1].flush()
            self.ok()

    def dos_3f(self, al):
        h = self.handle()
        if h is None:
            return
        kind, f = self.handles[h]
        data = b"" if f is None or h < 3 else f.read(self.reg(UC_X86_REG_CX))
        self.write(self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_DX), data)
        self.ok(ax=len(data))

    def dos_40(self, al):
        h = self.handle()
        if h is None:
            return
        kind, f = self.handles[h]
        data = self.read(self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_DX), self.reg(UC_X86_REG_CX))
        if f is None:
            return self.ok(ax=len(data))
        if h > 2 and self.full_disk and data:
            return self.ok(ax=0)
        f.write(data)
        if h < 3:
            f.flush()
        self.ok(ax=len(data))

    def dos_42(self, al):
        h = self.handle()
        if h is None:
            return
        f = self.handles[h][1]
        offset = self.reg(UC_X86_REG_CX) << 16 | self.reg(UC_X86_REG_DX)
        if offset & 0x80000000 and al:
            offset -= 1 << 32
        position = f.seek(offset, al)
        self.ok(ax=position & 0xFFFF, dx=position >> 16)

    def dos_44(self, al):
        h = self.reg(UC_X86_REG_BX)
        if al != 0:
            return self.fail(ERROR_INVALID_FUNCTION)
        if h not in self.handles:
            return self.fail(INVALID_HANDLE)
        # Standard input is the NUL device; every other handle a file on C:.
        self.ok(dx=0x0084 if h == 0 else 0x0002)

    def dos_41(self, al):
        e, error = self.attributes_of(self.ds_dx(), False)
        if e is None:
            return self.fail(error)
        if e.attributes & (R | D):
            return self.fail(ACCESS_DENIED)
        os.unlink(e.host)
        self.folder.forget(os.path.dirname(e.host))
        self.ok()

    def dos_56(self, al):
        source = self.ds_dx()
        target = self.string(self.reg(UC_X86_REG_ES), self.reg(UC_X86_REG_DI))
        e, error = self.attributes_of(source, False)
        if e is None:
            return self.fail(error)
        found = self.host_of(target, True)
        if found is None or found[1] is None:
            return self.fail(PATH_NOT_FOUND)
        if self.folder.find(found[0], found[1]):
            return self.fail(ACCESS_DENIED)
        os.rename(e.host, os.path.join(found[0], found[1].decode("cp437")))
        self.folder.forget(os.path.dirname(e.host))
        self.folder.forget(found[0])
        self.ok()

    def short_path(self, path):
        """The full path in short names, upper case, or None."""
        found = self.host_of(path, True)
        if found is None:
            return None
        host, last, walked = found
        parts = [e.short for e in walked]
        if last is not None:
            e = self.folder.find(host, last)
            parts.append(e.short if e else upper(last))
        return b"C:\\" + b"\\".join(parts)

    def long_path(self, path):
        found = self.host_of(path, True)
        if found is None:
            return None
        host, last, walked = found
        parts = [e.name for e in walked]
        if last is not None:
            e = self.folder.find(host, last)
            parts.append(e.name if e else last)
        return b"C:\\" + b"\\".join(parts)

    def dos_60(self, al):
        path = self.string(self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_SI))
        result = self.short_path(path) if self.check_length(path, False) else None
        if result is None:
            return self.fail(PATH_NOT_FOUND)
        self.write(self.reg(UC_X86_REG_ES), self.reg(UC_X86_REG_DI), result + b"\0")
        self.ok()

    def dos_47(self, al, long_form=False):
        if self.reg(UC_X86_REG_DX) & 0xFF not in (0, 3):
            return self.fail(15)
        current = self.long_path(b"C:.") if long_form else self.short_path(b"C:.")
        self.write(self.reg(UC_X86_REG_DS), self.reg(UC_X86_REG_SI), current[3:] + b"\0")
        self.ok(ax=0x0100)

    # The classic search: its state lies in the first bytes of the record.
    def found_record(self, e):
        record = bytearray(43)
        record[21] = e.attributes
        record[22:24] = e.time.to_bytes(2, "little")
        record[24:26] = e.date.to_bytes(2, "little")
        record[26:30] = min(e.size, 0xFFFFFFFF).to_bytes(4, "little")
        record[30:30 + len(e.short)] = e.short
        return record

    def wanted(self, e, mask):
        return not (e.attributes & (H | S | D) & ~mask)

    def search_step(self, state):
        host, pattern, mask, position = state
        entries = self.folder.entries(host)
        while position < len(entries):
            e = entries[position]
            position += 1
            if self.wanted(e, mask) and matches(pattern, e.short):
                return e, position
        return None, position

    def dos_4e(self, al):
        path = self.ds_dx()
        mask = self.reg(UC_X86_REG_CX) & 0xFF
        if mask == V:
            return self.fail(NO_MORE_FILES)  # the folder has no label
        found = self.host_of(path, True) if self.check_length(path, False) else None
        if found is None:
            return self.fail(PATH_NOT_FOUND)
        host, pattern, _ = found
        search = len(self.searches) + 1
        self.searches[search] = (host, pattern or b"*.*", mask, 0)
        self.next_found(search)

    def next_found(self, search):
        e, position = self.search_step(self.searches[search])
        host, pattern, mask, _ = self.searches[search]
        self.searches[search] = (host, pattern, mask, position)
        if e is None:
            return self.fail(NO_MORE_FILES)
        record = self.found_record(e)
        record[0:4] = search.to_bytes(4, "little")
        self.write(*self.dta, record)
        self.ok(ax=0)

    def dos_4f(self, al):
        search = int.from_bytes(self.read(*self.dta, 4), "little")
        if search not in self.searches:
            return self.fail(NO_MORE_FILES)
        self.next_found(search)

    # The long-name services.
    def long_call(self, al):
        ds, dx, es, di = (self.reg(r) for r in (UC_X86_REG_DS, UC_X86_REG_DX, UC_X86_REG_ES, UC_X86_REG_DI))
        if al == 0xA0:
            root = self.string(ds, dx)
            if upper(root[:3]) != b"C:\\":
                return self.fail(PATH_NOT_FOUND)
            self.write(es, di, b"FAT\0")
            # Case preserved, long names, names of at most 255 and paths of 260.
            return self.ok(bx=0x4002, cx=255, dx=260)
        if al == 0x4E:
            path = self.string(ds, dx, 300)
            found = self.host_of(path, True) if self.check_length(path, True) else None
            if found is None:
                return self.fail(PATH_NOT_FOUND)
            host, pattern, _ = found
            handle = max(self.long_searches, default=0) + 1
            cx = self.reg(UC_X86_REG_CX)
            self.long_searches[handle] = [host, pattern or b"*", cx & 0xFF, cx >> 8, 0]
            if not self.long_next(handle):
                del self.long_searches[handle]
                return self.fail(NO_MORE_FILES if os.path.isdir(host) else PATH_NOT_FOUND)
            return self.ok(ax=handle, cx=0)
        if al == 0x4F:
            handle = self.reg(UC_X86_REG_BX)
            if handle not in self.long_searches:
                return self.fail(INVALID_HANDLE)
            return self.ok(cx=0) if self.long_next(handle) else self.fail(NO_MORE_FILES)
        if al == 0xA1:
            return self.ok() if self.long_searches.pop(self.reg(UC_X86_REG_BX), None) else self.fail(INVALID_HANDLE)
        if al == 0x47:
            return self.dos_47(al, True)
        if al == 0x43:
            bl = self.reg(UC_X86_REG_BX) & 0xFF
            if bl > 1:
                return self.fail(ERROR_INVALID_FUNCTION)
            return self.dos_43(bl, True, self.string(ds, dx, 300))
        if al == 0x60:
            path = self.string(ds, self.reg(UC_X86_REG_SI), 300)
            cl = self.reg(UC_X86_REG_CX) & 0xFF
            result = None
            if self.check_length(path, True):
                result = self.long_path(path) if cl == 2 else self.short_path(path)
            if result is None:
                return self.fail(PATH_NOT_FOUND)
            self.write(es, di, result + b"\0")
            return self.ok()
        raise RuntimeError("INT 21h AX=71%02Xh is not answered" % al)

    def long_next(self, handle):
        host, pattern, allowed, required, position = self.long_searches[handle]
        entries = self.folder.entries(host)
        while position < len(entries):
            e = entries[position]
            position += 1
            if e.attributes & (H | S | D) & ~allowed or e.attributes & required != required:
                continue
            if matches(pattern, e.name) or matches(pattern, e.short):
                break
        else:
            self.long_searches[handle][4] = position
            return False
        self.long_searches[handle][4] = position
        record = bytearray(318)
        record[0:4] = e.attributes.to_bytes(4, "little")
        stamp = (e.date << 16 | e.time).to_bytes(4, "little")
        for offset in (4, 12, 20):
            record[offset:offset + 4] = stamp
        record[28:32] = (e.size >> 32).to_bytes(4, "little")
        record[32:36] = (e.size & 0xFFFFFFFF).to_bytes(4, "little")
        record[44:44 + len(e.name)] = e.name[:259]
        if e.short != e.name:
            record[304:304 + len(e.short)] = e.short
        self.write(self.reg(UC_X86_REG_ES), self.reg(UC_X86_REG_DI), record)
        return True

    def dos_73(self, al):
        if al != 0x03:
            return self.fail(ERROR_INVALID_FUNCTION)
        unit, free, total = self.space()
        record = bytearray(44)
        record[0:2] = (44).to_bytes(2, "little")
        for offset, value in ((4, unit // 512), (8, 512), (12, free), (16, total), (20, free * unit // 512),
                              (24, total * unit // 512), (28, free), (32, total)):
            record[offset:offset + 4] = min(value, 0xFFFFFFFF).to_bytes(4, "little")
        self.write(self.reg(UC_X86_REG_ES), self.reg(UC_X86_REG_DI), record)
        self.ok()

    def run(self):
        try:
            self.uc.emu_start(self.start, 0xFFFFFFFF, count=2_000_000_000)
        except UcError as e:
            sys.stderr.write("emulator: %s at %04X:%04X\n" % (e, self.reg(UC_X86_REG_CS), self.reg(UC_X86_REG_IP)))
            return 99
        sys.stdout.flush()
        if self.exit_code is None:
            sys.stderr.write("emulator: the program did not end (at %04X:%04X)\n" %
                             (self.reg(UC_X86_REG_CS), self.reg(UC_X86_REG_IP)))
            return 99
        return self.exit_code


def main():
    args = sys.argv[1:]
    full_disk = False
    calls = None
    cwd = None
    space = None
    environment = [("COMSPEC", "C:\\COMMAND.COM"), ("PATH", "C:\\")]
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option == "--full-disk":
            full_disk = True
        elif option == "--space":
            space = tuple(int(n) for n in args.pop(0).split(","))
        elif option == "--cwd":
            cwd = args.pop(0)
        elif option == "--calls":
            calls = args.pop(0)
        elif option == "--set":
            name, _, value = args.pop(0).partition("=")
            environment.append((name, value))
    program, folder, arguments = args[0], args[1], args[2:]
    dos = Dos(program, folder, arguments, environment, full_disk, cwd)
    dos.drive_space = space
    code = dos.run()
    if calls:
        with open(calls, "a") as f:
            f.writelines(c + "\n" for c in sorted(dos.calls))
    sys.exit(code)


if __name__ == "__main__":
    main()
