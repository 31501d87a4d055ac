/*
 * Shares out piece numbers through one atomic counter, so no number goes to two workers, and runs
 * the finishing callback under a mutex.
 */
#include "app/JobPool.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace meriskad {

void runJobs(std::size_t count, int workers, const std::function<void(std::size_t)>& work,
             const std::function<void(std::size_t)>& done) {
  std::atomic<std::size_t> next = 0;
  std::mutex doneLock;
  const auto worker = [&] {
    for (std::size_t piece = next++; piece < count; piece = next++) {
      work(piece);
      const std::lock_guard lock(doneLock);
      done(piece);
    }
  };
  const auto threads = std::min(count, static_cast<std::size_t>(std::max(workers, 1)));
  if (threads <= 1) {
    worker();
    return;
  }
  // Destroying the pool joins its threads, and it goes before the counter and the mutex they use
  // by reference.
  std::vector<std::jthread> pool;
  for (std::size_t i = 0; i < threads; ++i)
    pool.emplace_back(worker);
}

int coreCount() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace meriskad
