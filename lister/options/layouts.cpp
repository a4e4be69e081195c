// The table of the column layouts.
#include "lister/options/layouts.h"

namespace {

// The one-column pitch of 85 is larger than the line, so its borders have no
// junction.
constexpr LayoutRow kLayouts[] = {
    // digit, layout, columns, pitch, line width, size, attributes, date and time, long date
    {'0', Layout::automatic, 0, 0, 79, true, false, false, false},
    {'1', Layout::oneColumn, 1, 85, 79, true, true, true, true},
    {'2', Layout::twoColumns, 2, 40, 79, true, true, true, false},
    {'3', Layout::threeColumns, 3, 25, 74, true, true, false, false},
    {'4', Layout::fourColumns, 4, 20, 79, true, false, false, false},
    {'6', Layout::sixColumns, 6, 13, 77, false, false, false, false},
};

}  // namespace

const LayoutRow* layoutForDigit(char digit) {
  for (const LayoutRow& row : kLayouts)
    if (row.digit == digit) return &row;
  return nullptr;
}

const LayoutRow& layoutRow(Layout layout) {
  for (const LayoutRow& row : kLayouts)
    if (row.layout == layout) return row;
  return kLayouts[0];
}
