// The attribute, date and size filters and the combined entry test, each
// run over a small set of entries: the table gives the names that pass.
#include "lister/select/filters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lister/options/options.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "lister/select/patterns.h"
#include "platform/line_screen.h"
#include "select_fake_entry.h"
#include "tests/support/capture_stdout.h"

namespace {

using select_test::FakeEntry;
using select_test::kArchive;
using select_test::kDirectory;
using select_test::kHidden;
using select_test::kReadOnly;
using select_test::kSystem;
using select_test::packed;

using Entries = std::vector<std::unique_ptr<FakeEntry>>;

// Joins the short names of the entries that pass with single spaces, in the order they were added,
// so one string comparison checks both the selection and its order. An empty string means that
// nothing passed. The test is a template parameter so that plain functions and the lambda of the
// combined test both fit.
template <typename Test>
std::string passing(const Entries& entries, const COptions& options, Test test) {
  std::string names;
  for (const auto& entry : entries) {
    if (!test(options, *entry)) continue;
    if (!names.empty()) names += ' ';
    names += entry->shortName();
  }
  return names;
}

// Each table row takes a fresh set, so a filter written for one row cannot affect the next.
COptions defaults() {
  COptions options;
  setDefaultOptions(options);
  return options;
}

// Every letter in a filter must hold at once, and a minus reverses only the letter right after it.
// "HS" therefore leaves IO.SYS alone, since HIDDEN.TXT lacks S and SYSTEM.DAT lacks H, while "-AD"
// means not archive but directory. A minus with no letter after it changes nothing: "H-" selects
// as H would, and "-" passes every entry.
TEST(SelectFilters, Attributes) {
  Entries entries;
  entries.emplace_back(new FakeEntry(".", kDirectory));
  entries.emplace_back(new FakeEntry("..", kDirectory));
  entries.emplace_back(new FakeEntry("PLAIN.TXT", kArchive));
  entries.emplace_back(new FakeEntry("IO.SYS", kArchive | kHidden | kSystem | kReadOnly));
  entries.emplace_back(new FakeEntry("HIDDEN.TXT", kArchive | kHidden));
  entries.emplace_back(new FakeEntry("SYSTEM.DAT", kSystem));
  entries.emplace_back(new FakeEntry("SUB", kDirectory));
  entries.emplace_back(new FakeEntry("SECRET", kDirectory | kHidden));
  entries.emplace_back(new FakeEntry("LOCKED.DOC", kReadOnly));
  struct {
    const char* filter;
    const char* expected;
  } cases[] = {
      {"", ". .. PLAIN.TXT IO.SYS HIDDEN.TXT SYSTEM.DAT SUB SECRET LOCKED.DOC"},
      {"HS", "IO.SYS"},
      {"A-D", "PLAIN.TXT IO.SYS HIDDEN.TXT"},
      {"-H-S", ". .. PLAIN.TXT SUB LOCKED.DOC"},
      {"H-", "IO.SYS HIDDEN.TXT SECRET"},
      {"-", ". .. PLAIN.TXT IO.SYS HIDDEN.TXT SYSTEM.DAT SUB SECRET LOCKED.DOC"},
      {"D", ". .. SUB SECRET"},
      {"-D", "PLAIN.TXT IO.SYS HIDDEN.TXT SYSTEM.DAT LOCKED.DOC"},
      {"D-H", ". .. SUB"},
      {"R-A", "LOCKED.DOC"},
      {"-AD", ". .. SUB SECRET"},
      {"AD", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    COptions options = defaults();
    snprintf(options.attrFilter, sizeof options.attrFilter, "%s", c.filter);
    EXPECT_EQ(passing(entries, options, attributesMatch), c.expected);
  }
}

// A filter is a two-letter comparison followed by month, day and two-digit year, or two such dates
// with a comma, which form an inclusive range in either order. Years from 80 up belong to the
// 1900s and lower ones to the 2000s. An unknown comparison such as XX passes nothing, whereas an
// empty filter passes everything.
TEST(SelectFilters, Dates) {
  Entries entries;
  entries.emplace_back(new FakeEntry("D941231", kArchive, 0, packed(1994, 12, 31, 12, 0, 0)));
  // DOS times count in steps of two seconds, so 23:59:58 is the latest a day can hold. EQ and LE
  // must accept this entry and GT must reject it, which fails if the time takes part in the
  // comparison.
  entries.emplace_back(new FakeEntry("D950101", kArchive, 0, packed(1995, 1, 1, 23, 59, 58)));
  entries.emplace_back(new FakeEntry("D950102", kArchive, 0, packed(1995, 1, 2)));
  entries.emplace_back(new FakeEntry("D950228", kArchive, 0, packed(1995, 2, 28, 8, 0, 0)));
  entries.emplace_back(new FakeEntry("D950301", kArchive, 0, packed(1995, 3, 1)));
  entries.emplace_back(new FakeEntry("D050101", kArchive, 0, packed(2005, 1, 1, 10, 0, 0)));
  entries.emplace_back(new FakeEntry("D050102", kArchive, 0, packed(2005, 1, 2)));
  entries.emplace_back(new FakeEntry("D240601", kArchive, 0, packed(2024, 6, 1)));
  entries.emplace_back(new FakeEntry("D260301", kArchive, 0, packed(2026, 3, 1)));
  // February 31 is compared as a day after February 28 and before March 1: GT023195 drops D950228
  // but keeps D950301.
  struct {
    const char* filter;
    const char* expected;
  } cases[] = {
      {"", "D941231 D950101 D950102 D950228 D950301 D050101 D050102 D240601 D260301"},
      {"EQ010195", "D950101"},  // the last second of the day counts as the day
      {"GT010195", "D950102 D950228 D950301 D050101 D050102 D240601 D260301"},
      {"GE010195", "D950101 D950102 D950228 D950301 D050101 D050102 D240601 D260301"},
      {"LT010195", "D941231"},
      {"LE010195", "D941231 D950101"},
      {"XX010195", ""},
      {"123194,010295", "D941231 D950101 D950102"},
      {"010295,123194", "D941231 D950101 D950102"},
      {"010195,010195", "D950101"},
      {"GT010125", "D260301"},  // 25 is 2025: 2026 passes, 2024 does not
      {"LT010125", "D941231 D950101 D950102 D950228 D950301 D050101 D050102 D240601"},
      {"EQ010105", "D050101"},  // the full year: 2005
      {"GT010105", "D050102 D240601 D260301"},
      {"LT010105", "D941231 D950101 D950102 D950228 D950301"},
      {"GE123179", ""},                                         // 79 is 2079
      {"LE010180", ""},                                         // 80 is 1980
      {"GT023195", "D950301 D050101 D050102 D240601 D260301"},  // February 31 as given
      {"010195,123199", "D950101 D950102 D950228 D950301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    COptions options = defaults();
    snprintf(options.dateFilter, sizeof options.dateFilter, "%s", c.filter);
    EXPECT_EQ(passing(entries, options, entryDateMatches), c.expected);
  }
}

// The sizes sit on both sides of the suffix limits: K is 1000 and M is 1000000, so GE1K takes
// B1000 but not B999, and LT1M takes B999999 but not B1000000.
TEST(SelectFilters, Sizes) {
  Entries entries;
  entries.emplace_back(new FakeEntry(".", kDirectory));
  entries.emplace_back(new FakeEntry("..", kDirectory));
  entries.emplace_back(new FakeEntry("EMPTYDIR", kDirectory, 0));
  entries.emplace_back(new FakeEntry("SUB", kDirectory, 150));
  entries.emplace_back(new FakeEntry("ZERO"));
  entries.emplace_back(new FakeEntry("B999", kArchive, 999));
  entries.emplace_back(new FakeEntry("B1000", kArchive, 1000));
  entries.emplace_back(new FakeEntry("B999999", kArchive, 999999));
  entries.emplace_back(new FakeEntry("B1000000", kArchive, 1000000));
  // An entry over 32 bits shows whether the whole size is compared. With the lower word alone,
  // LT705032705 would wrongly let BIG pass and GT4294967295 would drop it.
  entries.emplace_back(new FakeEntry("BIG", kArchive, 5000000000ull));  // lower word 705032704
  struct {
    const char* filter;
    // With 'N' any size filter rejects directories, even GE0; with 'Y' they are judged by their
    // size, yet "." and ".." still fail. An empty filter lets all of them through.
    char dirSizes;
    const char* expected;
  } cases[] = {
      {"", 'N', ". .. EMPTYDIR SUB ZERO B999 B1000 B999999 B1000000 BIG"},
      {"GE1K", 'N', "B1000 B999999 B1000000 BIG"},
      {"LT1M", 'N', "ZERO B999 B1000 B999999"},
      {"EQ0", 'N', "ZERO"},
      {"EQ0", 'Y', "EMPTYDIR ZERO"},
      {"GE0", 'N', "ZERO B999 B1000 B999999 B1000000 BIG"},
      {"GE0", 'Y', "EMPTYDIR SUB ZERO B999 B1000 B999999 B1000000 BIG"},
      {"GT100", 'Y', "SUB B999 B1000 B999999 B1000000 BIG"},
      {"LE999", 'N', "ZERO B999"},
      {"GT999", 'N', "B1000 B999999 B1000000 BIG"},
      {"EQ1000", 'N', "B1000"},
      {"GT4294967295", 'N', "BIG"},
      {"LT705032705", 'N', "ZERO B999 B1000 B999999 B1000000"},
      {"GT4294M", 'N', "BIG"},
      {"XX5", 'N', ""},
      {"GT999X", 'N', "B1000 B999999 B1000000 BIG"},  // an unknown suffix: the plain number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " dirSizes " + c.dirSizes);
    COptions options = defaults();
    snprintf(options.sizeFilter, sizeof options.sizeFilter, "%s", c.filter);
    options.dirSizes = c.dirSizes;
    // Despite its name, dateFilterMatches is the function that applies sizeFilter and dirSizes;
    // the date filter is tested through entryDateMatches.
    EXPECT_EQ(passing(entries, options, dateFilterMatches), c.expected);
  }
}

TEST(SelectFilters, EntryAcceptedNeedsNameAttributesAndDate) {
  Entries entries;
  entries.emplace_back(new FakeEntry("OLD.TXT", kArchive, 0, packed(1990, 5, 5)));
  entries.emplace_back(new FakeEntry("NEW.TXT", kArchive, 0, packed(2020, 5, 5)));
  entries.emplace_back(new FakeEntry("NEW.DOC", kArchive, 0, packed(2020, 5, 5)));
  entries.emplace_back(new FakeEntry("HIDE.TXT", kArchive | kHidden, 0, packed(2020, 5, 5)));
  entries.emplace_back(new FakeEntry("BIG.TXT", kArchive, 1000000, packed(2020, 5, 5)));
  COptions options = defaults();
  snprintf(options.filePatterns, sizeof options.filePatterns, "*.TXT");
  snprintf(options.attrFilter, sizeof options.attrFilter, "-H");
  snprintf(options.dateFilter, sizeof options.dateFilter, "GT010100");
  snprintf(options.sizeFilter, sizeof options.sizeFilter, "LT1K");
  // The size filter is a test of its own, applied after the subtree sizes.
  EXPECT_EQ(
      passing(entries, options, [](const COptions& o, const COSFile& e) { return entryAccepted(o, e); }),
      "NEW.TXT BIG.TXT");
}

}  // namespace

namespace {

// What the calls write to standard output in redirect mode.
std::string printedBy(const std::function<void()>& calls) {
  // These options serve only to select the output; the calls under test bring their own.
  COptions plain;
  setDefaultOptions(plain);
  plain.redirectable = 'Y';
  startChannel();
  selectOutput(plain);
  const std::string text = testing_support::captureStdout(calls);
  // The text is already held in a string here, so the channel can be started again and the
  // redirect selection is not left for later tests.
  startChannel();
  return text;
}

// Both calls run inside the capture, and the empty string expected from it proves that neither
// prints a message about the odd input.
TEST(SelectFilters, InputThatOptionsNeverStoreIsHandledQuietly) {
  // A size suffix other than K or M counts as no multiplier.
  COptions options = defaults();
  snprintf(options.sizeFilter, sizeof options.sizeFilter, "GT1X");
  // Size 5 tells the readings apart: it is greater than 1, but it would fail if X multiplied the
  // number as K does, giving 1000.
  FakeEntry entry("A.TXT", kArchive, 5);
  EXPECT_EQ(printedBy([&] { EXPECT_TRUE(dateFilterMatches(options, entry)); }), "");

  // A list over 255 characters is counted for the walk's warning.
  std::string overlong = std::string(251, ',') + "A.TXT";
  // The list is 251 commas and 5 letters, 256 characters in all, one over the limit. It does not
  // match although A.TXT stands at its end, and the counter goes from 0 to 1 in place of a printed
  // warning.
  uint32_t overlongLists = 0;
  EXPECT_EQ(
      printedBy([&] { EXPECT_FALSE(patternListMatches("A.TXT", overlong.c_str(), ",", &overlongLists)); }),
      "");
  EXPECT_EQ(overlongLists, 1u);
}

}  // namespace
