// Packed times after the time zone changes (TZ set anew and tzset called):
// every time packs as localtime_r gives it in the new zone, also when the
// new zone has the same names and the same standard offset as the old one
// and differs only in its summer-time rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos_view.h"
#include "tests/support/fixture_tree.h"

namespace {

uint32_t packedByLocalTime(time_t when) {
  struct tm t;
  if (!localtime_r(&when, &t)) return 0;
  return static_cast<uint32_t>(((t.tm_year + 1900 - 1980) << 25) | ((t.tm_mon + 1) << 21) |
                               (t.tm_mday << 16) | (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// The packer keeps a zone offset for a quarter-hour window; glibc hands out
// the same tzname strings for equal names, so tzname and the standard offset
// alone cannot tell two "EST"/"EDT" zones with different rules apart.
TEST(DosTimesZoneSwitch, NewZoneWithTheSameNamesPacksInItsOwnTime) {
  const time_t summer = testing_support::utcTime(2020, 7, 1, 12);
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      // Summer time in July, then a rule that has none in July.
      {"EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M12.1.0,M12.2.0"},
      {"EST5EDT,M12.1.0,M12.2.0", "EST5EDT,M3.2.0,M11.1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    setenv("TZ", c.from, 1);
    tzset();
    // Two times in one window make the packer trust the window's offset.
    EXPECT_EQ(dos::view::packDosTime(summer), packedByLocalTime(summer));
    EXPECT_EQ(dos::view::packDosTime(summer + 2), packedByLocalTime(summer + 2));
    setenv("TZ", c.to, 1);
    tzset();
    EXPECT_EQ(dos::view::packDosTime(summer + 4), packedByLocalTime(summer + 4));
  }
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace
