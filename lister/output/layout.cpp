// The body of a directory report: the border lines and the entries arranged
// in cells of equal width, several to a row, each field in its own colour.
//
// Column geometry. Every layout has a pitch (the distance from the start of
// one cell to the start of the next: the cell and its separator) and a line
// width (the border characters drawn with junctions). The fixed layouts take
// theirs from the layout table (lister/options/layouts). The automatic layout (/0) sizes its cells to the
// longest long name L of the listing: as many cells of L + 8 characters as fit in 80 columns, the space left
// over shared out as padding; from 73 characters on a cell no longer fits and the layout has one column whose
// cells simply run past the edge.
#include "lister/output/layout.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lister/output/channel.h"
#include "lister/output/display_colors.h"
#include "lister/output/paging.h"
#include "platform/ascii.h"
#include "shared/display_settings.h"

namespace {

constexpr uint32_t kWidestAutoName = 72;  // beyond it a /0 cell cannot fit in 80 columns
constexpr int kScreenColumns = 80;
constexpr int kFullLineWidth = 79;
constexpr const char* kContinuationMark = "+";

// The fixed attribute-letter colours (light green, yellow, light cyan); not
// taken from the block.
constexpr int kReadOnlyLetterColor = 10;
constexpr int kSystemLetterColor = 14;
constexpr int kHiddenLetterColor = 11;

bool autoLayout(const COptions& options) { return options.layout == Layout::automatic; }

bool oneColumnLayout(const COptions& options) { return options.layout == Layout::oneColumn; }

struct Geometry {
  int pitch;
  int lineWidth;
  int pad;  // /0 only
};

Geometry geometry(const COptions& options, uint32_t longest) {
  const LayoutRow& row = layoutRow(options.layout);
  if (!autoLayout(options)) return {row.pitch, row.lineWidth, 0};
  if (longest > kWidestAutoName) return {kScreenColumns, kFullLineWidth, 0};
  const int cellWidth = static_cast<int>(longest) + 8;
  const int columns = kScreenColumns / cellWidth;
  const int pad = (kScreenColumns - columns * cellWidth) / columns;
  const int pitch = cellWidth + pad;
  return {pitch, columns * (pitch - 1), pad};
}

// A border character of the block as drawn: a control code that a patched
// block carries (a NUL, an escape) is drawn as a name's control byte is,
// never sent as it is, in any output mode.
char borderChar(uint16_t code) {
  const unsigned char c = static_cast<unsigned char>(code & 0xFF);
  return c < 0x20 || c == 0x7F ? '_' : static_cast<char>(c);
}

void printChar(uint16_t code) {
  const char c = borderChar(code);
  printText(&c, 1);
}

// The placeholder of a cell without an entry: a classic entry without a find
// record, of which only isEmpty and isValid are ever asked.
const COSFile& blankEntry() {
  static CDosFile blank(nullptr);
  return blank;
}

// The listing's entries are the lister's files.
const COSFile& entry(const CObjectList& entries, uint32_t index) {
  return *static_cast<const COSFile*>(entries.at(index));
}

int rowCount(uint32_t entryCount, int columns) {
  const uint32_t c = static_cast<uint32_t>(columns);
  return static_cast<int>(entryCount / c + (entryCount % c != 0 ? 1 : 0));
}

// Base and extension of an 8.3 name; "." and ".." are all base.
void splitShortName(const COSFile& entry, char* base, char* extension) {
  const char* name = entry.shortName();
  if (entry.isDotDirectory()) {
    std::snprintf(base, 13, "%s", name);
    std::strcpy(extension, "   ");
    return;
  }
  const char* dot = std::strchr(name, '.');
  const size_t baseLength =
      std::min<size_t>(dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name), 8);
  std::memcpy(base, name, baseLength);
  base[baseLength] = 0;
  if (dot == nullptr) {
    std::strcpy(extension, "   ");
  } else {
    const size_t extensionLength = strnlen(dot + 1, 3);
    std::memcpy(extension, dot + 1, extensionLength);
    extension[extensionLength] = 0;
  }
}

// Prints the name field and answers its colour.
int printNameField(const COptions& options, const DisplaySettingsBlock& settings, const COSFile& entry,
                   uint32_t longest) {
  const int autoWidth = static_cast<int>(std::min(longest, kWidestAutoName));
  if (!entry.isValid()) {
    printSpaces(autoLayout(options) ? autoWidth : 12);
    return 0;
  }
  char base[13];
  char extension[4];
  splitShortName(entry, base, extension);
  int color;
  if (entry.isDirectory()) {
    color = settings.directoryColor;
    setColor(color, false);
  } else {
    color = lookupExtensionColor(settings, options, extension);
  }
  if (autoLayout(options)) {
    // The long name is never cut: a longer one runs past its field.
    const char* name = entry.longName();
    const size_t nameLength = std::strlen(name);
    const int length = static_cast<int>(nameLength);
    if (isOn(options.lowerCase)) {
      std::vector<char> lowered(name, name + nameLength + 1);
      ascii::lowerInPlace(lowered.data());
      printText(lowered.data(), nameLength);
    } else {
      printText(name, nameLength);
    }
    if (length < autoWidth) printSpaces(autoWidth - length);
    return color;
  }
  // "%-8s %-3s": base and extension, each padded to its width.
  char field[13];
  std::memset(field, ' ', 12);
  std::memcpy(field, base, std::strlen(base));
  std::memcpy(field + 9, extension, std::strlen(extension));
  field[12] = 0;
  if (isOn(options.lowerCase)) ascii::lowerInPlace(field);
  printText(field, 12);
  return color;
}

// A number as printf's "%*llu" (pad ' ') or "%0*u" (pad '0') writes it; the
// listing prints several per entry, so they skip the format parser.
void printNumber(uint64_t value, int width, char pad, const char* after = "") {
  char text[48];
  char* end = text + sizeof text;
  *--end = 0;
  for (const char* a = after + std::strlen(after); a != after;) *--end = *--a;
  const char* digitsEnd = end;
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (digitsEnd - end < width) *--end = pad;
  printAsciiText(end, static_cast<size_t>(text + sizeof text - 1 - end));
}

void printSizeNumber(const COptions& options, uint64_t value, int unitColor) {
  const bool wide = oneColumnLayout(options) && isOn(options.fullSizes);
  const auto v = static_cast<unsigned long long>(value);
  if (value < 999999 || wide) {
    printNumber(v, wide ? 10 : 6, ' ');
    return;
  }
  // Decimal units, rounded to the nearest whole unit.
  const bool millions = value >= 100000000;
  printNumber(millions ? (v + 500000) / 1000000 : (v + 500) / 1000, 5, ' ');
  setColor(unitColor, false);
  printText(millions ? "M" : "K");
}

void printSizeField(const COptions& options, const DisplaySettingsBlock& settings, const COSFile& entry) {
  const int width = oneColumnLayout(options) && isOn(options.fullSizes) ? 10 : 6;
  if (!entry.isValid()) {
    printSpaces(width);
    return;
  }
  if (entry.isDirectory()) {
    setColor(settings.directoryColor, false);
    if (!isOn(options.dirSizes)) {
      printSpaces(width - 6);
      printText(" [dir]");
    } else if (entry.isDotDirectory()) {
      printSpaces(width);
    } else if (!entry.sizeCounted()) {
      // As ls shows a field it could not learn.
      printSpaces(width - 1);
      printText("?");
    } else {
      printSizeNumber(options, entry.fullSize(), settings.sizeColor);
    }
    return;
  }
  setColor(settings.sizeColor, false);
  printSizeNumber(options, entry.fullSize(), settings.directoryColor);
}

void printAttributeField(const DisplaySettingsBlock& settings, const COSFile& entry) {
  if (!entry.isValid()) {
    printSpaces(4);
    return;
  }
  const int plain = settings.defaultFileColor;
  const struct {
    bool set;
    const char* letter;
    int color;
  } letters[] = {
      {entry.isReadOnly() != 0, "R", kReadOnlyLetterColor},
      {entry.isSystem() != 0, "S", kSystemLetterColor},
      {entry.isHidden() != 0, "H", kHiddenLetterColor},
      {entry.isArchive() != 0, "A", plain},
  };
  for (const auto& letter : letters) {
    setColor(letter.set ? letter.color : plain, false);
    printText(letter.set ? letter.letter : "-");
  }
}

void printDateTimeField(const COptions& options, const DisplaySettingsBlock& settings, const COSFile& entry) {
  const bool longForm = layoutRow(options.layout).longDateTime;
  if (!entry.isValid()) {
    printSpaces(longForm ? 19 : 14);
    return;
  }
  const CDateTime stamp = entry.dateTime();
  setColor(settings.dateColor, false);
  printNumber(stamp.month(), 2, '0', "-");
  printNumber(stamp.day(), 2, '0', "-");
  if (longForm)
    printNumber(stamp.year(), 4, '0', " ");
  else
    printNumber(stamp.shortYear(), 2, '0', " ");
  setColor(settings.timeColor, false);
  printNumber(stamp.hour(), 2, '0', ":");
  if (longForm) {
    printNumber(stamp.minute(), 2, '0', ":");
    printNumber(stamp.second(), 2, '0');
  } else {
    printNumber(stamp.minute(), 2, '0');
  }
}

void printMark(const DisplaySettingsBlock& settings) {
  setColor(settings.borderColor, false);
  printText(kContinuationMark);
}

// The long name after the fields of the one-column layout. A name longer
// than the room left on the line continues on lines of its own, each marked
// with "+" at both ends, so that no line is wider than 79 characters.
void printLongNameColumn(const COptions& options, const DisplaySettingsBlock& settings, const COSFile& entry,
                         int color) {
  if (!oneColumnLayout(options) || !entry.isValid()) return;
  if (!entry.hasLongName()) {
    if (isOn(options.alwaysLongNames)) {
      setColor(color, false);
      printText(" ");
      printText(entry.longName());
    }
    return;
  }
  constexpr size_t kContinuationWidth = 77;
  const size_t room = isOn(options.fullSizes) ? 30 : 34;
  const char* name = entry.longName();
  size_t remaining = std::strlen(name);
  setColor(color, false);
  printText(" ");
  if (remaining <= room) {
    printText(name);
    return;
  }
  printText(name, room - 1);
  name += room - 1;
  remaining -= room - 1;
  printMark(settings);
  endLine();
  while (remaining > kContinuationWidth) {
    printMark(settings);
    setColor(color, false);
    printText(name, kContinuationWidth);
    name += kContinuationWidth;
    remaining -= kContinuationWidth;
    printMark(settings);
    endLine();
  }
  printMark(settings);
  setColor(color, false);
  printText(name);
}

// lastInRow: the cell ends its row (every listing fills its last row).
void printCell(const COptions& options, const DisplaySettingsBlock& settings, const COSFile& entry,
               uint32_t longest, bool lastInRow, const Geometry& shape) {
  const int savedBackground = currentBackground();
  // The whole cell of a read-only entry stands on one band of colour, the
  // spaces between its fields included.
  if (entry.isValid() && isOn(options.readOnlyInverse) && entry.isReadOnly())
    setColor(settings.readOnlyBackground, true);
  if (autoLayout(options)) {
    printSizeField(options, settings, entry);
    printText(" ");
    printNameField(options, settings, entry, longest);
    printSpaces(shape.pad);
  } else {
    const LayoutRow& row = layoutRow(options.layout);
    const int color = printNameField(options, settings, entry, longest);
    if (row.size) {
      printText(" ");
      printSizeField(options, settings, entry);
    }
    if (row.attributes) {
      printText(" ");
      printAttributeField(settings, entry);
    }
    if (row.dateTime) {
      printText(" ");
      printDateTimeField(options, settings, entry);
    }
    printLongNameColumn(options, settings, entry, color);
  }
  setColor(savedBackground, true);
  if (lastInRow) {
    endLine();
  } else {
    setColor(settings.borderColor, false);
    printChar(settings.verticalChar);
  }
}

void printBorderLine(const COptions& options, const DisplaySettingsBlock& settings, const Geometry& shape,
                     bool bottom) {
  setColor(settings.borderColor, false);
  // No line is wider than the screen (every layout's cells fit 80 columns).
  const int width = std::min(
      autoLayout(options) ? std::max(shape.lineWidth, kFullLineWidth) : shape.lineWidth, kScreenColumns);
  char line[kScreenColumns];
  const char horizontal = borderChar(settings.horizontalChar);
  const char junction = borderChar(bottom ? settings.bottomJunctionChar : settings.topJunctionChar);
  // Junctions stand above and below the column separators, the last
  // character of each pitch; under /0 the line goes on past the last one to
  // the full width.
  int untilSeparator = shape.pitch;
  for (int position = 0; position < width; ++position) {
    const bool atSeparator = --untilSeparator == 0 && position < shape.lineWidth;
    if (untilSeparator == 0) untilSeparator = shape.pitch;
    line[position] = atSeparator ? junction : horizontal;
  }
  printText(line, static_cast<size_t>(width));
  endLine();
}

}  // namespace

int columnCount(const COptions& options, uint32_t longestName) {
  if (!autoLayout(options)) return layoutRow(options.layout).columns;
  if (longestName > kWidestAutoName) return 1;
  return kScreenColumns / static_cast<int>(longestName + 8);
}

int lineWidth(const COptions& options) { return layoutRow(options.layout).lineWidth; }

void printListingBody(const COptions& options, const DisplaySettingsBlock& settings,
                      const CDirListing& listing) {
  const uint32_t longest = listing.longestName;
  const Geometry shape = geometry(options, longest);
  const int columns = columnCount(options, longest);
  // The list's own array reaches every cell of the up-down order directly.
  const CObjectList& entries = listing.entries;
  const uint32_t count = entries.count();
  const int rows = rowCount(count, columns);
  const bool borders = !isOn(options.minimumOutput);

  endLine();
  if (borders) printBorderLine(options, settings, shape, false);
  const COSFile& blank = blankEntry();
  const uint32_t cells = static_cast<uint32_t>(rows) * static_cast<uint32_t>(columns);
  if (isOn(options.leftToRight)) {
    for (uint32_t cell = 0; cell < cells; ++cell)
      printCell(options, settings, cell < count ? entry(entries, cell) : blank, longest,
                (cell + 1) % static_cast<uint32_t>(columns) == 0, shape);
  } else {
    for (uint32_t row = 0; row < static_cast<uint32_t>(rows); ++row) {
      for (uint32_t column = 0; column < static_cast<uint32_t>(columns); ++column) {
        const uint32_t at = row + static_cast<uint32_t>(rows) * column;
        // A sorted list's entries lie at random places in its storage: the
        // one a few rows on is asked for now, so that its miss of the cache
        // overlaps the printing of these.
        if (at + 8 < count) __builtin_prefetch(entries.at(at + 8));
        printCell(options, settings, at < count ? entry(entries, at) : blank, longest,
                  column + 1 == static_cast<uint32_t>(columns), shape);
      }
    }
  }
  if (borders) printBorderLine(options, settings, shape, true);
}
