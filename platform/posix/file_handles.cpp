// DOS file handles over host descriptors: the batch file's create, write and
// close, and the test whether a DOS path names an open file. Handles are
// small positive numbers, reused once closed. A reload of the view leaves
// them alone: an open file is not knowledge of the disk that could go
// stale, and its writer still holds the handle.
//
// A file is written under a temporary name beside its own and renamed over
// it only when it is closed complete, so that a full disk, a failed run or
// Ctrl+C never leaves a file cut in the middle of a line, and an earlier file
// of that name stays as it was until then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_services.h"
#include "platform/posix/attributes.h"
#include "platform/posix/drives.h"
#include "platform/posix/host_directory.h"
#include "platform/posix/paths.h"
#include "platform/posix/resources.h"
#include "platform/posix/snapshots.h"
#include "platform/process.h"

namespace dos {
namespace {

struct OpenFile {
  int fd = -1;         // the temporary file; -1 when the handle is free
  int directory = -1;  // the directory that holds both names
  std::string temporaryName;
  std::string name;  // the host name it is renamed to
};

std::vector<OpenFile>& files() {
  static std::vector<OpenFile>* open = new std::vector<OpenFile>;  // handle - 1; never destroyed
  return *open;
}

int lastError = 0;

OpenFile* fileOf(int handle) {
  std::vector<OpenFile>& open = files();
  if (handle < 1 || static_cast<size_t>(handle) > open.size() || open[handle - 1].fd < 0) return nullptr;
  return &open[handle - 1];
}

// Called from the signal path (async-signal-safe: unlinkat and reads only):
// a run ended by Ctrl+C or a termination signal leaves no temporary file.
void removeTemporaryFiles() {
  for (const OpenFile& file : files())
    if (file.fd >= 0) unlinkat(file.directory, file.temporaryName.c_str(), 0);
}

// A hidden name beside the file's own, made anew where one is taken.
int createTemporary(int directory, const std::string& name, std::string& temporaryName) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%d.%u", static_cast<int>(getpid()), counter++);
    temporaryName = "." + name + suffix;
    const int fd =
        openat(directory, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Closes the descriptors of a file and frees its handle.
void release(OpenFile& file) {
  close(file.fd);
  close(file.directory);
  file = OpenFile();
}

void discard(OpenFile& file) {
  unlinkat(file.directory, file.temporaryName.c_str(), 0);
  release(file);
}

// An open that finds no descriptor left is tried once more after the view
// has given up the ones it keeps for its snapshots.
template <class Open>
int openWithRetry(Open open) {
  const int fd = open();
  if (fd >= 0 || !view::outOfDescriptors(errno)) return fd;
  view::releaseAllFds();
  return open();
}

}  // namespace

int createFile(const char* path) {
  view::DosPath p;
  if (!view::parseDosPath(path, false, p) || p.trailingSeparator || p.components.empty()) return -1;
  const std::string& last = p.components.back();
  if (last.find_first_of("*?") != std::string::npos) return -1;
  std::string dir;
  if (!view::resolveDir(p.drive, p.components, p.components.size() - 1, dir)) return -1;
  std::string name;
  if (!view::matchComponent(p.drive, dir, last, name)) name = cp437::toUtf8(last);
  OpenFile file;
  file.directory = openWithRetry([&] { return host_directory::openDirectory(dir); });
  if (file.directory < 0) return -1;
  // Only an absent name or a regular file of its own is replaced: never
  // through a symbolic link (one planted in the directory would have the
  // run overwrite the file it points to), never a directory, a named pipe
  // or a device. Read-only files refuse to be overwritten, as under DOS,
  // even for root.
  struct stat st;
  const bool exists = fstatat(file.directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if ((exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) || (!exists && errno != ENOENT)) {
    close(file.directory);
    return -1;
  }
  // On a drive that keeps DOS attributes in user.DOSATTRIB, the read-only
  // bit stored there protects the file as DOS would.
  if (exists && view::driveOf(p.drive)->dosAttrib &&
      (view::withStoredAttributes(host_directory::join(dir, name),
                                  view::attributesOf(st.st_mode, cp437::fromHost(name))) &
       kAttrReadOnly) != 0) {
    close(file.directory);
    return -1;
  }
  file.fd = openWithRetry([&] { return createTemporary(file.directory, name, file.temporaryName); });
  if (file.fd < 0) {
    close(file.directory);
    return -1;
  }
  // The file that replaces an earlier one keeps that one's permissions.
  if (exists) fchmod(file.fd, st.st_mode & 07777);
  file.name = name;
  process::removeOnAbruptEnd(removeTemporaryFiles);
  std::vector<OpenFile>& open = files();
  for (size_t i = 0; i < open.size(); ++i)
    if (open[i].fd < 0) {
      open[i] = file;
      return static_cast<int>(i + 1);
    }
  open.push_back(file);
  return static_cast<int>(open.size());
}

bool isOpenFile(int handle, const char* path) {
  const OpenFile* file = fileOf(handle);
  if (!file) return false;
  view::DosPath p;
  if (!view::parseDosPath(path, false, p) || p.trailingSeparator || p.components.empty()) return false;
  std::string dir, name;
  if (!view::resolveDir(p.drive, p.components, p.components.size() - 1, dir) ||
      !view::matchComponent(p.drive, dir, p.components.back(), name))
    return false;
  // The file being written, or the name it is to replace in its directory.
  struct stat open, named, directory, namedDirectory;
  if (fstat(file->fd, &open) == 0 && host_directory::statPath(host_directory::join(dir, name), named, true) &&
      open.st_dev == named.st_dev && open.st_ino == named.st_ino)
    return true;
  return name == file->name && fstat(file->directory, &directory) == 0 &&
         host_directory::statPath(dir, namedDirectory, true) && directory.st_dev == namedDirectory.st_dev &&
         directory.st_ino == namedDirectory.st_ino;
}

bool writeFile(int handle, const char* data, size_t size) {
  const OpenFile* file = fileOf(handle);
  if (!file) return false;
  while (size > 0) {
    const ssize_t n = write(file->fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lastError = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool closeFile(int handle) {
  OpenFile* file = fileOf(handle);
  if (!file) return false;
  // On the disk before it takes the name: a crash right after the rename
  // must not leave the name to an empty file.
  if (fsync(file->fd) != 0 ||
      renameat(file->directory, file->temporaryName.c_str(), file->directory, file->name.c_str()) != 0) {
    lastError = errno;
    discard(*file);
    return false;
  }
  fsync(file->directory);
  release(*file);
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
