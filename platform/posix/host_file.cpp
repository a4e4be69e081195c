// The customizer's host files of host_file.h on Linux, over POSIX
// descriptors.
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace host_file {
namespace {

bool writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool File::openForUpdate(const char* path) {
  close();
  // Non-blocking, so that a pipe or a device never holds the open.
  const int fd = ::open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) {
    ::close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

bool File::openForReading(const char* path) {
  close();
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

long File::read(void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, at + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

long File::write(const void* buffer, size_t count) {
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, at + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool File::seek(uint64_t position) {
  return lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

bool File::position(uint64_t& position) const {
  const off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return false;
  position = static_cast<uint64_t>(at);
  return true;
}

bool File::size(uint64_t& size) const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool File::sync() { return fsync(fd_) == 0; }

bool File::isSameFileAs(const char* path) const {
  struct stat mine, other;
  if (fstat(fd_, &mine) != 0 || stat(path, &other) != 0) return false;
  return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool File::copyTo(const char* name) const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return false;
  std::string temporary = std::string(name) + ".XXXXXX";
  const int out = mkstemp(temporary.data());
  if (out < 0) return false;
  bool ok = fchmod(out, info.st_mode & 0777) == 0;
  char buffer[65536];
  for (off_t offset = 0; ok;) {
    const ssize_t n = pread(fd_, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = writeAll(out, buffer, static_cast<size_t>(n));
    offset += n;
  }
  ok = ok && fsync(out) == 0;
  ok = ::close(out) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), name) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace host_file
