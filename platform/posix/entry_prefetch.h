// Examining entries on other threads ahead of the searches that list them:
// the entries of a large directory a few threads at once, and the
// directories that a walk of a tree is about to enter, read and examined in
// the background. Host level only, like the subtree totals: no drive, no
// DOS name and no state of the file view is touched.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/tree_bytes.h"

namespace entry_prefetch {

// Below this many entries a directory is quicker examined on the caller's
// thread alone than by a few threads ahead of its search.
constexpr size_t kLeastEntries = 2048;

// The i-th entry to examine: its NUL-ended name, and its d_type in type.
using EntryAt = const char* (*)(const void* entries, size_t i, unsigned char& type);

// For every i below count, out[i] is the status of entry i of the open
// directory fd as tree_bytes::entryStatus gives it; present false where it
// gives none. Every thread only reads entries; each takes a block of a few
// hundred at a time, so a short list is examined by one thread alone.
void statAll(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out);
// The same on the caller's thread alone, one entry after the other.
void statHere(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out);

// The same examination on helper threads alone, while the caller goes on
// with other work: finish() waits for it, the caller examining what no
// helper has taken yet; cancel() leaves what is not yet taken undone. The
// descriptor and the entries must stay as they are until one of the two
// returns; the destructor cancels.
class StatBatch {
 public:
  StatBatch(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out);
  ~StatBatch();
  StatBatch(const StatBatch&) = delete;
  StatBatch& operator=(const StatBatch&) = delete;
  // Whether any helper took it on: without one, nothing goes on meanwhile.
  bool helped() const;
  void finish();
  void cancel();

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// Queues host directories to be read and their entries examined in the
// background, the first of paths first; nothing is queued where the
// process may run on one processor only, or beyond a fixed budget of
// memory for what is read ahead and not yet taken.
void readAhead(const std::vector<std::string>& paths);
// What was read ahead of hostPath, handed over once (waiting while it is
// being read); false where it was not, and it is then no longer queued.
bool takeReadAhead(const std::string& hostPath, tree_bytes::LearnedDirectory& out);
// How many directories were read ahead since the process started.
unsigned directoriesReadAhead();

}  // namespace entry_prefetch
