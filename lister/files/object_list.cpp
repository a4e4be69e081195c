// The object list: the array of owned objects, sorted insertion by the
// list's comparator, the n log n build that reproduces it, and the bump
// storage of the objects made for a list.
#include "lister/files/object_list.h"

#include <algorithm>
#include <cstring>

#include "lister/files/key_sort.h"

// ---------------------------------------------------------------- storage

namespace {

// A small listing takes one small block; a large one grows, doubling, to
// blocks of a megabyte, so that neither wastes much. The first is small
// since a walk keeps each level's subdirectory names while it lists those
// below: in the DOS build's heap without XMS (about 28 KB) blocks of 4 KB
// ran out five levels down.
constexpr size_t kFirstBlock = 512;
constexpr size_t kLargestBlock = 1 << 20;

}  // namespace

void* CObjectStorage::allocate(size_t bytes, size_t alignment) {
  // Each piece starts where the one before it ended, rounded up; a new
  // block starts aligned for anything.
  const size_t padding = static_cast<size_t>(-reinterpret_cast<uintptr_t>(next_)) & (alignment - 1);
  char* at;
  if (next_ != nullptr && static_cast<size_t>(end_ - next_) >= padding + bytes) {
    at = next_ + padding;
  } else {
    if (nextBlockSize_ == 0) nextBlockSize_ = kFirstBlock;
    const size_t size = std::max(bytes, nextBlockSize_);
    // Running out of memory ends the run, as it does for any other object.
    char* block = static_cast<char*>(::operator new(size));
    blocks_.push_back(block);
    next_ = block;
    end_ = block + size;
    nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlock);
    at = block;
  }
  next_ = at + bytes;
  return at;
}

char* CObjectStorage::copyText(const char* text, size_t length) {
  // Text needs no alignment: it is cut from the end of the block.
  if (static_cast<size_t>(end_ - next_) < length + 1) allocate(length + 1);
  end_ -= length + 1;
  std::memcpy(end_, text, length);
  end_[length] = 0;
  return end_;
}

void CObjectStorage::release() {
  for (char* block : blocks_) ::operator delete(block);
  blocks_.clear();
  next_ = end_ = nullptr;
  nextBlockSize_ = 0;
}

// ---------------------------------------------------------------- the list

namespace {

// How many places ahead a pass over a large list asks for the memory it
// will read: far enough for a miss of the cache to be over when it gets
// there, near enough for the line to be still held.
constexpr size_t kAhead = 16;

}  // namespace

bool CListOrder::key(const CObjectBase&, uint32_t, SortKey&) const { return false; }

namespace {

// The order of a list without its own: every object after the others.
class CArrivalOrder final : public CListOrder {
 public:
  bool after(const CObjectBase&, const CObjectBase&) const override { return true; }
};
const CArrivalOrder kArrivalOrder;

}  // namespace

CObjectList::CObjectList() : order_(&kArrivalOrder) {}

const CListOrder* CObjectList::arrivalOrder() { return &kArrivalOrder; }

void CObjectList::clear() {
  // In the list's order the objects lie at random places in their storage.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (i + kAhead < nodes_.size()) __builtin_prefetch(nodes_[i + kAhead].object());
    delete nodes_[i].object();
  }
  nodes_.clear();
  storage_.release();
}

int CObjectList::insertAt(size_t index, CObjectBase* object, CListNode** node) {
  if (object == nullptr) return 100;
  if (nodes_.empty()) nodes_.emplace_back(nullptr);
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index), CListNode(object));
  if (node != nullptr) *node = &nodes_[index];
  return 0;
}

int CObjectList::insertSorted(CObjectBase* object, CListNode** node) {
  size_t at = 0;
  for (; at < count(); ++at) {
    CObjectBase* current = nodes_[at].object();
    if (current->isSame(object)) {
      if (node != nullptr) *node = &nodes_[at];
      return 1;
    }
    if (!order_->after(*current, *object)) break;
  }
  // The identity check runs through the whole list, as the walk stopped
  // before the rest.
  for (size_t rest = at; rest < count(); ++rest) {
    if (nodes_[rest].object()->isSame(object)) {
      if (node != nullptr) *node = &nodes_[rest];
      return 1;
    }
  }
  return insertAt(at, object, node);
}

int CObjectList::pushFront(CObjectBase* object, CListNode** node) { return insertAt(0, object, node); }

int CObjectList::insertAfter(CListNode* after, CObjectBase* object, CListNode** node) {
  if (after == nullptr) return 100;
  return insertAt(static_cast<size_t>(after - nodes_.data()) + 1, object, node);
}

// One-by-one sorted insertion puts each new object before the first object
// already in the list for which the comparator answers 0. With a comparator
// that orders by a key (strictly or not), the list stays ordered after every
// insertion, and a later object ends up after an earlier one exactly when
// compare(earlier, later) is nonzero; no later insertion changes the
// relative order of two objects. That pairwise rule, applied with the
// arrival positions, is a strict total order, so one sort by it gives the
// very order of the one-by-one build: for "existing < new" equal keys come
// out newest first, for "existing <= new" in arrival order.
void CObjectList::sortByComparator(std::vector<CObjectBase*>& objects) const {
  struct Arrival {
    CObjectBase* object;
    size_t position;
  };
  std::vector<Arrival> arrivals;
  arrivals.reserve(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) arrivals.push_back({objects[i], i});

  // A bottom-up merge sort: it never reads outside its ranges, whatever the
  // comparator answers.
  const CListOrder& order = *order_;
  auto before = [&order](const Arrival& a, const Arrival& b) {
    if (a.position < b.position) return order.after(*a.object, *b.object);
    return !order.after(*b.object, *a.object);
  };
  std::vector<Arrival> merged(arrivals.size());
  for (size_t width = 1; width < arrivals.size(); width *= 2) {
    for (size_t low = 0; low < arrivals.size(); low += 2 * width) {
      size_t middle = std::min(low + width, arrivals.size());
      size_t high = std::min(low + 2 * width, arrivals.size());
      size_t left = low, right = middle, out = low;
      while (left < middle && right < high) {
        merged[out++] = before(arrivals[right], arrivals[left]) ? arrivals[right++] : arrivals[left++];
      }
      while (left < middle) merged[out++] = arrivals[left++];
      while (right < high) merged[out++] = arrivals[right++];
    }
    arrivals.swap(merged);
  }
  for (size_t i = 0; i < arrivals.size(); ++i) objects[i] = arrivals[i].object;
}

void CObjectList::insertAllSorted(std::vector<CObjectBase*>& objects) {
  if (count() != 0) {
    // Only an empty list is built in one pass; anything else keeps the
    // plain insertion so that the result is the same.
    for (CObjectBase* object : objects) insertSorted(object, nullptr);
    objects.clear();
    return;
  }

  // With keys, the sort compares numbers held beside each object instead
  // of calling the comparator, which reaches into both objects, n log n
  // times.
  SortKey firstKey;
  bool keyed = !objects.empty() && order_->key(*objects[0], 0, firstKey);
  if (keyed) {
    std::vector<ListKey> byKey(objects.size());
    byKey[0] = {firstKey.first, firstKey.second, firstKey.third, 0};
    for (size_t i = 1; keyed && i < objects.size(); ++i) {
      SortKey key;
      keyed = order_->key(*objects[i], static_cast<uint32_t>(i), key);
      if (keyed) byKey[i] = {key.first, key.second, key.third, static_cast<uint32_t>(i)};
    }
    if (keyed) {
      // Entries often arrive in their order already (the directory's names
      // are read in byte order): one pass tells.
      // A folder of a few dozen entries, the usual one, is sorted by
      // insertion: nearly in order already, it moves each key a few places.
      constexpr size_t kInsertionSortMost = 32;
      if (byKey.size() <= kInsertionSortMost) {
        for (size_t i = 1; i < byKey.size(); ++i) {
          const ListKey k = byKey[i];
          size_t at = i;
          for (; at > 0 && keyBefore(k, byKey[at - 1]); --at) byKey[at] = byKey[at - 1];
          byKey[at] = k;
        }
      } else if (!std::is_sorted(byKey.begin(), byKey.end(), keyBefore)) {
        sortListKeys(byKey);
      }
      // The keys then hold the objects in order, so that the arrival list
      // goes before the nodes are made: at no time do all three exist.
      // The objects are reached in sorted order, at random places: each is
      // asked for a few keys ahead, so that its miss of the cache overlaps
      // the work on the ones before it.
      for (size_t i = 0; i < byKey.size(); ++i) {
        if (i + kAhead < byKey.size()) __builtin_prefetch(&objects[byKey[i + kAhead].position]);
        byKey[i].first = reinterpret_cast<uintptr_t>(objects[byKey[i].position]);
      }
      std::vector<CObjectBase*>().swap(objects);
      nodes_.reserve(byKey.size() + 1);
      for (const ListKey& k : byKey) nodes_.emplace_back(reinterpret_cast<CObjectBase*>(k.first));
      nodes_.emplace_back(nullptr);
      return;
    }
  }
  if (!keyed) sortByComparator(objects);

  nodes_.reserve(objects.size() + 1);
  for (CObjectBase* object : objects) nodes_.emplace_back(object);
  if (!nodes_.empty()) nodes_.emplace_back(nullptr);
  objects.clear();
}
