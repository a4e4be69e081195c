// Subtree totals over host directories: the bytes of every file below a
// directory, counted as the file view presents its entries, computed by a
// few threads at once; and, within a budget, what the count learned of each
// directory it read, so that a listing of it need not read it again. Host
// level only: no drive, no DOS name, no state of the file view is touched,
// so the threads share nothing but their queue.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tree_bytes {

// The status of an entry as the file view's searches examine it: through a
// link, and a link that leads nowhere as an empty regular file. Only the
// fields that the searches read are kept.
struct EntryStatus {
  uint64_t size;
  int64_t modified;  // seconds of the modification time
  uint32_t mode;
  bool present;  // false: the entry vanished or cannot be examined
  bool link;
};

// false when the entry is not there; otherwise st and link as above. type is
// the entry's d_type as read (DT_UNKNOWN asks the host).
bool entryStatus(int dirFd, const char* name, unsigned char type, struct stat& st, bool& link);

struct LearnedEntry {
  EntryStatus status;
  uint32_t nameOffset;  // in names, followed by a NUL
  uint16_t nameLength;  // a host name has at most 255 bytes
  unsigned char type;   // d_type as read
};

// One directory as a count read it: its own status, then its names in the
// order the host gave them, each with its status.
struct LearnedDirectory {
  std::string hostPath;
  struct stat self {};
  timespec readAt{};  // the coarse real-time clock when the read began
  std::vector<char> names;
  std::vector<LearnedEntry> entries;

  // The memory it holds, against the budget.
  size_t bytes() const;
};

// The moment for LearnedDirectory::readAt: the clock the kernel stamps
// file times from.
timespec readMoment();

// Every entry of the open directory fd but "." and "..", examined as a
// search examines it, appended to out.names and out.entries in the order
// the host gives them.
void learnEntries(int fd, LearnedDirectory& out);

struct Total {
  std::string hostPath;  // a root, or a directory below one (keepInner)
  uint64_t bytes;
  // False when a directory at or below it was left unread for lack of
  // resources: bytes then falls short of the true total.
  bool complete;
};

// The totals of the given host directories (each a root of its own), in
// any order, and with keepInner those of every directory below them too.
// Counted as the file view's searches count them: every entry but "." and
// ".."; a file (a link to a file included) adds its size, any other kind of
// entry nothing; directories are entered, never through a link; a
// directory that cannot be read, or an entry that vanished, adds nothing;
// one left unread for lack of resources leaves its total incomplete.
std::vector<Total> subtreeTotals(const std::vector<std::string>& roots, bool keepInner);
// The same, and every directory read is also added to learned until the
// directories added hold learnBudget bytes; those beyond are not kept.
std::vector<Total> subtreeTotals(const std::vector<std::string>& roots, bool keepInner, size_t learnBudget,
                                 std::vector<LearnedDirectory>& learned);

// The same, counted by the caller's thread alone and learning nothing: the
// fewest descriptors (one) and the least memory, for a count that found too
// few of either on several threads.
std::vector<Total> subtreeTotalsAlone(const std::vector<std::string>& roots, bool keepInner);

// Whether a directory was left unread since the last call because no
// descriptor was left (while no other thread held one to give back) or no
// memory; hostError then holds the host's error number.
bool takeResourceFailure(int& hostError);

// How many directories the totals have read so far in this process.
unsigned long directoryReads();

}  // namespace tree_bytes
