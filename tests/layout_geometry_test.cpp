// The column counts and line widths of the six layouts, and the /0 count for
// a given longest name.
#include <gtest/gtest.h>

#include "lister/options/options.h"
#include "lister/output/layout.h"

namespace {

struct LayoutFlags {
  const char* name;
  char showAttributes, showSize, showDateTime, longDateTime, autoColumns;
};

constexpr LayoutFlags kOne{"/1", 'Y', 'Y', 'Y', 'Y', 'N'};
constexpr LayoutFlags kTwo{"/2", 'Y', 'Y', 'Y', 'N', 'N'};
constexpr LayoutFlags kThree{"/3", 'Y', 'Y', 'N', 'N', 'N'};
constexpr LayoutFlags kFour{"/4", 'N', 'Y', 'N', 'N', 'N'};
constexpr LayoutFlags kSix{"/6", 'N', 'N', 'N', 'N', 'N'};
constexpr LayoutFlags kAuto{"/0", 'N', 'Y', 'N', 'N', 'Y'};

COptions optionsFor(const LayoutFlags& flags) {
  COptions options;
  setDefaultOptions(options);
  options.showAttributes = flags.showAttributes;
  options.showSize = flags.showSize;
  options.showDateTime = flags.showDateTime;
  options.longDateTime = flags.longDateTime;
  options.autoColumns = flags.autoColumns;
  return options;
}

TEST(LayoutGeometry, FixedLayoutsHaveTheirColumnsAndLineWidths) {
  const struct {
    LayoutFlags flags;
    int columns;
    int lineWidth;
  } cases[] = {
      {kOne, 1, 79},
      {kTwo, 2, 79},
      {kThree, 3, 74},
      {kFour, 4, 79},
      {kSix, 6, 77},
      // /0 carries the flags of /4: its fixed count and heading width are theirs.
      {kAuto, 4, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.name);
    const COptions options = optionsFor(c.flags);
    EXPECT_EQ(fixedColumnCount(options), c.columns);
    EXPECT_EQ(lineWidth(options), c.lineWidth);
    if (c.flags.autoColumns == 'N') {
      EXPECT_EQ(columnCount(options, 200), c.columns);
    }
  }
}

TEST(LayoutGeometry, OtherFlagCombinationsFallBackToOneColumn) {
  // Size off but dates on, and the long date form with attributes off, are
  // no layout of their own.
  const LayoutFlags odd[] = {{"date only", 'N', 'N', 'Y', 'N', 'N'},
                             {"size+date, no attributes", 'N', 'Y', 'Y', 'N', 'N'},
                             {"attributes only", 'Y', 'N', 'N', 'N', 'N'}};
  for (const auto& flags : odd) {
    SCOPED_TRACE(flags.name);
    EXPECT_EQ(fixedColumnCount(optionsFor(flags)), 1);
  }
}

TEST(LayoutGeometry, AutomaticCountFollowsTheLongestName) {
  const struct {
    uint32_t longest;
    int columns;
  } cases[] = {
      {0, 10}, {1, 8}, {12, 4}, {32, 2}, {33, 1}, {72, 1}, {73, 1}, {255, 1},
  };
  const COptions options = optionsFor(kAuto);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.longest);
    EXPECT_EQ(columnCount(options, c.longest), c.columns);
  }
}

}  // namespace
