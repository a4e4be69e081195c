// Colours by extension, from the display-settings block.
#pragma once

#include "shared/display_settings.h"

// The extension of an 8.3 short name (at most three characters, or three
// spaces when it has none); returns the colour and makes it the current
// foreground.
int lookupExtensionColor(const char* extension);

// The same walk over a given block (the lister passes the block in its image;
// tests pass a changed copy).
int lookupExtensionColor(const DisplaySettingsBlock& block, const char* extension);
