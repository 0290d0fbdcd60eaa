// The document parser's environment inside the configuration application: a 2 MB memory pool
// guarded by named semaphore 29 (a reserve that times out after 50 ms fails the call), and the
// file and print callbacks that the parser runs with.
#include <cstdarg>
#include <cstdio>

#include "cfgdisp_xml_env.h"
#include "fil_pvg.h"
#include "fil_usr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  POOL_SIZE = 0x200000,
  POOL_SMPHR = 29,
  POOL_WAIT_MS = 50,
  ENV_MAGIC = 0xA7B0,
  MODE_MASK = 0x7,
  MODE_KEEP = 0x100,
};

alignas(16) uint8_t g_pool_mem[POOL_SIZE];
// Stays -1 until cfg_xml_pool_init has run; the allocation callbacks pass it on as it is.
int32_t g_pool = -1;
char g_print_buf[CFG_XML_PRINT_SIZE];

int32_t pool_lock(int32_t) { return tsk_usr_reserve_smphr(POOL_SMPHR, POOL_WAIT_MS) == TSK_OK ? 1 : 0; }
void pool_unlock(int32_t) { tsk_usr_release_smphr(POOL_SMPHR); }

int32_t env_close(int32_t h) { return fil_usr_close(h); }

// Translates the low three mode bits: 2 stays 2, 4 becomes 6, and anything else becomes 4, the
// read-only open. The MODE_KEEP bit passes through, so 0x104 becomes 0x106.
int32_t env_open(const char* path, uint32_t mode) {
  const uint32_t m = mode & MODE_MASK;
  const uint32_t flags = (m == 2 ? 2u : m == 4 ? 6u : 4u) | (mode & MODE_KEEP);
  return FIL_vfs_open(path, flags, 0);
}

int32_t env_read(int32_t h, void* buf, uint32_t count) { return fil_usr_read(h, buf, count); }

void env_free(void* p) { mal_free(p, g_pool); }
void* env_alloc(uint32_t n) { return mal_alloc(n, g_pool); }
void* env_realloc(void* p, uint32_t n) { return mal_realloc(p, n, g_pool); }

}  // namespace

// Each call overwrites the one shared buffer that cfg_xml_print_text returns. A null format gives
// -1 and leaves the earlier text in place.
extern "C" int32_t cfg_xml_print(const char* fmt, ...) {
  if (!fmt) return -1;
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(g_print_buf, sizeof g_print_buf, fmt, ap);
  va_end(ap);
  // Text that was cut is reported with the length kept, not the length it would have needed.
  if (n < 0 || n >= static_cast<int>(sizeof g_print_buf)) {
    g_print_buf[sizeof g_print_buf - 1] = 0;
    return static_cast<int32_t>(sizeof g_print_buf - 1);
  }
  return n;
}

extern "C" const char* cfg_xml_print_text(void) { return g_print_buf; }

// Holds the address of g_pool, not its value, so this constant table still leads to the handle
// that is set later.
extern "C" const cdp_cnfg_xml_env_type cdp_cnfg_xml_env = {
    ENV_MAGIC, 0, &g_pool, env_close, env_open, nullptr, env_read, cfg_xml_print, env_free, env_alloc, env_realloc,
    nullptr};

// Must run before the first allocation through the environment, which needs the handle stored
// here.
extern "C" int32_t cfg_xml_pool_init(void) {
  mal_init();
  const mal_pool_cnfg c = {pool_lock, pool_unlock, g_pool_mem, POOL_SIZE};
  g_pool = mal_add_pool(&c);
  return g_pool;
}

extern "C" int32_t cfg_xml_pool(void) { return g_pool; }
