// The per-entry tests of the scan after the name test: the attribute filter
// (/A), the date filter (/DT) and the size filter (/SZ).
#include "lister/select/filters.h"

#include <cstring>

#include "lister/select/patterns.h"
#include "platform/ascii.h"

namespace {

// The entry's bit for one attribute letter; a letter the filter cannot hold
// asks for nothing.
bool hasAttribute(const COSFile& entry, char letter, bool& known) {
  known = true;
  switch (letter) {
    case 'A':
      return entry.isArchive() != 0;
    case 'D':
      return entry.isDirectory() != 0;
    case 'H':
      return entry.isHidden() != 0;
    case 'R':
      return entry.isReadOnly() != 0;
    case 'S':
      return entry.isSystem() != 0;
    default:
      known = false;
      return false;
  }
}

// The filters are read as the option parser stored them, having checked
// their form: digits where this reads digits, and an operator of two
// letters (GT, GE, LT, LE, EQ) where it reads one. This is the number of
// the two digits at text.
int twoDigits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// Two-digit years of the date filter: 80-99 are 1980-1999, the years DOS
// dates begin with, and 00-79 are 2000-2079.
CDateTime filterDate(int month, int day, int year) {
  int fullYear = year >= 80 ? 1900 + year : 2000 + year;
  return CDateTime(static_cast<uint16_t>(fullYear), static_cast<uint16_t>(month), static_cast<uint16_t>(day),
                   0, 0, 0);
}

}  // namespace

bool attributesMatch(const COptions& options, const COSFile& entry) {
  const char* filter = options.attrFilter;
  if (filter[0] == 0) return true;

  bool known = false;
  for (size_t i = 0; filter[i] != 0;) {
    if (filter[i] == '-') {
      // The letter after a '-' is an exclusion, looked at below.
      ++i;
      if (filter[i] != 0) ++i;
      continue;
    }
    if (!hasAttribute(entry, filter[i], known) && known) return false;
    ++i;
  }
  for (size_t i = 0; filter[i] != 0; ++i) {
    if (filter[i] != '-' || filter[i + 1] == 0) continue;
    if (hasAttribute(entry, filter[i + 1], known)) return false;
  }
  return true;
}

bool entryDateMatches(const COptions& options, const COSFile& entry) {
  const char* filter = options.dateFilter;
  if (filter[0] == 0) return true;

  CDateTime day = entry.dateTime();
  day.clearTime();

  if (filter[0] >= '0' && filter[0] <= '9') {
    // MMDDYY,MMDDYY
    CDateTime first = filterDate(twoDigits(filter), twoDigits(filter + 2), twoDigits(filter + 4));
    CDateTime second = filterDate(twoDigits(filter + 7), twoDigits(filter + 9), twoDigits(filter + 11));
    if (first > second) {
      CDateTime earlier = second;
      second.assign(first);
      first.assign(earlier);
    }
    return day >= first && day <= second;
  }

  // The operator, then MMDDYY.
  const char op[3] = {filter[0], filter[1], 0};
  CDateTime bound = filterDate(twoDigits(filter + 2), twoDigits(filter + 4), twoDigits(filter + 6));
  if (std::strcmp(op, "GE") == 0) return day >= bound;
  if (std::strcmp(op, "LE") == 0) return day <= bound;
  if (std::strcmp(op, "EQ") == 0) return day == bound;
  if (std::strcmp(op, "GT") == 0) return day > bound;
  if (std::strcmp(op, "LT") == 0) return day < bound;
  return false;
}

bool dateFilterMatches(const COptions& options, const COSFile& entry) {
  const char* filter = options.sizeFilter;
  if (filter[0] == 0) return true;

  if (entry.isDirectory()) {
    // "." and ".." never carry a size of their own; other directories have
    // one only when their subtree sizes were computed.
    if (ascii::isDotName(entry.shortName())) return false;
    if (!isOn(options.dirSizes)) return false;
    // A size that could not be counted cannot be judged: the directory is
    // listed, its size shown as unknown.
    if (!entry.sizeCounted()) return true;
  }

  // The operator, the number, and K or M after it: decimal multipliers, as
  // the size column shows them; the parser stores no other suffix.
  const char op[3] = {filter[0], filter[1], 0};
  const char* digit = filter + 2;
  uint64_t number = 0;
  for (; *digit >= '0' && *digit <= '9'; ++digit) number = number * 10 + static_cast<uint64_t>(*digit - '0');
  if (*digit == 'K') {
    number *= 1000;
  } else if (*digit == 'M') {
    number *= 1000000;
  }

  uint64_t size = entry.fullSize();
  if (std::strcmp(op, "GE") == 0) return size >= number;
  if (std::strcmp(op, "LE") == 0) return size <= number;
  if (std::strcmp(op, "EQ") == 0) return size == number;
  if (std::strcmp(op, "GT") == 0) return size > number;
  if (std::strcmp(op, "LT") == 0) return size < number;
  return false;
}

bool entryAccepted(const COptions& options, const COSFile& entry, uint32_t* overlongLists) {
  return nameMatches(options, entry.shortName(), entry.longName(), overlongLists) &&
         attributesMatch(options, entry) && entryDateMatches(options, entry);
}
