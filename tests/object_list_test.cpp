// The object list: sorted insertion and its identity check, the node
// operations, ownership of heap and stored objects, and the one-pass build,
// by keys and by the comparator, that must give the order of one-by-one
// insertion.
#include "lister/files/object_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "lister/options/options.h"
#include "lister/select/sort.h"
#include "select_fake_entry.h"

namespace {

int liveObjects = 0;

struct Keyed : CObjectBase {
  Keyed(int k, char t) : key(k), tag(t) { ++liveObjects; }
  ~Keyed() override { --liveObjects; }
  int key;
  char tag;
};

// Orders by key without one-pass keys: the build sorts by their comparison.
struct KeyLess final : CListOrder {
  bool after(const CObjectBase& existing, const CObjectBase& added) const override {
    return static_cast<const Keyed&>(existing).key < static_cast<const Keyed&>(added).key;
  }
};
struct KeyLessOrEqual final : CListOrder {
  bool after(const CObjectBase& existing, const CObjectBase& added) const override {
    return static_cast<const Keyed&>(existing).key <= static_cast<const Keyed&>(added).key;
  }
};
const KeyLess keyLessOrder;
const KeyLessOrEqual keyLessOrEqualOrder;
const CListOrder* const keyLess = &keyLessOrder;
const CListOrder* const keyLessOrEqual = &keyLessOrEqualOrder;

// "1c 3b 5a": key and tag of each node from the head; also checks that the
// walk, count and tail agree.
std::string contents(const CObjectList& list) {
  std::string text;
  uint32_t walked = 0;
  const CListNode* last = nullptr;
  for (const CListNode* node = list.head(); node != nullptr; node = node->next()) {
    const Keyed* object = static_cast<const Keyed*>(node->object());
    if (!text.empty()) text += ' ';
    text += std::to_string(object->key) + object->tag;
    ++walked;
    last = node;
  }
  EXPECT_EQ(walked, list.count());
  EXPECT_EQ(last, list.tail());
  return text;
}

enum class Op { insert, insertAgain, pushFront, insertAfterTail, insertAfterNull, clear };

struct Step {
  Op op;
  int key;           // the new object's key; for insertAgain the tag of the object inserted before
  int expectedCode;  // what the call answers
};

TEST(ObjectList, OperationsGiveTheirOrders) {
  struct Case {
    const char* name;
    const CListOrder* order;  // null: the list's own default
    std::vector<Step> steps;
    const char* expected;
  } cases[] = {
      {"one object is head and tail", keyLess, {{Op::insert, 7, 0}}, "7a"},
      {"default comparator keeps arrival order",
       nullptr,
       {{Op::insert, 5, 0}, {Op::insert, 3, 0}, {Op::insert, 9, 0}},
       "5a 3b 9c"},
      {"less: equal keys newest first",
       keyLess,
       {{Op::insert, 5, 0}, {Op::insert, 3, 0}, {Op::insert, 5, 0}, {Op::insert, 1, 0}},
       "1d 3b 5c 5a"},
      {"less or equal: equal keys in arrival order",
       keyLessOrEqual,
       {{Op::insert, 5, 0}, {Op::insert, 3, 0}, {Op::insert, 5, 0}, {Op::insert, 1, 0}},
       "1d 3b 5a 5c"},
      {"the same object again answers 1 and changes nothing",
       keyLess,
       {{Op::insert, 5, 0}, {Op::insert, 3, 0}, {Op::insertAgain, 'a', 1}, {Op::insertAgain, 'b', 1}},
       "3b 5a"},
      {"push front before the head", keyLess, {{Op::insert, 5, 0}, {Op::pushFront, 9, 0}}, "9b 5a"},
      {"insert after the tail moves the tail",
       keyLess,
       {{Op::insert, 5, 0}, {Op::insertAfterTail, 1, 0}, {Op::insert, 3, 0}},
       "3c 5a 1b"},
      {"insert after a null node answers 100",
       keyLess,
       {{Op::insert, 5, 0}, {Op::insertAfterNull, 1, 100}},
       "5a"},
      {"a cleared list starts again",
       keyLess,
       {{Op::insert, 5, 0}, {Op::insert, 3, 0}, {Op::clear, 0, 0}, {Op::insert, 8, 0}, {Op::insert, 2, 0}},
       "2e 8d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CObjectList list;
    if (c.order != nullptr) list.setOrder(c.order);
    std::vector<Keyed*> made;
    for (const Step& step : c.steps) {
      char tag = static_cast<char>('a' + made.size());
      CListNode* node = nullptr;
      int code = 0;
      switch (step.op) {
        case Op::insert:
          made.push_back(new Keyed(step.key, tag));
          code = list.insertSorted(made.back(), &node);
          EXPECT_EQ(node->object(), made.back());
          break;
        case Op::insertAgain: {
          Keyed* again = made[step.key - 'a'];
          code = list.insertSorted(again, &node);
          EXPECT_EQ(node->object(), again);
          break;
        }
        case Op::pushFront:
          made.push_back(new Keyed(step.key, tag));
          code = list.pushFront(made.back(), &node);
          EXPECT_EQ(list.head(), node);
          break;
        case Op::insertAfterTail:
          made.push_back(new Keyed(step.key, tag));
          code = list.insertAfter(list.tail(), made.back(), &node);
          EXPECT_EQ(list.tail(), node);
          break;
        case Op::insertAfterNull: {
          Keyed refused(step.key, tag);
          code = list.insertAfter(nullptr, &refused, &node);
          break;
        }
        case Op::clear:
          list.clear();
          EXPECT_EQ(list.head(), nullptr);
          EXPECT_EQ(list.tail(), nullptr);
          EXPECT_EQ(list.count(), 0u);
          made.push_back(nullptr);  // keeps the tags of later objects apart
          break;
      }
      EXPECT_EQ(code, step.expectedCode);
    }
    EXPECT_EQ(contents(list), c.expected);
    list.clear();
    EXPECT_EQ(liveObjects, 0);
  }
}

// Objects made in the list's storage, and names beside them.
struct StoredKeyed : Keyed, CStoredObject {
  StoredKeyed(int k, char t, const char* text) : Keyed(k, t), text(text) {}
  const char* text;
};

TEST(ObjectList, ClearAndTheDestructorDeleteHeapAndStoredObjects) {
  {
    CObjectList list;
    list.insertSorted(new Keyed(1, 'a'), nullptr);
    list.insertSorted(new Keyed(2, 'b'), nullptr);
    list.clear();
    EXPECT_EQ(liveObjects, 0);
    list.insertSorted(new Keyed(3, 'c'), nullptr);
  }
  EXPECT_EQ(liveObjects, 0);

  // Enough objects and names of every length to fill several blocks; each
  // must keep its own bytes and lie aligned.
  CObjectList list;
  list.setOrder(keyLessOrEqual);
  std::vector<CObjectBase*> objects;
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    texts.push_back(std::string(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26)));
    const std::string& text = texts.back();
    char* copy = list.storage().copyText(text.c_str(), text.size());
    auto* object = new (list.storage()) StoredKeyed(i % 7, 'x', copy);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % alignof(std::max_align_t), 0u);
    objects.push_back(object);
  }
  list.insertSorted(new Keyed(3, 'h'), nullptr);  // a heap object among them
  list.insertAllSorted(objects);
  EXPECT_EQ(list.count(), 20001u);
  int previousKey = -1;
  for (const CListNode* node = list.head(); node != nullptr; node = node->next()) {
    const auto* object = static_cast<const Keyed*>(node->object());
    EXPECT_GE(object->key, previousKey);
    previousKey = object->key;
  }
  for (size_t i = 0; i < objects.size(); ++i)
    ASSERT_EQ(static_cast<const StoredKeyed*>(objects[i])->text, texts[i]) << i;
  EXPECT_EQ(liveObjects, 20001);
  list.clear();
  EXPECT_EQ(liveObjects, 0);
}

// One list built object by object, one in a single pass, from two equal sets
// of objects: the orders are compared by arrival position.
std::vector<size_t> orderOf(const CObjectList& list, const std::vector<CObjectBase*>& arrivals) {
  std::unordered_map<const CObjectBase*, size_t> position;
  for (size_t i = 0; i < arrivals.size(); ++i) position.emplace(arrivals[i], i);
  std::vector<size_t> order;
  for (const CListNode* node = list.head(); node != nullptr; node = node->next())
    order.push_back(position[node->object()]);
  return order;
}

// One-by-one insertion asks only the comparison; the one-pass build takes
// the keys where the order has them.
void expectSameOrder(const CListOrder* order, const std::vector<CObjectBase*>& oneByOne,
                     const std::vector<CObjectBase*>& onePass) {
  CObjectList inserted, built;
  inserted.setOrder(order);
  built.setOrder(order);
  for (CObjectBase* object : oneByOne) ASSERT_EQ(inserted.insertSorted(object, nullptr), 0);
  std::vector<CObjectBase*> objects = onePass;
  built.insertAllSorted(objects);
  EXPECT_EQ(built.count(), inserted.count());
  EXPECT_EQ(orderOf(built, onePass), orderOf(inserted, oneByOne));
  inserted.clear();
  built.clear();
}

TEST(ObjectList, OnePassBuildMatchesOneByOneInsertionOfEntries) {
  using select_test::FakeEntry;
  std::mt19937 random(1995);
  // Few distinct names, sizes and times, so that most keys repeat. The
  // sort keys hold names of up to 15 bytes; with a longer one among them
  // the build sorts by the comparator, to the same order.
  const char* names[] = {"A.TXT", "B.TXT", "README", "Z.C", "A.COM", ".", "..", "MAKEFILE", "B.BAT", "X.TXT"};
  const char* tooLong = "SIXTEEN-BYTES.XY";
  struct Shape {
    std::string name;
    unsigned attributes;
    uint64_t size;
    uint32_t time;
  };
  std::vector<Shape> shapes;
  for (int i = 0; i < 3000; ++i) {
    shapes.push_back(
        {names[random() % 10], random() % 4 == 0 ? select_test::kDirectory : select_test::kArchive,
         (random() % 6) * 1000 + (random() % 2 ? 0x100000000ull : 0),
         select_test::packed(1990 + static_cast<int>(random() % 3), 1, 1, 0, 0, (random() % 3) * 2)});
  }

  // A folder of a few dozen entries is sorted one way, a larger one another.
  for (size_t count : {size_t{1}, size_t{20}, size_t{32}, size_t{33}, shapes.size()}) {
    for (bool withLongName : {false, true}) {
      if (withLongName && count < shapes.size()) continue;
      if (withLongName) shapes[1500].name = tooLong;
      for (char key : {'N', 'S', 'D', 'E', 'G'}) {
        for (bool reversed : {false, true}) {
          SCOPED_TRACE(std::string("key ") + key + (reversed ? " reversed" : "") +
                       (withLongName ? " long name" : "") + ", " + std::to_string(count) + " entries");
          SortOrder order;
          ASSERT_TRUE(sortOrderForLetter(key, order));
          std::vector<CObjectBase*> first, second;
          for (size_t i = 0; i < count; ++i) {
            const Shape& s = shapes[i];
            first.push_back(new FakeEntry(s.name, s.attributes, s.size, s.time));
            second.push_back(new FakeEntry(s.name, s.attributes, s.size, s.time));
          }
          expectSameOrder(&entryOrder(order, reversed), first, second);
        }
      }
    }
  }
}

TEST(ObjectList, OnePassBuildMatchesOneByOneInsertionOfKeys) {
  struct {
    const char* name;
    const CListOrder* order;
  } comparators[] = {{"default", nullptr}, {"less", keyLess}, {"less or equal", keyLessOrEqual}};
  std::mt19937 random(7);
  for (size_t length : {0, 1, 2, 3, 17, 1000}) {
    std::vector<int> keys;
    for (size_t i = 0; i < length; ++i) keys.push_back(static_cast<int>(random() % 5));
    for (const auto& c : comparators) {
      SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(length));
      std::vector<CObjectBase*> first, second;
      for (int key : keys) {
        first.push_back(new Keyed(key, 'x'));
        second.push_back(new Keyed(key, 'x'));
      }
      expectSameOrder(c.order, first, second);
    }
  }
  EXPECT_EQ(liveObjects, 0);
}

TEST(ObjectList, OnePassBuildOntoAFilledListInsertsOneByOne) {
  CObjectList list;
  list.setOrder(keyLessOrEqual);
  list.insertSorted(new Keyed(3, 'a'), nullptr);
  std::vector<CObjectBase*> objects = {new Keyed(5, 'b'), new Keyed(1, 'c'), new Keyed(3, 'd')};
  list.insertAllSorted(objects);
  EXPECT_EQ(contents(list), "1c 3a 3d 5b");
  list.clear();
}

}  // namespace
