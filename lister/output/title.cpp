// The product's name and version as the title shows them, and the title
// banner at the top of a run.
#include "lister/output/title.h"

#include <cstdio>
#include <cstring>

#include "lister/options/options.h"
#include "lister/options/product.h"
#include "lister/output/channel.h"
#include "lister/output/layout.h"
#include "lister/output/paging.h"
#include "shared/display_settings.h"

namespace {

// Stands at the right end of the banner line; exactly 32 characters.
const char kBannerNotice[] = "A color directory lister for DOS";
static_assert(sizeof kBannerNotice - 1 == 32);

}  // namespace

int nameVersionString() {
  const bool customized = displaySettings().customizedMark == kCustomizedMarkValue;
  char text[64];
  std::snprintf(text, sizeof text, customized ? "%s %s (Custom)" : "%s %s", productName(), productVersion());
  printText(text);
  return static_cast<int>(std::strlen(text));
}

void printTitleBanner(const COptions& options) {
  setColor(displaySettings().titleColor, false);
  const int nameLength = nameVersionString();
  const int gap = lineWidth(options) - static_cast<int>(sizeof kBannerNotice - 1) - nameLength;
  if (gap > 0) {
    printSpaces(gap);
  } else {
    endLine();
  }
  printText(kBannerNotice);
}
