// Selection by name patterns and exclusions.
#pragma once

#include "lister/options/options.h"

bool nameMatches(const COptions& options, const char* shortName, const char* longName);
bool patternListMatches(const char* name, const char* patternList, const char* separators);
bool wildcardMatch(const char* pattern, const char* text);
int countChar(const char* text, char c);
