// The first search of a directory: classic with /WD, long-name where the
// listed drive offers it, classic otherwise.
#pragma once

#include "lister/files/os_file.h"

// A new entry for the first match of the search path, or null.
COSFile* findFirstEntry(const char* searchSpec);

// Whether the drive ("C:") offers the long-name services; asked of the
// system once per run, the answer kept.
bool longNameSupport(const char* drive);
