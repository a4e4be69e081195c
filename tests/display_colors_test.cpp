// Extension colours: the first usable row of the table wins.
#include "lister/output/display_colors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "shared/display_settings.h"

namespace {

void setRow(DisplaySettingsBlock& block, size_t row, const char* extension, uint16_t color,
            char extendedOnly) {
  std::memset(block.extensions[row].extension, 0, sizeof block.extensions[row].extension);
  std::memcpy(block.extensions[row].extension, extension, std::strlen(extension));
  block.extensions[row].color = color;
  block.extensions[row].extendedOnly = extendedOnly;
}

// The defaults in redirect mode, the channel following them.
COptions plainOptions() {
  COptions options;
  setDefaultOptions(options);
  options.redirectable = 'Y';
  selectOutput(options);
  return options;
}

TEST(ExtensionColor, FirstUsableMatchingRow) {
  // The built-in table, and one changed copy: TXT stored again after an
  // extended-only first row, a lower-case row, a row filling all four bytes,
  // and BAT stored again after a row marked neither 'Y' nor 'N'.
  DisplaySettingsBlock changed = displaySettings();
  setRow(changed, 8, "TXT", 4, 'Y');
  setRow(changed, 40, "TXT", 5, 'N');
  setRow(changed, 41, "TXT", 6, 'N');
  setRow(changed, 0, "exe", 1, 'N');
  std::memcpy(changed.extensions[42].extension, "ABCD", 4);
  changed.extensions[42].color = 9;
  changed.extensions[42].extendedOnly = 'N';
  setRow(changed, 6, "BAT", 1, 'x');
  setRow(changed, 43, "BAT", 9, 'N');
  // A byte after a row's NUL is not part of its extension.
  std::memcpy(changed.extensions[44].extension, "QZ\0W", 4);
  changed.extensions[44].color = 11;
  changed.extensions[44].extendedOnly = 'N';

  struct Case {
    const char* name;
    const DisplaySettingsBlock* block;
    const char* extension;
    char extended;
    int expected;
  } cases[] = {
      {"C without /X", &displaySettings(), "C", 'N', 7},
      {"C with /X", &displaySettings(), "C", 'Y', 14},
      {"EXE without /X", &displaySettings(), "EXE", 'N', 10},
      {"EXE with /X", &displaySettings(), "EXE", 'Y', 10},
      {"no extension", &displaySettings(), "   ", 'Y', 7},
      {"only a whole-string match", &displaySettings(), "CP", 'Y', 7},
      {"empty rows never match", &displaySettings(), "...", 'Y', 7},
      {"twice, first extended-only, /X off", &changed, "TXT", 'N', 5},
      {"twice, first extended-only, /X on", &changed, "TXT", 'Y', 4},
      {"lower-case row never matches", &changed, "EXE", 'N', 7},
      {"a row of four characters holds no extension", &changed, "ABC", 'N', 7},
      {"what follows a row's NUL does not count", &changed, "QZ", 'N', 11},
      {"a longer extension is not held by a shorter row", &changed, "QZW", 'N', 7},
      {"a row marked neither Y nor N is never used, /X off", &changed, "BAT", 'N', 9},
      {"a row marked neither Y nor N is never used, /X on", &changed, "BAT", 'Y', 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COptions options = plainOptions();
    options.extendedColors = c.extended;
    setColor(0, false);
    EXPECT_EQ(lookupExtensionColor(*c.block, options, c.extension), c.expected);
    EXPECT_EQ(currentForeground(), c.expected);
  }
  startChannel();
}

TEST(ExtensionColor, TheLiveBlockIsReadInPlace) {
  const COptions options = plainOptions();
  const uint16_t saved = displaySettingsImage.block.extensions[0].color;
  displaySettingsImage.block.extensions[0].color = 3;
  EXPECT_EQ(lookupExtensionColor(displaySettings(), options, "EXE"), 3);
  displaySettingsImage.block.extensions[0].color = saved;
  EXPECT_EQ(lookupExtensionColor(displaySettings(), options, "EXE"), 10);
  startChannel();
}

}  // namespace
