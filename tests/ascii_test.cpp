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

}  // namespace
