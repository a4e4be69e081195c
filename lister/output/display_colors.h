// Colours by extension, from the display-settings block.
#pragma once

// The extension of an 8.3 short name (at most three characters, or three
// spaces when it has none); returns the colour and makes it the current
// foreground.
int lookupExtensionColor(const char* extension);
