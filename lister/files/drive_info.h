// Free and total space, validity and volume label of a drive ("C:").
#pragma once

#include <cstdint>

struct DiskSpaceInfo {
  bool valid;
  uint64_t freeBytes;
  uint64_t totalBytes;
};

DiskSpaceInfo getDiskSpace(const char* drive);

// A new 13-byte heap string (new[]) with the label in DOS's form (a dot
// after the eighth character), or null when there is none. The caller
// deletes it with delete[].
char* getVolumeLabel(const char* drive);
