// The 8.3 names of the file view: which names are valid short names, and the
// alias that every host name of a directory gets (rules in short_names.cpp).
// Pure functions, no system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace dos::view {

// The character a CP437 character becomes in a short name: a-z and the
// letters above 127 that the page has a capital for become that capital;
// A-Z, 0-9, the capitals above 127 and $ ' - _ @ ~ ` ! ( ) { } # stay. 0 for
// every other character: one a short name cannot hold, the blank, and
// % ^ &, which a batch line would act on.
char shortNameChar(char c);

// A valid upper-case 8.3 name (NAME or NAME.EXT) of the characters the file
// view allows in short names.
bool isValidShortName(std::string_view name);

// Whether DOS takes a name for a device: its base (what stands before the
// first dot) is CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$ or one of
// the driver names CONFIG$, EMMXXXX0, XMSXXXX0, in any case. DOS opens the
// device for such a name whatever its extension and in every folder, so no
// alias is ever one.
bool isDeviceName(std::string_view name);

// An open-addressing hash table of short names, each with a number: views
// of text that stays where it is, no allocation per name. It is sized for
// the names expected at the first insertion (most folders never make one)
// and doubles at three quarters full.
class ShortNameTable {
 public:
  explicit ShortNameTable(size_t expected) : expected_(expected) {}
  uint32_t* find(std::string_view name) {
    if (slots_.empty()) return nullptr;
    Slot& slot = slotOf(name);
    return slot.text ? &slot.value : nullptr;
  }
  bool contains(std::string_view name) { return used_ != 0 && find(name) != nullptr; }
  // The number of slots: a slot stays where it is until this changes.
  size_t size() const { return slots_.size(); }
  // The number of name; a name not yet held is added with value.
  uint32_t& insert(std::string_view name, uint32_t value) {
    if (slots_.empty()) allocate();
    Slot* slot = &slotOf(name);
    if (slot->text) return slot->value;
    if (4 * (used_ + 1) > 3 * slots_.size()) {
      grow();
      slot = &slotOf(name);
    }
    ++used_;
    *slot = {name.data(), static_cast<uint32_t>(name.size()), value};
    return slot->value;
  }

 private:
  struct Slot {
    const char* text = nullptr;
    uint32_t length = 0;
    uint32_t value = 0;
  };
  // Eight bytes at a time: every name of a directory is hashed a few times.
  static size_t hashOf(std::string_view name) {
    uint64_t h = name.size() * 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t word;
      std::memcpy(&word, p, sizeof word);
      h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    // The last bytes in two loads that may overlap, never past the name;
    // the length, mixed in first, keeps names that overlap apart.
    uint64_t tail = 0;
    if (n >= 4) {
      uint32_t low, high;
      std::memcpy(&low, p, sizeof low);
      std::memcpy(&high, p + n - 4, sizeof high);
      tail = low | (uint64_t{high} << 32);
    } else if (n > 0) {
      const auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
      tail = byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
    }
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  Slot& slotOf(std::string_view name) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hashOf(name) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.text || (slot.length == name.size() && std::memcmp(slot.text, name.data(), name.size()) == 0))
        return slot;
    }
  }
  __attribute__((noinline)) void allocate() {
    size_t size = 16;
    while (size < expected_ + expected_ / 2 + 1) size *= 2;
    slots_.resize(size);
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.text) slotOf(std::string_view(slot.text, slot.length)) = slot;
  }
  size_t expected_;
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// An alias held in place: an 8.3 name has at most twelve characters, so a
// directory of a million entries needs no allocation for them.
struct ShortAlias {
  char text[12];
  uint8_t length = 0;
  bool empty() const { return length == 0; }
  std::string_view view() const { return std::string_view(text, length); }
  void assign(std::string_view name) {
    length = static_cast<uint8_t>(name.size() < sizeof text ? name.size() : sizeof text);
    std::memcpy(text, name.data(), length);
  }
};

// One host name of a directory and where its alias goes.
struct AliasSlot {
  std::string_view name;
  ShortAlias* alias;
};

// Gives every slot its alias; the slots in ascending byte order of their
// names, as a directory's snapshot holds them. The names must outlive the
// call; the aliases are only written.
void assignAliases(AliasSlot* slots, size_t n);

// The position of the name whose alias is upperAlias among sortedNames
// (ascending byte order, the names of one whole directory), or n when no
// name has it. Only the names that could compete for that alias get one.
size_t aliasOwner(const std::string_view* sortedNames, size_t n, std::string_view upperAlias);

// The 8.3 alias of each host name of one directory; hostNames in ascending
// byte order, the result in the same order.
std::vector<std::string> assignAliases(const std::vector<std::string>& hostNames);

}  // namespace dos::view
