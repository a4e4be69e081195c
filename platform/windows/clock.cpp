// The system's local date and time.
#include "platform/clock.h"

#include <windows.h>

namespace clock_service {

LocalTime now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace clock_service
