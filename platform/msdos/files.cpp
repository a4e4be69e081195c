// The batch file under DOS: written under a unique temporary name in its
// own directory (5Ah) and given its name only when complete, through DOS
// handles, so that a full disk, a failed run or Ctrl+Break never leaves a
// file cut in the middle of a line, and an earlier file of that name stays
// as it was until then (see giveName in names.h). The disk holds the new
// file's data (68h, commit) before it takes the name.
#include <string.h>

#include "dos/runtime/dos_calls.h"
#include "platform/dos_services.h"
#include "platform/msdos/errors.h"
#include "platform/msdos/names.h"

namespace dos {
namespace {

struct OpenFile {
  int handle = 0;                  // the temporary file's DOS handle; 0 when free
  char name[kNameSize] = {};       // the canonical name it is to take
  char temporary[kNameSize] = {};  // the canonical temporary name
  uint8_t attributes = 0;          // the earlier file's, kept by the new one
  bool replaces = false;           // whether an earlier file holds the name
};
OpenFile openFiles[4];
int lastError = 0;

OpenFile* fileOf(int handle) {
  if (handle <= 0) return nullptr;
  for (OpenFile& file : openFiles)
    if (file.handle == handle) return &file;
  return nullptr;
}

// Drops the temporary file and frees the handle; what went wrong first is
// kept in lastError by the caller.
void discard(OpenFile& file) {
  dropBeside(file.temporary);
  file = OpenFile();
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
  if (!mayReplace(made.name, made.attributes, made.replaces)) return -1;
  made.handle = createBeside(made.name, made.temporary);
  if (made.handle == 0) return -1;
  *file = made;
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
  int error = closeBeside(file->handle);
  if (error != 0) {
    lastError = error;
    discard(*file);
    return false;
  }
  const OpenFile closed = *file;
  *file = OpenFile();
  if ((error = giveName(closed.temporary, closed.name, closed.replaces, closed.attributes)) != 0) {
    lastError = error;
    return false;
  }
  return true;
}

void discardFile(int handle) {
  if (OpenFile* file = fileOf(handle)) discard(*file);
}

int fileError() { return lastError; }

// The view's aliases name every entry, and the command interpreter reaches
// each through them: a batch line is the path as given.
BatchPathForm batchPathForm(const char*, std::string&) { return BatchPathForm::asGiven; }

}  // namespace dos
