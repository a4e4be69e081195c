// Subtree totals by a small pool of threads. Every directory is one piece
// of work: read it once, add up its files, hand its subdirectories back to
// the pool. A directory's total is complete when its own files and all its
// subdirectories are counted; the last of them to finish adds it to its
// parent. The pool takes the newest work first, so it moves depth-first and
// holds only the directories between the roots and where it reads. Asked to
// learn, it examines every entry as a search would and keeps the results
// of each directory until the budget is spent.
#include "platform/posix/tree_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

#include "platform/posix/host_directory.h"
#include "platform/posix/worker_threads.h"

namespace tree_bytes {
namespace {

std::atomic<unsigned long> gDirectoryReads{0};
int gResourceFailure = 0;  // under a pool's fdMutex_; read between requests

struct Node {
  std::string path;
  Node* parent;
  bool report;
  uint64_t ownBytes = 0;
  std::atomic<uint64_t> childBytes{0};
  std::atomic<uint32_t> pending{1};  // its own reading, then each subdirectory
  // A directory at or below it was left unread for lack of resources.
  std::atomic<bool> incomplete{false};
};

}  // namespace

bool entryStatus(int fd, const char* name, unsigned char type, struct stat& st, bool& link) {
  link = type == DT_LNK;
  if (type == DT_UNKNOWN) {
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    link = S_ISLNK(st.st_mode);
  }
  if (fstatat(fd, name, &st, 0) == 0) return true;
  if (!link || fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  st.st_mode = S_IFREG | (st.st_mode & 07777);
  st.st_size = 0;
  return true;
}

namespace {

bool learnEntry(int fd, const char* name, size_t length, unsigned char type, LearnedDirectory& out,
                struct stat& st, bool& link) {
  const bool present = entryStatus(fd, name, type, st, link);
  const EntryStatus status{present ? static_cast<uint64_t>(st.st_size) : 0,
                           present ? static_cast<int64_t>(st.st_mtim.tv_sec) : 0,
                           present ? static_cast<uint32_t>(st.st_mode) : 0, present, link};
  out.entries.push_back(
      {status, static_cast<uint32_t>(out.names.size()), static_cast<uint16_t>(length), type});
  out.names.insert(out.names.end(), name, name + length + 1);
  return present;
}

}  // namespace

timespec readMoment() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

void learnEntries(int fd, LearnedDirectory& out) {
  host_directory::forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
    struct stat st;
    bool link = false;
    learnEntry(fd, name, length, type, out, st, link);
  });
}

size_t LearnedDirectory::bytes() const {
  // The object itself and what a table that holds it adds, roughly.
  constexpr size_t kOverhead = sizeof(LearnedDirectory) + 64;
  return kOverhead + hostPath.capacity() + names.capacity() + entries.capacity() * sizeof(LearnedEntry);
}

namespace {

// The pool lives for the run: its threads start at the first request and
// then wait for the next one, so many small requests cost no thread starts.
// The caller's thread works too and returns once its request is done.
class Pool {
 public:
  std::vector<Total> run(const std::vector<std::string>& roots, bool keepInner, size_t learnBudget,
                         std::vector<LearnedDirectory>* learned, bool alone) {
    if (!alone) startHelpers();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      alone_ = alone;
      keepInner_ = keepInner;
      learned_ = learned;
      learnLeft_ = learned ? learnBudget : 0;
      for (const std::string& root : roots) work_.push_back(new Node{root, nullptr, true});
      outstanding_ += roots.size();
    }
    ready_.notify_all();
    for (;;) {
      Node* node;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !work_.empty() || outstanding_ == 0; });
        if (outstanding_ == 0) break;
        node = take();
      }
      process(node);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    learned_ = nullptr;
    learnLeft_ = 0;
    return std::move(totals_);
  }

 private:
 public:
  void operator()() { help(); }

 private:
  void startHelpers() {
    if (started_) return;
    started_ = true;
    // Fewer threads where the budget or the system gives fewer: the same
    // totals.
    const unsigned threads = worker_threads::threadsAllowed();
    for (unsigned i = 1; i < threads && worker_threads::startHelper(this); ++i) {
    }
  }

  void help() {
    for (;;) {
      Node* node;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !work_.empty() && !alone_; });
        node = take();
      }
      process(node);
    }
  }

  Node* take() {
    Node* node = work_.back();
    work_.pop_back();
    return node;
  }

  void process(Node* node) {
    read(*node);
    finish(node);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--outstanding_ == 0) ready_.notify_all();
  }

  void add(Node* node) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_.push_back(node);
      ++outstanding_;
    }
    ready_.notify_one();
  }

  // Where no descriptor is left while other threads hold theirs, the open
  // waits for one of them to close and is tried again; only when no thread
  // holds one is the directory left unread, and that is recorded.
  int openDirectory(Node& node) {
    const std::string& path = node.path;
    for (;;) {
      unsigned long closesBefore;
      {
        std::lock_guard<std::mutex> lock(fdMutex_);
        closesBefore = closes_;
      }
      const int fd = host_directory::openDirectory(path);
      const int error = errno;
      std::unique_lock<std::mutex> lock(fdMutex_);
      if (fd >= 0) ++held_;
      if (fd >= 0 || (error != EMFILE && error != ENFILE)) return fd;
      fdClosed_.wait(lock, [&] { return closes_ != closesBefore || held_ == 0; });
      if (closes_ == closesBefore) {
        if (gResourceFailure == 0) gResourceFailure = error;
        node.incomplete = true;
        return -1;
      }
    }
  }

  void closeDirectory(int fd) {
    close(fd);
    std::lock_guard<std::mutex> lock(fdMutex_);
    --held_;
    ++closes_;
    fdClosed_.notify_all();
  }

  // A directory that no memory is left to read adds nothing, and that is
  // recorded as a directory left unread.
  void read(Node& node) {
    try {
      readOrThrow(node);
    } catch (const std::bad_alloc&) {
      node.incomplete = true;
      std::lock_guard<std::mutex> lock(fdMutex_);
      if (gResourceFailure == 0) gResourceFailure = ENOMEM;
    }
  }

  void readOrThrow(Node& node) {
    const int fd = openDirectory(node);
    if (fd < 0) return;
    gDirectoryReads.fetch_add(1, std::memory_order_relaxed);
    LearnedDirectory learning;
    bool learn;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      learn = learnLeft_ > 0;
    }
    if (learn) {
      learning.readAt = readMoment();
      // Room for a folder of a hundred names or so from the start: grown
      // from nothing, each folder took a dozen allocations before the one
      // that keeps it at its size.
      learning.names.reserve(4096);
      learning.entries.reserve(128);
    }
    learn = learn && fstat(fd, &learning.self) == 0;
    struct Closer {
      Pool* pool;
      int fd;
      ~Closer() { pool->closeDirectory(fd); }
    } closer{this, fd};
    host_directory::forEachName(fd, [&](const char* name, size_t length, unsigned char type) {
      struct stat st;
      bool link = false;
      bool present = true;
      if (learn) {
        // Every entry is examined as a search examines it, and the type
        // follows from that.
        present = learnEntry(fd, name, length, type, learning, st, link);
        if (type == DT_UNKNOWN && present)
          type = link ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : 0;
      } else if (type == DT_UNKNOWN) {
        if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : 0;
      }
      if (type == DT_DIR) {
        node.pending.fetch_add(1);
        add(new Node{host_directory::join(node.path, std::string_view(name, length)), &node, keepInner_});
      } else if (type == DT_REG || type == DT_LNK) {
        // A file's size the way the view shows it: through a link, and
        // only for a regular file.
        if (!learn) present = fstatat(fd, name, &st, 0) == 0;
        if (present && S_ISREG(st.st_mode)) node.ownBytes += static_cast<uint64_t>(st.st_size);
      }
    });
    if (learn) keep(node.path, std::move(learning));
  }

  void keep(const std::string& path, LearnedDirectory&& directory) {
    directory.hostPath = path;
    // Kept a while: no room to grow.
    directory.names.shrink_to_fit();
    directory.entries.shrink_to_fit();
    const size_t bytes = directory.bytes();
    std::lock_guard<std::mutex> lock(mutex_);
    if (learned_ == nullptr || bytes > learnLeft_) {
      learnLeft_ = 0;  // the budget is spent: the rest is read again when listed
      return;
    }
    learnLeft_ -= bytes;
    learned_->push_back(std::move(directory));
  }

  // One part of the node is done; the last part completes it and passes its
  // total on to its parent.
  void finish(Node* node) {
    while (node && node->pending.fetch_sub(1) == 1) {
      const uint64_t total = node->ownBytes + node->childBytes.load();
      const bool complete = !node->incomplete;
      if (node->report) {
        std::lock_guard<std::mutex> lock(mutex_);
        totals_.push_back({std::move(node->path), total, complete});
      }
      Node* parent = node->parent;
      if (parent) {
        parent->childBytes.fetch_add(total);
        if (!complete) parent->incomplete = true;
      }
      delete node;
      node = parent;
    }
  }

  bool started_ = false;
  bool alone_ = false;      // the caller's thread alone works on this request
  bool keepInner_ = false;  // set before a request queues its work; helpers see it through the lock
  std::vector<LearnedDirectory>* learned_ = nullptr;  // under the lock, as the next
  size_t learnLeft_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Node*> work_;
  size_t outstanding_ = 0;
  std::vector<Total> totals_;
  // The descriptors the threads hold, and how many they have closed.
  std::mutex fdMutex_;
  std::condition_variable fdClosed_;
  unsigned held_ = 0;
  unsigned long closes_ = 0;
};

}  // namespace

namespace {

Pool& pool() { return worker_threads::processPool<Pool>(); }

}  // namespace

std::vector<Total> subtreeTotals(const std::vector<std::string>& roots, bool keepInner) {
  return pool().run(roots, keepInner, 0, nullptr, false);
}

std::vector<Total> subtreeTotals(const std::vector<std::string>& roots, bool keepInner, size_t learnBudget,
                                 std::vector<LearnedDirectory>& learned) {
  return pool().run(roots, keepInner, learnBudget, &learned, false);
}

std::vector<Total> subtreeTotalsAlone(const std::vector<std::string>& roots, bool keepInner) {
  return pool().run(roots, keepInner, 0, nullptr, true);
}

unsigned long directoryReads() { return gDirectoryReads.load(); }

bool takeResourceFailure(int& hostError) {
  hostError = gResourceFailure;
  gResourceFailure = 0;
  return hostError != 0;
}

}  // namespace tree_bytes
