// The column layouts and the entry fields.
#pragma once

#include <cstdint>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/options/options.h"

void printListingBody(const COptions& options, const CDirListing& listing);
int columnCount(const COptions& options, uint32_t longestName);
int fixedColumnCount(const COptions& options);
// The line width of the fixed column count (banner and heading width).
int lineWidth(const COptions& options);
