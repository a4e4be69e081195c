// File colours by extension from the block's table.
#include "lister/output/display_colors.h"

#include <cstring>

#include "lister/options/options.h"
#include "lister/output/channel.h"

int lookupExtensionColor(const DisplaySettingsBlock& block, const COptions& options, const char* extension) {
  int color = block.defaultFileColor;
  const size_t length = std::strlen(extension);
  const bool extended = isOn(options.extendedColors);
  constexpr size_t kRowBytes = sizeof(ExtensionColorEntry::extension);
  // A row holds the extension when its first bytes are the extension's and,
  // for one shorter than the row, the byte after them is NUL; whatever
  // follows that NUL does not count. Each row is one masked comparison of
  // its four bytes, made for every entry listed.
  unsigned char wanted[kRowBytes] = {};
  unsigned char mask[kRowBytes] = {};
  for (size_t i = 0; i < kRowBytes && i <= length; ++i) {
    wanted[i] = i < length ? static_cast<unsigned char>(extension[i]) : 0;
    mask[i] = 0xFF;
  }
  uint32_t wantedWord, maskWord;
  std::memcpy(&wantedWord, wanted, kRowBytes);
  std::memcpy(&maskWord, mask, kRowBytes);
  for (const ExtensionColorEntry& row : block.extensions) {
    uint32_t rowWord;
    std::memcpy(&rowWord, row.extension, kRowBytes);
    if (length > kRowBytes || (rowWord & maskWord) != wantedWord)
      continue;  // longer than any row: none holds it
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
