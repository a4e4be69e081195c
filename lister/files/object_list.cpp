// The object list: nodes that own their objects, sorted insertion by the
// list's comparator, and the n log n build that reproduces it.
#include "lister/files/object_list.h"

#include <algorithm>
#include <functional>
#include <utility>

CListNode::~CListNode() { delete object_; }

CObjectList::CObjectList() : compare_(defaultCompare) {}

int defaultCompare(const void*, const CObjectBase*, const CObjectBase*) { return 1; }

void CObjectList::clear() {
  CListNode* node = head_;
  while (node != nullptr) {
    CListNode* next = node->next();
    delete node;
    node = next;
  }
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

int CObjectList::insertSorted(CObjectBase* object, CListNode** node) {
  if (head_ == nullptr) return pushFront(object, node);
  CListNode* previous = nullptr;
  for (CListNode* current = head_; current != nullptr; current = current->next()) {
    if (current->object() != nullptr && current->object()->isSame(object)) {
      if (node != nullptr) *node = current;
      return 1;
    }
    if (compare_(context_, current->object(), object) == 0) break;
    previous = current;
  }
  if (previous == nullptr) return pushFront(object, node);
  return insertAfter(previous, object, node);
}

int CObjectList::pushFront(CObjectBase* object, CListNode** node) {
  CListNode* added = new CListNode(object);
  added->setNext(head_);
  head_ = added;
  if (tail_ == nullptr) tail_ = added;
  ++count_;
  if (node != nullptr) *node = added;
  return 0;
}

int CObjectList::insertAfter(CListNode* after, CObjectBase* object, CListNode** node) {
  if (after == nullptr) return 100;
  CListNode* added = new CListNode(object);
  added->setNext(after->next());
  after->setNext(added);
  if (tail_ == after) tail_ = added;
  ++count_;
  if (node != nullptr) *node = added;
  return 0;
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
void CObjectList::insertAllSorted(std::vector<CObjectBase*>& objects) {
  if (head_ != nullptr) {
    // Only an empty list is built in one pass; anything else keeps the
    // plain insertion so that the result is the same.
    for (CObjectBase* object : objects) insertSorted(object, nullptr);
    return;
  }

  // An object that arrives a second time is not inserted again, as
  // insertSorted refuses the very object it already holds.
  std::vector<std::pair<CObjectBase*, size_t>> byIdentity;
  byIdentity.reserve(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) byIdentity.emplace_back(objects[i], i);
  std::sort(byIdentity.begin(), byIdentity.end(),
            [](const auto& a, const auto& b) { return std::less<CObjectBase*>()(a.first, b.first); });
  std::vector<bool> repeated(objects.size(), false);
  for (size_t i = 1; i < byIdentity.size(); ++i) {
    if (byIdentity[i].first == byIdentity[i - 1].first) repeated[byIdentity[i].second] = true;
  }

  struct Arrival {
    CObjectBase* object;
    size_t position;
  };
  std::vector<Arrival> arrivals;
  arrivals.reserve(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!repeated[i]) arrivals.push_back({objects[i], i});
  }

  // A bottom-up merge sort: it never reads outside its ranges, whatever the
  // comparator answers.
  CompareFn compare = compare_;
  const void* context = context_;
  auto before = [compare, context](const Arrival& a, const Arrival& b) {
    if (a.position < b.position) return compare(context, a.object, b.object) != 0;
    return compare(context, b.object, a.object) == 0;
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

  objects.clear();
  for (const Arrival& arrival : arrivals) {
    CListNode* added = new CListNode(arrival.object);
    if (tail_ == nullptr) {
      head_ = added;
    } else {
      tail_->setNext(added);
    }
    tail_ = added;
    ++count_;
    objects.push_back(arrival.object);
  }
}
