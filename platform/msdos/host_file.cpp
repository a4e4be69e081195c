// The customizer's files under DOS, through DOS handles. Data passes
// through a buffer in the data segment's first 64 KB, where DOS reaches it;
// the callers' buffers may lie anywhere in the heap.
#include "platform/host_file.h"

#include <string.h>

#include "dos/runtime/dos_calls.h"
#include "platform/msdos/errors.h"
#include "platform/msdos/names.h"

namespace host_file {
namespace {

using dos_calls::near;

char piece[2048];

// The handle each File holds is kept beside its canonical name, which
// isSameFileAs compares, as DOS has no file identity other than the name.
struct Slot {
  int handle = 0;
  char name[dos::kNameSize] = {};
};
Slot slots[4];

Slot* slotOf(int handle) {
  for (Slot& slot : slots)
    if (slot.handle == handle && handle > 0) return &slot;
  return nullptr;
}

// Read (3Fh) or write (40h) of at most one piece; a failure leaves DOS's
// error code in `error`.
long transfer(uint16_t ax, int handle, size_t count, int& error) {
  DosRegisters r;
  r.eax = ax;
  r.ebx = static_cast<uint32_t>(handle);
  r.ecx = static_cast<uint32_t>(count);
  r.edx = near(piece);
  dos_int21(&r);
  if (!r.carry()) return r.ax();
  error = r.ax();
  return -1;
}

// LSEEK (42h) from the start (AL 0), the position (1) or the end (2).
bool seekTo(int handle, uint8_t from, uint32_t offset, uint32_t& at) {
  DosRegisters r;
  r.eax = 0x4200u | from;
  r.ebx = static_cast<uint32_t>(handle);
  r.ecx = offset >> 16;
  r.edx = offset & 0xFFFF;
  dos_int21(&r);
  if (r.carry()) return false;
  at = uint32_t{r.dx()} << 16 | r.ax();
  return true;
}

// Opens (3Dh) an ordinary file: a device name such as CON or NUL is closed
// again and refused. DOS itself refuses a directory, and a read-only file
// for writing.
int openFile(const char* path, uint8_t mode) {
  char name[dos::kNameSize];
  if (!dos::canonicalName(path, name)) return -1;
  DosRegisters r;
  if (dos::nameCall(static_cast<uint16_t>(0x3D00 | mode), name, 0, r) != 0) return -1;
  const int handle = r.ax();
  Slot* slot = nullptr;
  for (Slot& candidate : slots)
    if (candidate.handle == 0) slot = &candidate;
  if (dos::isDeviceHandle(handle) || !slot) {
    dos::handleCall(0x3E00, handle);
    return -1;
  }
  slot->handle = handle;
  memcpy(slot->name, name, sizeof name);
  return handle;
}

}  // namespace

bool File::openForUpdate(const char* path) {
  close();
  fd_ = openFile(path, 2);
  return fd_ >= 0;
}

bool File::openForReading(const char* path) {
  close();
  fd_ = openFile(path, 0);
  return fd_ >= 0;
}

void File::close() {
  error_ = 0;
  if (fd_ < 0) return;
  dos::handleCall(0x3E00, fd_);
  if (Slot* slot = slotOf(fd_)) *slot = Slot();
  fd_ = -1;
}

// DOS runs one program at a time: no second customizer can hold the file
// meanwhile, and SHARE's locks (5Ch) would refuse the program's own reads
// where SHARE is loaded. The run goes on as on a file system without locks.
File::Lock File::lockForSession() { return Lock::unavailable; }

long File::read(void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const size_t want = count - done < sizeof piece ? count - done : sizeof piece;
    const long n = transfer(0x3F00, fd_, want, error_);
    if (n < 0) return -1;
    memcpy(at + done, piece, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < want) break;
  }
  return static_cast<long>(done);
}

long File::write(const void* buffer, size_t count) {
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const size_t want = count - done < sizeof piece ? count - done : sizeof piece;
    memcpy(piece, at + done, want);
    const long n = transfer(0x4000, fd_, want, error_);
    if (n == 0) error_ = dos::kDosErrorDiskFull;
    if (n <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<size_t>(n);
    // A short write is a full disk.
    if (static_cast<size_t>(n) < want) {
      error_ = dos::kDosErrorDiskFull;
      break;
    }
  }
  return static_cast<long>(done);
}

bool File::seek(uint64_t position) {
  uint32_t at = 0;
  return position <= 0xFFFFFFFFu && seekTo(fd_, 0, static_cast<uint32_t>(position), at) && at == position;
}

bool File::position(uint64_t& position) const {
  uint32_t at = 0;
  if (!seekTo(fd_, 1, 0, at)) return false;
  position = at;
  return true;
}

bool File::size(uint64_t& size) const {
  uint32_t here = 0, end = 0;
  if (!seekTo(fd_, 1, 0, here) || !seekTo(fd_, 2, 0, end) || !seekTo(fd_, 0, here, here)) return false;
  size = end;
  return true;
}

// Commit (68h) puts the data and the directory entry on the disk.
bool File::sync() {
  const int error = dos::handleCall(0x6800, fd_);
  if (error != 0) error_ = error;
  return error == 0;
}

bool File::isSameFileAs(const char* path) const {
  const Slot* slot = slotOf(fd_);
  char name[dos::kNameSize];
  return slot && dos::canonicalName(path, name) && strcmp(name, slot->name) == 0;
}

bool File::copyTo(const char* path) const {
  char name[dos::kNameSize];
  uint8_t attributes = 0;
  bool replaces = false;
  if (!dos::canonicalName(path, name) || !dos::mayReplace(name, attributes, replaces)) return false;
  char temporary[dos::kNameSize];
  const int out = dos::createBeside(name, temporary);
  if (out == 0) return false;
  uint32_t position = 0, at = 0;
  bool ok = seekTo(fd_, 1, 0, position) && seekTo(fd_, 0, 0, at);
  while (ok) {
    int error = 0;
    const long n = transfer(0x3F00, fd_, sizeof piece, error);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = dos::writeHandle(out, piece, static_cast<size_t>(n)) == 0;
  }
  ok = seekTo(fd_, 0, position, at) && ok;
  ok = dos::closeBeside(out) == 0 && ok;
  if (!ok) {
    dos::dropBeside(temporary);
    return false;
  }
  return dos::giveName(temporary, name, replaces, attributes) == 0;
}

// The copy's temporary file is made by DOS's create-unique call (5Ah) under
// a name of DOS's choosing, and Ctrl+Break removes it; nothing of a form of
// the program's own can be left to find.
void removeAbandonedCopies(const char*) {}

// DOS keeps short names in upper case.
std::string nameOnDisk(const char* name) {
  std::string stored = name;
  for (char& c : stored)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return stored;
}

}  // namespace host_file
