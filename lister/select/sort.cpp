// The comparator of the listing's entries: the orders of /O by name, size,
// date, extension and directories first, each normal or reversed; and the
// same orders as sort keys.
#include "lister/select/sort.h"

#include <cstring>

#include "lister/files/object_list.h"
#include "lister/files/os_file.h"
#include "lister/options/options.h"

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

int compareNames(const COSFile& existing, const COSFile& added, bool reversed) {
  int order = compareText(existing.shortName(), added.shortName());
  return reversed ? order > 0 : order < 0;
}

int compareGrouped(const COSFile& existing, const COSFile& added, bool reversed) {
  bool existingIsDirectory = existing.isDirectory() != 0;
  bool addedIsDirectory = added.isDirectory() != 0;
  if (existingIsDirectory == addedIsDirectory) return compareNames(existing, added, reversed);
  // Normal: directories before files; reversed: files before directories.
  return existingIsDirectory != reversed;
}

}  // namespace

int compareEntries(const void* context, const CObjectBase* existingObject, const CObjectBase* addedObject) {
  const COptions& options = *static_cast<const COptions*>(context);
  const COSFile& existing = *static_cast<const COSFile*>(existingObject);
  const COSFile& added = *static_cast<const COSFile*>(addedObject);
  bool reversed = options.sortDirection == 'R';

  switch (options.sortKey) {
    case 'S': {
      uint64_t existingSize = existing.fullSize();
      uint64_t addedSize = added.fullSize();
      return reversed ? existingSize >= addedSize : existingSize <= addedSize;
    }
    case 'D': {
      CDateTime existingTime = existing.dateTime();
      CDateTime addedTime = added.dateTime();
      return reversed ? existingTime >= addedTime : existingTime <= addedTime;
    }
    case 'E': {
      int order = compareText(extensionKey(existing.shortName()), extensionKey(added.shortName()));
      return reversed ? order >= 0 : order <= 0;
    }
    case 'G':
      return compareGrouped(existing, added, reversed);
    default:
      return compareNames(existing, added, reversed);
  }
}

namespace {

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

// The comparators above in words: a reversed order turns the key over; a
// strict comparison ("existing < added") puts the newest of equal keys
// first, the others ("existing <= added") keep the arrival order.
enum class Ties { arrivalOrder, newestFirst };

void finishKey(bool reversed, Ties ties, uint32_t position, SortKey& key) {
  if (reversed) {
    key.first = ~key.first;
    key.second = ~key.second;
  }
  key.third = ties == Ties::newestFirst ? ~position : position;
}

}  // namespace

bool entrySortKey(const void* context, const CObjectBase* entryObject, uint32_t position, SortKey& key) {
  const COptions& options = *static_cast<const COptions*>(context);
  const COSFile& entry = *static_cast<const COSFile*>(entryObject);
  const bool reversed = options.sortDirection == 'R';
  Ties ties = Ties::arrivalOrder;
  switch (options.sortKey) {
    case 'S':
      key.first = entry.fullSize();
      key.second = 0;
      break;
    case 'D': {
      // Each field is one byte but the year, as every DOS date holds; a
      // time outside that has no key.
      const CDateTime t = entry.dateTime();
      if (t.month() > 0xFF || t.day() > 0xFF || t.hour() > 0xFF || t.minute() > 0xFF || t.second() > 0xFF)
        return false;
      key.first = dateKey(t);
      key.second = 0;
      break;
    }
    case 'E':
      if (!textKey(0, extensionKey(entry.shortName()), key)) return false;
      break;
    case 'G':
      // Directories before files; the name within each group.
      if (!textKey(entry.isDirectory() ? 0 : 1, entry.shortName(), key)) return false;
      ties = Ties::newestFirst;
      break;
    default:
      if (!textKey(0, entry.shortName(), key)) return false;
      ties = Ties::newestFirst;
      break;
  }
  finishKey(reversed, ties, position, key);
  return true;
}

bool nameSortKey(const char* name, uint32_t position, SortKey& key) {
  if (!textKey(0, name, key)) return false;
  finishKey(false, Ties::newestFirst, position, key);
  return true;
}
