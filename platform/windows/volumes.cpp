// Drives: the letters the system has (GetLogicalDrives), their free and
// total space (GetDiskFreeSpaceExW: the space this user may take) and the
// volume label (GetVolumeInformationW).
#include "platform/windows/volumes.h"

#include <algorithm>

#include "platform/dos_services.h"
#include "platform/windows/text.h"
#include "platform/windows/view.h"

namespace windows_volumes {

bool label(int drive, std::string& out) {
  if (!windows_view::driveExists(drive)) return false;
  const std::wstring root = windows_view::driveRoot(drive);
  wchar_t name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) ||
      !name[0])
    return false;
  out = windows_text::toCp437(name);
  return true;
}

std::string dosLabelForm(const std::string& label) {
  std::string text = label.substr(0, 11);
  std::replace(text.begin(), text.end(), '.', '_');
  if (text.size() > 8) text.insert(8, 1, '.');
  return text;
}

}  // namespace windows_volumes

namespace dos {

// Every drive the system has offers the long-name services, as Windows 95
// gives them to a DOS program.
bool getVolumeInformation(const char* rootName, uint16_t& fileSystemFlags) {
  if (!rootName || !rootName[0] || rootName[1] != ':') return false;
  const char letter = static_cast<char>(rootName[0] & ~0x20);
  if (letter < 'A' || letter > 'Z' || !windows_view::driveExists(letter - 'A' + 1)) return false;
  fileSystemFlags = kLongNameSupportFlag;
  return true;
}

bool getDiskFreeSpace(int driveNumber, DiskSpace& space) {
  if (!windows_view::driveExists(driveNumber)) return false;
  const std::wstring root = windows_view::driveRoot(driveNumber);
  ULARGE_INTEGER available, total;
  if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr)) return false;
  space.freeBytes = available.QuadPart;
  space.totalBytes = total.QuadPart;
  return true;
}

}  // namespace dos
