// The run's second step: the path argument (or the current directory) into
// the listed drive, directory and patterns.
#pragma once

#include "lister/options/options.h"

// The message of a path that cannot be resolved.
extern const char kPathTooLongMessage[];

// Sets driveSpec, dirPath, walkPath and filePatterns from the path as typed
// ("" for the current directory), and decides the layout where no switch
// did. False when the absolute path does not fit DOS's 256-byte buffer even
// in its 8.3 form.
bool resolveListedPath(COptions& options, const char* typed);
