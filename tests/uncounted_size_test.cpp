// Directory sizes (/D) that could not be counted for lack of descriptors:
// the size is no number in the listing, the total that would include it is
// not shown as a number, each such directory is named in the report, and a
// later count, with descriptors back, gives the true size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lister/files/dir_listing.h"
#include "lister/files/os_file.h"
#include "lister/files/search.h"
#include "lister/options/options.h"
#include "lister/options/run_faults.h"
#include "lister/output/channel.h"
#include "lister/output/headings.h"
#include "lister/output/layout.h"
#include "lister/output/paging.h"
#include "lister/select/scan.h"
#include "platform/dos_services.h"
#include "platform/posix/dos_view.h"
#include "platform/posix/snapshots.h"
#include "shared/display_settings.h"
#include "tests/select_fake_entry.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/mapped_drive.h"

namespace {

using testing_support::FixtureTree;

// Escape sequences removed: what the user reads.
std::string visible(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      while (i < text.size() && text[i] != 'm') ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Every descriptor the process may still open is taken until the object
// goes: no directory can be opened meanwhile.
class NoDescriptorsLeft {
 public:
  NoDescriptorsLeft() {
    // Those that the file view keeps are closed first, as it would close
    // them itself.
    dos::view::releaseAllFds();
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 512);
    setrlimit(RLIMIT_NOFILE, &lowered);
    const int first = open("/dev/null", O_RDONLY);
    for (int fd = first; fd >= 0; fd = dup(first)) taken_.push_back(fd);
  }
  ~NoDescriptorsLeft() {
    for (const int fd : taken_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

class UncountedSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    setDefaultOptions(options);
    options.dirSizes = 'Y';
    options.redirectable = 'Y';
    options.pauseOff = 'Y';
    selectOutput(options);
  }
  void TearDown() override {
    startChannel();
    drives_.reset();
  }
  void mapDrive(const FixtureTree& tree) {
    drives_ = std::make_unique<testing_support::MappedDrives>("C=" + tree.root());
    std::snprintf(options.driveSpec, sizeof options.driveSpec, "C:");
    // What a count learned is taken over, however recent the directory.
    dos::view::ViewTuning tuning;
    tuning.readAhead = false;
    tuning.racyWindowNs = -1;
    dos::view::reload(tuning);
  }
  // The entry of name in the DOS directory parent, its search run to its end.
  COSFile* entryNamed(const std::string& parent, const std::string& name) {
    const std::string searchSpec = parent + name;
    COSFile* entry = findFirstEntry(options, searchSpec.c_str());
    for (COSFile* next = entry ? entry->findNext(searchSpec.c_str()) : nullptr; next;) {
      COSFile* after = next->findNext(searchSpec.c_str());
      delete next;
      next = after;
    }
    return entry;
  }
  std::string listed(const CDirListing& listing) {
    return visible(testing_support::captureStdout([&] {
      printListingBody(options, displaySettings(), listing);
      printDirectoryTotals(options, listing);
    }));
  }

  COptions options;

 private:
  std::unique_ptr<testing_support::MappedDrives> drives_;
};

// What the program writes to standard error while calls run.
std::string captureStderr(const std::function<void()>& calls) {
  FILE* file = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(file), 2);
  calls();
  dup2(saved, 2);
  close(saved);
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// A directory whose subtree cannot be read for want of a descriptor has
// no size, is named with the cause, and its total is never kept: once
// descriptors are back it is counted in full.
TEST_F(UncountedSizes, NamedWithTheCauseAndCountedOnceDescriptorsAreBack) {
  FixtureTree tree;
  tree.file("top/a.txt", 10);
  tree.file("top/one/f.dat", 5);
  tree.file("top/one/deep/g.dat", 7);
  mapDrive(tree);
  for (const InnerTotals inner : {InnerTotals::dropped, InnerTotals::kept}) {
    SCOPED_TRACE(inner == InnerTotals::kept ? "inner totals kept" : "dropped");
    std::unique_ptr<COSFile> top(entryNamed("C:\\", "TOP"));
    ASSERT_NE(top, nullptr);
    const std::string err = captureStderr([&] {
      NoDescriptorsLeft none;
      EXPECT_TRUE(top->setDirectorySize("C:\\", inner));
    });
    EXPECT_FALSE(top->sizeCounted());
    EXPECT_EQ(err, "qvel: cannot count the size of C:\\TOP\\: Too many open files\n");
    ASSERT_TRUE(top->setDirectorySize("C:\\", inner));
    EXPECT_EQ(top->fullSize(), 22u);
    std::unique_ptr<COSFile> one(entryNamed("C:\\TOP\\", "ONE"));
    ASSERT_NE(one, nullptr);
    ASSERT_TRUE(one->setDirectorySize("C:\\TOP\\", inner));
    EXPECT_EQ(one->fullSize(), 12u);
  }
  EXPECT_TRUE(runFaulted());
}

// In every layout the size that was not counted is a "?" where the number
// would stand, the columns as wide as ever; the totals line says that the
// total with directories was not counted, the files' total stays.
TEST_F(UncountedSizes, ShownAsUnknownInTheColumnsAndTheTotals) {
  const struct {
    Layout layout;
    char fullSizes;
  } cases[] = {{Layout::fourColumns, 'N'},
               {Layout::oneColumn, 'N'},
               {Layout::oneColumn, 'Y'},
               {Layout::automatic, 'N'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    options.layout = c.layout;
    options.fullSizes = c.fullSizes;
    const auto shown = [&](uint64_t size) {
      CDirListing listing;
      select_test::FakeEntry file("A.TXT", select_test::kArchive, 10);
      select_test::FakeEntry dir("SUB", select_test::kDirectory, size);
      std::vector<CObjectBase*> entries{CListedFile::store(file, listing.entries.storage()),
                                        CListedFile::store(dir, listing.entries.storage())};
      listing.entries.insertAllSorted(entries);
      listing.entryCount = 2;
      listing.fileBytes = 10;
      listing.longestName = 5;
      if (size == kSizeNotCounted)
        listing.dirBytesCounted = false;
      else
        listing.dirBytes = size;
      return listed(listing);
    };
    const std::string counted = shown(123);
    const std::string unknown = shown(kSizeNotCounted);
    std::string expected = counted;
    const size_t at = expected.find("123");
    ASSERT_NE(at, std::string::npos) << counted;
    expected.replace(at, 3, "  ?");
    const size_t total = expected.find("(W/Dirs total: 133 bytes)");
    ASSERT_NE(total, std::string::npos) << counted;
    expected.replace(total, 25, "(W/Dirs total: not counted)");
    EXPECT_EQ(unknown, expected);
  }
}

}  // namespace
