// Reading a host directory's names straight from the kernel's records, for
// the file view's snapshots and for the subtree totals alike.
#pragma once

#include <dirent.h>

#include <cerrno>
#include <cstring>

namespace host_directory {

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

}  // namespace host_directory
