// The DOS file services of dos_services.h under DOS itself: INT 21h, with
// every name and record passed through buffers of the data segment's first
// 64 KB (the heap may lie in extended memory, out of DOS's reach). The
// long-name services (71xxh) are used where the drive offers them and the
// classic ones otherwise.
#include <string.h>

#include "dos/runtime/dos_calls.h"
#include "platform/ascii.h"
#include "platform/dos_services.h"
#include "platform/msdos/names.h"

namespace dos {
namespace {

using dos_calls::near;

// What a DOS call reads and writes: names, the find records, file data.
char lowPath[264];
char lowPath2[264];
uint8_t lowRecord[kLongFindRecordSize];
uint8_t lowTransferArea[kFindRecordSize];
bool transferAreaSet = false;
uint8_t* callerRecord = nullptr;

// A long-name call that DOS without those services answers with AX=7100h.
bool longCallWorked(const DosRegisters& r) { return !r.carry() && r.ax() != 0x7100; }

void useLowTransferArea() {
  if (transferAreaSet) return;
  DosRegisters r;
  r.eax = 0x1A00;
  r.edx = near(lowTransferArea);
  dos_int21(&r);
  transferAreaSet = true;
}

// One classic find step over `record`: its search state goes to DOS and
// the found entry comes back into it.
bool classicFind(bool first, const char* searchSpec, uint8_t mask, uint8_t* record) {
  useLowTransferArea();
  DosRegisters r;
  if (first) {
    if (!toLow(searchSpec, lowPath, sizeof lowPath)) return false;
    r.eax = 0x4E00;
    r.ecx = mask;
    r.edx = near(lowPath);
  } else {
    memcpy(lowTransferArea, record, kFindRecordSize);
    r.eax = 0x4F00;
  }
  dos_int21(&r);
  if (r.carry()) return false;
  memcpy(record, lowTransferArea, kFindRecordSize);
  // A directory's size is 0 on DOS; DOSBox passes the host's on.
  if (record[kFindAttributeOffset] & kAttrDirectory) put32(record + kFindSizeOffset, 0);
  return true;
}

}  // namespace

void setDiskTransferArea(uint8_t* record) { callerRecord = record; }

bool findFirst(const char* searchSpec, uint8_t attributeMask) {
  return callerRecord && classicFind(true, searchSpec, attributeMask, callerRecord);
}

bool findNext() { return callerRecord && classicFind(false, nullptr, 0, callerRecord); }

// DOS keeps no 64-bit sizes and no links.
bool lastFoundExtras(const uint8_t*, FoundExtras& extras) {
  extras = {0, false};
  return false;
}

bool getVolumeInformation(const char* rootName, uint16_t& fileSystemFlags) {
  if (!rootName || !rootName[0] || rootName[1] != ':') return false;
  const char root[4] = {rootName[0], ':', '\\', 0};
  memcpy(lowPath, root, sizeof root);
  DosRegisters r;
  r.eax = 0x71A0;
  r.edx = near(lowPath);
  r.edi = near(lowPath2);
  r.es = dos_data_segment;
  r.ecx = 32;
  dos_int21(&r);
  if (!longCallWorked(r)) return false;
  fileSystemFlags = r.bx();
  return true;
}

namespace {
// The DOS error of the last long-name search that failed to start.
uint16_t longFindError;
}  // namespace

bool longFindFirst(const char* searchSpec, uint8_t allowedAttributes, uint8_t requiredAttributes,
                   uint8_t* record, uint16_t& handle) {
  if (!toLow(searchSpec, lowPath, sizeof lowPath)) return false;
  DosRegisters r;
  r.eax = 0x714E;
  r.ecx = uint32_t{requiredAttributes} << 8 | allowedAttributes;
  r.edx = near(lowPath);
  r.edi = near(lowRecord);
  r.es = dos_data_segment;
  r.esi = 1;  // times as DOS date and time
  dos_int21(&r);
  if (!longCallWorked(r)) {
    longFindError = r.ax();
    return false;
  }
  handle = r.ax();
  memcpy(record, lowRecord, kLongFindRecordSize);
  return true;
}

bool longFindNext(uint16_t handle, uint8_t* record) {
  DosRegisters r;
  r.eax = 0x714F;
  r.ebx = handle;
  r.edi = near(lowRecord);
  r.es = dos_data_segment;
  r.esi = 1;
  dos_int21(&r);
  if (!longCallWorked(r)) return false;
  memcpy(record, lowRecord, kLongFindRecordSize);
  return true;
}

bool longFindClose(uint16_t handle) {
  DosRegisters r;
  r.eax = 0x71A1;
  r.ebx = handle;
  dos_int21(&r);
  return longCallWorked(r);
}

bool getDiskFreeSpace(int driveNumber, DiskSpace& space) {
  // FAT32 (7303h) gives figures past 2 GB; 36h is there on every DOS.
  const char root[4] = {static_cast<char>('A' + driveNumber - 1), ':', '\\', 0};
  memcpy(lowPath, root, sizeof root);
  memset(lowRecord, 0, 48);
  DosRegisters r;
  r.eax = 0x7303;
  r.edx = near(lowPath);
  r.edi = near(lowRecord);
  r.es = dos_data_segment;
  r.ecx = 44;
  dos_int21(&r);
  if (!r.carry() && r.ax() != 0x7300 && get16(lowRecord + 2) == 0) {
    const uint64_t cluster = uint64_t{get32(lowRecord + 4)} * get32(lowRecord + 8);
    space.freeBytes = cluster * get32(lowRecord + 12);
    space.totalBytes = cluster * get32(lowRecord + 16);
    return true;
  }
  r = DosRegisters();
  r.eax = 0x3600;
  r.edx = static_cast<uint32_t>(driveNumber);
  dos_int21(&r);
  if (r.ax() == 0xFFFF) return false;
  const uint64_t cluster = uint64_t{r.ax()} * r.cx();
  space.freeBytes = cluster * r.bx();
  space.totalBytes = cluster * r.dx();
  return true;
}

int currentDrive() { return dos_calls::int21(0x1900).al() + 1; }

bool currentDirectory(int driveNumber, char* out, size_t outSize) {
  if (!out || outSize < 2) return false;
  DosRegisters r;
  r.eax = 0x7147;
  r.edx = static_cast<uint32_t>(driveNumber);
  r.esi = near(lowPath);
  dos_int21(&r);
  if (!longCallWorked(r)) {
    r = DosRegisters();
    r.eax = 0x4700;
    r.edx = static_cast<uint32_t>(driveNumber);
    r.esi = near(lowPath);
    dos_int21(&r);
    if (r.carry()) return false;
  }
  const size_t n = strlen(lowPath);
  if (n + 2 > outSize) return false;
  out[0] = '\\';
  memcpy(out + 1, lowPath, n + 1);
  return true;
}

// The absolute form is built here rather than by TRUENAME (60h), which
// upper-cases the path and resolves SUBST and network names: the path keeps
// the case it was typed in, as the listing headings show it.
bool fullPath(const char* path, char* out, size_t outSize) {
  if (!out || outSize == 0 || !path) return false;
  int drive;
  const char* rest = path;
  if (path[0] && path[1] == ':') {
    const char letter = static_cast<char>(path[0] & ~0x20);
    if (letter < 'A' || letter > 'Z') return false;
    drive = letter - 'A' + 1;
    rest += 2;
  } else {
    drive = currentDrive();
  }
  char text[264];
  size_t used = 0;
  text[used++] = static_cast<char>('A' + drive - 1);
  text[used++] = ':';
  const bool absolute = rest[0] == '\\' || rest[0] == '/';
  char current[264];
  if (!absolute && currentDirectory(drive, current, sizeof current) && current[1]) {
    const size_t n = strlen(current);
    if (used + n >= sizeof text) return false;
    memcpy(text + used, current, n);
    used += n;
  }
  // Components are appended after a backslash each; "." is dropped, ".."
  // takes the last one back (never past the root).
  const size_t rootEnd = 2;
  const size_t restLength = strlen(rest);
  const bool trailing = restLength > 0 && (rest[restLength - 1] == '\\' || rest[restLength - 1] == '/');
  bool any = used > rootEnd;
  for (const char* p = rest; *p;) {
    while (*p == '\\' || *p == '/') ++p;
    if (!*p) break;
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    const size_t n = static_cast<size_t>(end - p);
    if (n == 1 && p[0] == '.') {
    } else if (n == 2 && p[0] == '.' && p[1] == '.') {
      while (used > rootEnd && text[used - 1] != '\\') --used;
      if (used > rootEnd) --used;
    } else {
      if (used + 1 + n >= sizeof text) return false;
      text[used++] = '\\';
      memcpy(text + used, p, n);
      used += n;
    }
    p = end;
  }
  any = used > rootEnd;
  // Room for the root's or the trailing backslash and the end.
  if (used + 1 >= sizeof text) return false;
  if (!any || trailing) text[used++] = '\\';
  text[used] = 0;
  if (used < outSize) {
    memcpy(out, text, used + 1);
    return true;
  }
  // Too long: the same path in 8.3 names (7160h, CL=1), where DOS has them.
  memcpy(lowPath2, text, used + 1);
  DosRegisters r;
  r.eax = 0x7160;
  r.ecx = 0x8001;
  r.esi = near(lowPath2);
  r.edi = near(lowPath);
  r.es = dos_data_segment;
  dos_int21(&r);
  if (!longCallWorked(r) || strlen(lowPath) >= outSize) return false;
  memcpy(out, lowPath, strlen(lowPath) + 1);
  return true;
}

// DOS itself keeps no two names that differ only in case, so the upper-case
// form of the full path names the same entries.
bool upperCasePath(const char* path, char* out, size_t outSize) {
  if (!fullPath(path, out, outSize)) return false;
  ascii::upperInPlace(out);
  return true;
}

// Function 4300h (7143h first where long names are offered).
bool getFileAttributes(const char* path, uint8_t& attributes) {
  if (!path || !toLow(path, lowPath, sizeof lowPath)) return false;
  DosRegisters r;
  r.eax = 0x7143;
  r.edx = near(lowPath);
  dos_int21(&r);
  if (!longCallWorked(r)) {
    r = DosRegisters();
    r.eax = 0x4300;
    r.edx = near(lowPath);
    dos_int21(&r);
    if (r.carry()) return false;
  }
  attributes = static_cast<uint8_t>(r.ecx);
  return true;
}

namespace {

// Whether the drive of a full path offers the long-name services, asked
// once a drive.
bool longNamesOffered(const char* path) {
  static int8_t offered[26];  // 0 not yet asked, 1 yes, -1 no
  const unsigned drive = static_cast<unsigned>((path[0] & ~0x20) - 'A');
  if (path[1] != ':' || drive >= 26) return false;
  if (offered[drive] == 0) {
    uint16_t flags = 0;
    offered[drive] = getVolumeInformation(path, flags) && (flags & kLongNameSupportFlag) ? 1 : -1;
  }
  return offered[drive] > 0;
}

// The walk of the long-name search: the directory's path, the found entry.
char walkPath[264];
uint8_t walkRecord[kLongFindRecordSize];

// The files below walkPath (a directory, `length` characters ending in a
// backslash) through the long-name search, which takes paths of up to 260
// characters where the classic one stops at 64. Each entry is taken from
// walkRecord before the next search step, so the levels share it. Each
// level holds a search handle: where none is left (or no memory), the
// directory is there but unread, and no total is known.
SubtreeCount longSubtreeSize(size_t length, uint64_t& total, int& hostError) {
  memcpy(walkPath + length, "*", 2);
  uint16_t handle = 0;
  bool found =
      longFindFirst(walkPath, kAttrHidden | kAttrSystem | kAttrDirectory | kAttrReadOnly | kAttrArchive, 0,
                    walkRecord, handle);
  if (!found) {
    hostError = longFindError;
    if (hostError == 4 || hostError == 8) return SubtreeCount::notCounted;
    return length == 3 ? SubtreeCount::counted : SubtreeCount::noDirectory;
  }
  SubtreeCount result = SubtreeCount::counted;
  for (; found; found = longFindNext(handle, walkRecord)) {
    const uint32_t attributes = get32(walkRecord + kLongFindAttributesOffset);
    const char* name = reinterpret_cast<const char*>(walkRecord + kLongFindLongNameOffset);
    if (attributes & kAttrDirectory) {
      if (attributes & kLongAttrReparsePoint || ascii::isDotName(name)) continue;
      const size_t m = strlen(name);
      if (length + m + 2 >= sizeof walkPath) continue;
      memcpy(walkPath + length, name, m);
      memcpy(walkPath + length + m, "\\", 2);
      uint64_t inner = 0;
      const SubtreeCount count = longSubtreeSize(length + m + 1, inner, hostError);
      if (count == SubtreeCount::notCounted) result = count;
      if (count == SubtreeCount::counted) total += inner;
    } else if (!(attributes & kAttrVolume)) {
      total += uint64_t{get32(walkRecord + kLongFindSizeHighOffset)} << 32 |
               get32(walkRecord + kLongFindSizeLowOffset);
    }
  }
  longFindClose(handle);
  return result;
}

}  // namespace

// Every file below the directory, at any depth, hidden and system files
// too (DOS has no links to avoid), through the long-name search where the
// drive offers it and the classic search otherwise. The totals of the
// inner directories are not kept: each call walks its subtree.
SubtreeCount subtreeSize(const char* directoryPath, bool, uint64_t& total, int& hostError) {
  const size_t n = strlen(directoryPath);
  total = 0;
  if (longNamesOffered(directoryPath) && n + 2 < sizeof walkPath) {
    memcpy(walkPath, directoryPath, n + 1);
    return longSubtreeSize(n, total, hostError);
  }
  char searchSpec[160];
  if (n + 4 >= sizeof searchSpec) return SubtreeCount::noDirectory;
  memcpy(searchSpec, directoryPath, n);
  memcpy(searchSpec + n, "*.*", 4);
  uint8_t record[kFindRecordSize];
  total = 0;
  bool found = classicFind(true, searchSpec, kAttrHidden | kAttrSystem | kAttrDirectory, record);
  // Every directory but a root holds "." at least: no match names no
  // directory, or an empty root. The classic search holds no handle, so
  // it never runs short of one.
  if (!found) return n == 3 && directoryPath[1] == ':' ? SubtreeCount::counted : SubtreeCount::noDirectory;
  for (; found; found = classicFind(false, nullptr, 0, record)) {
    const char* name = reinterpret_cast<const char*>(record + kFindNameOffset);
    if (record[kFindAttributeOffset] & kAttrDirectory) {
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      const size_t m = strlen(name);
      if (n + m + 2 >= sizeof searchSpec) continue;
      memcpy(searchSpec + n, name, m);
      memcpy(searchSpec + n + m, "\\", 2);
      uint64_t inner = 0;
      if (subtreeSize(searchSpec, false, inner, hostError) == SubtreeCount::counted) total += inner;
    } else if (!(record[kFindAttributeOffset] & kAttrVolume)) {
      total += get32(record + kFindSizeOffset);
    }
  }
  return SubtreeCount::counted;
}

// DOS always has a current directory: a removed one is left by DOS itself.
// A '/' argument is a switch here, as every DOS program reads it.
bool hostPathToType(const char*, char*, size_t, bool&) { return false; }

bool currentDirectoryFound(int& hostError) {
  hostError = 0;
  return true;
}

// The classic and long-name searches hold no handle of the program's: a
// directory is never unread for want of one.
bool takeResourceFailure(int& hostError) {
  hostError = 0;
  return false;
}

}  // namespace dos
