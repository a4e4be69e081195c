// The clock of clock.h on Linux: the system clock in local time.
#include "platform/clock.h"

#include <ctime>

namespace clock_service {

LocalTime now() {
  const time_t t = time(nullptr);
  struct tm local;
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace clock_service
