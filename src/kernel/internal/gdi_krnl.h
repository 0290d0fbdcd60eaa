// The drawing interface's kernel side: its hold on the host's drawing device (the device, the
// host's display mutex and main window, the screen rectangle of the back buffer, the ready
// flag), the drawing start-up and shutdown, and the check of device creation calls.
#pragma once
#include <atomic>
#include <cstdint>

#include "gdi_pvg.h"

struct gfx_device;   // the host's drawing device (plat_gfx.h)

// The screen of the unit inside the host's back buffer: left, top, right, bottom.
struct gdi_dev_rect {
  int32_t left, top, right, bottom;
};

enum : int32_t {
  GDI_SCR_X = 121,    // screen origin in the back buffer
  GDI_SCR_Y = 40,
  GDI_SCR_W = 1024,   // screen size
  GDI_SCR_H = 768,
};

// Call-site numbers of the fatal device error.
enum : int32_t {
  GDI_SITE_CNSL_RT = 700,      // the console's render target
  GDI_SITE_DRAW_SURF = 5260,   // a window's draw surface
  GDI_SITE_DISP_SURF = 5287,   // a window's display surface
  GDI_SITE_DEPTH_SURF = 5318,  // a window's depth surface
  GDI_SITE_RTS = 5346,         // a window's render-to-surface object
};

// Kernel-wide device state. The device, mutex and window come from the host (the start-up
// thread and the hand-over); all are null / 0 while the kernel runs without a host.
struct gdi_dev_state {
  gfx_device* dev;             // the host's device
  void* disp_mtx;              // the host's display mutex (a std::mutex of the host)
  uint32_t host_wnd;           // the host's main window (plat_wnd handle)
  std::atomic<uint32_t> ready; // set by the start-up thread, cleared by the shutdown
  gdi_dev_rect scr;            // {121, 40, 1145, 808} once started
  std::atomic<uint32_t> mtx_owner;   // thread holding the display mutex through gdi_dev_lock, 0 when none
};
extern gdi_dev_state gdi_dev;

// The host's display mutex around every device access (lock order: the drawing lock first,
// then this). Nothing happens while the host gave no mutex.
void gdi_dev_lock(void);
void gdi_dev_unlock(void);

// Scoped form of the two calls above.
struct gdi_dev_guard {
  gdi_dev_guard() { gdi_dev_lock(); }
  ~gdi_dev_guard() { gdi_dev_unlock(); }
  gdi_dev_guard(const gdi_dev_guard&) = delete;
  gdi_dev_guard& operator=(const gdi_dev_guard&) = delete;
};

// The check itself: any non-zero result of a creation call is fatal, except that of a lost
// device (the host resets it and the hand-over re-creates everything): then false and nothing was
// created, and the caller gives up this use of the device.
bool gdi_dev_check(int32_t result, int32_t site);

// Sends the paint message (word and long 0) to the host window, when there is one.
void gdi_dev_send_paint(void);

// Drawing start-up (once per boot, after the console is on): runs the start-up thread, waits
// for it to report ready, creates the drawing lock and resets the window sets.
void gdi_dev_startup(void);
// Drawing shutdown (power-down): frees the capture, destroys all windows, clears ready, resets
// the onscreen indexes and ends the start-up thread. The power-down sends the power message to
// the host window itself, right after this.
void gdi_dev_shutdown(void);
// At boot, before the console starts drawing: a run that stopped without the power-down (the
// host stopped the kernel as its window closed) left the drawing interface started with the
// device of a window that has gone; it is shut down, so that this boot starts it afresh.
void gdi_dev_boot_reset(void);

extern "C" {
// The host window the start-up learnt; 0 until then.
uint32_t gdi_host_wnd(void);
// The power-down's release of the display resources (the drawing shutdown).
void hwm_disp_release(void);
// Makes the next draw send every render state (after another user of the device changed them).
void gdi_rs_cache_invalidate(void);
// Boot: registers device class 2 with its one device "Display.bmp". The class's per-device data
// is the device's file operations (hwm_dspl_fil_fops).
void hwm_disp_dev_register(void);
}
