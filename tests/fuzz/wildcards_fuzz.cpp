// The wildcard matchers against plain recursive ones written here from the
// rules they follow:
//   - the classic search compares 8.3 names in their FCB form: name and
//     extension (after the last dot) padded to 8 and 3 with blanks, a '*'
//     standing for '?' to the end of its part, a '?' matching any character
//     or the padding, a-z compared as A-Z; "." and ".." answer to
//     themselves and to a pattern whose name part is all '?';
//   - the long-name search matches '*' (any run) and '?' (one character)
//     ignoring the case of a-z; "*.*" matches every name and a trailing
//     ".*" also a name without a dot;
//   - the lister's own matcher compares bytes exactly, '?' never matching
//     the end of the text; its pattern lists, cut at 255 characters, match
//     when one item does, "*.*" every name, and an item ending in "." or
//     ".*" (besides "." and ".*" themselves) sees a name without a dot as
//     ending in one;
//   - an entry is selected when a tested name matches the include list and
//     no tested name matches the exclusions, both folded without /WC.
// Input: a flags byte, then NUL-separated fields: pattern (or list), short
// name, long name, exclusions.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lister/options/options.h"
#include "lister/select/patterns.h"
#include "platform/common/wildcards.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using fuzz_support::fail;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// '*' and '?' over the whole text, by recursion with a table of the answers
// already known (a pattern of many stars would take exponential time
// without it).
class Glob {
 public:
  Glob(std::string_view pattern, std::string_view text, bool fold)
      : p_(pattern), t_(text), fold_(fold), known_((pattern.size() + 1) * (text.size() + 1), -1) {}
  bool matches() { return at(0, 0); }

 private:
  bool at(size_t i, size_t j) {
    signed char& known = known_[i * (t_.size() + 1) + j];
    if (known < 0) known = compute(i, j) ? 1 : 0;
    return known == 1;
  }
  bool compute(size_t i, size_t j) {
    if (i == p_.size()) return j == t_.size();
    if (p_[i] == '*') return at(i + 1, j) || (j < t_.size() && at(i, j + 1));
    if (j == t_.size()) return false;
    const bool same = fold_ ? upper(p_[i]) == upper(t_[j]) : p_[i] == t_[j];
    return (p_[i] == '?' || same) && at(i + 1, j + 1);
  }

  std::string_view p_, t_;
  bool fold_;
  std::vector<signed char> known_;
};

bool glob(std::string_view pattern, std::string_view text, bool fold) {
  return Glob(pattern, text, fold).matches();
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// One part of an FCB name from position i on: the pattern's character (a
// blank past its end) against the name's.
bool fcbPart(std::string_view pattern, std::string_view name, size_t width, size_t i = 0) {
  if (i == width) return true;
  const char pc = i < pattern.size() ? pattern[i] : ' ';
  const char nc = i < name.size() ? name[i] : ' ';
  if (pc == '*') return true;
  return (pc == '?' || upper(pc) == upper(nc)) && fcbPart(pattern, name, width, i + 1);
}

void splitAtLastDot(std::string_view text, std::string_view& base, std::string_view& ext) {
  const size_t dot = text.rfind('.');
  base = text.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

bool referenceClassic(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  std::string_view patternBase, patternExt;
  splitAtLastDot(pattern, patternBase, patternExt);
  if (name == "." || name == "..") return pattern == name || fcbPart(patternBase, "????????", 8);
  std::string_view nameBase, nameExt;
  splitAtLastDot(name, nameBase, nameExt);
  return fcbPart(patternBase, nameBase, 8) && fcbPart(patternExt, nameExt, 3);
}

bool referenceLong(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (pattern == "*.*" || glob(pattern, name, true)) return true;
  return endsWith(pattern, ".*") && name.find('.') == std::string_view::npos &&
         glob(pattern.substr(0, pattern.size() - 2), name, true);
}

bool referenceItem(std::string_view item, const std::string& name) {
  if (item == "*.*") return true;
  const bool wantsDot = (item.size() > 2 && endsWith(item, ".*")) || (item.size() > 1 && endsWith(item, "."));
  if (wantsDot && name.find('.') == std::string::npos) return glob(item, name + ".", false);
  return glob(item, name, false);
}

bool referenceList(const std::string& name, std::string_view list, std::string_view separators) {
  list = list.substr(0, 255);
  size_t start = 0;
  for (;;) {
    const size_t end = list.find_first_of(separators, start);
    const std::string_view item = list.substr(start, end == std::string_view::npos ? end : end - start);
    if (!item.empty() && referenceItem(item, name)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

std::string folded(std::string text, bool fold) {
  if (fold)
    for (char& c : text) c = upper(c);
  return text;
}

// A short name the classic search could hold: no wildcard characters (the
// view never gives one) and at most one dot, besides ".." itself.
std::string classicName(std::string name) {
  for (char& c : name)
    if (c == '*' || c == '?') c = '_';
  if (name == "..") return name;
  const size_t last = name.rfind('.');
  std::string out;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] != '.' || i == last) out.push_back(name[i]);
  return out;
}

void check(bool actual, bool expected, const char* what, const std::string& pattern,
           const std::string& name) {
  if (actual != expected)
    fail(what, "pattern \"" + pattern + "\" name \"" + name + "\" gave " + (actual ? "match" : "no match"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::discardOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string> fields = fuzz_support::splitFields(data + 1, size - 1, '\0', 4);
  fields.resize(4);
  // A pattern a little longer than a list may be, so that the cut at 255
  // characters is reached.
  const std::string pattern = fields[0].substr(0, 300);
  // Names as the file view gives them: 8.3 names of up to 12 characters,
  // long names of up to 255.
  const std::string shortName = fields[1].substr(0, 12);
  const std::string longName = fields[2].substr(0, 255);
  const std::string& exclusions = fields[3];

  const std::string classic = classicName(shortName);
  check(dos::view::matchesClassic(pattern, classic), referenceClassic(pattern, classic), "classic match",
        pattern, classic);
  check(dos::view::matchesLong(pattern, longName), referenceLong(pattern, longName), "long-name match",
        pattern, longName);
  check(wildcardMatch(pattern.c_str(), longName.c_str()), glob(pattern, longName, false), "lister's match",
        pattern, longName);

  static const char* const kSeparators[] = {",", ",;", " ", ",. "};
  const char* separators = kSeparators[(flags >> 3) & 3];
  check(patternListMatches(longName.c_str(), pattern.c_str(), separators),
        referenceList(longName, pattern, separators), "pattern list", pattern, longName);

  // The selection of one entry under the options the flags give.
  COptions options;
  setDefaultOptions(options);
  const bool fold = (flags & 1) == 0;
  options.caseSensitive = fold ? 'N' : 'Y';
  const int names = (flags >> 1) & 3;  // 1: 8.3 names only, 2: long names only, else both
  options.matchShortNames = names == 2 ? 'N' : 'Y';
  options.matchLongNames = names == 1 ? 'N' : 'Y';
  std::snprintf(options.filePatterns, sizeof options.filePatterns, "%s", pattern.c_str());
  std::snprintf(options.excludePatterns, sizeof options.excludePatterns, "%s", exclusions.c_str());
  std::vector<std::string> tested;
  if (isOn(options.matchShortNames)) tested.push_back(folded(shortName, fold));
  if (isOn(options.matchLongNames)) tested.push_back(folded(longName, fold));
  const std::string includes = folded(options.filePatterns, fold);
  const std::string excludes = folded(options.excludePatterns, fold);
  bool included = false, excluded = false;
  for (const std::string& name : tested) {
    included = included || referenceList(name, includes, ",");
    excluded = excluded || (!excludes.empty() && referenceList(name, excludes, ","));
  }
  check(nameMatches(options, shortName.c_str(), longName.c_str()), included && !excluded, "entry selection",
        std::string(options.filePatterns) + "\" excluding \"" + options.excludePatterns,
        shortName + "\" / \"" + longName);
  return 0;
}
