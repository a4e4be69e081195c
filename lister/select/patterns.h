// Selection by name patterns and exclusions.
#pragma once

#include <cstdint>

#include "lister/options/options.h"

// overlongLists, where given, counts the lists over 255 characters that a
// test met: each is cut to that length, and the caller warns of each.
bool nameMatches(const COptions& options, const char* shortName, const char* longName,
                 uint32_t* overlongLists = nullptr);
bool patternListMatches(const char* name, const char* patternList, const char* separators,
                        uint32_t* overlongLists = nullptr);
bool wildcardMatch(const char* pattern, const char* text);
int countChar(const char* text, char c);
