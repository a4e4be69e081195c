// The orders of /O by name, size, date, directories first and extension,
// each normal or reversed, as one table whose rows give both the comparison
// and the one-pass key; and the byte order of the subdirectory names.
#include "lister/select/sort.h"

#include <cstring>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"

namespace {

// Byte order as unsigned characters, no case folding, a prefix first: what
// strcmp compares, and only the sign of its answer counts.
int compareText(const char* a, const char* b) { return std::strcmp(a, b); }

// The extension key: the 8.3 name from its last dot on, dot included. DOS
// reads a name without an extension as NAME. (the pattern matcher gives it
// the same dot back), so such a name has the key "." of "." and "..": all of
// them compare equal and keep the scan order, which returns "." and ".."
// first, and the group stands before every real extension ("." is a prefix
// of each), or after all of them reversed.
const char* extensionKey(const char* shortName) {
  const char* dot = std::strrchr(shortName, '.');
  return dot != nullptr ? dot : ".";
}

// How two entries of equal key keep their places, for the comparison and
// the key alike: a strict comparison ("existing < added") puts the newest of
// equal keys first, the others ("existing <= added") keep the arrival order.
enum class Ties { arrivalOrder, newestFirst };

// Up to 15 bytes of text after a leading byte, big-endian in two words, so
// that the words compare as strcmp compares the text (the NULs that pad a
// shorter one sort first, as its end does). false for a longer text.
bool textKey(uint8_t lead, const char* text, SortKey& key) {
  uint8_t bytes[16] = {lead};
  const size_t length = std::strlen(text);
  if (length > sizeof bytes - 1) return false;
  std::memcpy(bytes + 1, text, length);
  key.first = key.second = 0;
  for (int i = 0; i < 8; ++i) {
    key.first = key.first << 8 | bytes[i];
    key.second = key.second << 8 | bytes[i + 8];
  }
  return true;
}

uint64_t dateKey(const CDateTime& t) {
  return static_cast<uint64_t>(t.year()) << 40 | static_cast<uint64_t>(t.month()) << 32 |
         static_cast<uint64_t>(t.day()) << 24 | static_cast<uint64_t>(t.hour()) << 16 |
         static_cast<uint64_t>(t.minute()) << 8 | t.second();
}

// Each "in order" test answers whether a may stand before b: strictly for
// the orders whose ties fall newest first, "a <= b" for those that keep the
// arrival order. Reversed, the test is asked of b and a.
bool byName(const COSFile& a, const COSFile& b) { return compareText(a.shortName(), b.shortName()) < 0; }
bool nameKey(const COSFile& entry, SortKey& key) { return textKey(0, entry.shortName(), key); }

bool bySize(const COSFile& a, const COSFile& b) { return a.fullSize() <= b.fullSize(); }
bool sizeKey(const COSFile& entry, SortKey& key) {
  key.first = entry.fullSize();
  key.second = 0;
  return true;
}

bool byDate(const COSFile& a, const COSFile& b) { return a.dateTime() <= b.dateTime(); }
bool dateTimeKey(const COSFile& entry, SortKey& key) {
  // Each field is one byte but the year, as every DOS date holds; a time
  // outside that has no key.
  const CDateTime t = entry.dateTime();
  if (t.month() > 0xFF || t.day() > 0xFF || t.hour() > 0xFF || t.minute() > 0xFF || t.second() > 0xFF)
    return false;
  key.first = dateKey(t);
  key.second = 0;
  return true;
}

// Directories before files; the name within each group.
bool byGroup(const COSFile& a, const COSFile& b) {
  const bool directoryA = a.isDirectory() != 0;
  if (directoryA != (b.isDirectory() != 0)) return directoryA;
  return byName(a, b);
}
bool groupKey(const COSFile& entry, SortKey& key) {
  return textKey(entry.isDirectory() ? 0 : 1, entry.shortName(), key);
}

bool byExtension(const COSFile& a, const COSFile& b) {
  return compareText(extensionKey(a.shortName()), extensionKey(b.shortName())) <= 0;
}
bool extensionSortKey(const COSFile& entry, SortKey& key) {
  return textKey(0, extensionKey(entry.shortName()), key);
}

// One order of /O. inOrder and key give the same order, before the
// direction and the ties are applied to the key.
struct SortOrderRow {
  char letter;
  SortOrder order;
  Ties ties;
  bool (*inOrder)(const COSFile& a, const COSFile& b);
  bool (*key)(const COSFile& entry, SortKey& key);
};

constexpr SortOrderRow kSortOrders[] = {
    {'N', SortOrder::name, Ties::newestFirst, byName, nameKey},
    {'S', SortOrder::size, Ties::arrivalOrder, bySize, sizeKey},
    {'D', SortOrder::date, Ties::arrivalOrder, byDate, dateTimeKey},
    {'G', SortOrder::directoriesFirst, Ties::newestFirst, byGroup, groupKey},
    {'E', SortOrder::extension, Ties::arrivalOrder, byExtension, extensionSortKey},
};

// A reversed order turns the key over; the arrival position breaks ties.
void finishKey(bool reversed, Ties ties, uint32_t position, SortKey& key) {
  if (reversed) {
    key.first = ~key.first;
    key.second = ~key.second;
  }
  key.third = ties == Ties::newestFirst ? ~position : position;
}

// The listing's entries are the lister's files, so the list's objects are
// taken as such.
class CEntryOrder final : public CListOrder {
 public:
  constexpr CEntryOrder(const SortOrderRow& row, bool reversed) : row_(row), reversed_(reversed) {}
  bool after(const CObjectBase& existing, const CObjectBase& added) const override {
    const auto& a = static_cast<const COSFile&>(existing);
    const auto& b = static_cast<const COSFile&>(added);
    return reversed_ ? row_.inOrder(b, a) : row_.inOrder(a, b);
  }
  bool key(const CObjectBase& entry, uint32_t position, SortKey& key) const override {
    if (!row_.key(static_cast<const COSFile&>(entry), key)) return false;
    finishKey(reversed_, row_.ties, position, key);
    return true;
  }

 private:
  const SortOrderRow& row_;
  bool reversed_;
};

constexpr size_t kOrderCount = sizeof kSortOrders / sizeof kSortOrders[0];

// The rows stand in the order of the SortOrder values, so that a value is
// its row's index.
constexpr bool rowsInValueOrder() {
  for (size_t i = 0; i < kOrderCount; ++i)
    if (static_cast<size_t>(kSortOrders[i].order) != i) return false;
  return true;
}
static_assert(rowsInValueOrder(), "the sort-order rows must follow the SortOrder values");

// The subdirectory names: CDirName objects.
class CDirNameOrder final : public CListOrder {
 public:
  bool after(const CObjectBase& existing, const CObjectBase& added) const override {
    // strcmp compares as unsigned characters: byte order, case counting.
    return std::strcmp(name(existing), name(added)) < 0;
  }
  bool key(const CObjectBase& object, uint32_t position, SortKey& key) const override {
    if (!textKey(0, name(object), key)) return false;
    finishKey(false, Ties::newestFirst, position, key);
    return true;
  }

 private:
  static const char* name(const CObjectBase& object) { return static_cast<const CDirName&>(object).name(); }
};

}  // namespace

bool sortOrderForLetter(char letter, SortOrder& order) {
  for (const SortOrderRow& row : kSortOrders) {
    if (row.letter != letter) continue;
    order = row.order;
    return true;
  }
  return false;
}

const CListOrder& entryOrder(SortOrder order, bool reversed) {
  static const CEntryOrder normal[kOrderCount] = {
      {kSortOrders[0], false}, {kSortOrders[1], false}, {kSortOrders[2], false},
      {kSortOrders[3], false}, {kSortOrders[4], false},
  };
  static const CEntryOrder backwards[kOrderCount] = {
      {kSortOrders[0], true}, {kSortOrders[1], true}, {kSortOrders[2], true},
      {kSortOrders[3], true}, {kSortOrders[4], true},
  };
  const size_t index = static_cast<size_t>(order) < kOrderCount ? static_cast<size_t>(order) : 0;
  return reversed ? backwards[index] : normal[index];
}

const CListOrder& dirNameOrder() {
  static const CDirNameOrder order;
  return order;
}
