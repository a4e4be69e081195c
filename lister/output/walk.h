// The walk over the directory tree and the report of each directory.
#pragma once

#include <cstdint>
#include <string>

#include "lister/batch/batch.h"
#include "lister/files/dir_listing.h"
#include "lister/options/options.h"

// What a whole walk found, for the totals after it (/S).
struct GrandTotals {
  uint32_t filesListed = 0;
  uint32_t directoriesScanned = 1;
  uint64_t bytes = 0;
};

void processDirs(const COptions& options, const char* path, GrandTotals& totals);
void reportDirectory(const COptions& options, const CDirListing& listing, const char* path);

// Hands the listing to the batch writer; a batch file that cannot be opened
// is reported here, once, since the writer prints nothing itself.
void writeBatchListing(BatchFileState& state, const COptions& options, const CDirListing& listing,
                       const char* path);
void reportBatchOpenFailure(const std::string& name);
