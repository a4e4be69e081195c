// The first search of a directory: classic with /WD, long-name where the
// listed drive offers it, classic otherwise.
#pragma once

#include "lister/files/os_file.h"
#include "lister/options/options.h"

// A new entry for the first match of the search path, or null: the classic
// search with /WD, else the long-name one where the listed drive offers it.
COSFile* findFirstEntry(const COptions& options, const char* searchSpec);

// Whether the drive ("C:") offers the long-name services; asked of the
// system once per drive, the answer kept.
bool longNameSupport(const char* drive);
// Forgets the kept answers, for a test that maps its drives anew.
void forgetLongNameSupport();
