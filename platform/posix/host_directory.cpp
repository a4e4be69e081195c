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

SortedNames::Name SortedNames::named(const char* store, uint32_t offset, size_t length, unsigned char type) {
  // Names hold no NUL, so the padding of a short one sorts it first, as
  // byte order does. Sixteen bytes tell apart most names that share a
  // beginning ("IMG_2023...", "Quarterly report ..."), so that the sort
  // seldom reaches into the store, where each look is a miss of the cache.
  Name name{{0, 0}, offset, static_cast<uint16_t>(length), type};
  const char* text = store + offset;
  for (size_t i = 0; i < 16; ++i)
    name.lead[i / 8] = (name.lead[i / 8] << 8) | (i < length ? static_cast<unsigned char>(text[i]) : 0);
  return name;
}

void sortNames(SortedNames& out) {
  const char* store = out.store.data();
  std::sort(
      out.names.begin(), out.names.end(), [store](const SortedNames::Name& a, const SortedNames::Name& b) {
        if (a.lead[0] != b.lead[0]) return a.lead[0] < b.lead[0];
        if (a.lead[1] != b.lead[1]) return a.lead[1] < b.lead[1];
        return std::string_view(store + a.offset, a.length) < std::string_view(store + b.offset, b.length);
      });
}

void readSortedNames(int fd, SortedNames& out) {
  out.store.clear();
  out.names.clear();
  forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
    const auto offset = static_cast<uint32_t>(out.store.size());
    out.store.insert(out.store.end(), name, name + length + 1);
    out.names.push_back(SortedNames::named(out.store.data(), offset, length, type));
  });
  sortNames(out);
}

}  // namespace host_directory
