// The sort of the one-pass list build, run on each of its builds (this file
// is linked once with each): the order of every key set must be the one
// order that comparing the keys gives.
#include "lister/files/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct KeySet {
  const char* what;
  std::vector<ListKey> keys;
};

// Keys whose words repeat as a listing's do: many share the first word, or
// the first two, and only the arrival position in the third tells them apart.
std::vector<ListKey> keysOf(size_t count, uint64_t firstWords, uint64_t secondWords, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<ListKey> keys(count);
  for (size_t i = 0; i < count; ++i)
    keys[i] = {random() % firstWords, random() % secondWords, static_cast<uint32_t>(i) ^ 0x5A5A5A5Au,
               static_cast<uint32_t>(i)};
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

TEST(KeySort, GivesTheOrderOfTheKeys) {
  std::vector<KeySet> sets = {
      {"none", {}},
      {"one", keysOf(1, 1, 1, 1)},
      {"two", keysOf(2, 3, 3, 2)},
      {"odd count, all words differ", keysOf(1001, ~0ull, ~0ull, 3)},
      {"first words repeat", keysOf(5000, 7, ~0ull, 4)},
      {"first two words repeat", keysOf(5000, 3, 2, 5)},
      {"only the third word differs", keysOf(4096, 1, 1, 6)},
      {"large", keysOf(200000, 1000, 10, 7)},
  };
  std::vector<ListKey> ascending = keysOf(3000, 50, 50, 8), descending;
  std::sort(ascending.begin(), ascending.end(), keyBefore);
  descending.assign(ascending.rbegin(), ascending.rend());
  sets.push_back({"in order already", ascending});
  sets.push_back({"in reverse order", descending});
  for (KeySet& set : sets) {
    SCOPED_TRACE(set.what);
    std::vector<ListKey> expected = set.keys;
    std::sort(expected.begin(), expected.end(), keyBefore);
    sortListKeys(set.keys);
    ASSERT_EQ(set.keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(set.keys[i].position, expected[i].position) << i;
  }
}

}  // namespace
