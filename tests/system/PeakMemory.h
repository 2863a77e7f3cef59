// How much memory a piece of work takes at its peak, measured in a child
// process so that neither the work's allocations nor a crash touch the test.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

struct PeakMemory {
  bool ran = false;    // the child ended normally
  long extraKiB = 0;   // its peak resident size above the parent's at the fork
};

inline long residentKiB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline PeakMemory measurePeakMemory(const std::function<void()>& work) {
  PeakMemory result;
  const long before = residentKiB();
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  if (child < 0) return result;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return result;
  result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.extraKiB = usage.ru_maxrss - before;
  return result;
}
