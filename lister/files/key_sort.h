// The sort of the one-pass list build: keys compared word by word, each
// with the arrival position of its object. Two builds of it: a fast one, and
// a small one for the DOS build's 64 KB code segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 24 bytes a key: the object is found again by its arrival position, so
// that a million entries sort in 24 MB instead of 32.
struct ListKey {
  uint64_t first;
  uint64_t second;
  uint32_t third;
  uint32_t position;
};

struct KeyBefore {
  bool operator()(const ListKey& a, const ListKey& b) const {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    return a.third < b.third;
  }
};
constexpr KeyBefore keyBefore;

// Sorts the keys ascending by keyBefore. The keys are unique, so every
// sort gives the one order.
void sortListKeys(std::vector<ListKey>& keys);
