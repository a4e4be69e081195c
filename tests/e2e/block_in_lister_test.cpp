// The display-settings block as it stands in the built lister's file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/display_settings.h"
#include "tests/support/fixture_tree.h"

namespace {

TEST(BlockImage, MarkerOccursOnceAndIsFollowedByTheBuiltInBlockAndZeros) {
  const std::string image = testing_support::readFile(QVEL_BINARY);
  ASSERT_FALSE(image.empty());
  const std::string marker(displaySettings().marker, kMarkerLength);
  const size_t first = image.find(marker);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(image.find(marker, first + 1), std::string::npos);
  ASSERT_LE(first + kDisplaySettingsWindowSize, image.size());

  const char* window = image.data() + first;
  EXPECT_EQ(std::memcmp(window, &displaySettings(), kDisplaySettingsBlockSize), 0);
  for (size_t i = kDisplaySettingsBlockSize; i < kDisplaySettingsWindowSize; ++i)
    EXPECT_EQ(window[i], 0) << "trailer byte " << i;
}

}  // namespace
