// The machine's load beside a benchmark's results: the load averages, the processors, and
// whether the machine counts as busy (the last minute's load at least half its processors), for
// the benchmarks whose targets differ on a quiet and a busy machine.
#pragma once
#include <unistd.h>

#include <cstdio>

struct bench_load {
  double one = 0, five = 0, fifteen = 0;
  long cpus = 1;
  bool busy() const { return one >= 0.5 * static_cast<double>(cpus); }
};

inline bench_load bench_load_now() {
  bench_load l;
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (fscanf(f, "%lf %lf %lf", &l.one, &l.five, &l.fifteen) != 3) l.one = l.five = l.fifteen = 0;
    fclose(f);
  }
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  l.cpus = n > 0 ? n : 1;
  return l;
}

inline void bench_print_load(const char* when, const bench_load& l) {
  printf("machine load %s: %.2f %.2f %.2f (1, 5, 15 min) on %ld processors: %s\n", when, l.one, l.five, l.fifteen, l.cpus,
         l.busy() ? "busy" : "quiet");
}
