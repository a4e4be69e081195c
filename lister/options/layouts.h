// The column layouts of /0 to /6: one table row each, with the digit that
// chooses it, its geometry and the fields that its cells show.
#pragma once

#include <cstdint>

enum class Layout : uint8_t { automatic, oneColumn, twoColumns, threeColumns, fourColumns, sixColumns };

struct LayoutRow {
  char digit;
  Layout layout;
  // The fixed layouts' figures: cells to a row, the distance from the start
  // of one cell to the start of the next, and the width of the border lines
  // and of the banner and headings. The automatic layout sizes its cells to
  // each listing; its line width is that of its banner and headings.
  int columns;
  int pitch;
  int lineWidth;
  bool size;
  bool attributes;
  bool dateTime;
  bool longDateTime;  // four-digit year and seconds
};

// The row of the digit after the slash; null for a digit without a layout.
const LayoutRow* layoutForDigit(char digit);
const LayoutRow& layoutRow(Layout layout);
