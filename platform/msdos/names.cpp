// DOS file names and handles shared by the batch file and the customizer.
#include "platform/msdos/names.h"

#include <string.h>

#include "platform/dos_services.h"
#include "platform/msdos/errors.h"
#include "platform/process.h"

namespace dos {
namespace {

using dos_calls::near;

// Names passed to DOS lie here, in the data segment's first 64 KB.
char lowName[264];
char lowName2[264];

// Rename (56h): DS:DX the old name, ES:DI the new one.
int renameFile(const char* from, const char* to) {
  if (!toLow(from, lowName, sizeof lowName) || !toLow(to, lowName2, sizeof lowName2))
    return kDosErrorPathNotFound;
  DosRegisters r;
  r.eax = 0x5600;
  r.edx = near(lowName);
  r.edi = near(lowName2);
  r.es = dos_data_segment;
  dos_int21(&r);
  return r.carry() ? r.ax() : 0;
}

// The name the earlier file is moved to while the new one takes its place:
// the temporary name with the extension QV~, unique as that name is.
void asideName(const char* temporary, char* out) {
  memcpy(out, temporary, kNameSize);
  char* base = strrchr(out, '\\');
  char* dot = strrchr(base ? base : out, '.');
  if (dot)
    *dot = 0;
  else
    dot = out + strlen(out);
  if (dot + 5 <= out + kNameSize) memcpy(dot, ".QV~", 5);
}

}  // namespace

bool toLow(const char* text, char* low, size_t size) {
  const size_t n = strlen(text);
  if (n >= size) return false;
  memcpy(low, text, n + 1);
  return true;
}

bool canonicalName(const char* path, char* out) {
  if (!toLow(path, lowName2, sizeof lowName2)) return false;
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

int nameCall(uint16_t ax, const char* name, uint16_t cx, DosRegisters& r) {
  if (!toLow(name, lowName, sizeof lowName)) return kDosErrorPathNotFound;
  r = DosRegisters();
  r.eax = ax;
  r.ecx = cx;
  r.edx = near(lowName);
  dos_int21(&r);
  return r.carry() ? r.ax() : 0;
}

int nameCall(uint16_t ax, const char* name, uint16_t cx) {
  DosRegisters r;
  return nameCall(ax, name, cx, r);
}

int handleCall(uint16_t ax, int handle) {
  DosRegisters r;
  r.eax = ax;
  r.ebx = static_cast<uint32_t>(handle);
  dos_int21(&r);
  return r.carry() ? r.ax() : 0;
}

bool isDeviceHandle(int handle) {
  DosRegisters r;
  r.eax = 0x4400;
  r.ebx = static_cast<uint32_t>(handle);
  dos_int21(&r);
  return !r.carry() && (r.dx() & 0x80) != 0;
}

bool isDevice(const char* name) {
  DosRegisters r;
  if (nameCall(0x3D00, name, 0, r) != 0) return false;
  const int handle = r.ax();
  const bool device = isDeviceHandle(handle);
  handleCall(0x3E00, handle);
  return device;
}

bool mayReplace(const char* name, uint8_t& attributes, bool& exists) {
  attributes = 0;
  exists = false;
  DosRegisters r;
  const int error = nameCall(0x4300, name, 0, r);
  if (error == 0) {
    if (r.cx() & (kAttrReadOnly | kAttrDirectory | kAttrVolume)) return false;
    attributes = static_cast<uint8_t>(r.cx());
    exists = true;
  } else if (error != kDosErrorFileNotFound) {
    return false;
  }
  return !isDevice(name);
}

namespace {

// The new files that an unfinished run must not leave behind: from their
// making until they have their name or are dropped. Ctrl+Break closes and
// deletes them, and one that was being given its name leaves the earlier
// file under that name, complete.
struct NewFile {
  bool used = false;
  int handle = 0;  // while open
  bool naming = false;
  char temporary[kNameSize] = {};
  char name[kNameSize] = {};
};
NewFile newFiles[4];

NewFile* newFileNamed(const char* temporary) {
  for (NewFile& file : newFiles)
    if (file.used && strcmp(file.temporary, temporary) == 0) return &file;
  return nullptr;
}

NewFile* newFileOpenAs(int handle) {
  for (NewFile& file : newFiles)
    if (file.used && file.handle == handle && handle > 0) return &file;
  return nullptr;
}

bool exists(const char* name) {
  DosRegisters r;
  return nameCall(0x4300, name, 0, r) == 0;
}

// Called by the Ctrl+Break handler. Between the two renames of giveName
// the name is absent and the earlier file stands aside: it is put back.
// After the second, only the earlier file's deletion was left to do.
void removeNewFiles() {
  for (NewFile& file : newFiles) {
    if (!file.used) continue;
    if (file.handle > 0) handleCall(0x3E00, file.handle);
    if (file.naming) {
      char aside[kNameSize];
      asideName(file.temporary, aside);
      if (exists(file.name))
        nameCall(0x4100, aside);
      else
        renameFile(aside, file.name);
    }
    nameCall(0x4100, file.temporary);
    file = NewFile();
  }
}

}  // namespace

int createBeside(const char* name, char* temporary) {
  NewFile* file = nullptr;
  for (NewFile& candidate : newFiles)
    if (!candidate.used) file = &candidate;
  const char* base = strrchr(name, '\\');
  if (!file || !base || strlen(name) >= kNameSize) return 0;
  const size_t directoryLength = static_cast<size_t>(base + 1 - name);
  if (directoryLength + 14 > kNameSize) return 0;
  memcpy(lowName, name, directoryLength);
  lowName[directoryLength] = 0;
  DosRegisters r;
  r.eax = 0x5A00;
  r.ecx = 0;
  r.edx = near(lowName);
  dos_int21(&r);
  if (r.carry()) return 0;
  memcpy(temporary, lowName, strlen(lowName) + 1);
  file->used = true;
  file->handle = r.ax();
  memcpy(file->temporary, temporary, strlen(temporary) + 1);
  memcpy(file->name, name, strlen(name) + 1);
  process::removeOnAbruptEnd(removeNewFiles);
  return r.ax();
}

int closeBeside(int handle) {
  NewFile* file = newFileOpenAs(handle);
  int error = handleCall(0x6800, handle);
  const int closeError = handleCall(0x3E00, handle);
  if (file) file->handle = 0;
  return error ? error : closeError;
}

void dropBeside(const char* temporary) {
  NewFile* file = newFileNamed(temporary);
  if (file && file->handle > 0) handleCall(0x3E00, file->handle);
  nameCall(0x4100, temporary);
  if (file) *file = NewFile();
}

int giveName(const char* temporary, const char* name, bool replaces, uint8_t attributes) {
  NewFile* file = newFileNamed(temporary);
  if (file) file->naming = true;
  char aside[kNameSize];
  asideName(temporary, aside);
  int error = 0;
  if (replaces && (error = renameFile(name, aside)) != 0) {
    dropBeside(temporary);
    return error;
  }
  if ((error = renameFile(temporary, name)) != 0) {
    if (replaces) renameFile(aside, name);
    dropBeside(temporary);
    return error;
  }
  if (replaces) {
    nameCall(0x4100, aside);
    if (attributes & (kAttrHidden | kAttrSystem)) nameCall(0x4301, name, attributes | kAttrArchive);
  }
  if (file) *file = NewFile();
  return 0;
}

}  // namespace dos
