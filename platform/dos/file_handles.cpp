// DOS file handles over host descriptors: the batch file's create, write and
// close, and the test whether a DOS path names an open file. Handles are
// small positive numbers, reused once closed. A reload of the view leaves
// them alone: an open file is not knowledge of the disk that could go
// stale, and its writer still holds the handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos/paths.h"
#include "platform/dos_services.h"
#include "platform/host_directory.h"

namespace dos {
namespace {

std::vector<int>& files() {
  static std::vector<int>* open = new std::vector<int>;  // handle - 1 -> fd, -1 when closed; never destroyed
  return *open;
}

// The descriptor of an open handle, -1 for any other number.
int descriptorOf(int handle) {
  const std::vector<int>& open = files();
  if (handle < 1 || static_cast<size_t>(handle) > open.size()) return -1;
  return open[handle - 1];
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
  const std::string host = host_directory::join(dir, name);
  // Only an absent name or a regular file of its own is written: never
  // through a symbolic link (one planted in the directory would have the
  // run overwrite the file it points to), never a directory, a named pipe
  // or a device. Read-only files refuse to be overwritten, as under DOS,
  // even for root.
  struct stat st;
  if (host_directory::statPath(host, st, false)) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return -1;
  } else if (errno != ENOENT) {
    return -1;
  }
  // No link is followed even if one is put there meanwhile; not blocking,
  // so that a named pipe put there cannot hold the run either.
  const int fd = host_directory::openFile(
      host, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0) return -1;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::vector<int>& open = files();
  for (size_t i = 0; i < open.size(); ++i)
    if (open[i] < 0) {
      open[i] = fd;
      return static_cast<int>(i + 1);
    }
  open.push_back(fd);
  return static_cast<int>(open.size());
}

bool isOpenFile(int handle, const char* path) {
  const int fd = descriptorOf(handle);
  if (fd < 0) return false;
  view::DosPath p;
  if (!view::parseDosPath(path, false, p) || p.trailingSeparator || p.components.empty()) return false;
  std::string dir, name;
  if (!view::resolveDir(p.drive, p.components, p.components.size() - 1, dir) ||
      !view::matchComponent(p.drive, dir, p.components.back(), name))
    return false;
  struct stat open, named;
  return fstat(fd, &open) == 0 && host_directory::statPath(host_directory::join(dir, name), named, true) &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool writeFile(int handle, const char* data, size_t size) {
  const int fd = descriptorOf(handle);
  if (fd < 0) return false;
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void closeFile(int handle) {
  const int fd = descriptorOf(handle);
  if (fd < 0) return;
  close(fd);
  files()[handle - 1] = -1;
}

}  // namespace dos
