// The snapshot store and the descriptor pool of the file view.
#include "platform/posix/snapshots.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/common/short_names.h"
#include "platform/cp437.h"
#include "platform/posix/drives.h"
#include "platform/posix/entry_prefetch.h"
#include "platform/posix/host_directory.h"
#include "platform/posix/resources.h"

namespace dos::view {
namespace {

constexpr size_t kRecentSnapshots = 8;
// From this many entries on a snapshot is dropped once searched to its end:
// one of them holds a few megabytes.
constexpr size_t kLargestKept = 65536;
// From this many names on, a directory's store is laid out in sorted order.
constexpr size_t kRelaidFrom = 4096;
constexpr size_t kOpenDirectoryFds = 16;
ViewTuning gTuning;

struct Store {
  std::deque<SnapshotPtr> recent;  // most recently used first
  std::vector<Snapshot*> withFd;   // oldest first
};

Store& pool() {
  static Store* store = new Store;  // lives for the run; never destroyed, so no exit-order issue
  return *store;
}

// The folders on the path of the directory read last, outermost first, each
// with the subdirectories whose alias is not their host name.
struct PathFolder {
  int drive;
  std::string hostPath;
  struct Subdirectory {
    std::string host;
    bool directory;  // read as one, not through a link
  };
  std::unordered_map<std::string, Subdirectory> byAlias;
};

std::vector<PathFolder>& walkPath() {
  static auto* path = new std::vector<PathFolder>;  // lives for the run
  return *path;
}

// Whether inner lies below outer (or is outer).
bool within(const std::string& outer, const std::string& inner) {
  if (inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
  return inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/';
}

// The snapshot's folder becomes the innermost of the path; the folders that
// do not hold it are left.
void onPath(const Snapshot& snapshot) {
  auto& path = walkPath();
  while (!path.empty() &&
         (path.back().drive != snapshot.drive || !within(path.back().hostPath, snapshot.hostPath) ||
          path.back().hostPath == snapshot.hostPath))
    path.pop_back();
  PathFolder folder{snapshot.drive, snapshot.hostPath, {}};
  for (const SnapEntry& e : snapshot.entries)
    if (e.type != DT_REG && e.alias() != snapshot.host(e))
      folder.byAlias.emplace(e.alias(),
                             PathFolder::Subdirectory{std::string(snapshot.host(e)), e.type == DT_DIR});
  path.push_back(std::move(folder));
}

unsigned gDirectoryReads = 0;
LearnedSource gLearnedSource = nullptr;

// Whether the walk waits for the file system. Where its metadata is in
// memory (a local disk read before), reading a directory takes
// microseconds and the walk's own processor is the whole cost: threads
// reading ahead would only add theirs. Where every call is a round trip
// (NFS, SMB, sshfs) or a read from a cold disk, the walk waits on each
// directory, and reading ahead is what keeps it busy. A read counts as
// waited for when it takes longer than a read from memory could: a fixed
// allowance for the open and the calls, and a little for each name (the
// tuning's waitedReadNs and waitedReadNsPerName).
unsigned gReadsTimed = 0;
unsigned gReadsWaited = 0;
bool gWalkWaits = false;

int64_t monotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Counts one read of a directory's names by how long it took. From three
// waited for, and one read in eight, the walk waits: a busy machine that
// once keeps the walk off its processor does not make it so.
void noteRead(int64_t tookNs, size_t names) {
  ++gReadsTimed;
  if (tookNs > gTuning.waitedReadNs + gTuning.waitedReadNsPerName * static_cast<int64_t>(names))
    ++gReadsWaited;
  if (gReadsWaited >= 3 && gReadsWaited * 8 >= gReadsTimed) gWalkWaits = true;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The same directory, and nothing added, removed or renamed in it since.
bool unchanged(const struct stat& was, const struct stat& now) {
  return was.st_dev == now.st_dev && was.st_ino == now.st_ino && sameTime(was.st_mtim, now.st_mtim) &&
         sameTime(was.st_ctim, now.st_ctim);
}

// Whether a directory read at learned.readAt may have changed during that
// read without a change of its times: its last change falls within the
// granularity of its time stamps of that moment. A file system whose times
// carry no nanoseconds keeps whole seconds (two on FAT); one that does
// stamps them from the kernel's coarse clock, a tick of a few milliseconds.
bool racilyClean(const tree_bytes::LearnedDirectory& learned) {
  int64_t window = gTuning.racyWindowNs;
  if (window < 0) return false;
  const auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  const struct stat& self = learned.self;
  if (window == 0)
    window = self.st_mtim.tv_nsec == 0 && self.st_ctim.tv_nsec == 0 ? int64_t{2000000000} : int64_t{20000000};
  return std::max(ns(self.st_mtim), ns(self.st_ctim)) + window >= ns(learned.readAt);
}

}  // namespace

void releaseFd(Snapshot* snapshot) {
  if (snapshot->fd < 0) return;
  close(snapshot->fd);
  snapshot->fd = -1;
  auto& list = pool().withFd;
  list.erase(std::remove(list.begin(), list.end(), snapshot), list.end());
}

void releaseAllFds() {
  auto& list = pool().withFd;
  while (!list.empty()) releaseFd(list.front());
}

namespace {

// Opens a directory; where no descriptor is left, the pool's own are given
// up and the open is tried once more. A directory that still cannot be
// opened for that reason is recorded: it is unread, not empty.
int openDirectoryOrRecord(const std::string& hostPath) {
  int fd = host_directory::openDirectory(hostPath);
  if (fd >= 0 || !outOfDescriptors(errno)) return fd;
  releaseAllFds();
  fd = host_directory::openDirectory(hostPath);
  if (fd < 0 && outOfDescriptors(errno)) noteResourceFailure(errno);
  return fd;
}

}  // namespace

int acquireFd(Snapshot* snapshot) {
  const int fd = openDirectoryOrRecord(snapshot->hostPath);
  if (fd < 0) return -1;
  auto& list = pool().withFd;
  if (list.size() >= kOpenDirectoryFds) releaseFd(list.front());
  snapshot->fd = fd;
  list.push_back(snapshot);
  return fd;
}

namespace {

// The kept snapshot of the directory that holds hostPath, and where the
// name of hostPath starts in it.
Snapshot* keptParent(int drive, const std::string& hostPath, size_t& nameAt) {
  const size_t cut = hostPath.rfind('/');
  if (cut == std::string::npos || cut + 1 >= hostPath.size()) return nullptr;
  nameAt = cut + 1;
  const std::string_view parent =
      cut == 0 ? std::string_view("/") : std::string_view(hostPath).substr(0, cut);
  for (const SnapshotPtr& s : pool().recent)
    if (s->drive == drive && s->hostPath == parent) return s.get();
  return nullptr;
}

// A directory opened relative to its parent's descriptor where a kept
// snapshot of the parent holds one (the walk's case): the kernel then looks
// up one name instead of the whole path.
int openDirectoryOf(int drive, const std::string& hostPath) {
  size_t nameAt = 0;
  if (Snapshot* parent = keptParent(drive, hostPath, nameAt); parent && parent->fd >= 0) {
    const int fd = openat(parent->fd, hostPath.c_str() + nameAt, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  return openDirectoryOrRecord(hostPath);
}

// A directory entered from a parent that was searched is a walk going
// down a tree: the parent's other subdirectories, those after this one
// first, are read ahead of it, once per parent.
void queueSiblings(int drive, const std::string& hostPath) {
  if (!gTuning.readAhead || (gTuning.waitedReadNs >= 0 && !gWalkWaits)) return;
  size_t nameAt = 0;
  Snapshot* parent = keptParent(drive, hostPath, nameAt);
  if (!parent || !parent->searchable || parent->subdirectoriesQueued) return;
  parent->subdirectoriesQueued = true;
  const std::string_view self = std::string_view(hostPath).substr(nameAt);
  std::vector<std::string> after, before;
  bool past = false;
  for (const SnapEntry& e : parent->entries) {
    if (parent->host(e) == self) {
      past = true;
    } else if (e.type == DT_DIR) {
      (past ? after : before).push_back(host_directory::join(parent->hostPath, parent->host(e)));
    }
  }
  after.insert(after.end(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
  if (!after.empty()) entry_prefetch::readAhead(after);
}

// The status of a directory, asked relative to its parent's descriptor
// where a kept snapshot of the parent holds one, as openDirectoryOf opens it.
bool statDirectoryOf(int drive, const std::string& hostPath, struct stat& st) {
  size_t nameAt = 0;
  if (Snapshot* parent = keptParent(drive, hostPath, nameAt); parent && parent->fd >= 0)
    return fstatat(parent->fd, hostPath.c_str() + nameAt, &st, 0) == 0;
  return host_directory::statPath(hostPath, st, true);
}

// A large folder's passes allocate and free blocks of megabytes one after
// the other (its names and entries, the lister's objects and keys). malloc
// maps each block above 128 KB apart and unmaps it when it is freed, so that
// the next one is faulted in again page by page: half of the 67,000 page
// faults of a listing of a million names. Blocks of up to 32 MB, the most
// it allows, come from the heap instead, which keeps what is freed for the
// next block. Set before the first folder is read.
void keepFreedBlocks() {
  static const bool kept = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
  (void)kept;
}

SnapshotPtr readSnapshot(int drive, const std::string& hostPath) {
  keepFreedBlocks();
  auto snapshot = std::make_shared<Snapshot>();
  tree_bytes::LearnedDirectory learned;
  bool known = gLearnedSource && gLearnedSource(hostPath, learned);
  // A copy read ahead that is not taken is released now, not left to hold
  // the read-ahead's budget.
  tree_bytes::LearnedDirectory readAhead;
  const bool wasReadAhead = entry_prefetch::takeReadAhead(hostPath, readAhead);
  if (!known && wasReadAhead) {
    learned = std::move(readAhead);
    known = true;
  }
  // What was learned is taken while the directory is as it was then: one
  // status asks, and the directory need not be opened at all.
  known = known && statDirectoryOf(drive, hostPath, snapshot->self) && S_ISDIR(snapshot->self.st_mode) &&
          unchanged(learned.self, snapshot->self) && !racilyClean(learned);
  int fd = -1;
  const int64_t readStart = known ? 0 : monotonicNs();
  if (!known) {
    fd = openDirectoryOf(drive, hostPath);
    if (fd < 0) return nullptr;
    // Asked as the entries are (fstatat), so that its times read as theirs.
    if (fstatat(fd, "", &snapshot->self, AT_EMPTY_PATH) != 0) {
      close(fd);
      return nullptr;
    }
  }
  // The names straight from the kernel's records into one store: no DIR
  // stream, so no second descriptor, and no allocation per name.
  host_directory::SortedNames found;
  if (known) {
    found.store.swap(learned.names);
    found.names.reserve(learned.entries.size());
    for (const tree_bytes::LearnedEntry& e : learned.entries)
      found.names.push_back(
          host_directory::SortedNames::named(found.store.data(), e.nameOffset, e.nameLength, e.type));
    host_directory::sortNames(found);
  } else {
    host_directory::readSortedNames(fd, found);
    ++gDirectoryReads;
    noteRead(monotonicNs() - readStart, found.names.size());
  }
  snapshot->hostPath = hostPath;
  snapshot->drive = drive;
  const Drive* d = driveOf(drive);
  snapshot->isRoot = hostPath == d->root;
  snapshot->dosAttrib = d->dosAttrib;
  // A large directory's names are laid out again in their sorted order:
  // every pass after this one (aliases, long names, the examination ahead,
  // the searches) then reads the store front to back instead of jumping
  // about it, a miss of the cache at every name.
  const bool relaid = found.names.size() >= kRelaidFrom;
  if (relaid) {
    snapshot->names.resize(found.store.size());
  } else {
    snapshot->names = std::move(found.store);
  }
  auto& entries = snapshot->entries;
  entries.reserve(found.names.size());
  uint32_t relaidAt = 0;
  for (size_t i = 0; i < found.names.size(); ++i) {
    const auto& f = found.names[i];
    // The names are read in sorted order from where the kernel's order put
    // them: each is asked for a few names ahead, so that the misses of the
    // cache overlap.
    if (relaid && i + 16 < found.names.size())
      __builtin_prefetch(found.store.data() + found.names[i + 16].offset);
    entries.emplace_back();
    SnapEntry& e = entries.back();
    e.hostAt = f.offset;
    if (relaid) {
      std::memcpy(snapshot->names.data() + relaidAt, found.store.data() + f.offset, f.length + 1u);
      e.hostAt = relaidAt;
      relaidAt += f.length + 1u;
    }
    e.hostLength = f.length;
    e.type = f.type;
  }
  std::vector<char>().swap(found.store);
  if (known) {
    // The learned entries lie in the order their names were stored.
    snapshot->learned.reserve(found.names.size());
    for (const auto& f : found.names) {
      const auto at = std::lower_bound(
          learned.entries.begin(), learned.entries.end(), f.offset,
          [](const tree_bytes::LearnedEntry& e, uint32_t offset) { return e.nameOffset < offset; });
      snapshot->learned.push_back(at->status);
    }
  }
  // The sorted names are in the entries now: their 32 bytes a name go
  // before the aliases are made, the most a large folder ever holds at once.
  std::vector<host_directory::SortedNames::Name>().swap(found.names);
  {
    // The aliases are made where the entries keep them.
    std::vector<AliasSlot> slots(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      slots[i] = {snapshot->host(entries[i]), &entries[i].shortAlias};
    assignAliases(slots.data(), slots.size());
  }
  // Most names are printable ASCII, which CP437 spells the same way.
  for (SnapEntry& e : entries) {
    const std::string_view host = snapshot->host(e);
    if (ascii::isPrintable(host)) continue;
    e.longNameAt = static_cast<uint32_t>(snapshot->longNames.size());
    snapshot->longNames.emplace_back(cp437::fromHost(host));
  }
  if (fd >= 0) {
    auto& list = pool().withFd;
    if (list.size() >= kOpenDirectoryFds) releaseFd(list.front());
    snapshot->fd = fd;
    list.push_back(snapshot.get());
  } else {
    // Its entries were examined when it was learned: it can be searched
    // if any of them could be.
    snapshot->searchable = std::any_of(snapshot->learned.begin(), snapshot->learned.end(),
                                       [](const tree_bytes::EntryStatus& e) { return e.present; });
  }
  queueSiblings(drive, hostPath);
  return snapshot;
}

}  // namespace

Snapshot* keptSnapshot(int drive, const std::string& hostPath) {
  auto& recent = pool().recent;
  const auto kept = std::find_if(recent.begin(), recent.end(), [&](const SnapshotPtr& s) {
    return s->drive == drive && s->hostPath == hostPath;
  });
  if (kept == recent.end()) return nullptr;
  SnapshotPtr found = *kept;
  recent.erase(kept);
  recent.push_front(found);
  return found.get();
}

// Only a kept snapshot costs a stat to check; a directory seen for the first
// time is simply read.
SnapshotPtr snapshotOf(int drive, const std::string& hostPath) {
  Store& v = pool();
  if (const Snapshot* kept = keptSnapshot(drive, hostPath)) {
    struct stat st;
    const bool isDirectory = host_directory::statPath(hostPath, st, true) && S_ISDIR(st.st_mode);
    if (isDirectory && unchanged(kept->self, st)) {
      onPath(*kept);
      return v.recent.front();
    }
    v.recent.pop_front();
    if (!isDirectory) return nullptr;
  }
  SnapshotPtr fresh = readSnapshot(drive, hostPath);
  if (!fresh) return nullptr;
  v.recent.push_front(fresh);
  if (v.recent.size() > kRecentSnapshots) v.recent.pop_back();
  onPath(*fresh);
  return fresh;
}

bool subdirectoryByAlias(int drive, const std::string& parentHost, const std::string& upperAlias,
                         std::string& host, bool* knownDirectory) {
  for (const PathFolder& folder : walkPath()) {
    if (folder.drive != drive || folder.hostPath != parentHost) continue;
    const auto it = folder.byAlias.find(upperAlias);
    if (it == folder.byAlias.end()) return false;
    host = it->second.host;
    if (knownDirectory) *knownDirectory = it->second.directory;
    return true;
  }
  return false;
}

void searchEnded(const Snapshot& snapshot) {
  if (snapshot.entries.size() < kLargestKept) return;
  auto& recent = pool().recent;
  recent.erase(std::remove_if(recent.begin(), recent.end(),
                              [&](const SnapshotPtr& s) { return s.get() == &snapshot; }),
               recent.end());
}

void setLearnedSource(LearnedSource source) { gLearnedSource = source; }

const struct stat* parentStatus(const Snapshot& snapshot) {
  size_t nameAt = 0;
  const Snapshot* parent = keptParent(snapshot.drive, snapshot.hostPath, nameAt);
  if (!parent) return nullptr;
  // Only a directory itself, not a link to one, has this parent for "..".
  const SnapEntry* entry = parent->byHost(std::string_view(snapshot.hostPath).substr(nameAt));
  return entry && entry->type == DT_DIR ? &parent->self : nullptr;
}

NextWindow::~NextWindow() {
  batch.reset();  // cancelled, and every helper gone, before its descriptor closes
  if (fd >= 0) close(fd);
}

namespace {

// The i-th entry of a window; entries is the window.
const char* windowEntry(const void* entries, size_t i, unsigned char& type) {
  const NextWindow& window = *static_cast<const NextWindow*>(entries);
  const SnapEntry& e = window.snapshot->entries[window.from + i];
  type = e.type;
  return window.snapshot->names.data() + e.hostAt;
}

size_t windowSize(const Snapshot& snapshot, size_t from) {
  return std::min(std::max<size_t>(1, gTuning.entriesAhead), snapshot.entries.size() - from);
}

// The window from on starts to be examined on helper threads; none is
// pending where no helper or no descriptor can be had.
void startNextWindow(Snapshot& snapshot, size_t from) {
  const int fd = snapshot.dirFd();
  if (fd < 0) return;
  auto window = std::make_unique<NextWindow>();
  window->snapshot = &snapshot;
  window->from = from;
  window->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (window->fd < 0) return;
  window->statuses.resize(windowSize(snapshot, from));
  window->batch = std::make_unique<entry_prefetch::StatBatch>(
      window->fd, window->statuses.size(), windowEntry, window.get(), window->statuses.data());
  if (window->batch->helped()) snapshot.nextAhead = std::move(window);
}

}  // namespace

const tree_bytes::EntryStatus* examinedAhead(Snapshot& snapshot, size_t index) {
  const size_t count = snapshot.entries.size();
  if (index >= count) return nullptr;
  if (count < gTuning.leastEntriesAhead)
    return index < snapshot.ahead.size() ? &snapshot.ahead[index] : nullptr;
  if (index < snapshot.aheadFrom || index - snapshot.aheadFrom >= snapshot.ahead.size()) {
    std::unique_ptr<NextWindow> next = std::move(snapshot.nextAhead);
    if (next && next->from == index) {
      // The search came to the window examined meanwhile.
      next->batch->finish();
      snapshot.ahead.swap(next->statuses);
    } else {
      next.reset();  // a window the search skipped is left undone
      const int fd = snapshot.dirFd();
      if (fd < 0) return nullptr;
      snapshot.ahead.resize(windowSize(snapshot, index));
      NextWindow here;
      here.snapshot = &snapshot;
      here.from = index;
      entry_prefetch::statAll(fd, snapshot.ahead.size(), windowEntry, &here, snapshot.ahead.data());
    }
    snapshot.aheadFrom = index;
    // The next window is examined while this one is listed.
    if (index + snapshot.ahead.size() < count) startNextWindow(snapshot, index + snapshot.ahead.size());
  }
  return &snapshot.ahead[index - snapshot.aheadFrom];
}

bool startTogether(Snapshot& snapshot) {
  if (snapshot.entries.size() >= gTuning.leastEntriesAhead || !snapshot.learned.empty()) return false;
  snapshot.ahead.clear();
  return gTuning.examineTogether && !snapshot.entries.empty();
}

void examineTogether(Snapshot& snapshot) {
  const int fd = snapshot.dirFd();
  if (fd < 0) return;
  snapshot.ahead.resize(snapshot.entries.size());
  snapshot.aheadFrom = 0;
  NextWindow whole;  // every entry, as one window
  whole.snapshot = &snapshot;
  whole.from = 0;
  entry_prefetch::statHere(fd, snapshot.ahead.size(), windowEntry, &whole, snapshot.ahead.data());
}

const ViewTuning& tuning() { return gTuning; }

void setTuning(const ViewTuning& tuning) { gTuning = tuning; }

void resetSnapshots() {
  pool().recent.clear();
  walkPath().clear();
  gReadsTimed = gReadsWaited = 0;
  gWalkWaits = false;
}

unsigned directoryReads() { return gDirectoryReads; }

}  // namespace dos::view
