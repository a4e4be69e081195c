// Colours by extension, from the display-settings block.
#pragma once

#include "lister/options/options.h"
#include "shared/display_settings.h"

// The colour of an extension of an 8.3 short name (at most three characters,
// or three spaces when it has none) in the block's table, extended-only rows
// counting under /X; returns the colour and makes it the current foreground.
// The lister passes the block in its image; tests pass a changed copy.
int lookupExtensionColor(const DisplaySettingsBlock& block, const COptions& options, const char* extension);
