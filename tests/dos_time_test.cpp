// Packed DOS times: the clamp, local time, and agreement with localtime_r
// across zone changes and after the zone itself changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

TEST(DosTimes, PackedInLocalTimeAndClamped) {
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    time_t when;
    uint16_t date;
    uint16_t time;
  };
  const Case cases[] = {
      {utcTime(1997, 1, 1, 12, 0, 0), 0x2221, 0x6000},
      {utcTime(1970, 1, 1), 0x0021, 0x0000},
      {utcTime(1979, 12, 31, 23, 59, 59), 0x0021, 0x0000},
      {utcTime(1980, 1, 1), 0x0021, 0x0000},
      {utcTime(1980, 1, 1, 0, 0, 2), 0x0021, 0x0001},
      {utcTime(2107, 12, 31), 0xFF9F, 0x0000},
      {utcTime(2107, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D},
      {utcTime(2108, 1, 1), 0xFF9F, 0xBF7D},
      {utcTime(2200, 6, 1), 0xFF9F, 0xBF7D},
      {utcTime(2024, 2, 29, 13, 45, 31), static_cast<uint16_t>((44 << 9) | (2 << 5) | 29),
       static_cast<uint16_t>((13 << 11) | (45 << 5) | 15)},
  };
  // The zone set by TZ, and, where the system's zone is UTC, the same zone
  // taken as one offset with TZ not set; each time twice, as the second of
  // a day takes another way.
  long systemOffset = 1;
  const bool systemUtc = dos::view::fixedZoneOffset("/etc/localtime", systemOffset) && systemOffset == 0;
  for (const bool fromSystem : {false, true}) {
    if (fromSystem && !systemUtc) continue;
    if (fromSystem) unsetenv("TZ");
    tzset();
    for (int round = 0; round < 2; ++round) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.when << (fromSystem ? " system zone" : " TZ"));
        const uint32_t packed = dos::view::packDosTime(c.when);
        EXPECT_EQ(packed >> 16, c.date);
        EXPECT_EQ(packed & 0xFFFF, c.time);
      }
    }
  }
  setenv("TZ", "EST5", 1);
  tzset();
  // Local time: midnight UTC is the evening before in New York.
  EXPECT_EQ(dos::view::packDosTime(utcTime(1997, 1, 2)) >> 16, 0x2221u);
  setenv("TZ", "UTC", 1);
  tzset();
}

uint32_t packedByLocalTime(time_t when) {
  struct tm t;
  if (!localtime_r(&when, &t)) return 0;
  return static_cast<uint32_t>(((t.tm_year + 1900 - 1980) << 25) | ((t.tm_mon + 1) << 21) |
                               (t.tm_mday << 16) | (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// Packing reuses a zone offset over short windows; across changes to and
// from summer time, in zones of whole and half hours, every time must still
// pack as its own local time does.
TEST(DosTimes, AgreeWithLocalTimeAcrossZoneChanges) {
  const struct {
    const char* zone;
    time_t from;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", utcTime(2024, 3, 30, 12)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", utcTime(2024, 10, 26, 12)},
      {"NST3:30NDT,M3.2.0,M11.1.0", utcTime(2024, 3, 9, 12)},
      {"IST-5:30", utcTime(1999, 12, 31, 12)},
      {"UTC", utcTime(1980, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    for (time_t when = c.from; when < c.from + 2 * 86400; when += 433) {
      ASSERT_EQ(dos::view::packDosTime(when), packedByLocalTime(when)) << when;
    }
    // Times spread over the whole range, a few on each day they touch, so
    // that the offsets kept per day meet every change of the years.
    for (time_t day = utcTime(1980, 1, 2); day < utcTime(2107, 12, 30); day += 86400 * 11 + 7919) {
      for (const time_t when : {day, day + 3541, day + 40000, day - 3541}) {
        ASSERT_EQ(dos::view::packDosTime(when), packedByLocalTime(when)) << when;
      }
    }
  }
  setenv("TZ", "UTC", 1);
  tzset();
}

// After the time zone changes (TZ set anew and tzset called) every time
// packs as localtime_r gives it in the new zone, also when the new zone has
// the same names and the same standard offset as the old one and differs
// only in its summer-time rule.
// The packer keeps the zone offset of each day; glibc hands out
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

// A zone file with one offset and no rules is added as it stands; any other
// (summer time, a change of offset, leap seconds, no zone file) is not.
TEST(DosTimes, FixedZoneFilesAreThoseWithOneOffset) {
  const std::string zones = "/usr/share/zoneinfo/";
  if (access((zones + "Etc/UTC").c_str(), R_OK) != 0) GTEST_SKIP() << "no zone files";
  const struct {
    const char* file;
    bool fixed;
    long offset;
  } cases[] = {
      {"Etc/UTC", true, 0},        {"Etc/GMT+5", true, -5 * 3600}, {"Etc/GMT-14", true, 14 * 3600},
      {"Europe/Berlin", false, 0}, {"Asia/Kolkata", false, 0},     {"right/UTC", false, 0},
      {"no/such/zone", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = zones + c.file;
    if (c.fixed && access(path.c_str(), R_OK) != 0) continue;
    long offset = 12345;
    EXPECT_EQ(dos::view::fixedZoneOffset(path.c_str(), offset), c.fixed);
    if (c.fixed) {
      EXPECT_EQ(offset, c.offset);
    }
  }
}

// With TZ not set the system's own zone is in force, whatever it is.
TEST(DosTimes, AgreeWithLocalTimeInTheSystemZone) {
  unsetenv("TZ");
  tzset();
  for (time_t day = utcTime(1980, 1, 2); day < utcTime(2107, 12, 30); day += 86400 * 13 + 7919)
    for (const time_t when : {day, day + 3541, day + 40000, day - 3541})
      ASSERT_EQ(dos::view::packDosTime(when), packedByLocalTime(when)) << when;
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace
