// The customizer's host files of host_file.h on Linux, over POSIX
// descriptors. The session's lock and the lock of a copy being written are
// open-file-description locks (F_OFD_SETLK): they belong to the one open
// file, are never shared with another descriptor of the process, and go
// with the process, however it ends.
#include "platform/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/process.h"

namespace host_file {
namespace {

// mkstemp's six characters after the name and a dot.
constexpr size_t kUniqueLength = 6;

bool lockWhole(int fd, short type) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The temporary copy being written, removed by a termination signal before
// the process ends. Signal handlers read it: it changes only between copies.
char copyInProgress[PATH_MAX];

void removeCopyInProgress() {
  if (copyInProgress[0]) unlink(copyInProgress);
}

// Holds back the termination signals until released or destroyed.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { release(); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  void release() const {
    if (released_) return;
    released_ = true;
    sigprocmask(SIG_SETMASK, &before_, nullptr);
  }

 private:
  sigset_t before_;
  mutable bool released_ = false;
};

bool isUniqueTail(const char* tail) {
  size_t length = 0;
  for (; tail[length]; ++length) {
    const unsigned char c = static_cast<unsigned char>(tail[length]);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return length == kUniqueLength;
}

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
  error_ = 0;
}

File::Lock File::lockForSession() {
  if (lockWhole(fd_, F_WRLCK)) return Lock::held;
  return errno == EAGAIN || errno == EACCES ? Lock::heldElsewhere : Lock::unavailable;
}

long File::read(void* buffer, size_t count) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, at + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return -1;
    }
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
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return done > 0 ? static_cast<long>(done) : -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool File::seek(uint64_t position) {
  if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position)) return true;
  error_ = errno;
  return false;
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

bool File::sync() {
  if (fsync(fd_) == 0) return true;
  error_ = errno;
  return false;
}

bool File::isSameFileAs(const char* path) const {
  struct stat mine, other;
  if (fstat(fd_, &mine) != 0 || stat(path, &other) != 0) return false;
  return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool File::copyTo(const char* name) const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return false;
  std::string temporary = std::string(name) + "." + std::string(kUniqueLength, 'X');
  if (temporary.size() >= sizeof copyInProgress) return false;
  // The name the signal handler removes is the one mkstemp made, set while
  // the termination signals wait, so that no signal finds a name half made
  // or a file not yet named.
  process::removeOnAbruptEnd(removeCopyInProgress);
  const SignalsHeld held;
  const int out = mkstemp(temporary.data());
  if (out < 0) return false;
  std::memcpy(copyInProgress, temporary.c_str(), temporary.size() + 1);
  // Locked while it is written: removeAbandonedCopies leaves it alone. On a
  // file system without locks the probe cannot lock it either.
  lockWhole(out, F_WRLCK);
  held.release();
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
  const SignalsHeld finishing;
  ok = ok && std::rename(temporary.c_str(), name) == 0;
  if (!ok) unlink(temporary.c_str());
  copyInProgress[0] = 0;
  return ok;
}

// A copy's temporary file is `name`, a dot and six letters or digits, a
// regular file, locked for as long as its copy runs. One that nobody holds
// is what a killed copy left (SIGKILL, a power cut): it is removed. A file
// of any other form, a link, and one that a live copy holds are kept.
void removeAbandonedCopies(const char* name) {
  const char* slash = std::strrchr(name, '/');
  const std::string folder = slash ? std::string(name, static_cast<size_t>(slash + 1 - name)) : "./";
  const std::string prefix = std::string(slash ? slash + 1 : name) + ".";
  DIR* directory = opendir(folder.c_str());
  if (!directory) return;
  while (const dirent* entry = readdir(directory)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0 ||
        !isUniqueTail(entry->d_name + prefix.size()))
      continue;
    const std::string path = folder + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info;
    // The lock probe is a read lock, which a copy's write lock refuses.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lockWhole(fd, F_RDLCK)) unlink(path.c_str());
    ::close(fd);
  }
  closedir(directory);
}

std::string nameOnDisk(const char* name) { return name; }

}  // namespace host_file
