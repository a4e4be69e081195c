// Temporary weak definitions of what the selection tests link from modules
// that are still being written elsewhere: the date-time value, two entry
// helpers and the mark-up printer. The real definitions
// replace them as they land.
#include <cstring>
#include <string>

#include "lister/files/date_time.h"
#include "lister/files/os_file.h"
#include "lister/options/markup.h"
#include "lister/output/channel.h"

#define STANDIN __attribute__((weak))

STANDIN CDateTime::CDateTime(uint16_t dosTime, uint16_t dosDate)
    : hour_(dosTime >> 11),
      minute_((dosTime & 0x7E0) >> 5),
      second_((dosTime & 0x1F) * 2),
      year_((dosDate >> 9) + 1980),
      month_((dosDate & 0x1E0) >> 5),
      day_(dosDate & 0x1F) {}
STANDIN CDateTime::CDateTime(uint32_t packed) : CDateTime(packed & 0xFFFF, packed >> 16) {}
STANDIN CDateTime::CDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                             uint16_t second)
    : hour_(hour), minute_(minute), second_(second), year_(year), month_(month), day_(day) {}
STANDIN uint16_t CDateTime::shortYear() const { return year_ >= 2000 ? year_ - 2000 : year_ - 1900; }
STANDIN void CDateTime::clearTime() { hour_ = minute_ = second_ = 0; }
STANDIN void CDateTime::assign(const CDateTime& other) { *this = other; }
STANDIN bool CDateTime::operator==(const CDateTime& o) const {
  return year_ == o.year_ && month_ == o.month_ && day_ == o.day_ && hour_ == o.hour_ &&
         minute_ == o.minute_ && second_ == o.second_;
}
STANDIN bool CDateTime::operator<(const CDateTime& o) const {
  const uint16_t a[] = {year_, month_, day_, hour_, minute_, second_};
  const uint16_t b[] = {o.year_, o.month_, o.day_, o.hour_, o.minute_, o.second_};
  for (int i = 0; i < 6; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}
STANDIN bool CDateTime::operator>(const CDateTime& o) const { return !(*this == o) && !(*this < o); }
STANDIN bool CDateTime::operator>=(const CDateTime& o) const { return *this == o || *this > o; }
STANDIN bool CDateTime::operator<=(const CDateTime& o) const { return *this == o || *this < o; }

STANDIN bool COSFile::hasLongName() const { return std::strcmp(shortName(), longName()) != 0; }
STANDIN bool COSFile::isDotDirectory() const {
  return isDirectory() && (std::strcmp(shortName(), ".") == 0 || std::strcmp(shortName(), "..") == 0);
}

// The mark-up printer without its colours: the text after each "~X" code.
STANDIN void printMarkup(const char* text) {
  std::string plain;
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '~' && c[1] != 0) {
      ++c;
      continue;
    }
    plain += *c;
  }
  printText(plain.c_str());
}
