// The lines around the listing bodies: the path heading and the filters line
// above each directory, the totals below it, the grand totals after a walk
// and the drive summary at the end of the run.
#include "lister/output/headings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lister/files/drive_info.h"
#include "lister/output/channel.h"
#include "lister/output/layout.h"
#include "lister/output/paging.h"
#include "lister/select/filter_summary.h"
#include "platform/clock.h"
#include "shared/display_settings.h"

namespace {

void printNumber(const char* format, uint64_t value) {
  printFormatted(format, static_cast<unsigned long long>(value));
}

}  // namespace

void printPathHeading(const COptions& options, const char* path, const char* patterns) {
  setColor(displaySettings().borderColor, false);
  // Printed in pieces: a deep path with a long pattern list is longer than
  // the shared formatting buffer, and nothing of it may be cut.
  // The walk goes through the path as typed; the heading shows the part
  // that was typed in upper case, as the options hold it.
  std::string shown = path;
  const size_t walked = std::strlen(options.walkPath);
  if (walked > 0 && std::strncmp(path, options.walkPath, walked) == 0)
    shown = std::string(options.dirPath) + (path + walked);
  printText("Path: ");
  printText(shown.c_str());
  printText(patterns);
  if (isOn(options.redirectable) || isOn(options.noTimestamp)) return;

  const TimeStamp now = timeStamp(clock_service::now());
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%s %s", now.date, now.time);
  const long headingLength = 6 + static_cast<long>(shown.size()) + static_cast<long>(std::strlen(patterns));
  const long n = lineWidth(options) - static_cast<long>(std::strlen(stamp)) - headingLength;
  // The timestamp ends at the line width, or starts the next line when the
  // heading leaves no room for it.
  if (n > 0)
    printSpaces(static_cast<int>(n));
  else
    endLine();
  printText(stamp);
}

void printFiltersLine(const COptions& options) {
  const FilterSummary summary = describeFilters(options);
  if (!summary.any) return;
  endLine();
  // The line keeps the heading's colour.
  printText("Filters: ");
  const struct {
    const char* label;
    const char* value;
  } shown[] = {
      {"Attr[", summary.attributes},
      {"Date[", summary.date},
      {"Size[", summary.size},
      {"Excl[", summary.excluded},
  };
  for (const auto& item : shown) {
    if (item.value[0] == 0) continue;
    printText(item.label);
    printText(item.value);
    printText("] ");
  }
  if (summary.caseSensitive) printText("Case[On] ");
  if (summary.shortNamesOnly) printText("Names[8.3 Only] ");
  if (summary.longNamesOnly) printText("Names[Long Only] ");
}

void printByteCount(const COptions& options, uint64_t bytes) {
  if (bytes <= 999999 || isOn(options.fullSizes)) {
    printNumber("%llu bytes", bytes);
    return;
  }
  printFormatted("%.3f MB", static_cast<double>(bytes) * 0.000001);
}

void printDirectoryTotals(const COptions& options, const CDirListing& listing) {
  const DisplaySettingsBlock& settings = displaySettings();
  setColor(settings.sizeColor, false);
  printNumber("%9llu", listing.entryCount);
  setColor(settings.textColor, false);
  printText(" files totaling ");
  setColor(settings.sizeColor, false);
  printByteCount(options, listing.fileBytes);
  setColor(settings.textColor, false);
  if (isOn(options.dirSizes)) {
    printText(" (W/Dirs total: ");
    setColor(settings.sizeColor, false);
    // A part that was not counted leaves no total to show.
    if (listing.dirBytesCounted)
      printByteCount(options, listing.fileBytes + listing.dirBytes);
    else
      printText("not counted");
    setColor(settings.textColor, false);
    printText(")");
  } else {
    setColor(settings.borderColor, false);
    printText(" (Use /H option to display help) ");
  }
  endLine();
}

void printGrandTotals(const COptions& options, const GrandTotals& totals) {
  const DisplaySettingsBlock& settings = displaySettings();
  endLine();
  setColor(settings.textColor, false);
  printText("Total files listed:");
  endLine();
  setColor(settings.sizeColor, false);
  printNumber("%9llu", totals.filesListed);
  setColor(settings.textColor, false);
  printText(" file(s) consuming ");
  setColor(settings.sizeColor, false);
  printByteCount(options, totals.bytes);
  setColor(settings.textColor, false);
  printText(" out of ");
  setColor(settings.sizeColor, false);
  printNumber("%llu", totals.directoriesScanned);
  setColor(settings.textColor, false);
  printText(totals.directoriesScanned == 1 ? " directory scanned" : " directories scanned");
  setColor(settings.textColor, false);
  endLine();
  endLine();
}

void formatVolumeLabel(const char* dosLabel, char* out, size_t outSize) {
  // The part before the first dot, then the three characters after it, so
  // that an 11-character label is shown whole.
  char head[13];
  char tail[4] = "   ";
  const char* dot = std::strchr(dosLabel, '.');
  const size_t headLength = dot != nullptr ? static_cast<size_t>(dot - dosLabel) : std::strlen(dosLabel);
  std::snprintf(head, sizeof head, "%.*s", static_cast<int>(headLength), dosLabel);
  if (dot != nullptr) std::snprintf(tail, sizeof tail, "%s", dot + 1);
  std::snprintf(out, outSize, "%s%s", head, tail);
}

void printVolumeLabel(const COptions& options) {
  char* label = getVolumeLabel(options.driveSpec);
  if (label == nullptr) {
    printText(" <No volume label>");
    return;
  }
  char shown[16];
  formatVolumeLabel(label, shown, sizeof shown);
  delete[] label;
  printText(" Volume label: ");
  setColor(displaySettings().volumeColor, false);
  printText(shown);
}

void printDriveSummary(const COptions& options) {
  const DisplaySettingsBlock& settings = displaySettings();
  const DiskSpaceInfo space = getDiskSpace(options.driveSpec);
  if (!space.valid) {
    setColor(settings.textColor, false);
    printText("   (Invalid drive specified)");
  } else {
    setColor(settings.sizeColor, false);
    printByteCount(options, space.freeBytes);
    setColor(settings.textColor, false);
    printText(" free out of ");
    setColor(settings.sizeColor, false);
    printByteCount(options, space.totalBytes);
    setColor(settings.textColor, false);
    printText(" on Drive ");
    setColor(settings.sizeColor, false);
    printText(options.driveSpec);
    setColor(settings.textColor, false);
    printVolumeLabel(options);
  }
  endLine();
}
