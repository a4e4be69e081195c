// File colours by extension from the block's table.
#include "lister/output/display_colors.h"

#include <cstring>

#include "lister/options/options.h"
#include "lister/output/channel.h"

int lookupExtensionColor(const DisplaySettingsBlock& block, const COptions& options, const char* extension) {
  int color = block.defaultFileColor;
  const size_t length = std::strlen(extension);
  const bool extended = isOn(options.extendedColors);
  for (const ExtensionColorEntry& row : block.extensions) {
    // A row written by the customizer may fill all four bytes; never read past them.
    if (length > sizeof row.extension || std::memcmp(row.extension, extension, length) != 0) continue;
    if (length < sizeof row.extension && row.extension[length] != 0) continue;
    // Only 'N' rows always apply, 'Y' rows only under /X; any other row is
    // passed over, and a later row for the same extension may still apply.
    const bool usable = row.extendedOnly == 'N' || (row.extendedOnly == 'Y' && extended);
    if (!usable) continue;
    color = row.color;
    break;
  }
  setColor(color, false);
  return color;
}
