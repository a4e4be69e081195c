// The /0 column count for a given longest name (the fixed layouts' figures
// are shown by the golden listings of every layout).
#include "lister/output/layout.h"

#include <gtest/gtest.h>

#include "lister/options/options.h"

namespace {

TEST(Layout, AutomaticCountFollowsTheLongestName) {
  const struct {
    uint32_t longest;
    int columns;
  } cases[] = {
      {0, 10}, {1, 8}, {12, 4}, {32, 2}, {33, 1}, {72, 1}, {73, 1}, {255, 1},
  };
  COptions options;
  setDefaultOptions(options);
  options.layout = Layout::automatic;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.longest);
    EXPECT_EQ(columnCount(options, c.longest), c.columns);
  }
}

}  // namespace
