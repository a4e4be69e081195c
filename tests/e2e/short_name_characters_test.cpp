// The characters of 8.3 aliases as the listing and the batch file show
// them: the characters valid in FAT short names stay ($TMP is its own
// alias), letters of code page 437 above 127 stay upper-cased where the page
// has the capital, and what a batch line would act on becomes '_'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_tree.h"
#include "tests/support/run_program.h"

namespace {

using testing_support::FixtureTree;

std::string withoutEscapes(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      i = text.find('m', i);
      if (i == std::string::npos) break;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

TEST(ShortNameCharacters, ListedSortedAndWrittenToTheBatchFile) {
  FixtureTree tree;
  tree.dir("c/$TMP");
  for (const char* name : {"A!B", "caf\xc3\xa9.txt",
                           "\xc3\xbc"
                           "ber.txt",
                           "na\xc3\xafve file.txt", "zeta.txt", "aaa.txt", "100%.txt", "a&b.txt"})
    tree.file(std::string("c/") + name, 1);
  tree.dir("out");
  testing_support::RunOptions options;
  options.environment = testing_support::baseEnvironment();
  options.environment.push_back("QVELDRIVES=C=" + tree.path("c") + ";N=" + tree.path("c") + ",nolfn");
  options.workingDirectory = tree.path("out");

  // A drive without long names shows the aliases alone, in their order.
  const auto listing = testing_support::runProgram(QVEL_BINARY, {"N:\\", "/N", "/T", "/1", "/P"}, options);
  ASSERT_EQ(listing.exitStatus, 0) << listing.err;
  const std::string shown = withoutEscapes(listing.out);
  const std::vector<std::string> expected = {"\n$TMP ",         "\n100_~1   TXT ", "\nA!B ",
                                             "\nAAA      TXT ", "\nA_B~1    TXT ", "\nCAFÉ     TXT ",
                                             "\nNA_VEF~1 TXT ", "\nZETA     TXT ", "\nÜBER     TXT "};
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t found = shown.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << shown;
    at = found + line.size();
  }

  const auto batch = testing_support::runProgram(QVEL_BINARY, {"C:\\", "/R", "/T", "/BDEL ^"}, options);
  ASSERT_EQ(batch.exitStatus, 0) << batch.err;
  const std::string file = testing_support::readFile(tree.path("out/QVELTEMP.BAT"));
  for (const std::string line :
       {"DEL C:\\$TMP\r\n", "DEL C:\\A!B\r\n", "DEL C:\\CAF\x90.TXT\r\n",
        "DEL C:\\\x9a"
        "BER.TXT\r\n",
        "DEL C:\\NA_VEF~1.TXT\r\n", "DEL C:\\100_~1.TXT\r\n", "DEL C:\\A_B~1.TXT\r\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << file;
}

}  // namespace
