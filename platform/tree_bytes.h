// Subtree totals over host directories: the bytes of every file below a
// directory, counted as the file view presents its entries, computed by a
// few threads at once. Host level only: no drive, no DOS name, no state of
// the file view is touched, so the threads share nothing but their queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tree_bytes {

struct Total {
  std::string hostPath;  // a root, or a directory below one (keepInner)
  uint64_t bytes;
};

// The totals of the given host directories (each a root of its own), in
// any order, and with keepInner those of every directory below them too.
// Counted as the file view's searches count them: every entry but "." and
// ".."; a file (a link to a file included) adds its size, any other kind of
// entry nothing; directories are entered, never through a link; a
// directory that cannot be read, or an entry that vanished, adds nothing.
std::vector<Total> subtreeTotals(const std::vector<std::string>& roots, bool keepInner);

// Whether a directory was left unread since the last call because no
// descriptor was left (while no other thread held one to give back);
// hostError then holds the host's error number.
bool takeResourceFailure(int& hostError);

// How many directories the totals have read so far in this process.
unsigned long directoryReads();

}  // namespace tree_bytes
