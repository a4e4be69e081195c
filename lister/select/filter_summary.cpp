// The summary of the selection in force, shared by the filters line and the
// batch file's header so that both always name the same filters.
#include "lister/select/filter_summary.h"

void fillMask(const char* text, char* out, const char* mask, char placeholder) {
  // Nothing is read past a text shorter than the mask.
  for (; *mask != 0; ++mask) {
    if (*mask == placeholder) {
      if (*text == 0) break;
      *out++ = *text++;
    } else {
      *out++ = *mask;
    }
  }
  *out = 0;
}

FilterSummary describeFilters(const COptions& options) {
  FilterSummary summary{};
  summary.attributes = options.attrFilter;
  summary.size = options.sizeFilter;
  summary.excluded = options.excludePatterns;
  summary.caseSensitive = isOn(options.caseSensitive);
  if (options.dateFilter[0] != 0) {
    // A range starts with the first date's month; the other form with its
    // two-letter operator.
    const bool range = options.dateFilter[0] >= '0' && options.dateFilter[0] <= '9';
    fillMask(options.dateFilter, summary.date, range ? "##-##-#####-##-##" : "## ##-##-##", '#');
  }
  const bool namesLimited = !isOn(options.matchShortNames) || !isOn(options.matchLongNames);
  summary.shortNamesOnly = namesLimited && isOn(options.matchShortNames);
  summary.longNamesOnly = namesLimited && isOn(options.matchLongNames);
  summary.any = summary.attributes[0] != 0 || options.dateFilter[0] != 0 || summary.size[0] != 0 ||
                summary.excluded[0] != 0 || summary.caseSensitive || namesLimited;
  return summary;
}
