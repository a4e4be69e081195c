// The display-settings block: colours, extension table and border characters
// that the lister carries in its own image and the customizer patches in a
// copy of the executable. This header is the one definition of its layout for
// both programs; every offset is fixed, all words are 16-bit little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kExtensionRowCount = 50;

#pragma pack(push, 1)

// One row of the extension-colour table (7 bytes, no padding).
struct ExtensionColorEntry {
  char extension[4];  // 1-3 upper-case characters, NUL-filled; "..." = empty row
  uint16_t color;     // colour number 0-15
  char extendedOnly;  // 'N': always used; 'Y': only with /X
};

struct DisplaySettingsBlock {
  char marker[20];    // "[Quivel User BEGIN]"
  char version[4];    // "000"
  char colorsTag[7];  // "COLORS"
  uint16_t directoryColor;
  uint16_t borderColor;
  uint16_t sizeColor;
  uint16_t textColor;
  uint16_t titleColor;
  uint16_t defaultFileColor;
  uint16_t volumeColor;
  uint16_t dateColor;
  uint16_t timeColor;
  uint16_t readOnlyBackground;
  ExtensionColorEntry extensions[kExtensionRowCount];
  char otherTag[6];  // "OTHER"
  uint16_t horizontalChar;
  uint16_t verticalChar;
  uint16_t topJunctionChar;
  uint16_t bottomJunctionChar;
  uint16_t customizedMark;  // 15 once the customizer has written the block
  uint16_t reservedWord;
  char endTag[6];  // "[END]"
};

// The block as it stands in the lister's image: the 425 bytes and the 14
// bytes of initialized data after them that the customizer reads and writes
// back unchanged.
struct DisplaySettingsImage {
  DisplaySettingsBlock block;
  uint8_t trailer[14];
};

#pragma pack(pop)

static_assert(sizeof(ExtensionColorEntry) == 7);
static_assert(sizeof(DisplaySettingsBlock) == 425);
static_assert(sizeof(DisplaySettingsImage) == 439);
static_assert(offsetof(DisplaySettingsBlock, version) == 20);
static_assert(offsetof(DisplaySettingsBlock, colorsTag) == 24);
static_assert(offsetof(DisplaySettingsBlock, directoryColor) == 31);
static_assert(offsetof(DisplaySettingsBlock, readOnlyBackground) == 49);
static_assert(offsetof(DisplaySettingsBlock, extensions) == 51);
static_assert(offsetof(DisplaySettingsBlock, otherTag) == 401);
static_assert(offsetof(DisplaySettingsBlock, horizontalChar) == 407);
static_assert(offsetof(DisplaySettingsBlock, customizedMark) == 415);
static_assert(offsetof(DisplaySettingsBlock, reservedWord) == 417);
static_assert(offsetof(DisplaySettingsBlock, endTag) == 419);

constexpr size_t kDisplaySettingsBlockSize = sizeof(DisplaySettingsBlock);
constexpr size_t kDisplaySettingsWindowSize = sizeof(DisplaySettingsImage);
constexpr size_t kMarkerLength = 19;  // the marker without its NUL
constexpr uint16_t kCustomizedMarkValue = 15;

// The built-in block, as the lister is built. In the lister this object is
// read in place; nothing copies it, and nothing writes it.
extern DisplaySettingsImage displaySettingsImage;

// The live settings of the running program: the block in the image.
inline const DisplaySettingsBlock& displaySettings() { return displaySettingsImage.block; }
