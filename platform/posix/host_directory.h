// Reading a host directory's names straight from the kernel's records, for
// the file view's snapshots and for the subtree totals alike.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace host_directory {

// The host path of name inside the directory dir.
inline std::string join(const std::string& dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  if (dir != "/") path += '/';
  path += name;
  return path;
}

// Host paths inside a deep tree can outgrow the host's own limit on a path
// (PATH_MAX); these open and stat such a path one component at a time, so
// that no directory is out of reach for its depth. Both follow links as
// open and stat do; statPath with follow false looks at the last component
// itself, as lstat does. -1 or false on failure, with errno set.
int openDirectory(const std::string& path);
bool statPath(const std::string& path, struct stat& st, bool follow);
// A file below a directory of any depth, opened with flags and mode.
int openFile(const std::string& path, int flags, mode_t mode);

// Calls visit(name, length, d_type) for every entry of the open directory
// fd but "." and "..", in the order the kernel gives them.
template <class Visit>
void forEachName(int fd, Visit visit) {
  alignas(8) char buffer[32 * 1024];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      visit(name, std::strlen(name), d->d_type);
    }
  }
}

// The names of a directory, sorted by byte order, in one store: no
// allocation per name.
struct SortedNames {
  // 24 bytes: a million names are sorted at once.
  struct Name {
    uint64_t lead[2];  // sixteen bytes, big-endian, for quick comparisons (the sort moves them on)
    uint32_t offset;
    uint16_t length;     // a host name has at most 255 bytes
    unsigned char type;  // d_type
  };
  // The name of length bytes at offset of store, with its leads.
  static Name named(const char* store, uint32_t offset, size_t length, unsigned char type);
  std::vector<char> store;  // every name, each ended by a NUL
  std::vector<Name> names;

  std::string_view at(size_t i) const {
    return std::string_view(store.data() + names[i].offset, names[i].length);
  }
};

// Every name of the open directory fd but "." and "..", sorted.
void readSortedNames(int fd, SortedNames& out);
// The sort of names that come from elsewhere.
void sortNames(SortedNames& out);

}  // namespace host_directory
