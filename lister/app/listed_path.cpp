// The listed path: the full path as DOS forms it, whether it names a
// directory (the one search of this step), and from it the drive, the
// directory and the patterns of the listing.
#include "lister/app/listed_path.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lister/files/os_file.h"
#include "lister/files/search.h"
#include "platform/ascii.h"
#include "platform/dos_services.h"

const char kPathTooLongMessage[] = "Path too long.  Limit is 255 characters, also in 8.3 form.";

namespace {

// DOS's own limit for a full path: the buffer of the path-forming service.
constexpr size_t kPathBufferSize = 256;

void copyText(char* field, size_t fieldSize, const char* text) {
  std::snprintf(field, fieldSize, "%s", text);
}

bool namesDirectory(const COptions& options, const char* absolutePath, const char* typed) {
  if (std::strpbrk(absolutePath, "*?")) return false;
  const size_t length = std::strlen(absolutePath);
  if (length > 0 && absolutePath[length - 1] == '\\') return true;
  const size_t typedLength = std::strlen(typed);
  if (typedLength > 0 && (typed[typedLength - 1] == '\\' || typed[typedLength - 1] == '/')) return true;
  // Where the listing's searches are long-name ones, the path is resolved as
  // the walk resolves it, an exact host name first; a search would take the
  // first entry in byte order that matches it ignoring case, and would read
  // the whole parent directory to find it.
  if (!isOn(options.forceDosCalls) && longNameSupport(options.driveSpec)) {
    uint8_t attributes = 0;
    return dos::getFileAttributes(absolutePath, attributes) && (attributes & dos::kAttrDirectory) != 0;
  }
  COSFile* entry = findFirstEntry(options, absolutePath);
  if (!entry) return false;
  const bool directory = entry->isDirectory() != 0;
  // The entry must not leave its search open.
  entry->endSearch();
  delete entry;
  return directory;
}

}  // namespace

bool resolveListedPath(COptions& options, const char* path) {
  // DOS forms the full path in a buffer of its own size; a path that does not
  // fit even in its 8.3 form is refused, never cut.
  char absolute[kPathBufferSize];
  if (!dos::fullPath(*path ? path : ".", absolute, sizeof absolute) || std::strlen(absolute) < 2)
    return false;
  copyText(options.driveSpec, sizeof options.driveSpec, std::string(absolute, 2).c_str());
  ascii::upperInPlace(options.driveSpec);

  if (namesDirectory(options, absolute, path)) {
    copyText(options.filePatterns, sizeof options.filePatterns, "*.*");
    const size_t length = std::strlen(absolute);
    std::snprintf(options.dirPath, sizeof options.dirPath, absolute[length - 1] == '\\' ? "%s" : "%s\\",
                  absolute);
  } else {
    // The file name and extension stay together, which keeps a comma-separated
    // pattern list such as *.CPP,*.H whole.
    const char* lastSeparator = std::strrchr(absolute, '\\');
    const char* name = lastSeparator ? lastSeparator + 1 : absolute + 2;
    copyText(options.filePatterns, sizeof options.filePatterns, name);
    copyText(options.dirPath, sizeof options.dirPath,
             std::string(absolute, static_cast<size_t>(name - absolute)).c_str());
  }
  if (!isOn(options.caseSensitive)) ascii::upperInPlace(options.filePatterns);
  // The walk takes the path as typed, so that an exact host name is found
  // first (Proj beside PROJ); the heading shows it in upper case.
  copyText(options.walkPath, sizeof options.walkPath, options.dirPath);
  ascii::upperInPlace(options.dirPath);

  if (!options.layoutDecided) {
    if (longNameSupport(options.driveSpec)) options.layout = Layout::automatic;
    options.layoutDecided = true;
  }
  return true;
}
