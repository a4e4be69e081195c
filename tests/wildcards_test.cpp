// The classic and the long-name wildcard rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

// Checks the two wildcard matchers of the DOS view against tables of pattern, name and expected
// answer. The classic matcher treats base name and extension as separate fields, so "*" misses
// README.TXT, while the long-name matcher lets "*" run across dots, so it takes a.b.c. Both ignore
// case, and in both an empty pattern matches no name in its table.
TEST(DosWildcards, ClassicMatchesFcbForms) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "MAKEFILE", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "MAKEFILE", true},
      {"*", "README.TXT", false},
      {"*.TXT", "README.TXT", true},
      {"*.txt", "README.TXT", true},
      {"R*.T?T", "README.TXT", true},
      {"R*.T?", "README.TXT", false},
      {"README", "README.TXT", false},
      {"README.TXT", "README.TXT", true},
      {"?????.TXT", "READ.TXT", true},
      {"????.TXT", "README.TXT", false},
      {"A*B.C", "AXYZ.C", true},
      {"..", "..", true},
      {"X*.*", ".", false},
      {"", "A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dos::view::matchesClassic(c.pattern, c.name), c.matches);
  }
}

TEST(DosWildcards, LongNameMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A final ".*" also accepts a name without a dot, as "read*.*" does with readme, but ".txt" must
  // really be there. Here "?" needs a character, so "a?c" rejects ac.
  const Case cases[] = {
      {"*.*", "Makefile", true},
      {"*", "a.b.c", true},
      {"*.doc", "Annual Report.DOC", true},
      {"annual*", "Annual Report", true},
      {"*report*", "Annual Report", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"read*.*", "readme", true},
      {"*.txt", "readme", false},
      {"*.tar.gz", "x.tar.gz", true},
      {"x", "xy", false},
      {"", "x", false},
      // A host name may hold '*': the pattern's '*' still matches anything.
      {"*", "*.*.", true},
      {"*b", "*ab", true},
      {"*.TXT", "*A.TXT", true},
      {"a*", "a*", true},
      {"x*", "*x", false},
  };
  for (const Case& c : cases) {
    // Names the failing pair in the report, since all rows share one expectation.
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dos::view::matchesLong(c.pattern, c.name), c.matches);
  }
}

}  // namespace
