// The walk over the directory tree and the report of each directory.
#pragma once

#include "lister/files/dir_listing.h"
#include "lister/options/options.h"
#include "lister/options/program.h"

void processDirs(const COptions& options, const char* path, GrandTotals& totals);
void reportDirectory(const COptions& options, const CDirListing& listing, const char* path);
