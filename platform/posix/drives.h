// The drive table of the file view: which host directory each drive letter
// stands for, the current drive and the working directory below its root,
// and what a drive tells of itself (its label, the DOS form of a label).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::view {

constexpr int kDriveCount = 26;

struct Drive {
  bool mapped = false;
  std::string root;  // host path, no trailing '/' except for "/"
  bool longNames = true;
  bool dosAttrib = false;
};

// The drive of a number (1 = A:), or null when it is not mapped. The table
// is read on first use.
const Drive* driveOf(int number);
// The number of a drive letter (either case), 0 for any other character.
int driveFromLetter(char c);
// The host components of the working directory below the current drive's
// root.
const std::vector<std::string>& currentHostComponents();
// Re-reads QVELDRIVES and the working directory.
void reloadDrives();

// The host label of a drive's file system, in CP437; false when it has none.
bool volumeLabel(int drive, std::string& label);

// A volume label as DOS's label entry names it: up to 11 characters, a '.'
// after the eighth when there are more than 8, and a dot of the host label's
// own as '_'.
std::string dosLabelForm(std::string_view label);

// A /dev/disk/by-label link name with udev's \xNN escapes undone.
std::string unescapeUdevLabel(std::string_view name);

// How often getVolumeInformation was called since the process started.
unsigned volumeInformationCalls();

}  // namespace dos::view
