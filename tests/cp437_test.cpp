// Host text to CP437 at the edges of printable ASCII, where plain names take
// a shorter way than the rest.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cp437FromHost, PrintableAsciiPassesAndEverythingElseIsConverted) {
  struct Case {
    std::string host;
    std::string cp437;
    bool lossless;
  };
  const Case cases[] = {
      {"", "", true},
      {" ~", " ~", true},  // 20h and 7Eh, the ends of printable ASCII
      {"Quarterly report 1.txt", "Quarterly report 1.txt", true},
      {"a\x1f", "a_", false},  // control characters never pass
      {"a\x7f", "a_", false},  // nor DEL, which CP437 shows as a glyph
      {"\x1b[2J", "_[2J", false},
      {"caf\xc3\xa9", "caf\x82", true},
      {"\xe2\x94\x80", "\xc4", true},
      {"x\xff", "x_", false},        // an invalid byte
      {"\xe2\x82\xac", "_", false},  // the euro sign: not in CP437
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(cp437::fromHost(c.host), c.cp437);
    EXPECT_EQ(cp437::convertsLosslessly(c.host), c.lossless);
  }
}
