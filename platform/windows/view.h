// The DOS view of Windows volumes (private to platform/windows/): a
// directory read once into a snapshot of its entries, each with the 8.3
// name the view shows for it, and DOS paths resolved against those names.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace windows_view {

// Whether the base of a name (before the first dot) is one of the DOS
// device names, which the system opens as the device in any folder.
bool isDeviceName(std::string_view name);

struct Entry {
  std::wstring host;  // the name as the volume holds it
  std::string name;   // its CP437 form
  std::string alias;  // the 8.3 name the view shows
  // The volume knows no such 8.3 name: it has none for the entry (8.3
  // names turned off), or its own would be a device name.
  bool aliasMadeUp = false;
  DWORD attributes = 0;
  FILETIME written{};
  uint64_t size = 0;
};

struct Snapshot {
  std::wstring hostDir;  // ends in a backslash
  bool isRoot = false;
  bool hasDots = false;  // "." and ".." as the volume gave them
  Entry dot, dotDot;
  // In ascending byte order of the names' UTF-8 form, as the Linux view
  // orders host names.
  std::vector<Entry> entries;
};
using SnapshotPtr = std::shared_ptr<Snapshot>;

// The directory read now, or as it was read just before by the same run;
// null when it cannot be read.
SnapshotPtr snapshotOf(const std::wstring& hostDir);

// A DOS path taken apart: the drive (1 = A:) and the components after
// the current directory, "." and ".." are applied.
struct DosPath {
  int drive = 0;
  std::vector<std::string> components;
  bool trailingSeparator = false;
};
// The drive letter's root, "X:\".
std::wstring driveRoot(int drive);
bool driveExists(int drive);
int currentDriveNumber();
// The host names of the current directory of a drive, below its root.
bool currentHostComponents(int drive, std::vector<std::wstring>& out);
// The absolute components of a DOS path typed or built by the programs.
// The components of the current directory come back as their CP437 long
// names, or their aliases where a long name does not convert.
bool parseDosPath(const char* text, DosPath& out);

// One component resolved: the entry it names in its directory.
struct Resolved {
  std::wstring hostPath;             // the host's full path, no trailing backslash but a root's
  std::vector<const Entry*> chain;   // each component's entry (not for the root)
  std::vector<SnapshotPtr> holders;  // keep the entries alive
  std::wstring missingName;          // the last component when it names nothing
};
// Resolves the first `count` components (all when count is npos) against
// the names of each directory: the exact name first, then the 8.3 names,
// then a long name without regard to the case of a-z. With lastMayBeMissing
// a last component that names nothing is taken as the name to create.
bool resolve(const DosPath& path, size_t count, bool lastMayBeMissing, Resolved& out);

// The index of the entry that a component names in a snapshot, or -1.
long findComponent(const Snapshot& snapshot, std::string_view component);

// The form in which the system takes a full host path: \\?\ before one
// past MAX_PATH.
std::wstring hostApiPath(const std::wstring& path);

// DOS packed date and time of a file time, in local time, clamped as DOS
// clamps it (1980-01-01 00:00:00 to 2107-12-31 23:59:58).
uint32_t packedTime(const FILETIME& written);

// DOS attributes of the system's.
uint8_t dosAttributes(DWORD attributes);

}  // namespace windows_view
