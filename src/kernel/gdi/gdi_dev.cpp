// The drawing interface's hold on the host's drawing device: the device, display mutex and host
// window that the start-up thread obtains, the hand-over around the host's device resets, the
// drawing start-up and shutdown, and the fatal device error.
#include "gdi_krnl.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "gdi_state.h"
#include "gdi_wdw.h"
#include "plat_gfx.h"
#include "plat_thread.h"
#include "plat_wnd.h"
#include "sim_host.h"

gdi_dev_state gdi_dev;

static std::thread g_startup_thread;

namespace {
constexpr gdi_dev_rect SCREEN_RECT = {GDI_SCR_X, GDI_SCR_Y, GDI_SCR_X + GDI_SCR_W, GDI_SCR_Y + GDI_SCR_H};
constexpr uint32_t STARTUP_POLL_MS = 10;
constexpr uint32_t SHUTDOWN_SLEEP_MS = 8;
constexpr uint32_t VERTEX_FORMAT = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
}  // namespace

// ---- display mutex ----

// A task thread holding the host's mutex is not switched out: a thread that the kernel ends
// (a killed process, the kernel's stop as the host window closes) ends only at a switch, and one
// ended while holding the mutex would leave the host's window locked out of its own device.
void gdi_dev_lock(void) {
  plat_no_preempt_enter();
  if (!gdi_dev.disp_mtx) return;
  static_cast<std::mutex*>(gdi_dev.disp_mtx)->lock();
  gdi_dev.mtx_owner.store(plat_self_id());
}

void gdi_dev_unlock(void) {
  if (gdi_dev.disp_mtx) {
    gdi_dev.mtx_owner.store(0);
    static_cast<std::mutex*>(gdi_dev.disp_mtx)->unlock();
  }
  plat_no_preempt_leave();
}

// ---- fatal device error ----

[[noreturn]] void gdi_dev_fatal(uint32_t result, int32_t site) {
  char text[320];
  snprintf(text, sizeof text,
           "A DirectX command has irrecoverably failed.  Make sure your video card meets the minimum system "
           "requirements and fully supports DirectX 9.0. (Updating video drivers may help.)\n\n"
           "(Debug info: 0x%08" PRIx32 " %d)",
           result, static_cast<int>(site));
  if (gdi_dev.disp_mtx && gdi_dev.mtx_owner.load() == plat_self_id()) gdi_dev_unlock();
  plat_msg_box("DirectX Error", text, PLAT_MB_ICONEXCLAMATION);
  exit(-2);
}

bool gdi_dev_check(int32_t result, int32_t site) {
  if (result == GFX_OK) return true;
  if (result == GFX_E_DEVICELOST || result == GFX_E_DEVICENOTRESET) return false;
  gdi_dev_fatal(static_cast<uint32_t>(result), site);
}

// ---- paint ----

void gdi_dev_send_paint(void) {
  if (gdi_dev.host_wnd) plat_wnd_send(gdi_dev.host_wnd, PLAT_WM_PAINT, 0, 0);
}

extern "C" uint32_t gdi_host_wnd(void) { return gdi_dev.host_wnd; }

// ---- device ----

// Takes the host's device and sets what every draw relies on: the projection flips y (the
// combined matrix maps window y upwards), one vertex format for all primitives. Display mutex
// held.
static void load_device() {
  void* dev = nullptr;
  if (SIM_load_device) SIM_load_device(&dev);
  gdi_dev.dev = static_cast<gfx_device*>(dev);
  if (!gdi_dev.dev) return;
  gfx_matrix flip;
  gfx_matrix_identity(&flip);
  flip.m[5] = -1.0f;
  gdi_dev.dev->set_transform(GFX_TS_PROJECTION, &flip);
  gdi_dev.dev->set_fvf(VERTEX_FORMAT);
}

static void load_mutex() {
  void* mtx = nullptr;
  if (SIM_load_device_mutex) SIM_load_device_mutex(&mtx);
  gdi_dev.disp_mtx = mtx;
}

extern "C" void sim_init_D3Ddevice(void) {
  load_mutex();   // the host's window may be a new one since the start-up
  gdi_dev_lock();
  load_device();
  if (gdi_dev.dev) {
    gdi_dev.dev->set_sampler_state(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    gdi_dev.dev->set_sampler_state(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
  }
  gdi_rs_cache_invalidate();
  gdi_dev_unlock();
  gdi_wdw_create_all_dev_objs();   // takes the display mutex itself
}

extern "C" void sim_reset_D3Ddevice(uint32_t flag) {
  load_mutex();   // none once the host's window has gone
  // Until the hand-over gives it back the device is the host's alone: draws and window
  // creations meanwhile find no device and leave the device objects to the hand-over, so that
  // none keeps the host's reset from succeeding or uses a device the host is replacing.
  gdi_dev_lock();
  gdi_dev.dev = nullptr;
  gdi_dev_unlock();
  // Both take the display mutex themselves.
  if (flag == 0) {
    gdi_wdw_release_all_dev_objs();
  } else {
    gdi_wdw_destroy_all();
  }
}

// ---- start-up and shutdown ----

static void startup_main() {
  uint32_t wnd = SIM_lock_display ? static_cast<uint32_t>(SIM_lock_display()) : 0;
  if (SIM_unlock_display) SIM_unlock_display();
  gdi_dev.host_wnd = wnd;
  load_mutex();
  gdi_dev_lock();
  load_device();
  gdi_dev.scr = SCREEN_RECT;
  gdi_dev_unlock();
  gdi_rs_cache_invalidate();
  gdi_dev.ready.store(1);
}

void gdi_dev_startup(void) {
  if (g_startup_thread.joinable()) g_startup_thread.join();
  gdi_dev.ready.store(0);
  g_startup_thread = std::thread(startup_main);
  while (!gdi_dev.ready.load()) SIM_sleep(STARTUP_POLL_MS);
  g_startup_thread.join();   // its last step was the ready flag
  gdi_lock_init();
  gdi_wdw_reset_sets();
}

void gdi_dev_shutdown(void) {
  gdi_capture_free();
  gdi_wdw_destroy_all();
  gdi_dev.ready.store(0);
  gdi_onscreen_idx = -1;
  gdi_onscreen2_idx = -1;
  if (g_startup_thread.joinable()) g_startup_thread.join();
  SIM_sleep(SHUTDOWN_SLEEP_MS);
}

void gdi_dev_boot_reset(void) {
  if (gdi_dev.ready.load()) gdi_dev_shutdown();
}

extern "C" void hwm_disp_release(void) { gdi_dev_shutdown(); }
