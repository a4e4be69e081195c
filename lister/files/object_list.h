// The lister's one container: a singly linked list of owned objects kept in
// the order that its comparator decides at insertion time.
#pragma once

#include <cstdint>
#include <vector>

#include "lister/files/object_base.h"

// Nonzero: the new object goes after this existing one and the walk goes on;
// 0: the new object is inserted before it. context is what the list was given
// along with the comparator (a listing passes its options, whose sort order
// the comparator reads), so that no comparator needs state of its own.
using CompareFn = int (*)(const void* context, const CObjectBase* existing, const CObjectBase* added);

class CListNode : public CObjectBase {
 public:
  explicit CListNode(CObjectBase* object) : object_(object) {}
  ~CListNode() override;
  CListNode(const CListNode&) = delete;
  CListNode& operator=(const CListNode&) = delete;

  CObjectBase* object() const { return object_; }
  CListNode* next() const { return next_; }
  void setNext(CListNode* next) { next_ = next; }

 private:
  CObjectBase* object_;
  CListNode* next_ = nullptr;
};

class CObjectList : public CObjectBase {
 public:
  CObjectList();
  // Does not delete the nodes: the owner clears a list before destroying it.
  ~CObjectList() override = default;
  CObjectList(const CObjectList&) = delete;
  CObjectList& operator=(const CObjectList&) = delete;

  void setCompare(CompareFn compare, const void* context = nullptr) {
    compare_ = compare;
    context_ = context;
  }
  CListNode* head() const { return head_; }
  CListNode* tail() const { return tail_; }
  uint32_t count() const { return count_; }

  void clear();
  // 0 when inserted; 1 when this very object is already in the list.
  int insertSorted(CObjectBase* object, CListNode** node);
  int pushFront(CObjectBase* object, CListNode** node);
  // 100 when the node given is null.
  int insertAfter(CListNode* after, CObjectBase* object, CListNode** node);

  // Appends the objects, given in arrival order, so that the list holds them
  // in exactly the order that inserting them one by one with insertSorted
  // would give, at n log n cost. The list must be empty.
  void insertAllSorted(std::vector<CObjectBase*>& objects);

 private:
  CListNode* head_ = nullptr;
  CListNode* tail_ = nullptr;
  uint32_t count_ = 0;
  CompareFn compare_;
  const void* context_ = nullptr;
};

// The comparator of a list without its own: arrival order.
int defaultCompare(const void* context, const CObjectBase* existing, const CObjectBase* added);
