// The colour step of the display options and the colour pick.
#include <gtest/gtest.h>

#include "customizer/color_cycle.h"

namespace {

TEST(CustomizerColorCycle, ColoursWrapAroundBothWays) {
  struct Case {
    uint16_t from;
    CycleDirection direction;
    uint16_t to;
  } cases[] = {
      {11, CycleDirection::forward, 12}, {15, CycleDirection::forward, 0},
      {0, CycleDirection::backward, 15}, {11, CycleDirection::backward, 10},
      {99, CycleDirection::forward, 0},  {99, CycleDirection::backward, 15},
  };
  for (const Case& c : cases) {
    uint16_t color = c.from;
    cycleColor(color, c.direction);
    EXPECT_EQ(color, c.to) << c.from;
  }
}

}  // namespace
