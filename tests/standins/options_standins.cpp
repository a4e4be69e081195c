// Temporary weak stand-ins for the output channel, the paging line end, the
// column geometry and the DOS file view, so that the option parser, the
// mark-up printer and the screens can be unit-tested before those modules
// land. The real definitions override every one of these.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lister/files/os_file.h"
#include "lister/files/search.h"
#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/layout.h"
#include "lister/output/paging.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "shared/display_settings.h"

#define WEAK __attribute__((weak))

namespace {
int foreground = 7;
int background = 0;
int ansiForeground = -1;
int ansiBackground = -1;
const int ansiCodes[] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

WEAK char formatBuffer[kFormatBufferSize];

// Redirect and screen mode both write plain text to standard output here (no
// console in a test); ANSI mode adds the escape sequences.
WEAK void printText(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

WEAK void printFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(formatBuffer, sizeof formatBuffer, format, args);
  va_end(args);
  printText(formatBuffer);
}

WEAK void setColor(int color, bool isBackground) {
  (isBackground ? background : foreground) = color;
  if (isOn(gOptions.redirectable) || !isOn(gOptions.ansiColors)) return;
  if (ansiForeground < 0) {
    ansiForeground = 30 + ansiCodes[displaySettings().defaultFileColor & 7];
    ansiBackground = 40;
  }
  const bool bright = color < 0 || color >= 8;
  const int code = (color < 0 || color > 15) ? 7 : ansiCodes[color & 7];
  (isBackground ? ansiBackground : ansiForeground) = (isBackground ? 40 : 30) + code;
  char sequence[32];
  std::snprintf(sequence, sizeof sequence, "\033[0;%s%2d;%s%2dm", isBackground && bright ? "1;" : "",
                ansiBackground, !isBackground && bright ? "1;" : "", ansiForeground);
  printText(sequence);
}

WEAK int currentForeground() { return foreground; }
WEAK int currentBackground() { return background; }
WEAK void initializeColors() {}
WEAK void clearTextScreen() {}

WEAK void setPageLength(int) {}
WEAK int pageLength() { return 25; }
WEAK void endLine() { printText("\n"); }
WEAK int waitForKey() { return -1; }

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

namespace console {
WEAK void flush() {}
}  // namespace console
