// The walk over the directory tree: each directory is scanned, reported and
// emptied of its entries before its subdirectories are visited, depth first,
// in ascending byte order of their short names.
#include "lister/output/walk.h"

#include <new>
#include <string>

#include "lister/options/run_faults.h"
#include "lister/output/channel.h"
#include "lister/output/headings.h"
#include "lister/output/layout.h"
#include "lister/output/markup.h"
#include "lister/output/paging.h"
#include "lister/output/stop.h"
#include "lister/select/scan.h"
#include "platform/dos_services.h"
#include "platform/line_screen.h"
#include "shared/display_settings.h"

namespace {

[[noreturn]] void walkOutOfMemory() {
  reportOutOfMemory("*** OUT OF MEMORY *** Failure in processDirs function");
  stopRun(RunEnd::failure);
}

}  // namespace

void CScreenReport::take(const CDirListing& listing, const char* path) {
  const COptions& options = options_;
  const DisplaySettingsBlock& settings = displaySettings();
  if (listing.entryCount > 0) {
    printPathHeading(options, path, options.filePatterns);
    printFiltersLine(options);
    printListingBody(options, settings, listing);
    printDirectoryTotals(options, listing);
    return;
  }
  if (!isOn(options.showEmptyDirs)) return;
  endLine();
  printPathHeading(options, path, options.filePatterns);
  printFiltersLine(options);
  endLine();
  setColor(settings.directoryColor, false);
  printText("   *** No files found matching search criteria ***");
  setColor(settings.borderColor, false);
  endLine();
}

void processDirs(const COptions& options, const char* path, GrandTotals& totals, CListingSink* const* sinks) {
  // The listing lives for this level only. A directory that cannot be read
  // (no permission, removed meanwhile) comes back empty and is reported like
  // one without matching files; the walk goes on with the next.
  CDirListing* listing = new (std::nothrow) CDirListing;
  if (listing == nullptr) walkOutOfMemory();
  scanDirectory(options, *listing, path);
  for (uint32_t i = 0; i < listing->overlongPatternLists; ++i) {
    printMarkup("~R*** File pattern exceeds 255 characters -- extra chars truncated. ***");
    endLine();
  }
  // Unread for lack of descriptors is not empty: the listing goes on, but
  // the run says so and ends with status 1.
  int hostError = 0;
  if (dos::takeResourceFailure(hostError)) {
    const std::string what = std::string("cannot read directory ") + path;
    reportRunFault(what.c_str(), hostError);
  }

  totals.filesListed += listing->entryCount;
  totals.bytes += listing->fileBytes;  // directory sizes are not added
  totals.directoriesScanned += listing->subdirCount;

  // A blank line between reports; for the first it ends the banner line.
  // The sinks that come before the screen report (the batch writer) write
  // after it, where a report of their own stands in the listing.
  if (listing->entryCount > 0 && !isOn(options.minimumOutput)) endLine();
  for (CListingSink* const* sink = sinks; *sink != nullptr; ++sink) (*sink)->take(*listing, path);
  // Output that can no longer be written (a full disk, a closed pipe) ends
  // the walk: the rest would go nowhere.
  if (console::standardOutputError() != 0) stopRun(RunEnd::failure);
  // Only the subdirectory names stay in memory while the children are walked.
  listing->entries.clear();

  // Paths below are not limited in length: each level builds its own.
  std::string child;
  for (const CListNode* node = listing->subdirs.head(); node != nullptr; node = node->next()) {
    child.assign(path);
    child += static_cast<const CDirName*>(node->object())->name();
    child += '\\';
    processDirs(options, child.c_str(), totals, sinks);
  }
  listing->subdirs.clear();
  delete listing;
}
