// The tokenizer and the lower-casing of platform/ascii.h: pieces between
// separators with empty ones skipped, and a-z only folded.
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> tokens(std::string_view text, std::string_view separators) {
  std::vector<std::string> found;
  size_t position = 0;
  std::string_view token;
  while (ascii::nextToken(text, separators, position, token)) found.emplace_back(token);
  EXPECT_EQ(position, text.size());
  return found;
}

TEST(AsciiTokens, PiecesBetweenSeparators) {
  const struct {
    const char* text;
    const char* separators;
    std::vector<std::string> expected;
  } cases[] = {
      {"", " ", {}},
      {"   ", " ", {}},
      {"/R", " ", {"/R"}},
      {"  /R   /AH /Q ", " ", {"/R", "/AH", "/Q"}},
      {"\"a b\"", " ", {"\"a", "b\""}},  // quotes are ordinary characters
      {"C=/x;;D=/y,nolfn;", ";", {"C=/x", "D=/y,nolfn"}},
      {"\\DOS/sub\\\\deep\\", "\\/", {"DOS", "sub", "deep"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokens(c.text, c.separators), c.expected);
  }
}

TEST(AsciiLower, OnlyCapitalLettersFold) {
  char text[] = "ABC xyz \x8E\x99 [@]";
  ascii::lowerInPlace(text);
  EXPECT_STREQ(text, "abc xyz \x8E\x99 [@]");
}

// Every byte, at every place of names shorter and longer than a word: only
// 20h to 7Eh are printable.
TEST(AsciiPrintable, OnlyTheBytesFromBlankToTilde) {
  for (const size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    for (size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        ASSERT_EQ(ascii::isPrintable(text), byte >= 0x20 && byte <= 0x7E)
            << length << " " << at << " " << byte;
      }
    }
  }
  EXPECT_TRUE(ascii::isPrintable(""));
}

}  // namespace
