// The walk over the directory tree and the report of each directory.
#pragma once

#include <cstdint>
#include <string>

#include "lister/batch/batch.h"
#include "lister/files/dir_listing.h"
#include "lister/options/options.h"
#include "lister/output/grand_totals.h"

void processDirs(const COptions& options, const char* path, GrandTotals& totals);
void reportDirectory(const COptions& options, const CDirListing& listing, const char* path);

// Hands the listing to the batch writer; a batch file that cannot be opened
// is reported here, once, since the writer prints nothing itself.
void writeBatchListing(BatchFileState& state, const COptions& options, const CDirListing& listing,
                       const char* path);
void reportBatchOpenFailure(const std::string& name);
