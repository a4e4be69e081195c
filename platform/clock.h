// The system date and time, local time.
#pragma once

namespace clock_service {

struct LocalTime {
  int year;  // four digits
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

LocalTime now();

}  // namespace clock_service
