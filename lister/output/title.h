// The product's name and version line, and the title banner.
#pragma once

#include "lister/options/options.h"

// Prints "name version" (with " (Custom)" in a customized block) in the
// current colour and returns its length.
int nameVersionString();
// The banner is as wide as the line of the fixed column count.
void printTitleBanner(const COptions& options);
