// The keys sorted by a heap sort, for the DOS build: in place, as its small
// heap wants, and 0.9 KB less code than introsort in its one code segment. One
// sift-down serves both the building of the heap and the taking from it.
#include <utility>

#include "lister/files/key_sort.h"

namespace {

// Moves the key at root down below every larger key of the heap of count.
void siftDown(ListKey* keys, size_t root, size_t count) {
  const ListKey moving = keys[root];
  for (size_t child; (child = 2 * root + 1) < count; root = child) {
    if (child + 1 < count && keyBefore(keys[child], keys[child + 1])) ++child;
    if (!keyBefore(moving, keys[child])) break;
    keys[root] = keys[child];
  }
  keys[root] = moving;
}

}  // namespace

void sortListKeys(std::vector<ListKey>& keys) {
  const size_t count = keys.size();
  for (size_t root = count / 2; root-- > 0;) siftDown(keys.data(), root, count);
  for (size_t end = count; end-- > 1;) {
    std::swap(keys[0], keys[end]);
    siftDown(keys.data(), 0, end);
  }
}
