// The descriptions of DOS's error codes, as the lister's reports give them,
// and the write through a DOS handle.
#include "platform/msdos/errors.h"

#include <stdio.h>

#include "dos/runtime/dos_calls.h"

namespace dos {

int writeHandle(int handle, const char* data, size_t size) {
  DosRegisters r;
  r.eax = 0x4000;
  r.ebx = static_cast<uint32_t>(handle);
  r.ecx = static_cast<uint32_t>(size);
  r.edx = dos_calls::near(data);
  dos_int21(&r);
  if (r.carry()) return r.ax();
  return r.ax() == size ? 0 : kDosErrorDiskFull;
}

const char* errorText(int code) {
  switch (code) {
    case 0x01:
      return "Invalid function";
    case kDosErrorFileNotFound:
      return "File not found";
    case kDosErrorPathNotFound:
      return "Path not found";
    case 0x04:
      return "Too many open files";
    case 0x05:
      return "Access denied";
    case 0x06:
      return "Invalid handle";
    case 0x08:
      return "Insufficient memory";
    case 0x0F:
      return "Invalid drive";
    case 0x13:
      return "Disk write-protected";
    case 0x15:
      return "Drive not ready";
    case 0x1D:
      return "Write fault";
    case 0x1E:
      return "Read fault";
    case 0x1F:
      return "General failure";
    case 0x20:
      return "Sharing violation";
    case kDosErrorDiskFull:
      return "Insufficient disk space";
    case 0x50:
      return "File exists";
    case 0x52:
      return "Cannot make directory entry";
    default:
      break;
  }
  static char text[24];
  snprintf(text, sizeof text, "DOS error %d", code);
  return text;
}

}  // namespace dos
