// Temporary weak stand-ins for what the batch writer's unit tests link and
// other modules have not delivered yet. The real definitions replace them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/output/headings.h"
#include "lister/output/title.h"
#include "platform/dos_services.h"

#define WEAK __attribute__((weak))

WEAK CDirListing::CDirListing() {}

WEAK bool COSFile::hasLongName() const { return false; }
WEAK bool COSFile::isDotDirectory() const { return false; }

WEAK const char* productName() { return "Quivel"; }
WEAK const char* productVersion() { return "1.00 "; }

WEAK void fillMask(const char* text, char* out, const char* mask, char placeholder) {
  for (; *mask; ++mask) *out++ = (*mask == placeholder && *text) ? *text++ : *mask;
  *out = 0;
}

namespace dos {

// Only Z: (the host root) and names relative to the working directory.
WEAK int createFile(const char* path) {
  std::string host = path;
  if (host.size() >= 2 && (host[0] == 'Z' || host[0] == 'z') && host[1] == ':') host.erase(0, 2);
  for (char& c : host) c = c == '\\' ? '/' : c;
  struct stat info;
  if (stat(host.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR))) return -1;
  const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return fd < 0 ? -1 : fd;
}
WEAK bool writeFile(int handle, const char* data, size_t size) {
  return write(handle, data, size) == static_cast<ssize_t>(size);
}
WEAK void closeFile(int handle) { close(handle); }

}  // namespace dos
