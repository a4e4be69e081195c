// The lister's one container: owned objects in one contiguous array, kept
// in the order that its comparator decides at insertion time, and the
// storage in which a listing's own objects and their names are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "lister/files/object_base.h"

// The order of a comparator as a key, for the one-pass build: compared word
// by word as unsigned numbers, and unique, since the arrival position of the
// object is part of it.
struct SortKey {
  uint64_t first;
  uint64_t second;
  uint32_t third;  // the arrival position, or its complement
};

// The order that a list keeps: a comparison, and optionally the same order
// as keys for the one-pass build.
class CListOrder {
 public:
  // True: the added object goes after this existing one and the walk goes
  // on; false: it is inserted before it.
  virtual bool after(const CObjectBase& existing, const CObjectBase& added) const = 0;
  // Sets key so that, for every two objects that arrived at positions
  // i < j, key(i) < key(j) exactly when after() puts the one of i before the
  // one of j in a list built by inserting them one by one. false when the
  // object has no such key (a name too long for it): the build then sorts
  // by after() itself. An order without keys keeps this answer.
  virtual bool key(const CObjectBase& object, uint32_t position, SortKey& key) const;

 protected:
  ~CListOrder() = default;
};

// Bump storage for the objects of one list and their names: blocks that are
// handed out in order and given back all at once, so that a listing of
// 100,000 entries costs a few dozen allocations instead of several per entry.
class CObjectStorage {
 public:
  CObjectStorage() = default;
  ~CObjectStorage() { release(); }
  CObjectStorage(const CObjectStorage&) = delete;
  CObjectStorage& operator=(const CObjectStorage&) = delete;

  // Memory aligned for any object, or as given (a power of two up to
  // that). Running out of memory ends the run, as a failed new does.
  void* allocate(size_t bytes, size_t alignment = alignof(std::max_align_t));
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

  // The order outlives the list's insertions; null keeps the arrival order.
  void setOrder(const CListOrder* order) { order_ = order != nullptr ? order : arrivalOrder(); }
  // Nodes stay where they are until the next insertion or clear.
  CListNode* head() { return count() ? nodes_.data() : nullptr; }
  const CListNode* head() const { return count() ? nodes_.data() : nullptr; }
  CListNode* tail() { return count() ? &nodes_[count() - 1] : nullptr; }
  const CListNode* tail() const { return count() ? &nodes_[count() - 1] : nullptr; }
  uint32_t count() const { return nodes_.empty() ? 0 : static_cast<uint32_t>(nodes_.size() - 1); }
  // The object at a place of the list, below count(): the nodes are one
  // array, so any place is reached directly.
  const CObjectBase* at(uint32_t index) const { return nodes_[index].object(); }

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
  static const CListOrder* arrivalOrder();
  int insertAt(size_t index, CObjectBase* object, CListNode** node);
  void sortByComparator(std::vector<CObjectBase*>& objects) const;

  std::vector<CListNode> nodes_;  // the objects, then the end node
  CObjectStorage storage_;
  const CListOrder* order_ = nullptr;
};
