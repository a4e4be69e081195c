// Opening and examining host paths of any length.
#include "platform/posix/host_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace host_directory {
namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The directory that holds the last component of path, opened one
// component at a time, and that last component.
int openParent(const std::string& path, std::string& last) {
  const size_t cut = path.rfind('/');
  if (cut == std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  last = path.substr(cut + 1);
  return openDirectory(cut == 0 ? "/" : path.substr(0, cut));
}

}  // namespace

int openDirectory(const std::string& path) {
  const int fd = open(path.c_str(), kDirectoryFlags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  // Too long as a whole: from the root, a component at a time.
  int at = open(path[0] == '/' ? "/" : ".", kDirectoryFlags);
  for (size_t begin = 0; at >= 0 && begin < path.size();) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) {
      const int next = openat(at, path.substr(begin, end - begin).c_str(), kDirectoryFlags);
      const int saved = errno;
      close(at);
      errno = saved;
      at = next;
    }
    begin = end + 1;
  }
  return at;
}

bool statPath(const std::string& path, struct stat& st, bool follow) {
  if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0) return true;
  if (errno != ENAMETOOLONG) return false;
  std::string last;
  const int parent = openParent(path, last);
  if (parent < 0) return false;
  const bool found = fstatat(parent, last.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
  const int saved = errno;
  close(parent);
  errno = saved;
  return found;
}

int openFile(const std::string& path, int flags, mode_t mode) {
  const int fd = open(path.c_str(), flags, mode);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  std::string last;
  const int parent = openParent(path, last);
  if (parent < 0) return -1;
  const int opened = openat(parent, last.c_str(), flags, mode);
  const int saved = errno;
  close(parent);
  errno = saved;
  return opened;
}

uint64_t leadOf(const char* name, size_t length) {
  // Names hold no NUL, so the padding of a short one sorts it first, as
  // byte order does.
  uint64_t lead = 0;
  for (size_t i = 0; i < 8; ++i) lead = (lead << 8) | (i < length ? static_cast<unsigned char>(name[i]) : 0);
  return lead;
}

void sortNames(SortedNames& out) {
  const char* store = out.store.data();
  std::sort(
      out.names.begin(), out.names.end(), [store](const SortedNames::Name& a, const SortedNames::Name& b) {
        if (a.lead != b.lead) return a.lead < b.lead;
        return std::string_view(store + a.offset, a.length) < std::string_view(store + b.offset, b.length);
      });
}

void readSortedNames(int fd, SortedNames& out) {
  out.store.clear();
  out.names.clear();
  forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
    out.names.push_back(
        {leadOf(name, length), static_cast<uint32_t>(out.store.size()), static_cast<uint32_t>(length), type});
    out.store.insert(out.store.end(), name, name + length + 1);
  });
  sortNames(out);
}

}  // namespace host_directory
