// The built-in contents of the display-settings block, byte for byte.
#include "shared/display_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint16_t wordAt(size_t offset) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&displaySettings());
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

const char* textAt(size_t offset) { return reinterpret_cast<const char*>(&displaySettings()) + offset; }

TEST(DisplaySettingsBlock, TextsAndWordsStandAtTheirOffsets) {
  EXPECT_STREQ(textAt(0), "[Quivel User BEGIN]");
  EXPECT_STREQ(textAt(20), "000");
  EXPECT_STREQ(textAt(24), "COLORS");
  EXPECT_STREQ(textAt(401), "OTHER");
  EXPECT_STREQ(textAt(419), "[END]");
  const struct {
    size_t offset;
    uint16_t value;
  } words[] = {{31, 11}, {33, 2}, {35, 15},   {37, 10},   {39, 15},   {41, 7},    {43, 12},  {45, 10},
               {47, 14}, {49, 1}, {407, 205}, {409, 179}, {411, 209}, {413, 207}, {415, 55}, {417, 13}};
  for (const auto& w : words) {
    SCOPED_TRACE(w.offset);
    EXPECT_EQ(wordAt(w.offset), w.value);
  }
}

TEST(DisplaySettingsBlock, ExtensionTableRows) {
  const struct {
    int row;
    const char* extension;
    uint16_t color;
    char extendedOnly;
  } rows[] = {{0, "EXE", 10, 'N'},  {2, "ZIP", 13, 'N'}, {6, "BAT", 12, 'N'},  {7, "INI", 15, 'N'},
              {11, "LOG", 14, 'N'}, {12, "C", 14, 'Y'},  {17, "RC", 14, 'Y'},  {19, "GIF", 3, 'Y'},
              {30, "AU", 2, 'Y'},   {31, "T64", 6, 'Y'}, {34, "HTM", 14, 'Y'}, {35, "...", 7, 'Y'},
              {49, "...", 7, 'Y'}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const size_t offset = 51 + 7 * r.row;
    char extension[4];
    std::memcpy(extension, textAt(offset), 4);
    EXPECT_EQ(std::memcmp(extension, r.extension, std::strlen(r.extension)), 0);
    for (size_t i = std::strlen(r.extension); i < 4; ++i) EXPECT_EQ(extension[i], 0);
    EXPECT_EQ(wordAt(offset + 4), r.color);
    EXPECT_EQ(*textAt(offset + 6), r.extendedOnly);
  }
}

TEST(DisplaySettingsBlock, TrailerIsZero) {
  for (uint8_t b : displaySettingsImage.trailer) EXPECT_EQ(b, 0);
}

}  // namespace
