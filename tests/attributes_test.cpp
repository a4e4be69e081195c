// Entry attributes: the user.DOSATTRIB forms, and the stored bits on the
// drives that ask for them.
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

TEST(DosAttrib, TextAndBinaryForms) {
  struct Case {
    const char* what;
    std::vector<uint8_t> value;
    bool decoded;
    uint8_t attributes;
  };
  const Case cases[] = {
      {"text", {'0', 'x', '6', 0}, true, 0x06},
      {"text upper", {'0', 'X', '2', '1', 0}, true, 0x21},
      {"text then version 3", {'0', 'x', '2', 0, 3, 0, 3, 0, 1, 0, 0, 0, 0x21, 0, 0, 0}, true, 0x02},
      // Versions 4 and 5 leave the text empty; NDR aligns the words.
      {"version 5 aligned", {0, 0, 5, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0x27, 0, 0, 0}, true, 0x27},
      {"version 4 unaligned", {0, 4, 0, 4, 0, 1, 0, 0, 0, 0x03, 0, 0, 0}, true, 0x03},
      {"version 1", {0, 0, 1, 0, 1, 0, 0, 0, 0x01, 0, 0, 0}, true, 0x01},
      {"attribute not valid", {0, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x27, 0, 0, 0}, false, 0},
      {"garbage", {'h', 'i'}, false, 0},
      {"truncated", {0, 0, 5, 0}, false, 0},
      {"empty", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t attributes = 0;
    EXPECT_EQ(dos::view::decodeDosAttrib(c.value.data(), c.value.size(), attributes), c.decoded);
    if (c.decoded) {
      EXPECT_EQ(attributes, c.attributes);
    }
  }
}

TEST_F(DosViewTest, DosAttribOnlyOnDrivesThatAskForIt) {
  FixtureTree tree;
  tree.file("c/marked.txt");
  tree.file("c/plain.txt");
  tree.file("c/.dotted");
  const char hiddenSystem[] = "0x6";
  if (setxattr(tree.path("c/marked.txt").c_str(), "user.DOSATTRIB", hiddenSystem, sizeof hiddenSystem, 0) !=
          0 ||
      setxattr(tree.path("c/.dotted").c_str(), "user.DOSATTRIB", "0x20", 5, 0) != 0)
    GTEST_SKIP() << "no user extended attributes here";
  mapDrives("C=" + tree.path("c") + ",dosattrib;D=" + tree.path("c") +
            ",nolfn,dosattrib;E=" + tree.path("c"));
  struct Case {
    const char* drive;
    const char* name;
    uint8_t attributes;
  };
  const Case cases[] = {
      {"C", "MARKED.TXT", dos::kAttrHidden | dos::kAttrSystem},
      {"C", "PLAIN.TXT", dos::kAttrArchive},
      {"C", "DOTTED~1", dos::kAttrArchive},  // the stored bits replace the dot rule
      {"D", "MARKED.TXT", dos::kAttrHidden | dos::kAttrSystem},
      {"E", "MARKED.TXT", dos::kAttrArchive},
      {"E", "DOTTED~1", dos::kAttrArchive | dos::kAttrHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drive) + ":" + c.name);
    const auto listed = classicList(std::string(c.drive) + ":\\*.*");
    const Listed* e = byName(listed, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->attributes, c.attributes);
  }
}

}  // namespace
