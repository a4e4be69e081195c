// Opening and examining host paths of any length.
#include "platform/posix/host_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace host_directory {
namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The directory that holds the last component of path, opened one
// component at a time, and that last component.
int openParent(const std::string& path, std::string& last) {
  const size_t cut = path.rfind('/');
  if (cut == std::string::npos) {
    errno = ENOENT;
    return -1;
  }
  last = path.substr(cut + 1);
  return openDirectory(cut == 0 ? "/" : path.substr(0, cut));
}

}  // namespace

int openDirectory(const std::string& path) {
  const int fd = open(path.c_str(), kDirectoryFlags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  // Too long as a whole: from the root, a component at a time.
  int at = open(path[0] == '/' ? "/" : ".", kDirectoryFlags);
  for (size_t begin = 0; at >= 0 && begin < path.size();) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) {
      const int next = openat(at, path.substr(begin, end - begin).c_str(), kDirectoryFlags);
      const int saved = errno;
      close(at);
      errno = saved;
      at = next;
    }
    begin = end + 1;
  }
  return at;
}

bool statPath(const std::string& path, struct stat& st, bool follow) {
  if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0) return true;
  if (errno != ENAMETOOLONG) return false;
  std::string last;
  const int parent = openParent(path, last);
  if (parent < 0) return false;
  const bool found = fstatat(parent, last.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
  const int saved = errno;
  close(parent);
  errno = saved;
  return found;
}

int openFile(const std::string& path, int flags, mode_t mode) {
  const int fd = open(path.c_str(), flags, mode);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  std::string last;
  const int parent = openParent(path, last);
  if (parent < 0) return -1;
  const int opened = openat(parent, last.c_str(), flags, mode);
  const int saved = errno;
  close(parent);
  errno = saved;
  return opened;
}

namespace {

// The eight bytes of a name of length bytes from at on, big-endian, each
// past its end 0; one load where all eight are the name's.
uint64_t leadWord(const char* text, size_t length, size_t at) {
  if (at + 8 <= length) {
    uint64_t word;
    std::memcpy(&word, text + at, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
  }
  uint64_t word = 0;
  for (size_t i = 0; i < 8; ++i, ++at)
    word = (word << 8) | (at < length ? static_cast<unsigned char>(text[at]) : 0);
  return word;
}

// The sixteen bytes of name from depth on, big-endian, each past its end 0.
void setLead(SortedNames::Name& name, const char* store, size_t depth) {
  const char* text = store + name.offset;
  name.lead[0] = leadWord(text, name.length, depth);
  name.lead[1] = leadWord(text, name.length, depth + 8);
}

bool sameLead(const SortedNames::Name& a, const SortedNames::Name& b) {
  return a.lead[0] == b.lead[0] && a.lead[1] == b.lead[1];
}

// An object, not a function, so that the library's sort takes it inline.
struct LeadBefore {
  bool operator()(const SortedNames::Name& a, const SortedNames::Name& b) const {
    return a.lead[0] != b.lead[0] ? a.lead[0] < b.lead[0] : a.lead[1] < b.lead[1];
  }
};
constexpr LeadBefore leadBefore;

// Sorts by the leads alone, a quicksort that gathers the names of one lead
// in a single pass: the pivot of a range that equals the one before the
// range (the pivot placed last, no greater than anything in the range) is
// its least lead, so the names that hold it are moved to the front and left
// there. A folder whose names mostly share their first sixteen bytes would
// otherwise sort all of them by equal leads. After budget levels, and for a
// few names, the library's sort takes the range.
void sortByLead(SortedNames::Name* begin, SortedNames::Name* end, const SortedNames::Name* before,
                int budget) {
  using Name = SortedNames::Name;
  constexpr std::ptrdiff_t kFew = 32;
  while (end - begin > kFew) {
    if (budget-- == 0) {
      std::sort(begin, end, leadBefore);
      return;
    }
    // The median of three to the front.
    Name* middle = begin + (end - begin) / 2;
    Name* last = end - 1;
    if (leadBefore(*middle, *begin)) std::swap(*middle, *begin);
    if (leadBefore(*last, *middle)) {
      std::swap(*last, *middle);
      if (leadBefore(*middle, *begin)) std::swap(*middle, *begin);
    }
    std::swap(*begin, *middle);
    const Name pivot = *begin;
    if (before && !leadBefore(*before, pivot)) {
      begin = std::partition(begin, end, [&](const Name& n) { return !leadBefore(pivot, n); });
      continue;
    }
    // Less than the pivot before it, the rest after.
    Name* low = begin + 1;
    Name* high = end;
    for (;;) {
      while (low < high && leadBefore(*low, pivot)) ++low;
      while (low < high && !leadBefore(high[-1], pivot)) --high;
      if (low >= high) break;
      std::swap(*low++, *--high);
    }
    Name* const placed = low - 1;
    std::swap(*begin, *placed);
    // The smaller side first, the larger one by the loop: the stack stays
    // shallow.
    if (placed - begin < end - (placed + 1)) {
      sortByLead(begin, placed, before, budget);
      before = placed;
      begin = placed + 1;
    } else {
      sortByLead(placed + 1, end, placed, budget);
      end = placed;
    }
  }
  std::sort(begin, end, leadBefore);
}

// Sorts names whose first depth bytes are all the same by the next sixteen,
// then each run that shares those too by the sixteen after them, and so
// on: names that share a long beginning ("Quarterly report ...", exactly
// sixteen bytes) cost one pass over the store a sixteen bytes they share,
// not a look into it at every comparison, each a miss of the cache. Names
// hold no NUL, so the padding of a name that ends sorts it first, as byte
// order does; two names with the same bytes are the same name.
void sortFrom(SortedNames::Name* begin, SortedNames::Name* end, const char* store, size_t depth) {
  // Twice the levels of a balanced split, as introsort allows.
  int budget = 0;
  for (std::ptrdiff_t n = end - begin; n > 1; n /= 2) budget += 2;
  sortByLead(begin, end, nullptr, budget);
  for (SortedNames::Name* run = begin; run != end;) {
    SortedNames::Name* runEnd = run + 1;
    while (runEnd != end && sameLead(*runEnd, *run)) ++runEnd;
    // Only names that go on past these bytes can still differ.
    if (runEnd - run > 1 &&
        std::any_of(run, runEnd, [&](const SortedNames::Name& n) { return n.length > depth + 16; })) {
      for (SortedNames::Name* n = run; n != runEnd; ++n) setLead(*n, store, depth + 16);
      sortFrom(run, runEnd, store, depth + 16);
    }
    run = runEnd;
  }
}

}  // namespace

SortedNames::Name SortedNames::named(const char* store, uint32_t offset, size_t length, unsigned char type) {
  Name name{{0, 0}, offset, static_cast<uint16_t>(length), type};
  setLead(name, store, 0);
  return name;
}

void sortNames(SortedNames& out) {
  sortFrom(out.names.data(), out.names.data() + out.names.size(), out.store.data(), 0);
}

void readSortedNames(int fd, SortedNames& out) {
  out.store.clear();
  out.names.clear();
  // Room for a folder of a few dozen names from the start: most folders of
  // a tree are small, and growing to them took a dozen allocations.
  out.store.reserve(2048);
  out.names.reserve(64);
  forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
    const auto offset = static_cast<uint32_t>(out.store.size());
    out.store.insert(out.store.end(), name, name + length + 1);
    out.names.push_back(SortedNames::named(out.store.data(), offset, length, type));
  });
  sortNames(out);
}

}  // namespace host_directory
