#pragma once
// Independent pieces of work spread over a number of threads: each worker takes the next
// piece not yet taken until none is left, so a slow piece holds up only its own worker.

#include <cstddef>
#include <functional>

namespace meriskad {

// Runs work(0) to work(count - 1), each once, on `workers` threads (at least one, no more
// than there are pieces); done(i) is called for each piece as it ends, one call at a time.
// `work` must not throw.
void runJobs(std::size_t count, int workers, const std::function<void(std::size_t)>& work,
             const std::function<void(std::size_t)>& done);

// One worker for each core the machine says it has, at least one.
int coreCount();

}  // namespace meriskad
