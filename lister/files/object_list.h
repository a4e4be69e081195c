// The lister's one container: owned objects in one contiguous array, kept
// in the order that its comparator decides at insertion time, and the
// storage in which a listing's own objects and their names are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "lister/files/object_base.h"

// Nonzero: the new object goes after this existing one and the walk goes on;
// 0: the new object is inserted before it. context is what the list was given
// along with the comparator (a listing passes its options, whose sort order
// the comparator reads), so that no comparator needs state of its own.
using CompareFn = int (*)(const void* context, const CObjectBase* existing, const CObjectBase* added);

// The order of a comparator as a key, for the one-pass build: compared word
// by word as unsigned numbers, and unique, since the arrival position of the
// object is part of it.
struct SortKey {
  uint64_t first;
  uint64_t second;
  uint64_t third;
};
inline bool operator<(const SortKey& a, const SortKey& b) {
  if (a.first != b.first) return a.first < b.first;
  if (a.second != b.second) return a.second < b.second;
  return a.third < b.third;
}

// Sets key so that, for every two objects that arrived at positions i < j,
// key(i) < key(j) exactly when the comparator puts the one of i before the
// one of j in a list built by inserting them one by one. false when the
// object has no such key (a name too long for it): the build then sorts by
// the comparator itself.
using SortKeyFn = bool (*)(const void* context, const CObjectBase* object, uint32_t position, SortKey& key);

// Bump storage for the objects of one list and their names: blocks that are
// handed out in order and given back all at once, so that a listing of
// 100,000 entries costs a few dozen allocations instead of several per entry.
class CObjectStorage {
 public:
  CObjectStorage() = default;
  ~CObjectStorage() { release(); }
  CObjectStorage(const CObjectStorage&) = delete;
  CObjectStorage& operator=(const CObjectStorage&) = delete;

  // Memory aligned for any object. Running out of memory ends the run, as
  // a failed new does.
  void* allocate(size_t bytes);
  // A NUL-ended copy of length bytes of text.
  char* copyText(const char* text, size_t length);
  void release();

 private:
  std::vector<char*> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t nextBlockSize_ = 0;
};

// A class made in a list's storage: created with new (storage) T(...), and
// deleted like any owned object, where its delete gives nothing back (the
// storage does when it is released). Its objects hold no memory of their
// own. A plain new of such a class does not compile.
class CStoredObject {
 public:
  static void* operator new(size_t bytes, CObjectStorage& storage) { return storage.allocate(bytes); }
  static void operator delete(void*, CObjectStorage&) noexcept {}
  static void operator delete(void*) noexcept {}
  static void* operator new(size_t) = delete;
};

// One place of the list. The nodes lie in one array; the node after the
// last holds no object, which ends the walk.
class CListNode {
 public:
  explicit CListNode(CObjectBase* object) : object_(object) {}
  CObjectBase* object() const { return object_; }
  const CListNode* next() const { return (this + 1)->object_ != nullptr ? this + 1 : nullptr; }
  CListNode* next() { return (this + 1)->object_ != nullptr ? this + 1 : nullptr; }

 private:
  CObjectBase* object_;
};

class CObjectList : public CObjectBase {
 public:
  CObjectList();
  // Deletes the objects still held.
  ~CObjectList() override { clear(); }
  CObjectList(const CObjectList&) = delete;
  CObjectList& operator=(const CObjectList&) = delete;

  // key, where given, orders exactly as compare does (see SortKeyFn); the
  // one-pass build then sorts by the keys.
  void setCompare(CompareFn compare, const void* context = nullptr, SortKeyFn key = nullptr) {
    compare_ = compare;
    context_ = context;
    key_ = key;
  }
  // Nodes stay where they are until the next insertion or clear.
  CListNode* head() { return count() ? nodes_.data() : nullptr; }
  const CListNode* head() const { return count() ? nodes_.data() : nullptr; }
  CListNode* tail() { return count() ? &nodes_[count() - 1] : nullptr; }
  const CListNode* tail() const { return count() ? &nodes_[count() - 1] : nullptr; }
  uint32_t count() const { return nodes_.empty() ? 0 : static_cast<uint32_t>(nodes_.size() - 1); }

  // Where the objects of this list that are made for it live (CStoredObject);
  // released by clear.
  CObjectStorage& storage() { return storage_; }

  // Deletes every object and releases the storage.
  void clear();
  // 0 when inserted; 1 when this very object is already in the list; 100
  // for a null object.
  int insertSorted(CObjectBase* object, CListNode** node);
  int pushFront(CObjectBase* object, CListNode** node);
  // 100 when the node given, or the object, is null.
  int insertAfter(CListNode* after, CObjectBase* object, CListNode** node);

  // Appends the objects, given in arrival order, each once and none null
  // (as a scan finds them), so that the list holds them in exactly the order that
  // inserting them one by one with insertSorted would give, at n log n
  // cost. On a list that holds objects already they are inserted one by
  // one. Leaves objects empty.
  void insertAllSorted(std::vector<CObjectBase*>& objects);

 private:
  int insertAt(size_t index, CObjectBase* object, CListNode** node);
  void sortByComparator(std::vector<CObjectBase*>& objects) const;

  std::vector<CListNode> nodes_;  // the objects, then the end node
  CObjectStorage storage_;
  CompareFn compare_;
  const void* context_ = nullptr;
  SortKeyFn key_ = nullptr;
};

// The comparator of a list without its own: arrival order.
int defaultCompare(const void* context, const CObjectBase* existing, const CObjectBase* added);
