// The reload of the whole file view: every service forgets what it knows of
// the disk, and the drive table is read again.
#include "platform/posix/dos_view.h"
#include "platform/posix/find.h"
#include "platform/posix/paths.h"
#include "platform/posix/subtree.h"

namespace dos::view {

void reload(const ViewTuning& tuning) {
  setTuning(tuning);
  resetSearches();
  resetSnapshots();
  resetPaths();
  resetSubtreeSizes();
  resetDosTime();
  reloadDrives();
}

}  // namespace dos::view
