// Packed DOS times of host times: local time by the zone's rules, with the
// zone's offset kept per day, which saves localtime_r calls for the many
// times of a listing.
#include "platform/posix/dos_time.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace dos::view {
namespace {

// Year, month and day of a count of days since 1970-01-01 (proleptic
// Gregorian calendar).
void civilFromDays(long long days, long& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// The day a count of seconds since 1970-01-01 falls on, rounded down.
long long dayOf(long long seconds) { return (seconds >= 0 ? seconds : seconds - 86399) / 86400; }

// The calendar fields of a time given as seconds of local time.
void brokenDown(long long local, struct tm& out) {
  const long long days = dayOf(local);
  const long long seconds = local - days * 86400;
  long year;
  int month, day;
  civilFromDays(days, year, month, day);
  out = {};
  out.tm_year = static_cast<int>(year - 1900);
  out.tm_mon = month - 1;
  out.tm_mday = day;
  out.tm_hour = static_cast<int>(seconds / 3600);
  out.tm_min = static_cast<int>(seconds / 60 % 60);
  out.tm_sec = static_cast<int>(seconds % 60);
}

bool sameFields(const struct tm& a, const struct tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
         a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// Where TZ stands in the environment, so that a change to it is seen
// without a search of the environment at every call: setenv and unsetenv
// put another pointer into its slot, move the entries or grow the array.
struct ZoneMark {
  char** environment = nullptr;
  char** slot = nullptr;  // the entry of TZ, or null when TZ is not set
  char* entry = nullptr;
  char** end = nullptr;  // the slot that ends the environment

  static ZoneMark now() {
    ZoneMark mark;
    mark.environment = environ;
    char** e = environ;
    for (; e && *e; ++e)
      if (std::strncmp(*e, "TZ=", 3) == 0 && !mark.slot) {
        mark.slot = e;
        mark.entry = *e;
      }
    mark.end = e;
    return mark;
  }
  bool unchanged() const {
    return environ == environment && (!slot || *slot == entry) && (!end || *end == nullptr);
  }
};

// What is known of the zone's offset on each day (UTC days since 1970) of
// the packed range: listings ask for many times, close together or spread
// over years, and most days hold no change of zone rule. A day is one byte,
// so that the table of 128 years stays in the processor's cache while a
// listing's times jump about it: a steady day holds the index of its offset
// among the few offsets the zone has.
constexpr uint8_t kUnseen = 0, kSeen = 1, kChanging = 2, kFirstSteady = 3;
constexpr size_t kMostOffsets = 256 - kFirstSteady;
constexpr long long kFirstDay = 3652;  // 1980-01-01 UTC, less a day for zones ahead of UTC
constexpr long long kLastDay = 50404;  // 2108-01-01 UTC, and a day for zones behind it

}  // namespace

// The file is read as the C library reads it: the second part of a file of
// version 2 or later, the first of one of version 1.
bool fixedZoneOffset(const char* zoneFile, long& offset) {
  const int fd = open(zoneFile, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char data[1024];
  const ssize_t got = read(fd, data, sizeof data);
  close(fd);
  if (got < 44) return false;
  const size_t size = static_cast<size_t>(got);
  // The file's numbers are big-endian.
  const auto word = [&](size_t at) -> uint32_t {
    const unsigned char* p = data + at;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  const auto count = [&](size_t header, int field) { return word(header + 20 + 4 * field); };
  // Counts: 0 UT indicators, 1 standard indicators, 2 leap seconds,
  // 3 transitions, 4 types, 5 designation bytes.
  const auto partBytes = [&](size_t header, size_t timeBytes) -> uint64_t {
    return uint64_t{count(header, 3)} * (timeBytes + 1) + uint64_t{count(header, 4)} * 6 + count(header, 5) +
           uint64_t{count(header, 2)} * (timeBytes + 4) + count(header, 1) + count(header, 0);
  };
  if (std::memcmp(data, "TZif", 4) != 0) return false;
  size_t header = 0;
  if (data[4] >= '2') {
    const uint64_t second = 44 + partBytes(0, 4);
    if (second + 44 > size || std::memcmp(data + second, "TZif", 4) != 0) return false;
    header = static_cast<size_t>(second);
  }
  if (count(header, 3) != 0 || count(header, 2) != 0 || count(header, 4) != 1) return false;
  const size_t type = header + 44;
  if (type + 6 > size || data[type + 4] != 0) return false;
  offset = static_cast<int32_t>(word(type));
  return true;
}

namespace {

// Whether the zone in force has one offset at every time, and which: TZ is
// not set, and the system's zone file gives one offset.
bool fixedZone(const ZoneMark& mark, long& offset) {
  return !mark.slot && fixedZoneOffset("/etc/localtime", offset);
}

struct Zone {
  bool known = false;
  bool fixed = false;  // one offset at every time (fixedZone)
  long fixedOffset = 0;
  const char* names[2] = {nullptr, nullptr};
  long offset = 0;
  ZoneMark mark;
  std::vector<uint8_t> days;
  std::vector<int32_t> offsets;  // of the steady days
};
Zone gZone;  // reset by resetDosTime

// The state of a day that has no change of zone rule and the offset given.
uint8_t steadyState(int32_t offset) {
  auto& offsets = gZone.offsets;
  const auto known = std::find(offsets.begin(), offsets.end(), offset);
  if (known != offsets.end()) return static_cast<uint8_t>(kFirstSteady + (known - offsets.begin()));
  if (offsets.size() >= kMostOffsets) return kChanging;  // asked of localtime_r every time
  offsets.push_back(offset);
  return static_cast<uint8_t>(kFirstSteady + offsets.size() - 1);
}

constexpr time_t kDay = 86400;
constexpr uint32_t kEarliest = (((0u << 9) | (1u << 5) | 1u) << 16);
constexpr uint32_t kLatest = (((127u << 9) | (12u << 5) | 31u) << 16) | ((23u << 11) | (59u << 5) | 29u);

uint32_t packedClock(int hour, int minute, int second) {
  return static_cast<uint32_t>((hour << 11) | (minute << 5) | (std::min(second, 59) / 2));
}

// The packed date and time of calendar fields, the date in the upper word;
// a year DOS cannot hold gives the earliest or the latest time instead.
uint32_t packedTime(long year, int month, int day, int hour, int minute, int second) {
  if (year < 1980) return kEarliest;
  if (year > 2107) return kLatest;
  return static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day) << 16 |
         packedClock(hour, minute, second);
}

// Local time in seconds, where the zone's offset at that time is known
// without localtime_r: a zone of one offset, or a day already found steady.
bool steadyLocal(time_t when, long long& local) {
  // A new zone (TZ changed, then tzset) may keep the names and the offset
  // of the old one and only change its rules, so TZ itself is watched too.
  const bool sameZone = gZone.known && gZone.names[0] == tzname[0] && gZone.names[1] == tzname[1] &&
                        gZone.offset == timezone && gZone.mark.unchanged();
  if (!sameZone) {
    gZone.known = true;
    gZone.names[0] = tzname[0];
    gZone.names[1] = tzname[1];
    gZone.offset = timezone;
    gZone.mark = ZoneMark::now();
    gZone.fixed = fixedZone(gZone.mark, gZone.fixedOffset);
    gZone.days.assign(static_cast<size_t>(kLastDay - kFirstDay + 1), kUnseen);
    gZone.offsets.clear();
  }
  // Within a few thousand years the arithmetic is that of localtime_r.
  constexpr long long kFixedRange = 100000000000LL;
  if (gZone.fixed && when > -kFixedRange && when < kFixedRange) {
    local = static_cast<long long>(when) + gZone.fixedOffset;
    return true;
  }
  const long long dayNumber = dayOf(when);
  if (dayNumber < kFirstDay || dayNumber > kLastDay) return false;
  const uint8_t day = gZone.days[static_cast<size_t>(dayNumber - kFirstDay)];
  if (day < kFirstSteady) return false;
  local = static_cast<long long>(when) + gZone.offsets[day - kFirstSteady];
  return true;
}

// Broken-down local time as localtime_r gives it, where steadyLocal has
// no answer. The first time that falls on a day is only marked; at the
// second the day is checked: the same offset at its start, its middle and
// its end, so no change of zone rule inside, and plain arithmetic agreeing
// with localtime_r at its start. From then on steadyLocal answers for the
// day. A day with a change, or a time outside the packed range, costs one
// localtime_r, as without the days.
bool unsteadyLocalTime(time_t when, struct tm& out) {
  const long long dayNumber = dayOf(when);
  uint8_t* day =
      dayNumber >= kFirstDay && dayNumber <= kLastDay ? &gZone.days[dayNumber - kFirstDay] : nullptr;
  if (!localtime_r(&when, &out)) return false;
  if (!day || *day == kChanging) return true;
  if (*day == kUnseen) {
    *day = kSeen;
    return true;
  }
  *day = kChanging;
  struct tm first, middle, last, computed;
  const time_t start = static_cast<time_t>(dayNumber * kDay);
  const time_t half = start + kDay / 2;
  const time_t end = start + kDay - 1;
  if (localtime_r(&start, &first) && localtime_r(&half, &middle) && localtime_r(&end, &last) &&
      first.tm_gmtoff == middle.tm_gmtoff && first.tm_gmtoff == last.tm_gmtoff &&
      first.tm_gmtoff == out.tm_gmtoff) {
    brokenDown(static_cast<long long>(start) + first.tm_gmtoff, computed);
    if (sameFields(computed, first)) *day = steadyState(static_cast<int32_t>(first.tm_gmtoff));
  }
  return true;
}

}  // namespace

void resetDosTime() { gZone = Zone(); }

uint32_t packDosTime(time_t when) {
  long long local;
  if (steadyLocal(when, local)) {
    const long long days = dayOf(local);
    const auto seconds = static_cast<int>(local - days * kDay);
    // The calendar is worked out every time: a table of the days' packed
    // dates saves the arithmetic but misses the processor's cache at almost
    // every time, for the times of a folder fall on days years apart.
    long year;
    int month, day;
    civilFromDays(days, year, month, day);
    return packedTime(year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  struct tm t;
  if (!unsteadyLocalTime(when, t)) return when < 0 ? kEarliest : kLatest;
  return packedTime(static_cast<long>(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                    t.tm_sec);
}

}  // namespace dos::view
