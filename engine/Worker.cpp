#include "engine/Worker.h"

#include <utility>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace engine {

std::thread StartBeside(std::function<void()> work) {
  std::thread worker(std::move(work));
#ifdef __linux__
  cpu_set_t allowed;
  const int here = sched_getcpu();
  if (here >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1) {
    CPU_CLR(here, &allowed);
    // Only where it starts: a refusal leaves it where the system put it.
    pthread_setaffinity_np(worker.native_handle(), sizeof allowed, &allowed);
  }
#endif
  return worker;
}

}  // namespace engine
