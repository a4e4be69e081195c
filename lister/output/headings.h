// The lines around the listing bodies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lister/files/dir_listing.h"
#include "lister/options/options.h"
#include "lister/output/grand_totals.h"

void printPathHeading(const COptions& options, const char* path, const char* patterns);
void printFiltersLine(const COptions& options);
void printDirectoryTotals(const COptions& options, const CDirListing& listing);
void printGrandTotals(const COptions& options, const GrandTotals& totals);
void printByteCount(const COptions& options, uint64_t bytes);
void printDriveSummary(const COptions& options);
void printVolumeLabel(const COptions& options);

// The volume label as the drive summary shows it: DOS names a label of more
// than eight characters with a '.' after the eighth, which is left out; a
// label without one is followed by three blanks.
void formatVolumeLabel(const char* dosLabel, char* out, size_t outSize);
