// The display-settings block as it stands in the built lister's file, and
// as the lister reads it: the marker once, followed by the built-in block
// and zeros; and a copy whose block was patched by hand with control codes
// for its border characters, which in every form of output that leaves
// through standard output (/R, /N and the plain form of a run without a
// console) are drawn as '_', as a name's control byte is, and never reach
// the output as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "shared/display_settings.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

TEST(BlockInLister, MarkerOccursOnceAndIsFollowedByTheBuiltInBlockAndZeros) {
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

// The output without the colour sequences that /N itself sends.
std::string withoutColourSequences(const std::string& text) {
  std::string rest;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\x1b[") == 0) {
      const size_t end = text.find('m', at);
      if (end != std::string::npos && text.find_first_not_of("0123456789;", at + 2) == end) {
        at = end;
        continue;
      }
    }
    rest += text[at];
  }
  return rest;
}

TEST(BlockInLister, BorderControlCodesAreDrawnAsUnderscores) {
  FixtureTree tree;
  tree.file("A.TXT", 1);
  tree.file("B.TXT", 2);
  std::string image = testing_support::readFile(QVEL_BINARY);
  const size_t block = image.find("[Quivel User BEGIN]");
  ASSERT_NE(block, std::string::npos);
  // Horizontal, vertical, top and bottom junction: ESC, BEL, NUL and DEL.
  const struct {
    size_t offset;
    char byte;
  } patches[] = {{407, '\x1b'}, {409, '\x07'}, {411, '\0'}, {413, '\x7f'}};
  for (const auto& p : patches) {
    image[block + p.offset] = p.byte;
    image[block + p.offset + 1] = 0;
  }
  tree.fileWithContent("BIN/qvel", image);
  const std::string program = tree.path("BIN/qvel");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);

  const struct {
    const char* label;
    const char* mode;  // empty: no console, the plain form
  } cases[] = {{"/R", "/R"}, {"/N", "/N"}, {"no console", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> arguments = {"/T", "/4", "C:\\"};
    if (*c.mode) arguments.insert(arguments.begin(), c.mode);
    const auto run = testing_support::runOnDriveC(program, tree.root(), arguments);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string text = withoutColourSequences(run.out);
    for (const char control : {'\x1b', '\x07', '\x7f'})
      EXPECT_EQ(text.find(control), std::string::npos) << "control byte " << int(control) << " in " << text;
    EXPECT_EQ(text.find('\0'), std::string::npos) << text;
    // The border lines are whole, in the place of every character.
    EXPECT_NE(text.find(std::string(79, '_') + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("A        TXT      1_B        TXT      2_"), std::string::npos) << text;
  }
}

}  // namespace
