// The scan of one directory into a listing.
#pragma once

#include "lister/files/dir_listing.h"
#include "lister/options/options.h"

// Fills the listing from the directory at path (absolute, ending in '\').
void scanDirectory(const COptions& options, CDirListing& listing, const char* path);
