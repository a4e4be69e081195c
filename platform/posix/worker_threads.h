// What the file view's worker threads share: one budget for the whole
// process of helper threads, the descriptors they hold and their memory,
// drawn on by the read-ahead, the subtree count and the examination of a
// large directory alike; and the pools that keep them for the run.
#pragma once

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace worker_threads {

// The most threads, whatever the processors.
constexpr unsigned kMostThreads = 8;
// Each helper holds at most one descriptor at a time; the walk keeps this
// many for itself (the standard streams, a batch file, the snapshots' pool).
constexpr unsigned kWalkDescriptors = 32;
// A helper's stack: its deepest frame holds one directory buffer of 32 KB.
constexpr size_t kHelperStack = 256 * 1024;

// The processors this process may run on, which a container or taskset may
// hold below those of the machine, and never more than kMostThreads.
inline unsigned threadsAllowed() {
  cpu_set_t allowed;
  const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)))
                             : std::max(1u, std::thread::hardware_concurrency());
  return std::min(cores, kMostThreads);
}

// How many helper threads the whole process may run besides the walk's own:
// one processor fewer than it may use, and none that the descriptor limit
// leaves no descriptor for.
inline unsigned helperBudget() {
  static const unsigned budget = [] {
    const unsigned byProcessors = threadsAllowed() - 1;
    struct rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return byProcessors;
    const rlim_t room = files.rlim_cur > kWalkDescriptors ? files.rlim_cur - kWalkDescriptors : 0;
    return static_cast<unsigned>(std::min<rlim_t>(byProcessors, room));
  }();
  return budget;
}

inline std::atomic<unsigned>& helpersRunning() {
  static std::atomic<unsigned> running{0};
  return running;
}

// The number of times this process was forked from the one that started:
// a child has none of its parent's threads.
inline unsigned& forkGeneration() {
  static unsigned generation = 0;
  // Registered once, by the first caller: the walk's thread, before any
  // helper starts.
  static const bool registered = pthread_atfork(nullptr, nullptr, [] {
                                   ++forkGeneration();
                                   helpersRunning().store(0);
                                 }) == 0;
  (void)registered;
  return generation;
}

// Starts a helper that runs work(argument) for as long as it likes, if the
// budget has room and the thread, its stack and its memory can be had;
// false otherwise, and the caller does the work with fewer threads. The
// helpers allocate from the one arena of the process: per-thread arenas
// reserve 64 MB of address space each, which a limit on it cannot spare.
template <class Work>
bool startHelper(Work* work) {
  static const bool oneArena = mallopt(M_ARENA_MAX, 1) == 1;
  (void)oneArena;
  forkGeneration();
  std::atomic<unsigned>& running = helpersRunning();
  unsigned now = running.load();
  do {
    if (now >= helperBudget()) return false;
  } while (!running.compare_exchange_weak(now, now + 1));
  pthread_attr_t attributes;
  bool started = pthread_attr_init(&attributes) == 0;
  if (started) {
    pthread_attr_setstacksize(&attributes, kHelperStack);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    started = pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                    (*static_cast<Work*>(argument))();
                    helpersRunning().fetch_sub(1);
                    return nullptr;
                  },
                  work) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) running.fetch_sub(1);
  return started;
}

// The process's one Pool. Never destroyed: its threads wait on it until
// the process ends. A forked child gets one of its own, since the parent's
// threads are not there.
template <class Pool>
Pool& processPool() {
  static Pool* pool = nullptr;
  static unsigned owner = 0;
  if (!pool || owner != forkGeneration()) {
    pool = new Pool;
    owner = forkGeneration();
  }
  return *pool;
}

}  // namespace worker_threads
