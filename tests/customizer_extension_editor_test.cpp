// The test of a new extension typed in the extension editor.
#include <gtest/gtest.h>

#include "customizer/extension_editor.h"

namespace {

TEST(CustomizerExtensionEditor, ValidExtensions) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"BAK", true}, {"C", true},    {"A1", true},    {"$$$", true},   {"~1", true},    {"A.B", false},
      {".", false},  {"A B", false}, {"ABCD", false}, {"\x01", false}, {"\x82", false}, {"\x7f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidExtension(c.text), c.valid) << c.text;
}

}  // namespace
