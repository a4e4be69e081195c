// A date and time decoded from the DOS packed format, with comparisons, and
// the stamps of the run's own time.
#pragma once

#include <cstdint>

#include "lister/files/object_base.h"
#include "platform/clock.h"

class CDateTime : public CObjectBase {
 public:
  CDateTime() = default;
  CDateTime(uint16_t dosTime, uint16_t dosDate);
  explicit CDateTime(uint32_t packedDateTime);  // date in the upper word
  CDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second);

  uint16_t year() const { return year_; }
  uint16_t month() const { return month_; }
  uint16_t day() const { return day_; }
  uint16_t hour() const { return hour_; }
  uint16_t minute() const { return minute_; }
  uint16_t second() const { return second_; }
  // Two-digit year: year - 2000 from 2000 on, else year - 1900.
  uint16_t shortYear() const;

  void setYear(uint16_t v) { year_ = v; }
  void setMonth(uint16_t v) { month_ = v; }
  void setDay(uint16_t v) { day_ = v; }
  void setHour(uint16_t v) { hour_ = v; }
  void setMinute(uint16_t v) { minute_ = v; }
  void setSecond(uint16_t v) { second_ = v; }
  void clearTime();
  void assign(const CDateTime& other);

  // Equality compares every field with the full year; the ordering
  // compares year, month, day, hour, minute, second in that order.
  bool operator==(const CDateTime& other) const;
  bool operator<(const CDateTime& other) const;
  bool operator>(const CDateTime& other) const;
  bool operator>=(const CDateTime& other) const;
  bool operator<=(const CDateTime& other) const;

 private:
  uint16_t hour_ = 0;
  uint16_t minute_ = 0;
  uint16_t second_ = 0;
  uint16_t year_ = 0;
  uint16_t month_ = 0;
  uint16_t day_ = 0;
};

// A moment as the path headings, the redirected output and the batch file
// stamp it: "MM/DD/YY" and "HH:MM:SS", the year in two digits.
struct TimeStamp {
  char date[16];
  char time[16];
};
TimeStamp timeStamp(const clock_service::LocalTime& when);
