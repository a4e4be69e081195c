// The find services of INT 21h, classic and long-name, over the snapshots
// of platform/windows/view: a search keeps its snapshot and its place, the
// classic one in the 21 bytes of search state of its record (bytes 0-3 the
// search id, 4-7 the next position, 8 the attribute mask), the long-name
// one under its handle. Both tables are bounded: the least recently used
// search is dropped and answers "no more files" from then on.
#include <algorithm>
#include <cstring>
#include <deque>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/common/wildcards.h"
#include "platform/dos_services.h"
#include "platform/windows/view.h"
#include "platform/windows/volumes.h"

namespace dos {
namespace {

using windows_view::Entry;
using windows_view::Snapshot;
using windows_view::SnapshotPtr;

constexpr size_t kClassicSearches = 1024;
constexpr size_t kLongSearches = 256;

// One classic search. The list node holds what stays fixed (snapshot, pattern, mask), while the
// position lives only in the caller's record. Copies of one record can therefore each go on from
// their own place under the same id.
struct ClassicSearch {
  uint32_t id;
  SnapshotPtr snapshot;
  std::string pattern;
  uint8_t mask;
};

// One long-name search. Its position is kept here, since the record handed to the caller carries
// no search state.
struct LongSearch {
  SnapshotPtr snapshot;
  std::string pattern;
  uint8_t allowed;
  uint8_t required;
  uint32_t position;
};

struct Searches {
  std::list<ClassicSearch> classic;  // most recently used first
  // Finds a list node by id. List iterators stay valid when other nodes are added, moved or
  // erased, so an entry changes only when its own search does.
  std::unordered_map<uint32_t, std::list<ClassicSearch>::iterator> classicById;
  uint32_t nextSearchId = 1;
  std::unordered_map<uint16_t, LongSearch> longSearches;
  // Open handles in the order they were given out; the front one is dropped when the table is
  // full. It must hold the same handles as longSearches.
  std::deque<uint16_t> longOrder;
  uint16_t nextHandle = 1;
  uint8_t* dta = nullptr;
  // The record last filled by a classic find, kept only to compare addresses in lastFoundExtras.
  const uint8_t* lastFilled = nullptr;
  FoundExtras lastExtras{};
};

Searches& state() {
  static auto* v = new Searches;  // for the run; never destroyed
  return *v;
}

// The entry at a position of a snapshot: "." and ".." first, but in a root.
const Entry* entryAt(const Snapshot& snapshot, uint32_t at) {
  // With dots, positions 0 and 1 are "." and ".." and position 2 is entries[0]; without them,
  // position 0 is entries[0]. Past the end the answer is null, which ends a search.
  const uint32_t dots = snapshot.hasDots ? 2 : 0;
  if (at < dots) return at == 0 ? &snapshot.dot : &snapshot.dotDot;
  return at - dots < snapshot.entries.size() ? &snapshot.entries[at - dots] : nullptr;
}

// Scans from position and moves it past each entry before testing it. After a match at 4 it holds
// 5, so storing it is enough to resume without repeating or skipping an entry.
template <class NameTest, class AttributeTest>
const Entry* nextMatch(const Snapshot& snapshot, uint32_t& position, NameTest names,
                       AttributeTest attributes) {
  while (const Entry* e = entryAt(snapshot, position)) {
    ++position;
    if (names(*e) && attributes(windows_view::dosAttributes(e->attributes))) return e;
  }
  return nullptr;
}

bool parseSpec(const char* text, SnapshotPtr& snapshot, std::string& pattern, int& drive, bool& root) {
  windows_view::DosPath path;
  if (!windows_view::parseDosPath(text, path) || path.trailingSeparator || path.components.empty())
    return false;
  pattern = path.components.back();
  drive = path.drive;
  root = path.components.size() == 1;
  windows_view::Resolved dir;
  if (!windows_view::resolve(path, path.components.size() - 1, false, dir)) return false;
  if (!dir.chain.empty() && !(dir.chain.back()->attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  std::wstring hostDir = dir.hostPath;
  if (hostDir.back() != L'\\') hostDir += L'\\';
  snapshot = windows_view::snapshotOf(hostDir);
  return snapshot != nullptr;
}

// The capacity counts the closing zero, so 13 leaves room for the 12 characters of an 8.3 name. A
// longer name is cut.
void copyName(uint8_t* dest, const std::string& name, size_t capacity) {
  const size_t n = std::min(name.size(), capacity - 1);
  std::memcpy(dest, name.data(), n);
  dest[n] = 0;
}

bool isLink(const Entry& e) { return (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

void fillClassic(uint8_t* record, uint32_t id, uint32_t position, uint8_t mask, const Entry& e) {
  Searches& v = state();
  v.lastFilled = record;
  // The record has only 32 bits for the size. A file of 5 GiB (0x140000000) puts 0x40000000 in the
  // record and 1 here.
  v.lastExtras = {static_cast<uint32_t>(e.size >> 32), isLink(e)};
  std::memset(record, 0, kFindRecordSize);
  put32(record, id);
  put32(record + 4, position);
  record[8] = mask;
  const uint32_t packed = windows_view::packedTime(e.written);
  record[kFindAttributeOffset] = windows_view::dosAttributes(e.attributes);
  // The low half of the packed value is the time, the high half the date.
  put16(record + kFindTimeOffset, static_cast<uint16_t>(packed));
  put16(record + kFindDateOffset, static_cast<uint16_t>(packed >> 16));
  put32(record + kFindSizeOffset, static_cast<uint32_t>(e.size));
  copyName(record + kFindNameOffset, e.alias, 13);
}

void fillLong(uint8_t* record, const Entry& e) {
  std::memset(record, 0, kLongFindRecordSize);
  const uint32_t attributes =
      windows_view::dosAttributes(e.attributes) | (isLink(e) ? kLongAttrReparsePoint : 0);
  put32(record + kLongFindAttributesOffset, attributes);
  put32(record + kLongFindWriteTimeOffset, windows_view::packedTime(e.written));
  put32(record + kLongFindSizeHighOffset, static_cast<uint32_t>(e.size >> 32));
  put32(record + kLongFindSizeLowOffset, static_cast<uint32_t>(e.size));
  copyName(record + kLongFindLongNameOffset, e.name, 260);
  // When both names are equal the short name stays empty, as the record was zeroed above.
  if (e.alias != e.name) copyName(record + kLongFindShortNameOffset, e.alias, 14);
}

// Hidden, system and directory entries pass only if the mask names each such bit they have: a
// hidden directory fails a mask of kAttrDirectory alone. Other attributes, such as read-only,
// never exclude an entry.
bool classicAttributesPass(uint8_t attributes, uint8_t mask) {
  return (attributes & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0;
}

}  // namespace

// Keeps the pointer, not a copy: the record must stay valid for later finds, which read their
// state from it and write to it. With null, both classic finds fail.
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
  SnapshotPtr snapshot;
  std::string pattern;
  int drive = 0;
  bool root = false;
  if (!record || !parseSpec(searchSpec, snapshot, pattern, drive, root)) return false;
  // Only a mask of exactly kAttrVolume asks for the label; combined with other bits it is an
  // ordinary search.
  if (attributeMask == kAttrVolume) {
    // Only the root holds the label entry; it is the whole search.
    std::string label;
    if (!root || !windows_volumes::label(drive, label)) return false;
    Entry e;
    e.alias = e.name = windows_volumes::dosLabelForm(label);
    e.attributes = kAttrVolume;
    // Id 0 is never in the table, so a findNext on this record ends at once.
    fillClassic(record, 0, 0, attributeMask, e);
    return true;
  }
  uint32_t position = 0;
  const auto names = [&](const Entry& e) { return view::matchesClassic(pattern, e.alias); };
  const auto attributes = [&](uint8_t a) { return classicAttributesPass(a, attributeMask); };
  const Entry* e = nextMatch(*snapshot, position, names, attributes);
  if (!e) return false;
  uint32_t id = v.nextSearchId++;
  // Skips 0 when the counter wraps, as it marks a label record.
  if (id == 0) id = v.nextSearchId++;
  if (v.classic.size() >= kClassicSearches) {
    // The id is read from the last node, so the map entry goes before the node does.
    v.classicById.erase(v.classic.back().id);
    v.classic.pop_back();
  }
  v.classic.push_front({id, snapshot, pattern, attributeMask});
  v.classicById[id] = v.classic.begin();
  fillClassic(record, id, position, attributeMask, *e);
  return true;
}

bool findNext() {
  Searches& v = state();
  uint8_t* record = v.dta;
  if (!record) return false;
  const auto it = v.classicById.find(get32(record));
  if (it == v.classicById.end()) return false;
  // Marks the search as most recently used. Splicing moves the node itself, so the iterator in the
  // map stays good.
  v.classic.splice(v.classic.begin(), v.classic, it->second);
  ClassicSearch& search = *it->second;
  uint32_t position = get32(record + 4);
  const auto names = [&](const Entry& e) { return view::matchesClassic(search.pattern, e.alias); };
  const uint8_t mask = search.mask;
  const auto attributes = [&](uint8_t a) { return classicAttributesPass(a, mask); };
  const Entry* e = nextMatch(*search.snapshot, position, names, attributes);
  if (!e) {
    // The node is erased first, through the map entry that the next line destroys. From then on,
    // older copies of the record find nothing either.
    v.classic.erase(it->second);
    v.classicById.erase(it);
    return false;
  }
  fillClassic(record, search.id, position, mask, *e);
  return true;
}

namespace {

const Entry* nextLongMatch(LongSearch& search) {
  const auto names = [&](const Entry& e) {
    return view::matchesLong(search.pattern, e.name) || view::matchesLong(search.pattern, e.alias);
  };
  const auto attributes = [&](uint8_t a) {
    // An entry may have no hidden, system or directory bit outside allowed, and must have every
    // required bit. Requiring a directory without also allowing it matches nothing.
    return (a & ~search.allowed & (kAttrHidden | kAttrSystem | kAttrDirectory)) == 0 &&
           (a & search.required) == search.required;
  };
  return nextMatch(*search.snapshot, search.position, names, attributes);
}

}  // namespace

bool longFindFirst(const char* searchSpec, uint8_t allowedAttributes, uint8_t requiredAttributes,
                   uint8_t* record, uint16_t& handle) {
  Searches& v = state();
  LongSearch search{nullptr, {}, allowedAttributes, requiredAttributes, 0};
  int drive = 0;
  bool root = false;
  if (!record || !parseSpec(searchSpec, search.snapshot, search.pattern, drive, root)) return false;
  const Entry* e = nextLongMatch(search);
  if (!e) return false;
  if (v.longSearches.size() >= kLongSearches) {
    // Reached only after a match, so a failed search never pushes out an open one.
    v.longSearches.erase(v.longOrder.front());
    v.longOrder.pop_front();
  }
  while (v.nextHandle == 0 || v.longSearches.count(v.nextHandle)) ++v.nextHandle;
  handle = v.nextHandle++;
  fillLong(record, *e);
  // The entry points into the snapshot, so the record is filled before the search is moved into
  // the table.
  v.longSearches.emplace(handle, std::move(search));
  v.longOrder.push_back(handle);
  return true;
}

bool longFindNext(uint16_t handle, uint8_t* record) {
  Searches& v = state();
  const auto it = v.longSearches.find(handle);
  if (it == v.longSearches.end() || !record) return false;
  const Entry* e = nextLongMatch(it->second);
  // Running out leaves the handle open, unlike the classic search; it lasts until it is closed or
  // dropped.
  if (!e) return false;
  fillLong(record, *e);
  return true;
}

bool longFindClose(uint16_t handle) {
  Searches& v = state();
  if (!v.longSearches.erase(handle)) return false;
  // A handle left in the order could later be given out again, and its new search dropped too
  // early.
  v.longOrder.erase(std::remove(v.longOrder.begin(), v.longOrder.end(), handle), v.longOrder.end());
  return true;
}

}  // namespace dos
