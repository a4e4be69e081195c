// The built-in display-settings block. It is one initialized object so that
// it stands in the executable file as one contiguous run of bytes, followed
// by 14 bytes of zero initialized data; the marker string exists only here,
// inside the object, so it occurs once in the file.
#include "shared/display_settings.h"

namespace {

constexpr ExtensionColorEntry row(const char (&ext)[4], uint16_t color, char extendedOnly) {
  return ExtensionColorEntry{{ext[0], ext[1], ext[2], ext[3]}, color, extendedOnly};
}
constexpr ExtensionColorEntry row(const char (&ext)[3], uint16_t color, char extendedOnly) {
  return ExtensionColorEntry{{ext[0], ext[1], ext[2], 0}, color, extendedOnly};
}
constexpr ExtensionColorEntry row(const char (&ext)[2], uint16_t color, char extendedOnly) {
  return ExtensionColorEntry{{ext[0], ext[1], 0, 0}, color, extendedOnly};
}
constexpr ExtensionColorEntry emptyRow() { return row("...", 7, 'Y'); }

}  // namespace

// Not const: a const object could be folded into the code that reads it, and
// a patched copy of the executable must show its patched values.
__attribute__((used)) DisplaySettingsImage displaySettingsImage = {
    {
        {'[', 'Q', 'u', 'i', 'v', 'e', 'l', ' ', 'U', 's', 'e', 'r', ' ', 'B', 'E', 'G', 'I', 'N', ']', 0},
        {'0', '0', '0', 0},
        {'C', 'O', 'L', 'O', 'R', 'S', 0},
        11,  // directoryColor
        2,   // borderColor
        15,  // sizeColor
        10,  // textColor
        15,  // titleColor
        7,   // defaultFileColor
        12,  // volumeColor
        10,  // dateColor
        14,  // timeColor
        1,   // readOnlyBackground
        {
            row("EXE", 10, 'N'), row("COM", 10, 'N'), row("ZIP", 13, 'N'), row("ARC", 13, 'N'),
            row("LZH", 13, 'N'), row("PAK", 13, 'N'), row("BAT", 12, 'N'), row("INI", 15, 'N'),
            row("TXT", 14, 'N'), row("FAQ", 14, 'N'), row("DOC", 14, 'N'), row("LOG", 14, 'N'),
            row("C", 14, 'Y'),   row("CPP", 14, 'Y'), row("PAS", 14, 'Y'), row("BAS", 14, 'Y'),
            row("H", 14, 'Y'),   row("RC", 14, 'Y'),  row("MAK", 14, 'Y'), row("GIF", 3, 'Y'),
            row("BMP", 3, 'Y'),  row("JPG", 3, 'Y'),  row("TIF", 3, 'Y'),  row("ICO", 3, 'Y'),
            row("WAV", 2, 'Y'),  row("MID", 2, 'Y'),  row("MOV", 2, 'Y'),  row("MPG", 2, 'Y'),
            row("AVI", 2, 'Y'),  row("FLI", 2, 'Y'),  row("AU", 2, 'Y'),   row("T64", 6, 'Y'),
            row("D64", 6, 'Y'),  row("P00", 6, 'Y'),  row("HTM", 14, 'Y'), emptyRow(),
            emptyRow(),          emptyRow(),          emptyRow(),          emptyRow(),
            emptyRow(),          emptyRow(),          emptyRow(),          emptyRow(),
            emptyRow(),          emptyRow(),          emptyRow(),          emptyRow(),
            emptyRow(),          emptyRow(),
        },
        {'O', 'T', 'H', 'E', 'R', 0},
        205,  // horizontalChar
        179,  // verticalChar
        209,  // topJunctionChar
        207,  // bottomJunctionChar
        55,   // customizedMark
        13,   // reservedWord
        {'[', 'E', 'N', 'D', ']', 0},
    },
    {0},
};
