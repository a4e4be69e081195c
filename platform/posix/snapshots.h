// Directory snapshots. A directory is read once into a snapshot; a few
// recent ones are kept and reused while the directory's identity and change
// times are unchanged, so the two searches of a scan and the path lookups
// of the walk share one read. A snapshot holds a descriptor of its
// directory from a small pool, so each entry costs one fstatat.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/short_names.h"
#include "platform/posix/entry_prefetch.h"
#include "platform/posix/tree_bytes.h"

namespace dos::view {

// One entry of a directory as it was read: 24 bytes besides its name, for
// a directory of a million entries is held whole while it is listed. Its
// names are those of its snapshot (Snapshot::host, Snapshot::name).
struct SnapEntry {
  static constexpr uint32_t kHostName = UINT32_MAX;
  uint32_t hostAt;      // where the host name starts in the snapshot's name store, followed by a NUL
  uint16_t hostLength;  // a host name has at most 255 bytes
  unsigned char type;   // d_type
  ShortAlias shortAlias;
  uint32_t longNameAt =
      kHostName;  // which of the snapshot's long names is its CP437 name, if not the host name

  std::string_view alias() const { return shortAlias.view(); }
};
static_assert(sizeof(SnapEntry) == 24, "an entry of a snapshot takes 24 bytes besides its names");

class Snapshot;

// The window of entries after the one a search is in, examined on helper
// threads while the search lists the entries before it. It examines them
// through a descriptor of its own, since the pool may close the
// snapshot's meanwhile.
struct NextWindow {
  const Snapshot* snapshot;
  size_t from;
  std::vector<tree_bytes::EntryStatus> statuses;
  int fd = -1;
  std::unique_ptr<entry_prefetch::StatBatch> batch;
  ~NextWindow();
};

// The descriptor pool: a snapshot keeps its directory open while it is
// among the most recently opened, so that its entries are examined
// relative to it.
void releaseFd(Snapshot* snapshot);
int acquireFd(Snapshot* snapshot);
// Closes every descriptor of the pool (when the process has none left).
void releaseAllFds();

// A directory's names as read once: host names sorted by byte order, their
// CP437 long names and aliases, and d_type.
class Snapshot {
 public:
  std::string hostPath;
  int drive = 0;
  bool isRoot = false;
  bool dosAttrib = false;   // its drive keeps attributes in user.DOSATTRIB
  struct stat self {};      // the directory itself, as it was when read
  std::vector<char> names;  // every host name, each ended by a NUL
  std::vector<SnapEntry> entries;
  // The few long names that differ from their host names; filled while the
  // snapshot is made and never after, so views of them stay valid.
  std::vector<std::string> longNames;
  // What a count of the subtree learned of each entry, in the order of
  // entries; empty when the directory was read here.
  std::vector<tree_bytes::EntryStatus> learned;
  int fd = -1;
  bool searchable = false;  // an entry of it was examined, so it can be searched
  // The statuses of the entries from aheadFrom on, examined together ahead
  // of a search that reads a large directory; a window of fixed size.
  std::vector<tree_bytes::EntryStatus> ahead;
  size_t aheadFrom = 0;
  bool subdirectoriesQueued = false;  // its subdirectories were queued to be read ahead
  // The window that follows ahead, being examined; it goes before the
  // entries it reads.
  std::unique_ptr<NextWindow> nextAhead;

  ~Snapshot() { releaseFd(this); }

  int dirFd() { return fd >= 0 ? fd : acquireFd(this); }

  const SnapEntry* byAlias(std::string_view upperName) {
    if (!aliasIndex_) {
      // Views of the aliases, which stay where they are from here on.
      aliasIndex_ = std::make_unique<ShortNameTable>(entries.size());
      for (uint32_t i = 0; i < entries.size(); ++i) aliasIndex_->insert(entries[i].alias(), i);
    }
    const uint32_t* at = aliasIndex_->find(upperName);
    return at ? &entries[*at] : nullptr;
  }

  // The entry's host name, NUL-ended where it stands.
  std::string_view host(const SnapEntry& e) const {
    return std::string_view(names.data() + e.hostAt, e.hostLength);
  }
  // The entry's name in CP437: its host name where that is printable ASCII.
  std::string_view name(const SnapEntry& e) const {
    return e.longNameAt == SnapEntry::kHostName ? host(e) : std::string_view(longNames[e.longNameAt]);
  }

  const SnapEntry* byHost(std::string_view wanted) const {
    const auto it = std::lower_bound(entries.begin(), entries.end(), wanted,
                                     [this](const SnapEntry& e, std::string_view h) { return host(e) < h; });
    return (it != entries.end() && host(*it) == wanted) ? &*it : nullptr;
  }

 private:
  std::unique_ptr<ShortNameTable> aliasIndex_;
};

using SnapshotPtr = std::shared_ptr<Snapshot>;

// The kept snapshot of a directory, without checking it against the disk;
// it becomes the most recently used, as a search of it would make it.
Snapshot* keptSnapshot(int drive, const std::string& hostPath);

// A kept snapshot of the directory, unchanged since it was read, or a fresh
// read; null when the directory cannot be read.
SnapshotPtr snapshotOf(int drive, const std::string& hostPath);

// Where a read of a directory looks first: a source that hands over what a
// count learned of it (true), once. The store takes that instead of reading
// the directory while the directory's status is the one learned.
using LearnedSource = bool (*)(const std::string& hostPath, tree_bytes::LearnedDirectory& out);
void setLearnedSource(LearnedSource source);
// The status of the directory that ".." of the snapshot's directory names,
// as a kept snapshot of it was read; null when none is kept or the
// directory was reached through a link.
const struct stat* parentStatus(const Snapshot& snapshot);

// The status of entry index of a large directory of which nothing was
// learned: taken from the window of entries examined ahead, which moves on
// to start at index, examined on a few threads, when index lies outside it.
// For a small directory, the status examineTogether took; null where it
// took none, and the entry is examined as the search reaches it.
const tree_bytes::EntryStatus* examinedAhead(Snapshot& snapshot, size_t index);
// A search of a small directory of which nothing was learned comes to its
// first entry: what a search before it examined together is dropped, so
// that each search sees the entries as they are when it starts, and true
// says that they may be examined together now.
bool startTogether(Snapshot& snapshot);
// Examines every entry of such a directory, one call after the other, for
// a search that takes every name; the search then lists them from what was
// found. Between two calls the host's work pushes the lister's own data out
// of the processor's caches: a search that made each call as it reached
// the entry paid for that at every entry.
void examineTogether(Snapshot& snapshot);
// How the view examines ahead of its searches. A run uses the defaults; a
// test that needs another configuration gives one to dos::view::reload.
struct ViewTuning {
  // From how many entries on a directory is examined ahead of its search,
  // and how many entries at a time (SIZE_MAX: never).
  size_t leastEntriesAhead = entry_prefetch::kLeastEntries;
  size_t entriesAhead = 32 * 1024;
  // Whether a small directory's entries are examined together as a search
  // of all its names begins (examineTogether), or one at a time.
  bool examineTogether = true;
  // Whether the directories a walk is about to enter are read ahead.
  bool readAhead = true;
  // They are read ahead only once the walk has been seen waiting for the
  // file system: once a few reads of a directory's names took longer than
  // this many nanoseconds and this many more a name (negative: from the
  // first directory on).
  int64_t waitedReadNs = 200 * 1000;
  int64_t waitedReadNsPerName = 500;
  // A directory read ahead whose change time lies within this many
  // nanoseconds before the moment of that read (or after it) may have
  // changed during it unseen ("racily clean"): it is read again when the
  // walk comes to it. 0: by the granularity of its time stamps; negative:
  // never (for tests of what is taken over).
  int64_t racyWindowNs = 0;
  // How much of what the subtree counts learn is kept for the listings:
  // a tree of a million entries with long names (some 75 bytes an entry)
  // fits; of a larger one, what is past it is read again when listed.
  size_t learnedBudget = 96u << 20;
};

// The tuning in force (set by dos::view::reload).
const ViewTuning& tuning();
void setTuning(const ViewTuning& tuning);

// The host name of the subdirectory of parentHost whose alias is
// upperAlias, for a parent on the path of the directory read last: a walk
// that comes back up to a folder it listed long ago resolves its next
// subfolder without reading the folder again. What it holds is bounded by
// the folders on that path; a folder off it is forgotten when it is left.
bool subdirectoryByAlias(int drive, const std::string& parentHost, const std::string& upperAlias,
                         std::string& host, bool* knownDirectory);

// A search came to the end of the snapshot: one of a large directory is no
// longer kept, so that its memory goes back once no search holds it, before
// the listing of its entries grows to its largest. A small one stays for the
// next search and the walk's lookups.
void searchEnded(const Snapshot& snapshot);

// Drops every kept snapshot (those still held by a search live on).
void resetSnapshots();

// How often a directory was read from the host since the process started.
unsigned directoryReads();

}  // namespace dos::view
