// Entry statuses by a few threads: each takes the next block of entries
// until none is left. The threads live only for one directory; the
// directories this is used for take milliseconds to examine, their start
// far less.
#include "platform/entry_prefetch.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace entry_prefetch {
namespace {

constexpr unsigned kMostThreads = 8;
constexpr size_t kBlock = 256;

unsigned threadsAllowed() {
  cpu_set_t allowed;
  const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)))
                             : std::max(1u, std::thread::hardware_concurrency());
  return std::min(cores, kMostThreads);
}

}  // namespace

void statAll(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (;;) {
      const size_t from = next.fetch_add(kBlock, std::memory_order_relaxed);
      if (from >= count) return;
      const size_t to = std::min(count, from + kBlock);
      for (size_t i = from; i < to; ++i) {
        struct stat st;
        bool link = false;
        unsigned char type = 0;
        const char* name = entryAt(entries, i, type);
        const bool present = tree_bytes::entryStatus(fd, name, type, st, link);
        out[i] = {present ? static_cast<uint64_t>(st.st_size) : 0,
                  present ? static_cast<int64_t>(st.st_mtim.tv_sec) : 0,
                  present ? static_cast<uint32_t>(st.st_mode) : 0, present, present && link};
      }
    }
  };
  std::vector<std::thread> helpers;
  const size_t blocks = (count + kBlock - 1) / kBlock;
  const unsigned wanted = blocks <= 1 ? 1 : static_cast<unsigned>(std::min<size_t>(blocks, threadsAllowed()));
  for (unsigned i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads, the same statuses
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
}

}  // namespace entry_prefetch
