// The snapshot store and the descriptor pool of the file view.
#include "platform/dos/snapshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/resources.h"
#include "platform/dos/short_names.h"
#include "platform/host_directory.h"

namespace dos::view {
namespace {

constexpr size_t kRecentSnapshots = 8;
constexpr size_t kOpenDirectoryFds = 16;

struct Store {
  std::deque<SnapshotPtr> recent;  // most recently used first
  std::vector<Snapshot*> withFd;   // oldest first
};

Store& pool() {
  static Store* store = new Store;  // lives for the run; never destroyed, so no exit-order issue
  return *store;
}

unsigned gDirectoryReads = 0;
LearnedSource gLearnedSource = nullptr;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The same directory, and nothing added, removed or renamed in it since.
bool unchanged(const struct stat& was, const struct stat& now) {
  return was.st_dev == now.st_dev && was.st_ino == now.st_ino && sameTime(was.st_mtim, now.st_mtim) &&
         sameTime(was.st_ctim, now.st_ctim);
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

SnapshotPtr readSnapshot(int drive, const std::string& hostPath) {
  const int fd = openDirectoryOrRecord(hostPath);
  if (fd < 0) return nullptr;
  auto snapshot = std::make_shared<Snapshot>();
  if (fstat(fd, &snapshot->self) != 0) {
    close(fd);
    return nullptr;
  }
  // The names straight from the kernel's records into one store: no DIR
  // stream, so no second descriptor, and no allocation per name.
  std::vector<char>& names = snapshot->names;
  struct NameRecord {
    uint32_t offset;
    uint32_t length;
    unsigned char type;
    uint32_t learnedAt;
  };
  std::vector<NameRecord> found;
  tree_bytes::LearnedDirectory learned;
  const bool known =
      gLearnedSource && gLearnedSource(hostPath, learned) && unchanged(learned.self, snapshot->self);
  if (known) {
    names.swap(learned.names);
    found.reserve(learned.entries.size());
    for (uint32_t i = 0; i < learned.entries.size(); ++i) {
      const tree_bytes::LearnedEntry& e = learned.entries[i];
      found.push_back({e.nameOffset, e.nameLength, e.type, i});
    }
  } else {
    host_directory::forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
      found.push_back({static_cast<uint32_t>(names.size()), static_cast<uint32_t>(length), type, 0});
      names.insert(names.end(), name, name + length + 1);
    });
    ++gDirectoryReads;
  }
  snapshot->hostPath = hostPath;
  snapshot->drive = drive;
  const Drive* d = driveOf(drive);
  snapshot->isRoot = hostPath == d->root;
  snapshot->dosAttrib = d->dosAttrib;
  // The store is complete, so views into it stay valid from here on.
  const auto nameOf = [&](const NameRecord& f) {
    return std::string_view(names.data() + f.offset, f.length);
  };
  std::sort(found.begin(), found.end(),
            [&](const NameRecord& a, const NameRecord& b) { return nameOf(a) < nameOf(b); });
  auto& entries = snapshot->entries;
  entries.reserve(found.size());
  for (const NameRecord& f : found) entries.push_back({nameOf(f), {}, {}, f.type});
  if (known) {
    snapshot->learned.reserve(found.size());
    for (const NameRecord& f : found) snapshot->learned.push_back(learned.entries[f.learnedAt].status);
  }
  std::vector<AliasSlot> slots(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) slots[i] = {entries[i].host, &entries[i].alias};
  assignAliases(slots.data(), slots.size());
  // Most names are printable ASCII, which CP437 spells the same way.
  for (SnapEntry& e : entries)
    if (!ascii::isPrintable(e.host)) e.longName = cp437::fromHost(e.host);
  auto& list = pool().withFd;
  if (list.size() >= kOpenDirectoryFds) releaseFd(list.front());
  snapshot->fd = fd;
  list.push_back(snapshot.get());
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
    if (isDirectory && unchanged(kept->self, st)) return v.recent.front();
    v.recent.pop_front();
    if (!isDirectory) return nullptr;
  }
  SnapshotPtr fresh = readSnapshot(drive, hostPath);
  if (!fresh) return nullptr;
  v.recent.push_front(fresh);
  if (v.recent.size() > kRecentSnapshots) v.recent.pop_back();
  return fresh;
}

void setLearnedSource(LearnedSource source) { gLearnedSource = source; }

void resetSnapshots() { pool().recent.clear(); }

unsigned directoryReads() { return gDirectoryReads; }

}  // namespace dos::view
