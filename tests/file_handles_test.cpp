// File handles: creating, writing and closing a file through the view.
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

// Each row asks for a file by its DOS path, and what is written through the handle is read back
// from the host file, which shows where the path led. Rows that must fail have a null host file,
// so the loop has to skip them before the read.
TEST_F(DosViewTest, CreateFileThroughTheView) {
  FixtureTree tree;
  tree.dir("c/Out Dir");
  tree.file("c/ro.bat", 0, 0, 0444);
  tree.file("c/Existing.BAT", 3);
  mapDrives("C=" + tree.path("c"), tree.path("c"));
  struct Case {
    const char* path;
    bool created;
    const char* hostFile;
  };
  // Byte 0x82 is é in code page 437, so the host name must hold its UTF-8 form, C3 A9.
  const Case cases[] = {
      {"C:\\OUTDIR~1\\run.bat", true, "c/Out Dir/run.bat"},
      {"C:\\Out Dir\\caf\x82.bat", true, "c/Out Dir/caf\xc3\xa9.bat"},
      {"existing.bat", true, "c/Existing.BAT"},
      {"C:\\missing\\run.bat", false, nullptr},
      {"C:\\ro.bat", false, nullptr},
      {"C:\\Out Dir", false, nullptr},
      {"C:\\*.bat", false, nullptr},
      {"K:\\run.bat", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int handle = dos::createFile(c.path);
    EXPECT_EQ(handle > 0, c.created);
    if (handle <= 0) continue;
    EXPECT_TRUE(dos::writeFile(handle, "@ECHO OFF\r\n", 11));
    dos::closeFile(handle);
    // A closed handle must refuse the write, and the exact comparison below would also show a
    // stray "x".
    EXPECT_FALSE(dos::writeFile(handle, "x", 1));
    EXPECT_EQ(testing_support::readFile(tree.path(c.hostFile)), "@ECHO OFF\r\n");
  }
  // Closing handles that were not given out must simply return.
  dos::closeFile(-1);
  dos::closeFile(12345);
}

}  // namespace
