// Fixed-address mappings of simulated memory.
#include "plat_simmem.h"

#include <pthread.h>
#include <sys/mman.h>

enum { MAX_MAPS = 64 };
static struct { uint32_t addr, size; } g_maps[MAX_MAPS];
static int g_map_count;
static pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;

void* plat_simmem_map(uint32_t addr, uint32_t size) {
  void* result = nullptr;
  // Held across look-up and mapping, so two callers asking for the same range cannot both try to
  // map it.
  pthread_mutex_lock(&g_mutex);
  for (int i = 0; i < g_map_count; ++i)
    if (g_maps[i].addr == addr && g_maps[i].size >= size) result = plat_simmem_ptr(addr);
  if (!result && g_map_count < MAX_MAPS) {
    // MAP_FIXED_NOREPLACE makes the call fail instead of replacing an existing mapping.
    void* p = mmap(plat_simmem_ptr(addr), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE, -1, 0);
    if (p == plat_simmem_ptr(addr)) {
      g_maps[g_map_count].addr = addr;
      g_maps[g_map_count].size = size;
      ++g_map_count;
      result = p;
    } else if (p != MAP_FAILED) {
      munmap(p, size);   // an old kernel ignored the fixed address
    }
  }
  pthread_mutex_unlock(&g_mutex);
  return result;
}
