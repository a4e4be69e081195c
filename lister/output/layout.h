// The column layouts and the entry fields.
#pragma once

#include <cstdint>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/options/options.h"
#include "shared/display_settings.h"

// The borders and cells of a listing, in the colours and border characters
// of the settings block given.
void printListingBody(const COptions& options, const DisplaySettingsBlock& settings,
                      const CDirListing& listing);
int columnCount(const COptions& options, uint32_t longestName);
// The width of the banner and the headings.
int lineWidth(const COptions& options);
