// Directory sizes (/D): the total of every file in a directory's subtree,
// stored as the directory entry's size, each subtree searched once per run.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lister/files/os_file.h"
#include "lister/options/options.h"

namespace {

// With /S the walk lists every directory whose size the listing of its
// parent has already computed as part of a larger subtree. The sizes of the
// directories that a recursion completes are kept, keyed by the upper-case
// DOS path, until the walk asks for them; a size handed out is dropped,
// since the walk lists each directory once. Without /S nothing asks again,
// so nothing is kept.
std::unordered_map<std::string, uint64_t>& subtreeSizes() {
  static std::unordered_map<std::string, uint64_t> sizes;
  return sizes;
}

// DOS paths name the same directory in either case and with either
// separator.
std::string cacheKey(const std::string& directoryPath) {
  std::string key = directoryPath;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  return key;
}

}  // namespace

bool COSFile::setDirectorySize(const char* parentPath) {
  if (!isDirectory()) return false;
  setSize(isDotDirectory() ? 0 : directorySize(parentPath));
  return true;
}

uint64_t COSFile::directorySize(const char* parentPath) {
  // A link is never followed: the link to a directory adds nothing, and no
  // loop through links is possible.
  if (isLink()) return 0;

  // Paths grow with the tree; nothing is cut at DOS's 256 characters.
  std::string directoryPath = parentPath;
  directoryPath += shortName();
  directoryPath += '\\';

  bool keepSizes = isOn(gOptions.subdirectories);
  std::string key;
  if (keepSizes) {
    key = cacheKey(directoryPath);
    auto known = subtreeSizes().find(key);
    if (known != subtreeSizes().end()) {
      uint64_t total = known->second;
      subtreeSizes().erase(known);
      return total;
    }
  }

  // The same kind of search, classic or long-name, as the one that found
  // this directory. Every file counts, hidden and system ones too: the
  // searches return them all and no selection applies. The search runs to
  // its end before any subdirectory is entered, so however deep the tree,
  // only one search of this recursion is open at a time and none is dropped
  // by the file view; only the subdirectory entries of each level are kept.
  uint64_t total = 0;
  std::vector<std::unique_ptr<COSFile>> subdirectories;
  std::string searchSpec = directoryPath + "*.*";
  COSFile* entry = findFirst(searchSpec.c_str());
  while (entry != nullptr) {
    COSFile* next = entry->findNext(searchSpec.c_str());
    if (!entry->isDirectory()) {
      total += entry->fullSize();
      delete entry;
    } else if (!entry->isDotDirectory() && !entry->isLink()) {
      subdirectories.emplace_back(entry);
    } else {
      delete entry;
    }
    entry = next;
  }
  for (const std::unique_ptr<COSFile>& subdirectory : subdirectories) {
    uint64_t subtree = subdirectory->directorySize(directoryPath.c_str());
    total += subtree;
    if (keepSizes) subtreeSizes()[cacheKey(directoryPath + subdirectory->shortName() + '\\')] = subtree;
  }
  return total;
}
