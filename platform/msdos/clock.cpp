// The system date and time from DOS (2Ah, 2Ch).
#include "platform/clock.h"

#include "dos/runtime/dos_calls.h"

namespace clock_service {

LocalTime now() {
  const DosRegisters date = dos_calls::int21(0x2A00);
  const DosRegisters time = dos_calls::int21(0x2C00);
  return {date.cx(), date.dx() >> 8, date.dx() & 0xFF, time.cx() >> 8, time.cx() & 0xFF, time.dx() >> 8};
}

}  // namespace clock_service
