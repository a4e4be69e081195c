// The environment of the DOS process (the block that PSP:2Ch names) and
// its arguments, both CP437 already.
#include "platform/environment.h"

#include <string.h>

#include "dos/runtime/dos_calls.h"

namespace environment {

bool get(const char* name, std::string& value) {
  const uint16_t segment = dos_calls::peek16(dos_psp_segment, 0x2C);
  if (!segment) return false;
  const size_t length = strlen(name);
  for (uint16_t at = 0; dos_calls::peek8(segment, at) != 0;) {
    bool same = true;
    size_t i = 0;
    for (; i < length; ++i)
      if (dos_calls::peek8(segment, static_cast<uint16_t>(at + i)) != static_cast<uint8_t>(name[i])) {
        same = false;
        break;
      }
    uint16_t end = at;
    while (dos_calls::peek8(segment, end) != 0) ++end;
    if (same && dos_calls::peek8(segment, static_cast<uint16_t>(at + length)) == '=') {
      value.clear();
      for (uint16_t p = static_cast<uint16_t>(at + length + 1); p < end; ++p)
        value += static_cast<char>(dos_calls::peek8(segment, p));
      return true;
    }
    at = static_cast<uint16_t>(end + 1);
  }
  return false;
}

std::string argument(const char* hostText) { return hostText; }

}  // namespace environment
