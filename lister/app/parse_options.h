// The command line and the QVELCMD presets into the option record.
#pragma once

#include "lister/options/options.h"

bool parseOptions(COptions& options, int argc, char** argv);
bool parseArgument(COptions& options, const char* token);
// False, after its report, when the absolute path does not fit DOS's
// 256-byte buffer even in its 8.3 form.
bool setListPath(COptions& options, const char* path);
void reportBadArgument(const char* message, const char* offending);

bool parseAttributeFilter(COptions& options, const char* text);
bool parseDateFilter(COptions& options, const char* text);
bool isValidDate(const char* text);
bool parseSizeFilter(COptions& options, const char* text);
bool parseSortOrder(COptions& options, const char* text);
bool parseBatchTemplate(COptions& options, const char* text);

// Forgets the path taken by an earlier parse (for tests that parse again).
void resetPathGiven();
