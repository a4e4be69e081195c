// The drive summary's two queries: free and total space, and the volume
// label, which DOS gives as a classic search for the label entry.
#include "lister/files/drive_info.h"

#include <cstdio>
#include <cstring>

#include "lister/files/os_file.h"
#include "platform/dos_services.h"

DiskSpaceInfo getDiskSpace(const char* drive) {
  DiskSpaceInfo info = {false, 0, 0};
  if (!drive || !drive[0]) return info;
  dos::DiskSpace space;
  if (!dos::getDiskFreeSpace(static_cast<unsigned char>(drive[0]) - 0x40, space)) return info;
  info.valid = true;
  info.freeBytes = space.freeBytes;
  info.totalBytes = space.totalBytes;
  return info;
}

char* getVolumeLabel(const char* drive) {
  char searchSpec[16];
  std::snprintf(searchSpec, sizeof searchSpec, "%.3s\\*.*", drive ? drive : "");
  // Always the classic search: only it returns the label entry.
  CDosFile* entry = new CDosFile();
  dos::setDiskTransferArea(entry->record());
  char* label = nullptr;
  if (dos::findFirst(searchSpec, dos::kAttrVolume)) {
    label = new char[13];
    std::memcpy(label, entry->shortName(), 12);
    label[12] = 0;
  }
  delete entry;
  return label;
}
