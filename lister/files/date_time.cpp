// CDateTime: the DOS packed date and time decoded into six numbers, and the
// comparisons of the date filter and the date sort.
#include "lister/files/date_time.h"

#include <cstdio>

CDateTime::CDateTime(uint16_t dosTime, uint16_t dosDate)
    : hour_(static_cast<uint16_t>(dosTime >> 11)),
      minute_(static_cast<uint16_t>((dosTime & 0x7E0) >> 5)),
      second_(static_cast<uint16_t>((dosTime & 0x1F) * 2)),
      year_(static_cast<uint16_t>((dosDate >> 9) + 1980)),
      month_(static_cast<uint16_t>((dosDate & 0x1E0) >> 5)),
      day_(static_cast<uint16_t>(dosDate & 0x1F)) {}

CDateTime::CDateTime(uint32_t packedDateTime)
    : CDateTime(static_cast<uint16_t>(packedDateTime), static_cast<uint16_t>(packedDateTime >> 16)) {}

CDateTime::CDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                     uint16_t second)
    : hour_(hour), minute_(minute), second_(second), year_(year), month_(month), day_(day) {}

uint16_t CDateTime::shortYear() const {
  return static_cast<uint16_t>(year_ >= 2000 ? year_ - 2000 : year_ - 1900);
}

void CDateTime::clearTime() { hour_ = minute_ = second_ = 0; }

void CDateTime::assign(const CDateTime& other) {
  hour_ = other.hour_;
  minute_ = other.minute_;
  second_ = other.second_;
  year_ = other.year_;
  month_ = other.month_;
  day_ = other.day_;
}

// The full year counts, so a file of 2005 never equals a bound of 1905.
bool CDateTime::operator==(const CDateTime& other) const {
  return hour_ == other.hour_ && minute_ == other.minute_ && second_ == other.second_ &&
         year_ == other.year_ && month_ == other.month_ && day_ == other.day_;
}

bool CDateTime::operator<(const CDateTime& other) const {
  const uint16_t mine[] = {year_, month_, day_, hour_, minute_, second_};
  const uint16_t theirs[] = {other.year_, other.month_,  other.day_,
                             other.hour_, other.minute_, other.second_};
  for (int i = 0; i < 6; ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i];
  return false;
}

bool CDateTime::operator>(const CDateTime& other) const { return !(*this == other) && !(*this < other); }
bool CDateTime::operator>=(const CDateTime& other) const { return *this == other || *this > other; }
bool CDateTime::operator<=(const CDateTime& other) const { return *this == other || *this < other; }

TimeStamp timeStamp(const clock_service::LocalTime& when) {
  TimeStamp stamp;
  std::snprintf(stamp.date, sizeof stamp.date, "%02d/%02d/%02d", when.month, when.day, when.year % 100);
  std::snprintf(stamp.time, sizeof stamp.time, "%02d:%02d:%02d", when.hour, when.minute, when.second);
  return stamp;
}
