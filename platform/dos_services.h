// The DOS file services over the host file system: what the lister would ask
// of INT 21h under DOS and Windows 95. Drives come from QVELDRIVES (Z: is the
// host root), names are CP437 byte strings, every host name has a
// deterministic 8.3 alias, attributes and packed times are DOS's.
// Paths are DOS paths: optional drive letter, '\' or '/' separators, '.' and
// '..'; wildcards only in the last component of a search path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

// The records below are little-endian, as DOS lays them out; these read and
// write their 16- and 32-bit fields, for the file view that fills them and
// the callers that read them alike.
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  put16(p, static_cast<uint16_t>(v));
  put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// The classic find record that find first and find next write into the disk
// transfer area. Bytes 0-20 are DOS's own search state, which find next
// continues from: opaque to every caller.
constexpr size_t kFindRecordSize = 43;
constexpr size_t kFindStateSize = 21;
constexpr size_t kFindAttributeOffset = 21;
constexpr size_t kFindTimeOffset = 22;
constexpr size_t kFindDateOffset = 24;
constexpr size_t kFindSizeOffset = 26;
constexpr size_t kFindNameOffset = 30;  // NAME.EXT, NUL-terminated, 13 bytes

// Function 1Ah: the record that the next classic find call fills.
void setDiskTransferArea(uint8_t* record);

// Functions 4Eh and 4Fh. Find first matches the last component of searchSpec
// (DOS wildcards: "*.*" matches every name) against the 8.3 names of the
// directory, with the attribute mask (17h: also hidden, system and
// directories; 08h: only the volume label, from the drive's root). Find next
// continues from the search state of the record in the disk transfer area.
// Both answer false when there is no (further) match or the path is invalid.
bool findFirst(const char* searchSpec, uint8_t attributeMask);
bool findNext();

// Two facts of a found entry that the classic record has no field for: the
// upper 32 bits of its size and whether it is a symbolic link. Answered for
// the record that the last successful find first or find next filled (true);
// for any other record, and on a platform without either fact, 0 and no
// link (false).
struct FoundExtras {
  uint32_t sizeHigh;
  bool link;
};
bool lastFoundExtras(const uint8_t* record, FoundExtras& extras);

// The long-name find record of functions 714Eh and 714Fh.
constexpr size_t kLongFindRecordSize = 318;
constexpr size_t kLongFindAttributesOffset = 0;   // 4 bytes
constexpr size_t kLongFindWriteTimeOffset = 20;   // DOS time (low word), DOS date (high word)
constexpr size_t kLongFindSizeHighOffset = 28;    // 4 bytes
constexpr size_t kLongFindSizeLowOffset = 32;     // 4 bytes
constexpr size_t kLongFindLongNameOffset = 44;    // 260 bytes, NUL-terminated
constexpr size_t kLongFindShortNameOffset = 304;  // 14 bytes; empty when the long name is a valid 8.3 name
constexpr uint16_t kLongNameSupportFlag = 0x4000;
// Set in the long-name attributes of a symbolic link, as Windows marks a
// reparse point; the walk never descends through one.
constexpr uint32_t kLongAttrReparsePoint = 0x400;

// Function 71A0h: the file-system flags of the volume whose root is given
// ("C:\" or "C:"). Fails for an unmapped drive and for a ,nolfn drive.
bool getVolumeInformation(const char* rootName, uint16_t& fileSystemFlags);

// Functions 714Eh, 714Fh and 71A1h. The pattern of the last component is
// matched against both names of each entry. Times are DOS date and time.
bool longFindFirst(const char* searchSpec, uint8_t allowedAttributes, uint8_t requiredAttributes,
                   uint8_t* record, uint16_t& handle);
bool longFindNext(uint16_t handle, uint8_t* record);
bool longFindClose(uint16_t handle);

// Function 36h, with 64-bit figures: free and total bytes of a drive
// (1 = A:, 3 = C:). False for a drive that does not exist.
struct DiskSpace {
  uint64_t freeBytes;
  uint64_t totalBytes;
};
bool getDiskFreeSpace(int driveNumber, DiskSpace& space);

// The current drive (1 = A:) and the current directory of a drive, as DOS
// keeps them: "\" for the root, else "\DIR\SUB" (host names in CP437, on
// a drive without long names their 8.3 aliases, without the drive and
// without a trailing backslash). A drive other than
// the current one stands at its root. False for a drive that does not exist.
int currentDrive();
bool currentDirectory(int driveNumber, char* out, size_t outSize);
// Whether the host working directory, which the current drive and directory
// stand for, could be found. False when it is gone (removed while the
// shell stood in it): there is then no current directory, and hostError
// holds the host's error number.
bool currentDirectoryFound(int& hostError);

// Whether a command-line argument, as the host gave it, names an existing
// host file or folder that the file view shows; then out holds the DOS path
// to type for it: the drive whose root holds it most closely, then the rest
// of the argument as typed with '\' between its names. DOS itself has no
// host paths apart from its own, and answers false.
bool hostPathToType(const char* argument, char* out, size_t outSize, bool& folder);

// Forms the absolute DOS path "X:\DIR\NAME" of a path typed by the user,
// against the current drive and directory: separators become '\', "." and
// ".." are applied (".." at the root stays at the root), wildcards in the last
// component are kept, the case is kept. A path whose absolute form does not
// fit in outSize is given in its 8.3 form where that fits. False when neither
// fits. A drive that does not exist keeps its letter.
bool fullPath(const char* path, char* out, size_t outSize);

// Function 60h: the absolute path in upper case, as DOS gives a path back,
// with every component still naming the entry it names as typed: one whose
// upper-case form would name another entry of its directory (PROJ beside
// Proj) is given as the alias of the entry it names, and so is one whose
// upper-case form is a device name (PRN), which DOS would open instead. A
// component that names nothing is only upper-cased. False when the result
// does not fit.
bool upperCasePath(const char* path, char* out, size_t outSize);

// Function 4300h: the attributes of the file or directory that a DOS path
// names, resolved as a path is (an exact host name first). False when it
// names nothing.
bool getFileAttributes(const char* path, uint8_t& attributes);

// How a subtree count ended. notCounted: a directory inside could not be
// read for lack of resources (descriptors, memory, search handles), so no
// total is known; one that may not be read (no permission) is no such
// directory, it adds nothing.
enum class SubtreeCount : uint8_t { counted, notCounted, noDirectory };

// The total size of the files below the directory that a DOS path names
// (ending in a separator), at any depth, as the searches would count them:
// hidden and system files too, directories never entered through a link,
// an unreadable directory adding nothing. With keepInner the totals of the
// directories inside are kept and answered by later calls (once each), so
// a walk that asks for them again costs nothing. total is set only when
// counted; with notCounted, hostError holds the host's error number.
SubtreeCount subtreeSize(const char* directoryPath, bool keepInner, uint64_t& total, int& hostError);

// Whether a directory could not be read since the last call for lack of
// resources: no descriptor was left even after the view closed the ones it
// keeps. Such a directory reads as empty; hostError then holds the host's
// error number.
bool takeResourceFailure(int& hostError);

// How a batch line is to name the entry that a DOS path (as the view's
// searches spell it) names, for the command interpreter that will run the
// file. Under DOS and in the Linux view the path as given serves. On
// Windows a volume may know no 8.3 name for an entry (the view then makes
// one up, which cmd cannot know), or a name holds what cmd would act on, or
// its base is a device name, which cmd opens as the device: the line then
// names the long path (with "\\?\" before it where a device name must be
// reached as a file), which the writer quotes. Unreachable: no form of the
// path is safe (a name that CP437 cannot spell without an 8.3 name, a '!',
// which cmd would take for a variable under delayed expansion).
enum class BatchPathForm { asGiven, longPath, unreachable };
BatchPathForm batchPathForm(const char* path, std::string& longPath);

// A DOS file for writing (the batch file). It is written beside its name,
// which keeps what it held (an earlier file, or nothing) until closeFile
// puts the complete file in its place; discardFile drops it instead, and so
// does a run ended by a signal. Handles are positive; -1 when the file
// cannot be created (missing directory, read-only file, a name that is not a
// regular file: a link, a directory, a named pipe, a device).
int createFile(const char* path);
bool writeFile(int handle, const char* data, size_t size);
// Whether the DOS path names the very file that is open under handle, or
// the name that it is to replace.
bool isOpenFile(int handle, const char* path);
// Puts the file on the disk and in place of its name; false when that
// fails (nothing of it is left then, and the name keeps what it held).
bool closeFile(int handle);
void discardFile(int handle);
// The host's error number of the last failed write or close.
int fileError();

}  // namespace dos
