// A processor of its own for a test program's unit. The simulator's window pins the unit to one
// processor, as the unit has one: the first that the process may use. Test programs running side
// by side (several trainers of one build, and those of the other builds) would then all share
// that one processor while the others idle, and each unit would keep its pace only as long as the
// others left it time. A test program therefore takes one processor first, which the window then
// keeps: the first that no other test program on this machine holds, each held through a lock
// file of its own until the program ends. The trainer tests wait a while for one to come free
// (ORL_TEST_PROCESSOR_WAIT_S, which their test properties set), so that two booting units do not
// share one processor while more trainers run side by side than the machine has processors.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace host_test {

// The processors that the calling thread may run on, in their order.
inline std::vector<int> allowed_processors() {
  std::vector<int> cpus;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  return cpus;
}

// Holds the lock file of a processor until the program ends; false when another program holds it.
inline bool hold_processor_lock(int cpu) {
  const std::string path = "/tmp/orl-test-cpu-" + std::to_string(cpu) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;   // the descriptor stays open
  close(fd);
  return false;
}

inline void run_on_processor(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

// How many seconds a test program waits for a free processor: ORL_TEST_PROCESSOR_WAIT_S, at
// most a few minutes; 0 when it is not set.
inline int processor_wait_s() {
  const char* v = getenv("ORL_TEST_PROCESSOR_WAIT_S");
  const long s = v ? strtol(v, nullptr, 10) : 0;
  return s > 0 && s <= 300 ? static_cast<int>(s) : 0;
}

// Holds the first free processor from a place that the process id chooses; -1 when every one
// is held.
inline int hold_free_processor(const std::vector<int>& cpus, size_t first) {
  for (size_t k = 0; k < cpus.size(); ++k) {
    const int cpu = cpus[(first + k) % cpus.size()];
    if (hold_processor_lock(cpu)) return cpu;
  }
  return -1;
}

// Restricts the calling thread, and the threads that it starts from now on, to one processor:
// the first free one, looked for again every 200 ms while the wait lasts, or, when every one is
// still held, the one at the place that the process id chooses. A thread that may run on one
// processor only is left as it is.
inline void take_own_processor() {
  const std::vector<int> cpus = allowed_processors();
  if (cpus.size() <= 1) return;
  const size_t first = static_cast<size_t>(getpid()) % cpus.size();
  const int looks = 1 + processor_wait_s() * 5;
  for (int look = 0; look < looks; ++look) {
    if (look > 0) usleep(200000);
    const int cpu = hold_free_processor(cpus, first);
    if (cpu >= 0) {
      run_on_processor(cpu);
      return;
    }
  }
  run_on_processor(cpus[first]);
}

}  // namespace host_test
