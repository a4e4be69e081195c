// The scan of one directory into a listing: the entries that pass the
// selection, in sort order, with their counts and totals, and with /S the
// names of the subdirectories to descend into.
#include "lister/select/scan.h"

#include <cstring>
#include <string>
#include <vector>

#include "lister/files/search.h"
#include "lister/select/filters.h"
#include "lister/select/sort.h"

namespace {

// The entry's successor, made in the entry itself where its kind allows; an
// entry not made into its successor is deleted.
COSFile* advance(COSFile* entry, const char* searchSpec) {
  COSFile* next = entry->findNextInPlace(searchSpec);
  if (next != entry) delete entry;
  return next;
}

// One pass over the directory collects both the names to descend into (with
// /S) and the entries to list: the file view then reads and examines each
// entry once instead of twice, and the result is the same as that of two
// searches. No selection applies to the names: hidden directories and
// directories that fail the patterns are walked too. A symbolic link is never
// followed, so a link to a directory above cannot make the walk loop.
void collect(const COptions& options, CDirListing& listing, const char* path, const char* searchSpec) {
  const bool walkTree = isOn(options.subdirectories);
  const InnerTotals inner = walkTree ? InnerTotals::kept : InnerTotals::dropped;
  std::vector<CObjectBase*> names;
  std::vector<CObjectBase*> accepted;
  accepted.reserve(32);
  for (COSFile* entry = findFirstEntry(options, searchSpec); entry != nullptr;) {
    if (walkTree && entry->isDirectory() && !entry->isDotDirectory() && !entry->isLink()) {
      auto* name = new (listing.subdirs.storage()) CDirName;
      name->setName(entry->shortName());
      names.push_back(name);
    }
    if (!entryAccepted(options, *entry, &listing.overlongPatternLists)) {
      entry = advance(entry, searchSpec);
      continue;
    }
    // The subtree size replaces the directory's own before the size filter
    // judges it.
    if (isOn(options.dirSizes)) entry->setDirectorySize(path, inner);
    if (!dateFilterMatches(options, *entry)) {
      entry = advance(entry, searchSpec);
      continue;
    }
    // What the listing keeps of the entry lies in its own storage, beside
    // the others; the search's entry goes.
    accepted.push_back(CListedFile::store(*entry, listing.entries.storage()));
    ++listing.entryCount;
    if (!entry->sizeCounted())
      listing.dirBytesCounted = false;
    else if (entry->isDirectory())
      listing.dirBytes += entry->fullSize();
    else
      listing.fileBytes += entry->fullSize();
    const size_t nameLength = std::strlen(entry->longName());
    if (nameLength > listing.longestName) listing.longestName = static_cast<uint32_t>(nameLength);
    entry = advance(entry, searchSpec);
  }
  // The same orders as inserting each object in turn, at n log n cost.
  listing.subdirCount = static_cast<uint32_t>(names.size());
  listing.subdirs.insertAllSorted(names);
  listing.entries.insertAllSorted(accepted);
}

}  // namespace

void scanDirectory(const COptions& options, CDirListing& listing, const char* path) {
  listing.entryCount = 0;
  listing.subdirCount = 0;
  listing.fileBytes = 0;
  listing.dirBytes = 0;
  listing.dirBytesCounted = true;
  listing.longestName = 0;
  listing.overlongPatternLists = 0;
  listing.entries.setOrder(&entryOrder(options.sortOrder, options.sortReversed));
  listing.subdirs.setOrder(&dirNameOrder());

  const std::string searchSpec = std::string(path) + "*.*";
  collect(options, listing, path, searchSpec.c_str());
}
