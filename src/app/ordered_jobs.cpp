#include "app/ordered_jobs.h"

#include <sched.h>

namespace quelt::app {

unsigned defaultJobs() {
  // The processors this process may run on (a container or taskset may allow fewer than the
  // machine has), else the machine's count.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace quelt::app
