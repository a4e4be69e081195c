// The batch file under DOS: written under a unique temporary name in its
// own directory (5Ah) and given its name only when complete, through DOS
// handles, so that a full disk, a failed run or Ctrl+Break never leaves a
// file cut in the middle of a line, and an earlier file of that name stays
// as it was until then.
//
// DOS cannot rename over an existing name (56h refuses it), so the earlier
// file is first renamed aside, the new one takes the name and only then is
// the earlier one deleted; a rename that fails puts the earlier one back.
// Between the two renames the name is absent for a moment, but at every
// moment both files exist complete under some name, and the disk holds the
// new one's data (68h, commit) before it takes the name.
#include <string.h>

#include "dos/runtime/dos_calls.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/msdos/errors.h"

namespace dos {
namespace {

using dos_calls::near;

constexpr size_t kNameSize = 128;

struct OpenFile {
  int handle = 0;                  // the temporary file's DOS handle; 0 when free
  char name[kNameSize] = {};       // the canonical name it is to take
  char temporary[kNameSize] = {};  // the canonical temporary name
  uint8_t attributes = 0;          // the earlier file's, kept by the new one
  bool replaces = false;           // whether an earlier file holds the name
};
OpenFile openFiles[4];
int lastError = 0;

// Names passed to DOS lie here, in the data segment's first 64 KB.
char lowName[264];
char lowName2[264];

OpenFile* fileOf(int handle) {
  if (handle <= 0) return nullptr;
  for (OpenFile& file : openFiles)
    if (file.handle == handle) return &file;
  return nullptr;
}

bool toLow(const char* text, char* low) {
  const size_t n = strlen(text);
  if (n >= sizeof lowName) return false;
  memcpy(low, text, n + 1);
  return true;
}

// TRUENAME (60h): the drive, the directories from the root and the name,
// in upper case, as DOS itself compares names.
bool canonicalName(const char* path, char* out) {
  if (!toLow(path, lowName2)) return false;
  DosRegisters r;
  r.eax = 0x6000;
  r.esi = near(lowName2);
  r.edi = near(lowName);
  r.es = dos_data_segment;
  dos_int21(&r);
  if (r.carry() || strlen(lowName) >= kNameSize) return false;
  memcpy(out, lowName, strlen(lowName) + 1);
  return true;
}

// A call on one name (DS:DX) with AX and CX given; the error code or 0.
int nameCall(uint16_t ax, const char* name, uint16_t cx, DosRegisters& r) {
  if (!toLow(name, lowName)) return kDosErrorPathNotFound;
  r = DosRegisters();
  r.eax = ax;
  r.ecx = cx;
  r.edx = near(lowName);
  dos_int21(&r);
  return r.carry() ? r.ax() : 0;
}

int nameCall(uint16_t ax, const char* name, uint16_t cx = 0) {
  DosRegisters r;
  return nameCall(ax, name, cx, r);
}

// Rename (56h): DS:DX the old name, ES:DI the new one.
int renameFile(const char* from, const char* to) {
  if (!toLow(from, lowName) || !toLow(to, lowName2)) return kDosErrorPathNotFound;
  DosRegisters r;
  r.eax = 0x5600;
  r.edx = near(lowName);
  r.edi = near(lowName2);
  r.es = dos_data_segment;
  dos_int21(&r);
  return r.carry() ? r.ax() : 0;
}

int handleCall(uint16_t ax, int handle) {
  DosRegisters r;
  r.eax = ax;
  r.ebx = static_cast<uint32_t>(handle);
  dos_int21(&r);
  return r.carry() ? r.ax() : 0;
}

// Whether the name is a character device (CON, NUL, PRN...): opened and
// asked through IOCTL 4400h. A name that cannot be opened is none.
bool isDevice(const char* name) {
  DosRegisters r;
  if (nameCall(0x3D00, name, 0, r) != 0) return false;
  const int handle = r.ax();
  r = DosRegisters();
  r.eax = 0x4400;
  r.ebx = static_cast<uint32_t>(handle);
  dos_int21(&r);
  const bool device = !r.carry() && (r.dx() & 0x80) != 0;
  handleCall(0x3E00, handle);
  return device;
}

// The name the earlier file is moved to while the new one takes its place:
// the temporary name with the extension QV~, unique as that name is.
void asideName(const OpenFile& file, char* out) {
  memcpy(out, file.temporary, kNameSize);
  char* base = strrchr(out, '\\');
  char* dot = strrchr(base ? base : out, '.');
  if (dot)
    *dot = 0;
  else
    dot = out + strlen(out);
  if (dot + 5 <= out + kNameSize) memcpy(dot, ".QV~", 5);
}

// Drops the temporary file and frees the handle; what went wrong first is
// kept in lastError by the caller.
void discard(OpenFile& file) {
  handleCall(0x3E00, file.handle);
  nameCall(0x4100, file.temporary);
  file = OpenFile();
}

// Ctrl+Break: whatever is still open is an unfinished run's file.
void removeTemporaryFiles() {
  for (OpenFile& file : openFiles)
    if (file.handle) discard(file);
}

}  // namespace

int createFile(const char* path) {
  if (!path || strpbrk(path, "*?")) return -1;
  OpenFile* file = nullptr;
  for (OpenFile& candidate : openFiles)
    if (candidate.handle == 0) file = &candidate;
  if (!file) return -1;
  OpenFile made;
  if (!canonicalName(path, made.name)) return -1;
  // Only an absent name or a writable file is replaced: never a directory,
  // a volume label, a device or a read-only file, as DOS itself refuses.
  DosRegisters r;
  const int attributeError = nameCall(0x4300, made.name, 0, r);
  if (attributeError == 0) {
    if (r.cx() & (kAttrReadOnly | kAttrDirectory | kAttrVolume)) return -1;
    made.attributes = static_cast<uint8_t>(r.cx());
    made.replaces = true;
  } else if (attributeError != kDosErrorFileNotFound) {
    return -1;
  }
  if (isDevice(made.name)) return -1;
  // 5Ah makes a file of a name no other file has in the directory given.
  char* base = strrchr(made.name, '\\');
  if (!base) return -1;
  const size_t directoryLength = static_cast<size_t>(base + 1 - made.name);
  if (directoryLength + 14 > kNameSize) return -1;
  memcpy(lowName, made.name, directoryLength);
  lowName[directoryLength] = 0;
  r = DosRegisters();
  r.eax = 0x5A00;
  r.ecx = 0;
  r.edx = near(lowName);
  dos_int21(&r);
  if (r.carry()) return -1;
  made.handle = r.ax();
  memcpy(made.temporary, lowName, strlen(lowName) + 1);
  *file = made;
  console::removeOnSignal(removeTemporaryFiles);
  return file->handle;
}

bool writeFile(int handle, const char* data, size_t size) {
  if (!fileOf(handle)) return false;
  static char piece[512];
  while (size > 0) {
    const size_t n = size < sizeof piece ? size : sizeof piece;
    memcpy(piece, data, n);
    if (const int error = writeHandle(handle, piece, n)) {
      lastError = error;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

bool isOpenFile(int handle, const char* path) {
  const OpenFile* file = fileOf(handle);
  char name[kNameSize];
  if (!file || !canonicalName(path, name)) return false;
  return strcmp(name, file->name) == 0 || strcmp(name, file->temporary) == 0;
}

bool closeFile(int handle) {
  OpenFile* file = fileOf(handle);
  if (!file) return false;
  // Commit (68h, DOS 3.3) puts the data and the directory entry on the
  // disk before the file takes the name; the close then reports what a
  // delayed write could not do.
  int error = handleCall(0x6800, file->handle);
  if (error == 0) error = handleCall(0x3E00, file->handle);
  if (error != 0) {
    lastError = error;
    discard(*file);
    return false;
  }
  file->handle = -1;  // closed; only the names are left to handle
  char aside[kNameSize];
  asideName(*file, aside);
  if (file->replaces && (error = renameFile(file->name, aside)) != 0) {
    lastError = error;
    nameCall(0x4100, file->temporary);
    *file = OpenFile();
    return false;
  }
  if ((error = renameFile(file->temporary, file->name)) != 0) {
    lastError = error;
    if (file->replaces) renameFile(aside, file->name);
    nameCall(0x4100, file->temporary);
    *file = OpenFile();
    return false;
  }
  if (file->replaces) {
    nameCall(0x4100, aside);
    // The new file keeps the earlier one's hidden and system bits.
    if (file->attributes & (kAttrHidden | kAttrSystem))
      nameCall(0x4301, file->name, file->attributes | kAttrArchive);
  }
  *file = OpenFile();
  return true;
}

void discardFile(int handle) {
  if (OpenFile* file = fileOf(handle)) discard(*file);
}

int fileError() { return lastError; }

}  // namespace dos
