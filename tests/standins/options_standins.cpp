// Temporary weak stand-ins for the column geometry and the DOS file view, so
// that the option parser, the mark-up printer and the screens can be
// unit-tested before those modules land. The real definitions override
// every one of these.
#include <cstdio>
#include <cstring>

#include "lister/files/os_file.h"
#include "lister/files/search.h"
#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/layout.h"
#include "lister/output/paging.h"
#include "platform/dos_services.h"

#define WEAK __attribute__((weak))

WEAK int lineWidth(const COptions& options) {
  if (isOn(options.autoColumns)) return 79;
  if (!isOn(options.showSize)) return 77;
  if (isOn(options.showAttributes) && !isOn(options.showDateTime)) return 74;
  return 79;
}

WEAK COSFile* findFirstEntry(const char*) { return nullptr; }
WEAK bool longNameSupport(const char*) { return false; }
WEAK bool CVfatFile::closeSearch() { return true; }

namespace dos {
WEAK bool fullPath(const char* path, char* out, size_t outSize) {
  const bool hasDrive = path[0] && path[1] == ':';
  const int written = std::snprintf(out, outSize, hasDrive ? "%s" : "C:\\%s", path);
  return written >= 0 && static_cast<size_t>(written) < outSize;
}
}  // namespace dos

// The line end without its paging, as it behaves under /R: another stand-in
// file still defines a silent one, and this file is linked first.
WEAK void endLine() { printText("\n"); }
