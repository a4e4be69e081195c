// The batch writer as a sink of the walk, and its report in the listing.
#include "lister/app/batch_sink.h"

#include <string>

#include "lister/batch/batch.h"
#include "lister/options/run_faults.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"

namespace {
constexpr int kFileErrorColor = 12;
constexpr int kFileErrorDetailColor = 14;
}  // namespace

void CBatchSink::take(const CDirListing& listing, const char* path) {
  if (listing.entryCount == 0) return;
  if (writeBatchEntries(run_.batch, run_.options, listing, path)) return;
  const std::string name = batchFileName();
  endLine();
  setColor(kFileErrorColor, false);
  printText("*** File Error ***");
  endLine();
  setColor(kFileErrorDetailColor, false);
  printText("Unable to open \"");
  printText(name.c_str());
  printText("\" for output.");
  endLine();
  if (name != kDefaultBatchName) {
    printText("Verify QVELBATCH environment variable refers to valid file name.");
    endLine();
  }
  endLine();
  // On standard error too, as every fault that fails the run: the listing
  // may have gone to a pipe.
  std::string what = "cannot open the batch file ";
  what += name;
  reportRunFault(what.c_str(), 0);
}
