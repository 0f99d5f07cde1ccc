#pragma once

// Work on several threads, results used in order: work(i) runs for every i of [0, count) on up
// to `jobs` threads, and use(i, result) is called on the calling thread for i = 0, 1, 2, ... as
// soon as that result and every one before it are done. So the output of a command is what one
// thread would have printed, byte for byte, while its runs are analysed side by side. At most
// 2 * jobs results wait to be used at a time, so that memory stays bounded however many runs
// there are. With one job nothing runs on another thread.
//
// An exception thrown by work(i) is thrown again from inOrder when i's turn comes; the threads
// still running finish their current item and stop.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quelt::app {

template <class Result, class Work, class Use>
void inOrder(std::size_t count, unsigned jobs, Work work, Use use) {
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      use(i, work(i));
    return;
  }
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr failure;
    bool done = false;
  };
  const std::size_t window = 2 * static_cast<std::size_t>(jobs);
  std::vector<Slot> slots(window); // item i waits in slot i % window
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t nextToStart = 0, nextToUse = 0;
  bool stopping = false;

  const auto worker = [&] {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
          return stopping || nextToStart >= count || nextToStart < nextToUse + window;
        });
        if (stopping || nextToStart >= count) return;
        i = nextToStart++;
      }
      Slot done;
      try {
        done.result.emplace(work(i));
      } catch (...) {
        done.failure = std::current_exception();
      }
      done.done = true;
      {
        std::lock_guard lock(mutex);
        slots[i % window] = std::move(done);
      }
      changed.notify_all();
    }
  };

  std::vector<std::jthread> threads;
  const std::size_t threadCount = std::min<std::size_t>(jobs, count);
  for (std::size_t t = 0; t < threadCount; ++t)
    threads.emplace_back(worker);
  const auto stop = [&] {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
  };
  try {
    for (std::size_t i = 0; i < count; ++i) {
      Slot ready;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return slots[i % window].done; });
        ready = std::move(slots[i % window]);
        slots[i % window] = Slot{};
      }
      if (ready.failure) std::rethrow_exception(ready.failure);
      use(i, std::move(*ready.result));
      {
        std::lock_guard lock(mutex);
        nextToUse = i + 1;
      }
      changed.notify_all();
    }
  } catch (...) {
    stop();
    throw;
  }
}

// The number of jobs `--jobs 0` (the default) stands for: the processors the program may use.
unsigned defaultJobs();
// The jobs asked for, or the default when none were (0).
inline unsigned jobsOr(unsigned asked) {
  return asked != 0 ? asked : defaultJobs();
}

} // namespace quelt::app
