// The host's display services as the drawing tests need them.
#include "sim_fake_display.h"

#include <cstring>

#include "plat_gfx.h"
#include "plat_simmem.h"
#include "plat_wnd.h"
#include "sim_fake_intf.h"

namespace {
constexpr uint32_t HOST_BLK_ADDR = 0x5D400000u;   // key block in simulated memory
sim_fake_display g_disp;
bool g_open;
sim_key_blk* g_keys;

intptr_t fake_wnd_proc(void* ctx, uint32_t msg, uintptr_t, intptr_t) {
  auto* d = static_cast<sim_fake_display*>(ctx);
  if (msg == PLAT_WM_PAINT) {
    // The kernel sends its paint after it has let go of the mutex.
    if (d->mtx.try_lock()) {
      d->mtx.unlock();
    } else {
      d->mtx_free_at_paint = false;
    }
    d->paints++;
  }
  if (msg == PLAT_WM_POWER) d->powers++;
  return 0;
}

sim_key_blk* key_blk() {
  if (g_keys) {
    // A test of the keys may have pointed the host block at a block of its own. The pointer is
    // written only when it changes: a task may be reading it while the test holds keys.
    auto* blk = reinterpret_cast<sim_intf_blk*>(reinterpret_cast<uint8_t*>(g_keys) - 256);
    if (SIM_intf != blk) SIM_intf = blk;
    return g_keys;
  }
  auto* mem = static_cast<uint8_t*>(plat_simmem_map(HOST_BLK_ADDR, 4096));
  if (!mem) return nullptr;
  memset(mem, 0, 4096);
  SIM_intf = reinterpret_cast<sim_intf_blk*>(mem);
  g_keys = reinterpret_cast<sim_key_blk*>(mem + 256);
  g_keys->size = sizeof(sim_key_blk);
  SIM_intf->key_blk = plat_simmem_addr(g_keys);
  return g_keys;
}
}  // namespace

extern "C" {
intptr_t SIM_lock_display(void) {
  g_disp.locks++;
  return g_open ? static_cast<intptr_t>(g_disp.wnd) : 0;
}
intptr_t SIM_unlock_display(void) { return 0; }
void SIM_load_device(void** out) { *out = g_open ? g_disp.dev : nullptr; }
void SIM_load_device_mutex(void** out) { *out = &g_disp.mtx; }
}

sim_fake_display* sim_fake_display_open() {
  if (g_open) return &g_disp;
  if (gfx_device::create(1266, 902, &g_disp.dev) != GFX_OK) return nullptr;
  g_disp.wnd = plat_wnd_register(fake_wnd_proc, &g_disp);
  g_disp.paints = 0;
  g_disp.powers = 0;
  g_disp.locks = 0;
  g_disp.mtx_free_at_paint = true;
  key_blk();
  sim_fake_keys_set(0, 0, 0);
  g_open = true;
  return &g_disp;
}

void sim_fake_display_close() {
  if (!g_open) return;
  g_open = false;
  plat_wnd_unregister(g_disp.wnd);
  g_disp.wnd = 0;
  g_disp.dev->release();
  g_disp.dev = nullptr;
}

sim_fake_display* sim_fake_display_get() { return g_open ? &g_disp : nullptr; }

void sim_fake_keys_set(uint32_t k0, uint32_t k1, uint32_t k2) {
  sim_key_blk* k = key_blk();
  if (!k) return;
  // A task polling the keys reads them while the test holds them, as the host writes them.
  __atomic_store_n(&k->keys[0], k0, __ATOMIC_RELAXED);
  __atomic_store_n(&k->keys[1], k1, __ATOMIC_RELAXED);
  __atomic_store_n(&k->keys[2], k2, __ATOMIC_RELAXED);
}
