// The per-entry tests of the scan: names, attributes, dates, sizes.
#pragma once

#include <cstdint>

#include "lister/files/os_file.h"
#include "lister/options/options.h"

// overlongLists: see nameMatches.
bool entryAccepted(const COptions& options, const COSFile& entry, uint32_t* overlongLists = nullptr);
bool attributesMatch(const COptions& options, const COSFile& entry);
bool entryDateMatches(const COptions& options, const COSFile& entry);
// The size filter.
bool dateFilterMatches(const COptions& options, const COSFile& entry);
