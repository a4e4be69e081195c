// The comparator of the listing's entries: the orders of /O by name, size,
// date, extension and directories first, each normal or reversed.
#include "lister/select/sort.h"

#include <cstring>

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
