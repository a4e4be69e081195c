// Product name and version, and the title banner.
#pragma once

const char* productName();
const char* productVersion();
// Prints "name version" (with " (Custom)" in a customized block) in the
// current colour and returns its length.
int nameVersionString();
void printTitleBanner();
