// Stand-ins for the directory-size operations of COSFile until their own
// module lands: the entry classes' vtables need them to link.
#include "lister/files/os_file.h"

__attribute__((weak)) bool COSFile::setDirectorySize(const char*) { return isDirectory() != 0; }
__attribute__((weak)) uint64_t COSFile::directorySize(const char*) { return 0; }
