// Files of the host named by a host path as typed (./d, /usr/local/bin/d):
// the executable that the customizer rewrites in place and the backup copy
// it makes of it. Binary, unbuffered; no command interpreter is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host_file {

class File {
 public:
  File() = default;
  ~File() { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // For reading and writing. Only a regular file that its owner may write is
  // taken: a directory, a device, a pipe, a file marked read-only and a
  // program that is running (ETXTBSY) are refused, as DOS refuses to open a
  // read-only or busy file for writing.
  bool openForUpdate(const char* path);
  bool openForReading(const char* path);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  // An advisory lock on the whole file, held until it is closed, so that a
  // second customizer on the same file is refused instead of overwriting
  // the first one's edit. `unavailable` where the file system keeps no
  // locks: the run goes on without one.
  enum class Lock { held, heldElsewhere, unavailable };
  Lock lockForSession();

  // Bytes read (fewer only at the end of the file), 0 at the end, -1 on an
  // error.
  long read(void* buffer, size_t count);
  // Bytes written, -1 on an error.
  long write(const void* buffer, size_t count);
  bool seek(uint64_t position);
  bool position(uint64_t& position) const;
  bool size(uint64_t& size) const;
  // Puts what was written on the disk itself.
  bool sync();
  // The host's error number of the last read, write, seek or sync that
  // failed, 0 while none did.
  int lastError() const { return error_; }

  // Whether `path` names this very file (the same file, through any links).
  bool isSameFileAs(const char* path) const;

  // Copies the whole file to `name`: written to a new file beside it, put on
  // the disk and renamed over `name`, so that `name` is either the old one or
  // a complete copy, and a link standing at `name` is replaced, never
  // followed. The file's own position does not change. A copy cut short by
  // a termination signal leaves no file beside `name`.
  bool copyTo(const char* name) const;

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Removes what a copyTo(name) that was killed outright left beside `name`
// (in the same folder): its temporary files, and no file that a live copy
// is still writing.
void removeAbandonedCopies(const char* name);

// The name as a file created under it stands on the disk, for messages.
std::string nameOnDisk(const char* name);

}  // namespace host_file
