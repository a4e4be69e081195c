// Packed DOS times of host times: local time by the zone's rules, with a
// quarter-hour window that saves localtime_r calls for the many times of a
// listing that lie close together.
#include "platform/dos/dos_time.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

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

// The calendar fields of a time given as seconds of local time.
void brokenDown(long long local, struct tm& out) {
  const long long days = (local >= 0 ? local : local - 86399) / 86400;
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

// The quarter-hour window of the last times packed.
struct Window {
  time_t start = 0;
  bool seen = false;
  bool tried = false;    // the window was checked, whatever the answer
  bool checked = false;  // ... and found free of zone changes
  long offset = 0;
  const char* zoneNames[2] = {nullptr, nullptr};
  long zoneOffset = 0;
  ZoneMark zone;
};
Window gWindow;  // reset by resetDosTime

// Broken-down local time as localtime_r gives it. Listings ask for many
// times close together, so the zone's offset is kept for a quarter of an
// hour: once a second time falls into the same window, the window is
// checked (the same offset at both ends, so no change of zone rule inside,
// and plain arithmetic agreeing with localtime_r at its start), and from
// then on a time inside it is its offset plus calendar arithmetic. Times
// spread far apart cost one localtime_r each, as without the window.
bool localTime(time_t when, struct tm& out) {
  constexpr time_t kWindow = 900;
  const time_t start = when - ((when % kWindow) + kWindow) % kWindow;
  // A new zone (TZ changed, then tzset) may keep the names and the offset
  // of the old one and only change its rules, so TZ itself is watched too.
  const bool same = gWindow.seen && gWindow.start == start && gWindow.zoneNames[0] == tzname[0] &&
                    gWindow.zoneNames[1] == tzname[1] && gWindow.zoneOffset == timezone &&
                    gWindow.zone.unchanged();
  if (same && gWindow.checked) {
    brokenDown(static_cast<long long>(when) + gWindow.offset, out);
    return true;
  }
  if (!localtime_r(&when, &out)) return false;
  if (same && !gWindow.tried) {
    gWindow.tried = true;
    struct tm first, last, computed;
    const time_t end = start + kWindow - 1;
    if (localtime_r(&start, &first) && localtime_r(&end, &last) && first.tm_gmtoff == last.tm_gmtoff &&
        first.tm_isdst == last.tm_isdst && first.tm_gmtoff == out.tm_gmtoff) {
      brokenDown(static_cast<long long>(start) + first.tm_gmtoff, computed);
      gWindow.checked = sameFields(computed, first);
      gWindow.offset = first.tm_gmtoff;
    }
    return true;
  }
  gWindow = Window();
  gWindow.start = start;
  gWindow.seen = true;
  gWindow.zoneNames[0] = tzname[0];
  gWindow.zoneNames[1] = tzname[1];
  gWindow.zoneOffset = timezone;
  gWindow.zone = ZoneMark::now();
  return true;
}

}  // namespace

void resetDosTime() { gWindow = Window(); }

uint32_t packDosTime(time_t when) {
  constexpr uint32_t kEarliest = (((0u << 9) | (1u << 5) | 1u) << 16);
  constexpr uint32_t kLatest = (((127u << 9) | (12u << 5) | 31u) << 16) | ((23u << 11) | (59u << 5) | 29u);
  struct tm t;
  if (!localTime(when, t)) return when < 0 ? kEarliest : kLatest;
  const long year = static_cast<long>(t.tm_year) + 1900;
  if (year < 1980) return kEarliest;
  if (year > 2107) return kLatest;
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  const uint32_t time =
      static_cast<uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (std::min(t.tm_sec, 59) / 2));
  return (date << 16) | time;
}

}  // namespace dos::view
