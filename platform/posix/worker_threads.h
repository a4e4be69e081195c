// What the file view's worker threads share: how many may run, and the
// pools that keep them for the run.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace worker_threads {

// The most threads, whatever the processors.
constexpr unsigned kMostThreads = 8;

// The processors this process may run on, which a container or taskset may
// hold below those of the machine, and never more than kMostThreads.
inline unsigned threadsAllowed() {
  cpu_set_t allowed;
  const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)))
                             : std::max(1u, std::thread::hardware_concurrency());
  return std::min(cores, kMostThreads);
}

// The process's one Pool. Never destroyed: its threads wait on it until
// the process ends. A forked child gets one of its own, since the parent's
// threads are not there.
template <class Pool>
Pool& processPool() {
  static Pool* pool = nullptr;
  static pid_t owner = 0;
  if (!pool || owner != getpid()) {
    pool = new Pool;
    owner = getpid();
  }
  return *pool;
}

}  // namespace worker_threads
