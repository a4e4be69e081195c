// The find services of INT 21h, classic and long-name, over the snapshots:
// each match is examined (attributes, packed time, size) and written into
// its record.
//
// Classic searches keep their place in the record's 21-byte state: bytes 0-3
// the search id, 4-7 the next position, 8 the attribute mask, the rest zero.
// What DOS's record has no field for (the upper size word, the link flag)
// is kept beside it for the record last filled. The id names an entry of a bounded table
// (pattern, mask, snapshot); a search that reaches its end leaves the table,
// and when the table is full the least recently used search is dropped and
// answers "no more files" from then on. Long-name searches are named by a
// handle of a bounded table of their own.
#include "platform/posix/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/common/wildcards.h"
#include "platform/dos_services.h"
#include "platform/posix/attributes.h"
#include "platform/posix/dos_time.h"
#include "platform/posix/drives.h"
#include "platform/posix/host_directory.h"
#include "platform/posix/paths.h"
#include "platform/posix/snapshots.h"
#include "platform/posix/tree_bytes.h"

namespace dos {
namespace {

using view::DosPath;
using view::driveOf;
using view::parseDosPath;
using view::resolveDir;
using view::SnapEntry;
using view::Snapshot;
using view::snapshotOf;
using view::SnapshotPtr;

constexpr size_t kClassicSearches = 1024;
constexpr size_t kLongSearches = 256;

struct ClassicSearch {
  uint32_t id;
  SnapshotPtr snapshot;
  std::string pattern;
  uint8_t mask;
};

struct LongSearch {
  SnapshotPtr snapshot;
  std::string pattern;
  uint8_t allowed;
  uint8_t required;
  uint32_t position;
};

struct Searches {
  std::list<ClassicSearch> classic;  // most recently used first
  std::unordered_map<uint32_t, std::list<ClassicSearch>::iterator> classicById;
  uint32_t nextSearchId = 1;
  std::unordered_map<uint16_t, LongSearch> longSearches;
  std::deque<uint16_t> longOrder;
  uint16_t nextHandle = 1;
  uint8_t* dta = nullptr;
  // What the classic record last filled has no field for.
  const uint8_t* lastFilled = nullptr;
  FoundExtras lastExtras{};
};

Searches& state() {
  static Searches* v = new Searches;  // lives for the run; never destroyed, so no exit-order issue
  return *v;
}

// ---------------------------------------------------------------- entries

struct Found {
  uint8_t attributes = 0;
  bool link = false;
  uint32_t packedTime = 0;
  uint64_t size = 0;
  // Point into the snapshot (or at constants): a found entry copies no name.
  std::string_view longName;
  std::string_view alias;
};

const std::string kDotName = ".";
const std::string kDotDotName = "..";

void fillFromStatus(const tree_bytes::EntryStatus& status, std::string_view name, Found& out) {
  out.attributes = view::attributesOf(status.mode, name);
  out.link = status.link;
  out.packedTime = view::packDosTime(status.modified);
  out.size = S_ISREG(status.mode) ? status.size : 0;
}

bool searchableByOwner(const struct stat& directory) {
  static const uid_t self = geteuid();
  return S_ISDIR(directory.st_mode) && directory.st_uid == self && (directory.st_mode & S_IXUSR) != 0;
}

bool statDot(Snapshot& snapshot, bool parent, Found& out) {
  // Asked of the directory itself, so that one whose names can be read but
  // not searched returns neither, like every other entry of it.
  // Once "." was found, the directory is searchable, and ".." is the parent
  // as the walk read it just before: no second stat then.
  struct stat st;
  const struct stat* known = parent && snapshot.searchable ? view::parentStatus(snapshot) : nullptr;
  if (known) {
    st = *known;
  } else if (!parent && (snapshot.searchable ? snapshot.fd < 0 : searchableByOwner(snapshot.self))) {
    // The status asked as the snapshot was made is the directory's own:
    // taken where a count or the read-ahead learned that it can be
    // searched, or where its mode says so to its owner, who is the only
    // one whose access no access list can narrow.
    st = snapshot.self;
    snapshot.searchable = true;
  } else {
    const int fd = snapshot.dirFd();
    if (fd < 0 || fstatat(fd, parent ? ".." : ".", &st, 0) != 0) return false;
    if (!parent) snapshot.searchable = true;
  }
  out.longName = out.alias = parent ? kDotDotName : kDotName;
  fillFromStatus({0, static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<uint32_t>(st.st_mode), true, false},
                 out.longName, out);
  return true;
}

bool statEntry(Snapshot& snapshot, const SnapEntry& entry, Found& out) {
  const size_t index = static_cast<size_t>(&entry - snapshot.entries.data());
  // Examined already, by the count of a subtree that read the directory, or
  // together with the entries after it.
  const tree_bytes::EntryStatus* known =
      !snapshot.learned.empty() ? &snapshot.learned[index] : view::examinedAhead(snapshot, index);
  tree_bytes::EntryStatus now;
  if (!known) {
    // A dangling link is a file of size 0; an entry that vanished since the
    // directory was read is simply not returned.
    struct stat st;
    bool link = false;
    const int fd = snapshot.dirFd();
    if (fd < 0 || !tree_bytes::entryStatus(fd, snapshot.host(entry).data(), entry.type, st, link))
      return false;
    now = {static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
           static_cast<uint32_t>(st.st_mode), true, link};
    known = &now;
  }
  if (!known->present) return false;
  const std::string_view name = snapshot.name(entry);
  fillFromStatus(*known, name, out);
  if (snapshot.dosAttrib)
    out.attributes = view::withStoredAttributes(host_directory::join(snapshot.hostPath, snapshot.host(entry)),
                                                out.attributes);
  out.longName = name;
  out.alias = entry.alias();
  return true;
}

// From position on, the next entry whose names pass nameMatches and whose
// attributes pass attributesPass; position is left after it.
template <class NameTest, class AttributeTest>
bool nextMatch(Snapshot& snapshot, uint32_t& position, NameTest nameMatches, AttributeTest attributesPass,
               Found& out) {
  const uint32_t dots = snapshot.isRoot ? 0 : 2;
  const uint64_t end = dots + snapshot.entries.size();
  while (position < end) {
    const uint32_t at = position++;
    if (at < dots) {
      const char* name = at == 0 ? "." : "..";
      if (!nameMatches(name, name) || !statDot(snapshot, at == 1, out)) continue;
    } else {
      if (at == dots && view::startTogether(snapshot) &&
          std::all_of(snapshot.entries.begin(), snapshot.entries.end(),
                      [&](const SnapEntry& e) { return nameMatches(snapshot.name(e), e.alias()); }))
        view::examineTogether(snapshot);
      const SnapEntry& e = snapshot.entries[at - dots];
      if (!nameMatches(snapshot.name(e), e.alias()) || !statEntry(snapshot, e, out)) continue;
    }
    if (attributesPass(out.attributes)) return true;
  }
  return false;
}

struct SearchSpec {
  int drive;
  std::string dirHost;
  std::string pattern;
  bool root;
};

bool parseSpec(const char* text, SearchSpec& out) {
  DosPath path;
  if (!parseDosPath(text, true, path) || path.trailingSeparator || path.components.empty()) return false;
  out.drive = path.drive;
  out.pattern = path.components.back();
  path.components.pop_back();
  out.root = path.components.empty();
  return resolveDir(path.drive, path.components, path.components.size(), out.dirHost);
}

void copyName(uint8_t* dest, std::string_view name, size_t capacity) {
  const size_t n = std::min(name.size(), capacity - 1);
  std::memcpy(dest, name.data(), n);
  dest[n] = 0;
}

void fillClassic(uint8_t* record, uint32_t id, uint32_t position, uint8_t mask, const Found& f) {
  Searches& v = state();
  v.lastFilled = record;
  v.lastExtras = {static_cast<uint32_t>(f.size >> 32), f.link};
  std::memset(record, 0, kFindRecordSize);
  put32(record, id);
  put32(record + 4, position);
  record[8] = mask;
  record[kFindAttributeOffset] = f.attributes;
  put16(record + kFindTimeOffset, static_cast<uint16_t>(f.packedTime));
  put16(record + kFindDateOffset, static_cast<uint16_t>(f.packedTime >> 16));
  put32(record + kFindSizeOffset, static_cast<uint32_t>(f.size));
  copyName(record + kFindNameOffset, f.alias, 13);
}

void fillLong(uint8_t* record, const Found& f) {
  // The fields before the names are cleared; each name ends at its NUL, as
  // its reader takes it (a record is filled once for every entry found).
  std::memset(record, 0, kLongFindLongNameOffset);
  put32(record + kLongFindAttributesOffset, f.attributes | (f.link ? kLongAttrReparsePoint : 0));
  put32(record + kLongFindWriteTimeOffset, f.packedTime);
  put32(record + kLongFindSizeHighOffset, static_cast<uint32_t>(f.size >> 32));
  put32(record + kLongFindSizeLowOffset, static_cast<uint32_t>(f.size));
  copyName(record + kLongFindLongNameOffset, f.longName, 260);
  if (f.alias != f.longName)
    copyName(record + kLongFindShortNameOffset, f.alias, 14);
  else
    record[kLongFindShortNameOffset] = 0;
}

bool classicAttributesPass(uint8_t attributes, uint8_t mask) {
  return (attributes & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0;
}

}  // namespace

// ---------------------------------------------------------------- the services

void setDiskTransferArea(uint8_t* record) { state().dta = record; }

bool lastFoundExtras(const uint8_t* record, FoundExtras& extras) {
  const Searches& v = state();
  const bool known = record && record == v.lastFilled;
  extras = known ? v.lastExtras : FoundExtras{};
  return known;
}

bool findFirst(const char* searchSpec, uint8_t attributeMask) {
  Searches& v = state();
  uint8_t* record = v.dta;
  SearchSpec s;
  if (!record || !parseSpec(searchSpec, s)) return false;
  if (attributeMask == kAttrVolume) {
    // Only the root holds the label entry; it is the whole search.
    std::string label;
    if (!s.root || !view::volumeLabel(s.drive, label)) return false;
    Found f;
    f.attributes = kAttrVolume;
    const std::string name = view::dosLabelForm(label);
    f.alias = f.longName = name;
    fillClassic(record, 0, 0, attributeMask, f);
    return true;
  }
  SnapshotPtr snapshot = snapshotOf(s.drive, s.dirHost);
  if (!snapshot) return false;
  uint32_t position = 0;
  Found f;
  const std::string& pattern = s.pattern;
  const auto names = [&](std::string_view, std::string_view alias) {
    return view::matchesClassic(pattern, alias);
  };
  const auto attributes = [&](uint8_t a) { return classicAttributesPass(a, attributeMask); };
  if (!nextMatch(*snapshot, position, names, attributes, f)) return false;
  uint32_t id = v.nextSearchId++;
  if (id == 0) id = v.nextSearchId++;
  if (v.classic.size() >= kClassicSearches) {
    v.classicById.erase(v.classic.back().id);
    v.classic.pop_back();
  }
  v.classic.push_front({id, snapshot, pattern, attributeMask});
  v.classicById[id] = v.classic.begin();
  fillClassic(record, id, position, attributeMask, f);
  return true;
}

bool findNext() {
  Searches& v = state();
  uint8_t* record = v.dta;
  if (!record) return false;
  const auto it = v.classicById.find(get32(record));
  if (it == v.classicById.end()) return false;
  v.classic.splice(v.classic.begin(), v.classic, it->second);
  ClassicSearch& search = *it->second;
  uint32_t position = get32(record + 4);
  Found f;
  const auto names = [&](std::string_view, std::string_view alias) {
    return view::matchesClassic(search.pattern, alias);
  };
  const uint8_t mask = search.mask;
  const auto attributes = [&](uint8_t a) { return classicAttributesPass(a, mask); };
  if (!nextMatch(*search.snapshot, position, names, attributes, f)) {
    view::searchEnded(*search.snapshot);
    v.classic.erase(it->second);
    v.classicById.erase(it);
    return false;
  }
  fillClassic(record, search.id, position, mask, f);
  return true;
}

bool longFindFirst(const char* searchSpec, uint8_t allowedAttributes, uint8_t requiredAttributes,
                   uint8_t* record, uint16_t& handle) {
  Searches& v = state();
  SearchSpec s;
  if (!record || !parseSpec(searchSpec, s)) return false;
  SnapshotPtr snapshot = snapshotOf(s.drive, s.dirHost);
  if (!snapshot) return false;
  LongSearch search{snapshot, s.pattern, allowedAttributes, requiredAttributes, 0};
  Found f;
  const auto names = [&](std::string_view name, std::string_view alias) {
    return view::matchesLong(search.pattern, name) || view::matchesLong(search.pattern, alias);
  };
  const auto attributes = [&](uint8_t a) {
    return (a & ~allowedAttributes & (kAttrHidden | kAttrSystem | kAttrDirectory)) == 0 &&
           (a & requiredAttributes) == requiredAttributes;
  };
  if (!nextMatch(*snapshot, search.position, names, attributes, f)) return false;
  if (v.longSearches.size() >= kLongSearches) {
    // A program that never closes its searches loses the oldest, not the run.
    v.longSearches.erase(v.longOrder.front());
    v.longOrder.pop_front();
  }
  while (v.nextHandle == 0 || v.longSearches.count(v.nextHandle)) ++v.nextHandle;
  handle = v.nextHandle++;
  v.longSearches.emplace(handle, std::move(search));
  v.longOrder.push_back(handle);
  fillLong(record, f);
  return true;
}

bool longFindNext(uint16_t handle, uint8_t* record) {
  Searches& v = state();
  const auto it = v.longSearches.find(handle);
  if (it == v.longSearches.end() || !record) return false;
  LongSearch& search = it->second;
  if (!search.snapshot) return false;  // searched to its end
  Found f;
  const auto names = [&](std::string_view name, std::string_view alias) {
    return view::matchesLong(search.pattern, name) || view::matchesLong(search.pattern, alias);
  };
  const auto attributes = [&](uint8_t a) {
    return (a & ~search.allowed & (kAttrHidden | kAttrSystem | kAttrDirectory)) == 0 &&
           (a & search.required) == search.required;
  };
  if (!nextMatch(*search.snapshot, search.position, names, attributes, f)) {
    // The handle stays open until it is closed; the directory is let go.
    view::searchEnded(*search.snapshot);
    search.snapshot.reset();
    return false;
  }
  fillLong(record, f);
  return true;
}

bool longFindClose(uint16_t handle) {
  Searches& v = state();
  if (!v.longSearches.erase(handle)) return false;
  v.longOrder.erase(std::remove(v.longOrder.begin(), v.longOrder.end(), handle), v.longOrder.end());
  return true;
}

namespace view {

void resetSearches() {
  Searches& v = state();
  v.classic.clear();
  v.classicById.clear();
  v.longSearches.clear();
  v.longOrder.clear();
  v.lastFilled = nullptr;
  v.lastExtras = FoundExtras{};
}

}  // namespace view
}  // namespace dos
