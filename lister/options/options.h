// The lister's one settings record, at the bottom of the lister: every
// folder reads it. Flags hold 'Y' or 'N'; text fields are
// fixed-size arrays whose width includes the terminating NUL.
#pragma once

#include <cstdint>

#include "lister/options/layouts.h"

// The orders of /O (their letters, comparisons and keys: lister/select/sort).
enum class SortOrder : uint8_t { name, size, date, directoriesFirst, extension };

struct COptions {
  Layout layout;         // the column layout of /0 to /6
  bool layoutDecided;    // by a layout switch, else by the listed drive
  char fullSizes;        // sizes always in bytes (/F)
  char extendedColors;   // extended-only extension colours in use (/X)
  char dirSizes;         // directory sizes computed and shown (/D)
  SortOrder sortOrder;   // /O's letter
  bool sortReversed;     // /O-
  char leftToRight;      // multi-column entries run across the rows (/LR)
  char redirectable;     // plain output to standard output (/R)
  char clearScreen;      // clear the screen first (/C)
  char showHelp;         // help screen (/H, /?)
  char showInfo;         // product-information screen (/I)
  char pauseOff;         // no page pausing (/P, or P at the prompt)
  char lowerCase;        // names shown in lower case (/L)
  char ansiColors;       // colours as ANSI sequences on standard output (/N)
  char subdirectories;   // walk the whole tree (/S)
  char showEmptyDirs;    // report directories without matching files
  char readOnlyInverse;  // read-only entries on the read-only background
  char pauseAtEnd;       // wait for a key before the end (/Z)
  char caseSensitive;    // patterns match with case (/WC)
  char matchShortNames;  // patterns tested against 8.3 names
  char matchLongNames;   // patterns tested against long names
  char alwaysLongNames;  // one-column layout always prints the long name (/WA)
  char showFileList;     // packaged-files screen (/J)
  char showVersion;      // the one-line name and version (--version)
  char forceDosCalls;    // classic DOS searches only (/WD)
  char minimumOutput;    // no heading, banner, borders or drive summary (/M)
  char noTimestamp;      // no run-time date and time (/T)
  char attrFilter[11];
  char dateFilter[14];
  char sizeFilter[14];
  char makeBatch;  // write the batch command file (/B)
  char batchTemplate[41];
  char dirPath[257];   // absolute, upper case, ending in a backslash
  char walkPath[257];  // dirPath in the case typed: the directory the walk lists
  char filePatterns[257];
  char driveSpec[4];  // such as "C:"
  char excludePatterns[257];
};

// Writes every default of the record.
void setDefaultOptions(COptions& options);

inline bool isOn(char flag) { return flag == 'Y'; }
