// The sort of a directory's names gives byte order whatever the names share:
// beginnings of sixteen bytes and more, a name that is the beginning of
// another, bytes above 7Fh, many names of one shape.
#include "platform/posix/host_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> sortedByView(const std::vector<std::string>& names) {
  host_directory::SortedNames list;
  for (const std::string& name : names) {
    const auto offset = static_cast<uint32_t>(list.store.size());
    list.store.insert(list.store.end(), name.begin(), name.end());
    list.store.push_back(0);
    list.names.push_back(host_directory::SortedNames::named(list.store.data(), offset, name.size(), DT_REG));
  }
  host_directory::sortNames(list);
  std::vector<std::string> out;
  for (size_t i = 0; i < list.names.size(); ++i) out.emplace_back(list.at(i));
  return out;
}

std::vector<std::string> byteOrder(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  return names;
}

TEST(SortNames, GivesByteOrderWhateverTheNamesShare) {
  const std::string sixteen = "Quarterly report";  // exactly sixteen bytes
  const std::string thirtyTwo = sixteen + " for the board.";
  const std::vector<std::vector<std::string>> cases = {
      {"b", "a", "c"},
      {sixteen + " 2", sixteen, sixteen + " 10", sixteen + " 1"},
      {thirtyTwo + "txt", thirtyTwo, thirtyTwo + "doc", thirtyTwo + "d", sixteen, sixteen + "!"},
      {"caf\xc3\xa9", "cafe", "caf", "caf\xc3\xa9s", "cafZ"},
      // Ends at, before and after a word of eight bytes.
      {"abcdefgh", "abcdefg", "abcdefghi", "abcdefgH", "abcdefg\xff", "abcdefgh\x01"},
      {std::string(40, 'x') + "b", std::string(40, 'x') + "a", std::string(40, 'x'), std::string(39, 'x')},
      {std::string(255, 'y'), std::string(254, 'y') + "a", std::string(200, 'y') + "z"},
  };
  for (const auto& names : cases) EXPECT_EQ(sortedByView(names), byteOrder(names)) << names.front();
}

TEST(SortNames, SortsManyNamesOfOneShape) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i)
    names.push_back("Quarterly report " + std::to_string((i * 7919) % 5000) + " for the board.txt");
  EXPECT_EQ(sortedByView(names), byteOrder(names));
}

// Large folders whose names share their leads in groups of every size, so
// that equal leads fill whole ranges of the sort: of one shape, of a few,
// many names with one lead among distinct ones, in order and reversed.
TEST(SortNames, SortsLargeFoldersWhoseNamesShareTheirLeads) {
  const std::string sixteen = "Quarterly report";
  std::vector<std::pair<const char*, std::vector<std::string>>> cases(5);
  cases[0].first = "one lead and distinct names";
  cases[1].first = "a few leads, each of many names";
  cases[2].first = "in byte order";
  cases[3].first = "in reverse byte order";
  cases[4].first = "names that end where the lead does";
  for (int i = 0; i < 20000; ++i) {
    const int scrambled = (i * 7919) % 20000;
    cases[0].second.push_back(i % 3 == 0 ? "F" + std::to_string(scrambled) + ".TXT"
                                         : sixteen + " " + std::to_string(scrambled) + " for the board");
    cases[1].second.push_back(std::string(1, static_cast<char>('a' + scrambled % 4)) + sixteen +
                              std::to_string(scrambled));
    cases[4].second.push_back(sixteen.substr(0, static_cast<size_t>(scrambled % 17)) +
                              std::string(static_cast<size_t>(scrambled % 7), '~') +
                              std::to_string(scrambled));
  }
  cases[2].second = byteOrder(cases[0].second);
  cases[3].second.assign(cases[2].second.rbegin(), cases[2].second.rend());
  for (const auto& [what, names] : cases) EXPECT_EQ(sortedByView(names), byteOrder(names)) << what;
}

}  // namespace
