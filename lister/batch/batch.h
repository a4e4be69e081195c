// The batch command file of /B.
#pragma once

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/options/options.h"

void writeBatchEntries(const COptions& options, const CDirListing& listing, const char* path);
// Writes the trailer and closes the file when one is open.
void finishBatchFile();
