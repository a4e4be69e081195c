// Name selection: the wildcard matcher, pattern lists with DOS's trailing
// dot rule, and the per-entry test over short and long names.
#include "lister/select/patterns.h"

#include <gtest/gtest.h>

#include <string>

#include "lister/options/options.h"

namespace {

// Each row is one call, and the pattern has to account for the whole text: "A?C" fails on "ABCD"
// because the D is left over. A question mark takes exactly one character, while a star takes any
// run, even an empty one. "A*C" against "ABCBC" needs the star to be retried, since stopping at
// the first C leaves "BC" unmatched.
TEST(SelectPatterns, WildcardMatch) {
  struct {
    const char* pattern;
    const char* text;
    bool expected;
  } cases[] = {
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"A?C", "ABCD", false},
      {"AB?", "AB", false},
      {"AB?", "ABX", true},
      {"A*C", "AC", true},
      {"A*C", "ABC", true},
      {"A*C", "ABCBC", true},
      {"A*C", "ABCB", false},
      {"*A*B", "XAYB", true},
      {"*A*B", "AB", true},
      {"*A*B", "XAYBZ", false},
      {"*X*X", "AXBXCX", true},
      {"*X*X", "AXBXC", false},
      {"*", "", true},
      {"*", "ANY.NAME", true},
      {"**A", "A", true},
      {"A*", "A", true},
      {"", "", true},
      {"", "A", false},
      {"?", "", false},
      {"?*", "", false},
      {"*?", "A", true},
      {"*.TXT", "README.TXT", true},
      {"*.TXT", "README.TXTX", false},
      {"*.TXT", "A.TXT.TXT", true},
      {"*.*", "README", false},  // a list's "*.*" is handled before the matcher
      {"*.*", "README.", true},
      {".*", ".", true},
      {".*", "..", true},
      {".*", "README", false},
      {"*.", ".", true},
      {"*.", "..", true},
      {"README", "readme", false},  // bytes compare exactly
      {"?EADME",
       "\x90"
       "EADME",
       true},
      {"\x82*", "\x82X", true},
  };
  for (const auto& c : cases) {
    // The first operand has to be a std::string, because two character pointers cannot be added.
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.text);
    EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.expected);
  }
}

// A name without a dot is matched as if it ended in one, which is why "MAKEFILE" fits both "*."
// and "MAKE*.*" but "MAKEFILE.TXT" does not fit "*.". Empty items between commas are skipped, so a
// list of nothing but commas matches no name.
TEST(SelectPatterns, PatternListMatches) {
  // The leading commas are filler that adds length but no patterns. With 251 of them the cut
  // leaves "A.TX" as the last pattern, so the final two rows expect "A.TXT" to fail and "A.TX" to
  // match.
  std::string atLimit = std::string(250, ',') + "A.TXT";    // 255 characters: whole
  std::string overLimit = std::string(251, ',') + "A.TXT";  // 256: the last character is cut
  struct {
    const char* name;
    std::string list;
    bool expected;
  } cases[] = {
      {"README", "*.*", true},
      {".", "*.*", true},
      {"..", "*.*", true},
      {"MAKEFILE", "*.", true},
      {".", "*.", true},
      {"..", "*.", true},
      {"MAKEFILE.TXT", "*.", false},
      {"MAKEFILE", "MAKE*.*", true},
      {"README", "README.*", true},
      {"README.TXT", "README.*", true},
      {"READMEX", "README.*", false},
      {"A", "A.*", true},
      {"A", "A.", true},
      {"A", ".*", false},  // two characters: no dot is added
      {"README", ".*", false},
      {".", ".*", true},
      {"..", ".*", true},
      {".", ".", true},
      {"..", ".", false},
      {"A.C", "*.C,*.H", true},
      {"B.H", "*.C,*.H", true},
      {"C.X", "*.C,*.H", false},
      {"A.C", ",,*.H,,*.C,", true},
      {"A.C", "", false},
      {"A.C", ",,,", false},
      {"A.TXT", atLimit, true},
      {"A.TXT", overLimit, false},
      {"A.TX", overLimit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " against " + c.list);
    // The matcher receives a pointer into this string. Splitting the list in place would leave
    // terminators where the commas were, and comparing with a copy taken beforehand would show it.
    std::string before = c.list;
    EXPECT_EQ(patternListMatches(c.name, c.list.c_str(), ","), c.expected);
    EXPECT_EQ(c.list, before);
  }
}

// Single characters are counted, not runs, so ".." gives 2.
TEST(SelectPatterns, CountChar) {
  EXPECT_EQ(countChar("", '.'), 0);
  EXPECT_EQ(countChar("README", '.'), 0);
  EXPECT_EQ(countChar("A.B.C", '.'), 2);
  EXPECT_EQ(countChar("..", '.'), 2);
}

// An entry is selected when one of its tested names fits an include pattern and none of them fits
// an exclude pattern. A switched-off kind of name takes no part in either test, so "OLDBAC~1.BAK"
// is not excluded by "*.BAK" when short names are off. The short name still stands in when the
// entry has no long name.
TEST(SelectPatterns, NameMatches) {
  struct {
    const char* what;
    const char* include;
    const char* exclude;
    char caseSensitive;
    char shortNames;
    char longNames;
    const char* shortName;
    const char* longName;  // null: the entry gives none
    bool expected;
  } cases[] = {
      {"everything", "*.*", "", 'N', 'Y', 'Y', ".", ".", true},
      {"everything, dot dot", "*.*", "", 'N', 'Y', 'Y', "..", "..", true},
      {"case folded name", "*.TXT", "", 'N', 'Y', 'Y', "readme.txt", "readme.txt", true},
      {"case folded pattern", "*.txt", "", 'N', 'Y', 'Y', "README.TXT", "README.TXT", true},
      {"through the alias", "*.TXT", "", 'N', 'Y', 'Y', "REPORT~1.TXT", "report.text", true},
      {"through the long name", "*.TEXT", "", 'N', 'Y', 'Y', "REPORT~1.TXT", "report.text", true},
      {"/WC: case counts", "*.TXT", "", 'Y', 'Y', 'Y', "readme.txt", "readme.txt", false},
      {"/WC: the alias is upper case", "*.TXT", "", 'Y', 'Y', 'Y', "README.TXT", "readme.txt", true},
      {"/WL: the alias is not tested", "*.TXT", "", 'N', 'N', 'Y', "REPORT~1.TXT", "report.text", false},
      {"/WS: the long name is not tested", "*.TEXT", "", 'N', 'Y', 'N', "REPORT~1.TXT", "report.text", false},
      {"/WL without a long name uses the short", "*.TXT", "", 'N', 'N', 'Y', "A.TXT", nullptr, true},
      {"exclusion", "*.*", "*.BAK", 'N', 'Y', 'Y', "OLD.BAK", "OLD.BAK", false},
      {"exclusion wins over an inclusion", "OLD.BAK", "OLD*", 'N', 'Y', 'Y', "OLD.BAK", "OLD.BAK", false},
      {"exclusion by the long name alone", "*.*", "*.BAK", 'N', 'Y', 'Y', "LETTER~1.DOC", "letter.bak",
       false},
      {"exclusion by the alias alone", "*.*", "*.BAK", 'N', 'Y', 'Y', "OLDBAC~1.BAK", "old backup", false},
      {"/WL: the alias escapes the exclusion", "*.*", "*.BAK", 'N', 'N', 'Y', "OLDBAC~1.BAK", "old backup",
       true},
      {"an exclusion list of commas rejects nothing", "*.*", ",,", 'N', 'Y', 'Y', "A.TXT", "A.TXT", true},
      {"no include pattern selects nothing", "", "", 'N', 'Y', 'Y', "A.TXT", "A.TXT", false},
      {"only a-z fold", "\x90*", "", 'N', 'Y', 'Y', "\x82X", "\x82X", false},
      {"no name kind on selects nothing", "*.*", "", 'N', 'N', 'N', "A.TXT", "A.TXT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The defaults go in before the row's own values, because a later call could overwrite them.
    COptions options;
    setDefaultOptions(options);
    // The size argument keeps the copy inside the field and terminated, and passing the pattern
    // through "%s" means a percent sign in it would be copied as plain text.
    snprintf(options.filePatterns, sizeof options.filePatterns, "%s", c.include);
    snprintf(options.excludePatterns, sizeof options.excludePatterns, "%s", c.exclude);
    options.caseSensitive = c.caseSensitive;
    options.matchShortNames = c.shortNames;
    options.matchLongNames = c.longNames;
    EXPECT_EQ(nameMatches(options, c.shortName, c.longName), c.expected);
    // Rows with case folding on must leave the stored list as it was written, "*.txt" included,
    // since one set of options can serve many entries.
    EXPECT_STREQ(options.filePatterns, c.include);
  }
}

}  // namespace
