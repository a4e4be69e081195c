// The reload of the whole file view: every service forgets what it knows of
// the disk, and the drive table is read again.
#include "platform/dos/find.h"
#include "platform/dos/paths.h"
#include "platform/dos/subtree.h"
#include "platform/dos_view.h"

namespace dos::view {

void reload() {
  resetSearches();
  resetSnapshots();
  resetPaths();
  resetSubtreeSizes();
  resetDosTime();
  reloadDrives();
}

}  // namespace dos::view
