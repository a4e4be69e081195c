// Directory sizes (/D): the total of every file in a directory's subtree,
// stored as the directory entry's size. The file view counts a subtree the
// way the searches would (hidden and system files too, no directory entered
// through a link) with several threads reading at once, and each subtree is
// read once per run: with /S the walk lists every directory whose size the
// listing of its parent has already counted as part of a larger subtree, so
// the view keeps those inner totals until the walk asks for them. A subtree
// that could not be read for lack of resources has no size: it is shown as
// unknown, and each such directory is reported by name.
#include <string>

#include "lister/files/os_file.h"
#include "lister/options/run_faults.h"
#include "platform/dos_services.h"

bool COSFile::setDirectorySize(const char* parentPath, InnerTotals inner) {
  if (!isDirectory()) return false;
  setSize(isDotDirectory() ? 0 : directorySize(parentPath, inner));
  return true;
}

uint64_t COSFile::directorySize(const char* parentPath, InnerTotals inner) {
  // A link is never followed: the link to a directory adds nothing, and no
  // loop through links is possible.
  if (isLink()) return 0;

  // Paths grow with the tree; nothing is cut at DOS's 256 characters.
  std::string directoryPath = parentPath;
  directoryPath += shortName();
  directoryPath += '\\';

  // A subdirectory that cannot be searched adds nothing.
  uint64_t total = 0;
  int hostError = 0;
  const dos::SubtreeCount count =
      dos::subtreeSize(directoryPath.c_str(), inner == InnerTotals::kept, total, hostError);
  if (count == dos::SubtreeCount::counted) return total;
  if (count == dos::SubtreeCount::noDirectory) return 0;
  directoryPath.insert(0, "cannot count the size of ");
  reportRunFault(directoryPath.c_str(), hostError);
  return kSizeNotCounted;
}
