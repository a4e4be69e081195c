// The batch writer over hand-built listings: the command line of each entry,
// the filters section, the whole file with its header and trailer, lazy
// creation and the single failed open.
#include "lister/batch/batch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "lister/app/batch_sink.h"
#include "lister/options/product.h"
#include "lister/output/channel.h"
#include "lister/output/paging.h"
#include "platform/dos_services.h"
#include "platform/environment.h"
#include "platform/line_screen.h"
#include "platform/posix/dos_view.h"
#include "tests/support/batch_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/named_entry.h"

namespace {

using testing_support::FixtureTree;
using testing_support::readFile;

using FakeEntry = testing_support::NamedEntry;

// A listing holding the entries in the order given, as the scan leaves it.
class Listing {
 public:
  explicit Listing(std::vector<FakeEntry*> entries) {
    for (FakeEntry* entry : entries) {
      if (listing.entries.tail())
        listing.entries.insertAfter(listing.entries.tail(), entry, nullptr);
      else
        listing.entries.pushFront(entry, nullptr);
      ++listing.entryCount;
    }
  }
  ~Listing() { listing.entries.clear(); }
  CDirListing listing;
};

COptions defaultOptions() {
  COptions options;
  setDefaultOptions(options);
  options.makeBatch = 'Y';
  std::snprintf(options.dirPath, sizeof options.dirPath, "C:\\DOCS\\");
  std::snprintf(options.filePatterns, sizeof options.filePatterns, "*.*");
  return options;
}

std::string lineFor(const char* batchTemplate, const char* path, const FakeEntry& entry) {
  COptions options = defaultOptions();
  std::snprintf(options.batchTemplate, sizeof options.batchTemplate, "%s", batchTemplate);
  std::string text;
  writeBatchLine(text, options, path, entry);
  return text;
}

TEST(BatchLine, TemplateSubstitution) {
  const struct {
    const char* batchTemplate;
    const char* path;
    const char* name;
    const char* expected;
  } cases[] = {
      {"COPY ^ A:", "C:\\DOCS\\", "A.TXT", "COPY C:\\DOCS\\A.TXT A:\r\n"},
      {"DEL", "C:\\DOCS\\", "A.TXT", "DEL C:\\DOCS\\A.TXT\r\n"},
      {"", "C:\\DOCS\\", "A.TXT", " C:\\DOCS\\A.TXT\r\n"},
      {"REN ^ ^.OLD", "C:\\DOCS\\", "A.TXT", "REN C:\\DOCS\\A.TXT ^.OLD\r\n"},
      {"^", "C:\\DOCS\\", "A.TXT", "C:\\DOCS\\A.TXT\r\n"},
      {"TYPE ^", "C:\\", "README", "TYPE C:\\README\r\n"},
      // A '%' of the path or the name is doubled; the template is batch
      // syntax already and stays as typed.
      {"DEL ^", "C:\\100%\\", "A.TXT", "DEL C:\\100%%\\A.TXT\r\n"},
      {"DEL", "C:\\%A%\\%B%\\", "50%.TXT", "DEL C:\\%%A%%\\%%B%%\\50%%.TXT\r\n"},
      {"FOR %%F IN (^) DO TYPE %%F", "C:\\DOCS\\", "A.TXT", "FOR %%F IN (C:\\DOCS\\A.TXT) DO TYPE %%F\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.batchTemplate) + " / " + c.path + c.name);
    EXPECT_EQ(lineFor(c.batchTemplate, c.path, FakeEntry(c.name)), c.expected);
  }
}

TEST(BatchLine, LongNamedEntryIsWrittenUnderItsShortName) {
  EXPECT_EQ(lineFor("DEL", "C:\\DOCS\\", FakeEntry("LONGFI~1.TXT", false, "long file name.txt")),
            "DEL C:\\DOCS\\LONGFI~1.TXT\r\n");
}

TEST(BatchFilters, SectionShowsEachFilterInForce) {
  struct Case {
    const char* label;
    void (*set)(COptions&);
    const char* expected;
  };
  const Case cases[] = {
      {"none", [](COptions&) {}, "REM Filters:\r\nREM    None\r\n"},
      {"attributes", [](COptions& o) { std::snprintf(o.attrFilter, sizeof o.attrFilter, "-HS"); },
       "REM Filters:\r\nREM    Attr[-HS]\r\n"},
      {"date range", [](COptions& o) { std::snprintf(o.dateFilter, sizeof o.dateFilter, "010195,123195"); },
       "REM Filters:\r\nREM    Date[01-01-95,12-31-95]\r\n"},
      {"date operator", [](COptions& o) { std::snprintf(o.dateFilter, sizeof o.dateFilter, "GE010195"); },
       "REM Filters:\r\nREM    Date[GE 01-01-95]\r\n"},
      {"size", [](COptions& o) { std::snprintf(o.sizeFilter, sizeof o.sizeFilter, "GT10K"); },
       "REM Filters:\r\nREM    Size[GT10K]\r\n"},
      {"exclusions",
       [](COptions& o) { std::snprintf(o.excludePatterns, sizeof o.excludePatterns, "*.BAK,~*"); },
       "REM Filters:\r\nREM    Excluded[*.BAK,~*]\r\n"},
      {"case", [](COptions& o) { o.caseSensitive = 'Y'; }, "REM Filters:\r\nREM    Case[On]\r\n"},
      {"short names only", [](COptions& o) { o.matchLongNames = 'N'; },
       "REM Filters:\r\nREM    Names[8.3 Only]\r\n"},
      {"long names only", [](COptions& o) { o.matchShortNames = 'N'; },
       "REM Filters:\r\nREM    Names[Long Only]\r\n"},
      {"every filter",
       [](COptions& o) {
         std::snprintf(o.attrFilter, sizeof o.attrFilter, "A-R");
         std::snprintf(o.dateFilter, sizeof o.dateFilter, "LT123199");
         std::snprintf(o.sizeFilter, sizeof o.sizeFilter, "LE2M");
         std::snprintf(o.excludePatterns, sizeof o.excludePatterns, "*.OBJ");
         o.caseSensitive = 'Y';
         o.matchLongNames = 'N';
       },
       "REM Filters:\r\nREM    Attr[A-R]\r\nREM    Date[LT 12-31-99]\r\nREM    Size[LE2M]\r\n"
       "REM    Excluded[*.OBJ]\r\nREM    Case[On]\r\nREM    Names[8.3 Only]\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    COptions options = defaultOptions();
    c.set(options);
    std::string text;
    writeBatchFilters(text, options);
    EXPECT_EQ(text, c.expected);
  }
}

// The product as the file names it.
std::string product() { return std::string(productName()) + " " + productVersion(); }

// The golden header of a file written with these options.
std::string expectedHeader(const COptions& options, const std::string& filters, const std::string& when) {
  return testing_support::goldenBatchHeader({product(), std::string(options.dirPath) + options.filePatterns,
                                             isOn(options.subdirectories), filters, options.batchTemplate,
                                             when});
}

std::string expectedTrailer() { return testing_support::goldenBatchTrailer(product()); }

using testing_support::generationTime;

// Each test writes into a fixture directory of its own, named through
// QVELBATCH as a path on Z:, the host root.
class BatchFileTest : public ::testing::Test {
 protected:
  void SetUp() override { setBatchName(tree.path("OUT.BAT")); }
  void TearDown() override { unsetenv("QVELBATCH"); }
  void setBatchName(const std::string& hostPath) {
    std::string dosPath = "Z:" + hostPath;
    for (char& c : dosPath) c = c == '/' ? '\\' : c;
    setenv("QVELBATCH", dosPath.c_str(), 1);
  }
  bool exists(const std::string& hostPath) {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0;
  }

  FixtureTree tree;
  BatchFileState state;
};

TEST_F(BatchFileTest, WholeFileHasHeaderLinesInListingOrderAndTrailer) {
  COptions options = defaultOptions();
  options.subdirectories = 'Y';
  std::snprintf(options.batchTemplate, sizeof options.batchTemplate, "COPY ^ A:");
  {
    // "." and ".." never get a line; other subdirectories do, and the
    // listing's own order (here not alphabetical) is kept.
    Listing docs({new FakeEntry(".", true), new FakeEntry("..", true), new FakeEntry("B.TXT"),
                  new FakeEntry("A.TXT"), new FakeEntry("SUB", true)});
    writeBatchEntries(state, options, docs.listing, "C:\\DOCS\\");
  }
  {
    Listing sub({new FakeEntry(".", true), new FakeEntry("..", true), new FakeEntry("C.TXT")});
    writeBatchEntries(state, options, sub.listing, "C:\\DOCS\\SUB\\");
  }
  finishBatchFile(state);

  const std::string file = readFile(tree.path("OUT.BAT"));
  EXPECT_EQ(file, expectedHeader(options, "REM Filters:\r\nREM    None\r\n", generationTime(file)) +
                      "COPY C:\\DOCS\\B.TXT A:\r\n"
                      "COPY C:\\DOCS\\A.TXT A:\r\n"
                      "COPY C:\\DOCS\\SUB A:\r\n"
                      "COPY C:\\DOCS\\SUB\\C.TXT A:\r\n" +
                      expectedTrailer());
}

TEST_F(BatchFileTest, HeaderRecordsCriteria) {
  COptions options = defaultOptions();
  std::snprintf(options.filePatterns, sizeof options.filePatterns, "*.TXT,*.DOC");
  std::snprintf(options.sizeFilter, sizeof options.sizeFilter, "GE1K");
  Listing docs({new FakeEntry("A.TXT")});
  writeBatchEntries(state, options, docs.listing, "C:\\DOCS\\");
  finishBatchFile(state);

  const std::string file = readFile(tree.path("OUT.BAT"));
  EXPECT_EQ(file, expectedHeader(options, "REM Filters:\r\nREM    Size[GE1K]\r\n", generationTime(file)) +
                      " C:\\DOCS\\A.TXT\r\n" + expectedTrailer());
  EXPECT_NE(file.find("REM    C:\\DOCS\\*.TXT,*.DOC\r\nREM    Subdirectories NOT searched.\r\n"),
            std::string::npos);
}

TEST_F(BatchFileTest, DefaultNameIsInTheCurrentDirectory) {
  unsetenv("QVELBATCH");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(tree.root().c_str()), 0);
  dos::view::reload();  // the current directory is read when the view loads
  COptions options = defaultOptions();
  Listing docs({new FakeEntry("A.TXT")});
  writeBatchEntries(state, options, docs.listing, "C:\\DOCS\\");
  finishBatchFile(state);
  ASSERT_EQ(chdir(previous), 0);
  dos::view::reload();

  const std::string file = readFile(tree.path("QVELTEMP.BAT"));
  EXPECT_EQ(file.substr(0, 11), "@ECHO OFF\r\n");
  EXPECT_NE(file.find("\r\n C:\\DOCS\\A.TXT\r\n@ECHO OFF\r\n"), std::string::npos);
}

TEST_F(BatchFileTest, NothingListedLeavesNoFileAndFinishingTwiceWritesOneTrailer) {
  finishBatchFile(state);
  EXPECT_FALSE(exists(tree.path("OUT.BAT")));

  COptions options = defaultOptions();
  Listing docs({new FakeEntry("A.TXT")});
  writeBatchEntries(state, options, docs.listing, "C:\\DOCS\\");
  finishBatchFile(state);
  finishBatchFile(state);
  const std::string file = readFile(tree.path("OUT.BAT"));
  EXPECT_EQ(file.size() - file.rfind(expectedTrailer()), expectedTrailer().size());
  EXPECT_EQ(file.find("Batch file ending."), file.rfind("Batch file ending."));
}

// What the calls print, with the channel in its redirect mode.
std::string printedBy(const std::function<void()>& calls) {
  COptions plain;
  setDefaultOptions(plain);
  plain.redirectable = 'Y';
  startChannel();
  selectOutput(plain);
  const std::string text = testing_support::captureStdout(calls);
  startChannel();
  return text;
}

TEST_F(BatchFileTest, FailedOpenIsReportedOnceAndNeverRetried) {
  tree.fileWithContent("KEEP.BAT", "precious\r\n");
  tree.setMode("KEEP.BAT", 0444);
  tree.dir("FOLDER");
  const struct {
    const char* label;
    std::string name;
  } cases[] = {
      {"missing directory", tree.path("NODIR/OUT.BAT")},
      {"read-only file", tree.path("KEEP.BAT")},
      {"directory", tree.path("FOLDER")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ::Run run;
    run.options = defaultOptions();
    CBatchSink sink(run);
    BatchFileState& fresh = run.batch;
    setBatchName(c.name);
    std::string dosName;
    ASSERT_TRUE(environment::get("QVELBATCH", dosName));
    Listing docs({new FakeEntry("A.TXT")});
    EXPECT_EQ(printedBy([&] { sink.take(docs.listing, "C:\\DOCS\\"); }),
              "\n*** File Error ***\nUnable to open \"" + dosName +
                  "\" for output.\nVerify QVELBATCH environment variable refers to valid file name.\n\n");
    EXPECT_EQ(fresh.batchState, 'N');
    EXPECT_EQ(fresh.batchFile, kNoBatchFile);

    // Even where the name would work now, the run does not try again, and
    // says nothing more.
    setBatchName(tree.path("LATER.BAT"));
    EXPECT_EQ(printedBy([&] {
                sink.take(docs.listing, "C:\\DOCS\\SUB\\");
                finishBatchFile(fresh);
              }),
              "");
    EXPECT_FALSE(exists(tree.path("LATER.BAT")));
  }
  EXPECT_FALSE(exists(tree.path("NODIR")));
  EXPECT_EQ(readFile(tree.path("KEEP.BAT")), "precious\r\n");
}

TEST_F(BatchFileTest, FailedOpenOfTheDefaultNameHasNoHint) {
  unsetenv("QVELBATCH");
  tree.dir("QVELTEMP.BAT");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(tree.root().c_str()), 0);
  dos::view::reload();  // the current directory is read when the view loads
  ::Run run;
  run.options = defaultOptions();
  CBatchSink sink(run);
  Listing docs({new FakeEntry("A.TXT")});
  const std::string printed = printedBy([&] { sink.take(docs.listing, "C:\\DOCS\\"); });
  ASSERT_EQ(chdir(previous), 0);
  dos::view::reload();
  EXPECT_EQ(printed, "\n*** File Error ***\nUnable to open \"QVELTEMP.BAT\" for output.\n\n");
}

}  // namespace
