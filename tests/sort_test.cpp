// The orders of /O: each case inserts entries in scan order, one by one and
// in one pass, and reads the listing back.
#include "lister/select/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lister/files/object_list.h"
#include "lister/options/options.h"
#include "select_fake_entry.h"

namespace {

using select_test::FakeEntry;
using select_test::kArchive;
using select_test::kDirectory;
using select_test::packed;

struct Found {
  const char* name;
  unsigned attributes;
  uint64_t size;
  uint32_t time;
};

std::string names(const CObjectList& list) {
  std::string text;
  for (const CListNode* node = list.head(); node != nullptr; node = node->next()) {
    if (!text.empty()) text += ' ';
    text += static_cast<const COSFile*>(node->object())->shortName();
  }
  return text;
}

constexpr uint32_t kNoon = 0;  // a time that no case compares

TEST(SelectSort, Orders) {
  const std::vector<Found> withDots = {{".", kDirectory, 0, kNoon},   {"..", kDirectory, 0, kNoon},
                                       {"A.TXT", kArchive, 0, kNoon}, {"$TMP", kArchive, 0, kNoon},
                                       {"-X", kArchive, 0, kNoon},    {"B", kArchive, 0, kNoon}};
  const std::vector<Found> sizes = {
      {"FIRST10", kArchive, 10, kNoon}, {"FIVE", kArchive, 5, kNoon}, {"SECOND10", kArchive, 10, kNoon}};
  // 5,000,000,000 bytes: its lower word alone would be 705,032,704.
  const std::vector<Found> large = {{"BIG", kArchive, 5000000000ull, kNoon},
                                    {"GIGA", kArchive, 1000000000ull, kNoon}};
  const std::vector<Found> extensions = {{"A.TXT", kArchive, 0, kNoon},
                                         {"B.BAT", kArchive, 0, kNoon},
                                         {"A.COM", kArchive, 0, kNoon},
                                         {"Z.C", kArchive, 0, kNoon},
                                         {"B.TXT", kArchive, 0, kNoon}};
  const std::vector<Found> noDot = {{".", kDirectory, 0, kNoon},    {"..", kDirectory, 0, kNoon},
                                    {"SUB", kDirectory, 0, kNoon},  {"A.TXT", kArchive, 0, kNoon},
                                    {"README", kArchive, 0, kNoon}, {"B.BAT", kArchive, 0, kNoon}};
  const std::vector<Found> grouped = {{".", kDirectory, 0, kNoon},   {"..", kDirectory, 0, kNoon},
                                      {"B.TXT", kArchive, 0, kNoon}, {"SUB", kDirectory, 0, kNoon},
                                      {"A.TXT", kArchive, 0, kNoon}, {"ASUB", kDirectory, 0, kNoon}};
  const std::vector<Found> dates = {{"LATE", kArchive, 0, packed(1997, 1, 1, 10, 0, 2)},
                                    {"EARLY", kArchive, 0, packed(1997, 1, 1, 10, 0, 0)},
                                    {"SAME1", kArchive, 0, packed(1996, 5, 5, 8, 0, 0)},
                                    {"SAME2", kArchive, 0, packed(1996, 5, 5, 8, 0, 0)},
                                    {"NEWER", kArchive, 0, packed(1997, 1, 2)}};
  struct {
    char key;
    char direction;
    const std::vector<Found>& found;
    const char* expected;
  } cases[] = {
      {'N', 'N', withDots, "$TMP -X . .. A.TXT B"},
      {'N', 'R', withDots, "B A.TXT .. . -X $TMP"},
      {'S', 'N', sizes, "FIVE FIRST10 SECOND10"},
      {'S', 'R', sizes, "FIRST10 SECOND10 FIVE"},
      {'S', 'N', large, "GIGA BIG"},
      {'S', 'R', large, "BIG GIGA"},
      {'E', 'N', extensions, "B.BAT Z.C A.COM A.TXT B.TXT"},
      {'E', 'R', extensions, "A.TXT B.TXT A.COM Z.C B.BAT"},
      // Names without an extension stand with "." and "..", in scan order.
      {'E', 'N', noDot, ". .. SUB README B.BAT A.TXT"},
      {'E', 'R', noDot, "A.TXT B.BAT . .. SUB README"},
      {'G', 'N', grouped, ". .. ASUB SUB A.TXT B.TXT"},
      {'G', 'R', grouped, "B.TXT A.TXT SUB ASUB .. ."},
      {'D', 'N', dates, "SAME1 SAME2 EARLY LATE NEWER"},
      {'D', 'R', dates, "NEWER LATE EARLY SAME1 SAME2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("/O") + (c.direction == 'R' ? "-" : "") + c.key + ": " + c.expected);
    SortOrder order;
    ASSERT_TRUE(sortOrderForLetter(c.key, order));
    CObjectList oneByOne, onePass;
    oneByOne.setOrder(&entryOrder(order, c.direction == 'R'));
    onePass.setOrder(&entryOrder(order, c.direction == 'R'));
    std::vector<CObjectBase*> arrivals;
    for (const Found& f : c.found) {
      oneByOne.insertSorted(new FakeEntry(f.name, f.attributes, f.size, f.time), nullptr);
      arrivals.push_back(new FakeEntry(f.name, f.attributes, f.size, f.time));
    }
    onePass.insertAllSorted(arrivals);
    EXPECT_EQ(names(oneByOne), c.expected);
    EXPECT_EQ(names(onePass), c.expected);
    oneByOne.clear();
    onePass.clear();
  }
}

}  // namespace
