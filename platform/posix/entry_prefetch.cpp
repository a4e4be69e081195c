// Entry statuses by a few threads. For a large directory each thread takes
// the next block of entries until none is left; those threads live only
// for one directory, which takes milliseconds to examine, their start far
// less. Directories read ahead go to a few threads that live for the run
// and take the newest queued path first, as a walk goes depth-first.
#include "platform/posix/entry_prefetch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/posix/host_directory.h"
#include "platform/posix/worker_threads.h"

namespace entry_prefetch {
namespace {

using worker_threads::threadsAllowed;

constexpr size_t kBlock = 256;

void statRange(int fd, size_t from, size_t to, EntryAt entryAt, const void* entries,
               tree_bytes::EntryStatus* out) {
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

}  // namespace

struct StatBatch::Shared {
  std::atomic<size_t> next{0};
  size_t count;
  EntryAt entryAt;
  const void* entries;
  int fd;
  tree_bytes::EntryStatus* out;
  std::mutex mutex;
  std::condition_variable finished;
  unsigned helpers = 0;  // still working, under the mutex
  bool done = false;     // finished or cancelled
  bool helped = false;   // a helper was started

  void operator()() {
    work();
    std::lock_guard<std::mutex> lock(mutex);
    if (--helpers == 0) finished.notify_all();
  }
  void work() {
    for (;;) {
      const size_t from = next.fetch_add(kBlock, std::memory_order_relaxed);
      if (from >= count) return;
      statRange(fd, from, std::min(count, from + kBlock), entryAt, entries, out);
    }
  }
  void waitForHelpers() {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return helpers == 0; });
    done = true;
  }
};

StatBatch::StatBatch(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out)
    : shared_(new Shared) {
  Shared& shared = *shared_;
  shared.count = count;
  shared.entryAt = entryAt;
  shared.entries = entries;
  shared.fd = fd;
  shared.out = out;
  // Helpers only where there are blocks to share and processors to share
  // them with (the caller is one of them); each that cannot be had leaves
  // more to the others.
  const size_t blocks = (count + kBlock - 1) / kBlock;
  const unsigned wanted = static_cast<unsigned>(std::min<size_t>(blocks, threadsAllowed()));
  for (unsigned i = 1; i < wanted; ++i) {
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      ++shared.helpers;
    }
    if (!worker_threads::startHelper(&shared)) {
      std::lock_guard<std::mutex> lock(shared.mutex);
      --shared.helpers;
      break;
    }
    shared.helped = true;
  }
}

StatBatch::~StatBatch() { cancel(); }

bool StatBatch::helped() const { return shared_->helped; }

void StatBatch::finish() {
  if (shared_->done) return;
  shared_->work();
  shared_->waitForHelpers();
}

void StatBatch::cancel() {
  if (shared_->done) return;
  shared_->next.store(shared_->count);
  shared_->waitForHelpers();
}

void statAll(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out) {
  StatBatch batch(fd, count, entryAt, entries, out);
  batch.finish();
}

void statHere(int fd, size_t count, EntryAt entryAt, const void* entries, tree_bytes::EntryStatus* out) {
  statRange(fd, 0, count, entryAt, entries, out);
}

namespace {

// What is read ahead and not yet taken holds at most this much memory, and
// at most this many paths wait in the queue.
constexpr size_t kAheadBudget = 16u << 20;
constexpr size_t kMostQueued = 4096;
// The most workers reading ahead. The walk reads ahead only once it waits
// for the file system (a network, a cold disk), where each worker is one
// more call in flight: on a file system that delays each call by 0.1 ms,
// seven workers walk 1,000 folders in half the time that two take, for
// the same processor time.
constexpr unsigned kMostReaders = worker_threads::kMostThreads - 1;

class ReadAhead {
 public:
  void queue(const std::vector<std::string>& paths) {
    if (!startWorkers()) return;
    size_t added = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The queue's back is taken first.
      for (size_t i = paths.size(); i-- > 0;) {
        if (queue_.size() >= kMostQueued) break;
        if (!slots_.try_emplace(paths[i]).second) continue;
        queue_.push_back(paths[i]);
        ++added;
      }
    }
    wakeWorkers(added);
  }

  unsigned readCount() const { return readCount_.load(); }

  bool take(const std::string& path, tree_bytes::LearnedDirectory& out) {
    if (!started_) return false;  // nothing was ever queued
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = slots_.find(path);
    if (it == slots_.end()) return false;
    if (it->second.state == State::reading) {
      ++takersWaiting_;
      done_.wait(lock, [&] {
        it = slots_.find(path);
        return it == slots_.end() || it->second.state != State::reading;
      });
      --takersWaiting_;
    }
    if (it == slots_.end()) return false;
    const bool read = it->second.state == State::read;
    if (read) {
      const bool wasFull = bytes_ >= kAheadBudget;
      bytes_ -= it->second.directory.bytes();
      out = std::move(it->second.directory);
      // Only a worker over the budget waits for room.
      if (wasFull && bytes_ < kAheadBudget) roomLeft_.notify_all();
    }
    slots_.erase(it);  // a path still queued is skipped when it comes up
    return read;
  }

 private:
  enum class State { queued, reading, read };
  struct Slot {
    State state = State::queued;
    tree_bytes::LearnedDirectory directory;
  };

  // One worker woken for each path queued, not all of them for one: the
  // others would only find the queue empty and sleep again.
  void wakeWorkers(size_t added) {
    if (added >= workers_) {
      work_.notify_all();
    } else {
      for (size_t i = 0; i < added; ++i) work_.notify_one();
    }
  }

  bool startWorkers() {
    if (started_) return workers_ > 0;
    started_ = true;
    // One processor is left to the walk itself; the budget of the process
    // may give fewer.
    const unsigned helpers = std::min(threadsAllowed() - 1, kMostReaders);
    for (unsigned i = 0; i < helpers && worker_threads::startHelper(this); ++i) ++workers_;
    return workers_ > 0;
  }

 public:
  void operator()() { work(); }

 private:
  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return !queue_.empty(); });
      const std::string path = std::move(queue_.back());
      queue_.pop_back();
      // Over the budget, the read waits until the walk has taken enough of
      // what was read; a path the walk reaches meanwhile it reads itself.
      roomLeft_.wait(lock, [&] { return bytes_ < kAheadBudget; });
      const auto it = slots_.find(path);
      if (it == slots_.end() || it->second.state != State::queued) continue;
      it->second.state = State::reading;
      lock.unlock();
      tree_bytes::LearnedDirectory directory;
      bool read = false;
      try {
        read = readDirectory(path, directory);
      } catch (const std::bad_alloc&) {
        directory = tree_bytes::LearnedDirectory();  // no memory for it: the walk reads it
      }
      lock.lock();
      // A slot being read is never erased by take, which waits for it.
      Slot& slot = slots_[path];
      if (read) {
        ++readCount_;
        bytes_ += directory.bytes();
        // Its subtree comes next: the walk goes into every subdirectory of
        // a directory it lists, depth first, as the queue is taken.
        const size_t queuedBefore = queue_.size();
        try {
          queueSubdirectories(directory);
        } catch (const std::bad_alloc&) {
        }
        slot.directory = std::move(directory);
        slot.state = State::read;
        // This worker takes one of them itself as it goes round.
        const size_t added = queue_.size() - queuedBefore;
        if (added > 1) wakeWorkers(added - 1);
      } else {
        slots_.erase(path);
      }
      if (takersWaiting_ > 0) done_.notify_all();
    }
  }

  // Under the lock. The last of the directory's subdirectories is queued
  // first, so that the first is taken first.
  void queueSubdirectories(const tree_bytes::LearnedDirectory& directory) {
    for (size_t i = directory.entries.size(); i-- > 0;) {
      const tree_bytes::LearnedEntry& e = directory.entries[i];
      const bool isDirectory = e.type == DT_DIR || (e.type == DT_UNKNOWN && e.status.present &&
                                                    !e.status.link && S_ISDIR(e.status.mode));
      if (!isDirectory) continue;
      if (queue_.size() >= kMostQueued) return;
      std::string path = host_directory::join(
          directory.hostPath, std::string_view(directory.names.data() + e.nameOffset, e.nameLength));
      if (!slots_.try_emplace(path).second) continue;
      queue_.push_back(std::move(path));
    }
  }

  static bool readDirectory(const std::string& path, tree_bytes::LearnedDirectory& out) {
    const int fd = host_directory::openDirectory(path);
    if (fd < 0) return false;
    out.readAt = tree_bytes::readMoment();
    const bool read = fstatat(fd, "", &out.self, AT_EMPTY_PATH) == 0;
    if (read) tree_bytes::learnEntries(fd, out);
    close(fd);
    out.hostPath = path;
    out.names.shrink_to_fit();
    out.entries.shrink_to_fit();
    return read;
  }

  std::atomic<unsigned> readCount_{0};
  bool started_ = false;  // the walk's thread alone starts the workers
  unsigned workers_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::condition_variable roomLeft_;  // bytes_ fell below the budget
  std::vector<std::string> queue_;
  std::unordered_map<std::string, Slot> slots_;
  size_t bytes_ = 0;
  unsigned takersWaiting_ = 0;  // waiting on done_, under the mutex
};

ReadAhead& readAheadPool() { return worker_threads::processPool<ReadAhead>(); }

}  // namespace

void readAhead(const std::vector<std::string>& paths) { readAheadPool().queue(paths); }

bool takeReadAhead(const std::string& hostPath, tree_bytes::LearnedDirectory& out) {
  return readAheadPool().take(hostPath, out);
}

unsigned directoriesReadAhead() { return readAheadPool().readCount(); }

}  // namespace entry_prefetch
