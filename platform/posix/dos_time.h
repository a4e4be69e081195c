// DOS's packed date and time of a host time.
#pragma once

#include <cstdint>
#include <ctime>

namespace dos::view {

// DOS packed date (upper word) and time (lower word) of a host time, local
// time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
uint32_t packDosTime(time_t when);

// Whether the zone file (TZif) gives one offset at every time, and which:
// no transition, no leap second, and a single type that is not daylight
// time (UTC, Etc/GMT+5), so that local time is that offset added. With TZ
// not set, the system's zone file (/etc/localtime) is the zone in force.
bool fixedZoneOffset(const char* zoneFile, long& offset);

// Forgets the zone window, so that the next time is converted afresh.
void resetDosTime();

}  // namespace dos::view
