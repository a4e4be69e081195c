// The listing of one directory and the names of its subdirectories.
#include "lister/files/dir_listing.h"

#include <cstring>

void CDirName::setName(const char* name) {
  const size_t length = strnlen(name, sizeof name_ - 1);
  std::memcpy(name_, name, length);
  name_[length] = 0;
}

CDirListing::CDirListing() = default;
