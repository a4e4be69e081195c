// The 8.3 aliases: the rules over sorted host names, valid short names, and
// aliases that stay stable and resolve back on fixture trees.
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
#include "platform/dos_view.h"
#include "tests/dos_view_listing.h"
#include "tests/support/fixture_tree.h"

namespace {

using namespace dos_view_testing;

TEST(DosAliases, AssignedOverSortedHostNames) {
  struct Case {
    std::vector<std::string> hostNames;  // ascending byte order
    std::vector<std::string> aliases;
  };
  const Case cases[] = {
      {{"NOTES.TXT", "readme.txt"}, {"NOTES.TXT", "README.TXT"}},
      {{"Annual Report 1997.doc", "Annual Report 1998.doc"}, {"ANNUAL~1.DOC", "ANNUAL~2.DOC"}},
      // The upper-case name is reserved before its lower-case twin.
      {{"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
      {{".profile"}, {"PROFIL~1"}},
      {{"a+b=c;d.txt", "my file.txt"}, {"A_B_C_~1.TXT", "MYFILE~1.TXT"}},
      {{"archive.tar.gz", "x.y.z"}, {"ARCHIV~1.GZ", "X~1.Z"}},
      // Characters a batch file would act on never reach a short name.
      {{"100%.txt", "a^b&c!(1)"}, {"100_~1.TXT", "A_B_C_~1"}},
      {{"...", "caf\xc3\xa9.txt"}, {"_~1", "CAF_~1.TXT"}},
      {{"toolongname.txt"}, {"TOOLON~1.TXT"}},
      // An existing name that looks like a generated one keeps it; the
      // generated one moves on.
      {{"ANNUAL~1.DOC", "Annual Report 1997.doc"}, {"ANNUAL~1.DOC", "ANNUAL~2.DOC"}},
      // Once ~9 is used, the base gives up one more character.
      {{"longname 1", "longname 10", "longname 2", "longname 3", "longname 4", "longname 5", "longname 6",
        "longname 7", "longname 8", "longname 9"},
       {"LONGNA~1", "LONGNA~2", "LONGNA~3", "LONGNA~4", "LONGNA~5", "LONGNA~6", "LONGNA~7", "LONGNA~8",
        "LONGNA~9", "LONGN~10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostNames.front());
    EXPECT_EQ(dos::view::assignAliases(c.hostNames), c.aliases);
  }
}

TEST(DosAliases, UniqueForManyNamesSharingOneBasis) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 3000; ++i) hostNames.push_back("Report " + std::to_string(100000 + i) + ".doc");
  hostNames.push_back("REPORT~1.DOC");
  std::sort(hostNames.begin(), hostNames.end());
  const auto aliases = dos::view::assignAliases(hostNames);
  std::vector<std::string> sorted = aliases;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (const std::string& a : aliases) EXPECT_TRUE(dos::view::isValidShortName(a)) << a;
  // The existing REPORT~1.DOC sorts first; every long name then takes the
  // smallest free tail, before and after the names outgrow a short list.
  EXPECT_EQ(aliases[0], "REPORT~1.DOC");
  for (size_t k = 1; k < aliases.size(); ++k) {
    const std::string tail = "~" + std::to_string(k + 1);
    ASSERT_EQ(aliases[k], std::string("REPORT").substr(0, 8 - tail.size()) + tail + ".DOC") << k;
  }
}

TEST(DosAliases, ValidShortNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"NOTES.TXT", true},  {"A", true},          {"ABCDEFGH.IJK", true}, {"A~1.{}-", true},
      {"notes.txt", false}, {"ABCDEFGHI", false}, {"A.BCDE", false},      {"A.", false},
      {".A", false},        {"A.B.C", false},     {"A B", false},         {"A%B", false},
      {"A^B", false},       {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::view::isValidShortName(c.name), c.valid);
  }
}

TEST_F(FixtureDrive, AliasesAreStableAcrossRunsAndResolveBack) {
  const auto first = longList("C:\\*.*");
  dos::view::reload();
  const auto second = longList("C:\\*.*");
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(first[i].name);
    EXPECT_EQ(first[i].shortField, second[i].shortField);
    const std::string shortName = first[i].shortField.empty() ? first[i].name : first[i].shortField;
    // Each 8.3 name finds exactly its own host entry again.
    const auto again = longList("C:\\" + shortName);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].name, first[i].name);
  }
}

TEST_F(DosViewTest, HostNamesOfAnyBytes) {
  FixtureTree tree;
  const std::vector<std::string> hostNames = {"bad\xff\xfe.txt",
                                              "bad\x01\x02.txt",
                                              "Same.txt",
                                              "SAME.TXT",
                                              "same.txt",
                                              std::string(255, 'x'),
                                              "\xe2\x94\x80"
                                              "box",
                                              "ctl\x7f",
                                              "esc\x1b]0;title\x07"};
  // Each file's size tells which host file a search found.
  for (size_t i = 0; i < hostNames.size(); ++i) tree.file("c/dir/" + hostNames[i], i + 1);
  mapDrives("C=" + tree.path("c"));
  const auto listed = longList("C:\\DIR\\*.*");
  ASSERT_EQ(listed.size(), hostNames.size() + 2);
  std::vector<std::string> shortNames;
  for (const Listed& e : listed) {
    SCOPED_TRACE(e.name);
    for (const char c : e.name) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    EXPECT_NE(e.name.find_first_not_of('\x7f'), std::string::npos);
    EXPECT_LE(e.name.size(), 255u);
    const std::string shortName = e.shortField.empty() ? e.name : e.shortField;
    EXPECT_TRUE(shortName == "." || shortName == ".." || dos::view::isValidShortName(shortName)) << shortName;
    shortNames.push_back(shortName);
  }
  std::sort(shortNames.begin(), shortNames.end());
  EXPECT_EQ(std::adjacent_find(shortNames.begin(), shortNames.end()), shortNames.end());
  EXPECT_NE(byName(listed, std::string("\xc4") + "box"), nullptr);  // U+2500 is CP437 C4h
  EXPECT_NE(byName(listed, "esc_]0;title_"), nullptr);
  // Each entry resolves back to itself by its short name; a file made
  // through the view under that name truncates that very host file.
  for (const Listed& e : listed) {
    if (e.name == "." || e.name == "..") continue;
    const std::string shortName = e.shortField.empty() ? e.name : e.shortField;
    SCOPED_TRACE(shortName);
    const auto again = classicList("C:\\DIR\\" + shortName);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].size, e.size);
  }
  // Both bad names read "bad__.txt"; the first in byte order has ~1.
  const int handle = dos::createFile("C:\\DIR\\BAD__~1.TXT");
  ASSERT_GT(handle, 0);
  EXPECT_TRUE(dos::writeFile(handle, std::string(100, 'x').data(), 100));
  dos::closeFile(handle);
  for (const std::string& n : hostNames) {
    SCOPED_TRACE(n);
    struct stat st;
    ASSERT_EQ(stat(tree.path("c/dir/" + n).c_str(), &st), 0);
    EXPECT_EQ(st.st_size == 100, n == "bad\x01\x02.txt");
  }
}

}  // namespace
