// Drawing windows of the display processes: the window record, the 30 window sets (one per
// process index) and the system-wide pool of 20 window records, the drawing lock, and the
// services that the other drawing modules share (the calling task's current window, a window's
// device objects, the paint request).
#pragma once
#include <cstdint>

#include "gdi_krnl.h"
#include "gdi_scrn_area.h"
#include "tsk_types.h"
#include "gdi_state.h"
#include "plat_gfx.h"

enum : int32_t {
  GDI_SET_CNT = TSK_PROC_CNT,    // window sets, indexed by process index
  GDI_SET_WDW_MAX = 8,           // windows in one set
  GDI_WDW_POOL_CNT = 20,         // window records system-wide
  GDI_MNGR_PROC = 1,             // the display manager's process index
  GDI_FMT_INDEX8 = 41,           // 8-bit colour index (palette)
  GDI_FMT_COLOR32 = 43,          // 32-bit colour, bytes blue, green, red, alpha
  GDI_TYPE_UBYTE = 15,           // the only pixel type accepted
};

// A window (`gdi_pvg_wdw`). The device objects are null while the host has released them
// (device reset) and are re-created by the device hand-over.
struct gdi_pvg_wdw {
  uint8_t in_use;
  int32_t buf_cnt;               // 1 or 2
  int32_t depth;                 // depth-buffer flag, 0 or 1
  int32_t height;
  int32_t format;                // GDI_FMT_INDEX8 or GDI_FMT_COLOR32
  int32_t width;
  uint8_t onscreen;              // set only on the display manager's onscreen window
  uint8_t video;                 // video mark (never set: video input is not available)
  gdi_state st;                  // drawing state, batch, matrices, texture slots, texture memory,
                                 // viewport and scissor
  gfx_surface* draw_surf;
  gfx_surface* disp_surf;   // the draw surface itself when buf_cnt is 1
  gfx_surface* depth_surf;  // 16-bit, only with the depth flag
  gfx_render_to_surface* rts;   // render-to-surface object
};

// A window set (`gdi_pvg_wdw_set`).
struct gdi_pvg_wdw_set {
  uint8_t alloc;                 // allocated by the display manager
  gdi_pvg_wdw* wdw[GDI_SET_WDW_MAX];
  int32_t cnt;                   // 0..8
  int32_t active;                // source of composition and of copies between processes
  int32_t current;               // target of every drawing call
  gdi_scrn_rect shown[GDI_AREA_MAX];   // the screen rectangles its last composition showed
  int32_t shown_cnt;
};

// Window sets, pool and manager state (kernel-wide; touched under the drawing lock).
extern gdi_pvg_wdw_set gdi_wdw_sets[GDI_SET_CNT];
extern gdi_pvg_wdw gdi_wdw_pool[GDI_WDW_POOL_CNT];
extern int32_t gdi_onscreen_idx;     // in the display manager's set, -1 when unset
extern int32_t gdi_onscreen2_idx;

extern "C" {
// ---- drawing lock "gdi" ----
void gdi_lock_init(void);            // drawing start-up: creates the lock
int32_t gdi_lock(void);              // reserve, no time-out
int32_t gdi_unlock(void);            // release; its result is what most calls return

// ---- shared services ----
// Process index of the calling task (GDI_SET_CNT or more when it has no set).
uint32_t gdi_caller_proc(void);
// The calling task's current window; null when the caller has no set or the index is out of
// range. Call with the drawing lock held.
gdi_pvg_wdw* gdi_cur_wdw(void);
// Window `idx` of process `proc`'s set, null when either is out of range.
gdi_pvg_wdw* gdi_wdw_of(uint32_t proc, int32_t idx);
// The display manager's onscreen window, null when unset.
gdi_pvg_wdw* gdi_onscreen_wdw(void);
// Creates the device objects of a window (surfaces, depth surface, render-to-surface object),
// re-uploads its texture slots that hold pixels and clears it to black. The caller holds the
// display mutex. A failing creation call is the fatal device error; 0, or -1 when there is no
// device (the window then waits for the hand-over).
int32_t gdi_wdw_create_dev_objs(gdi_pvg_wdw* w);
// Releases the device objects of a window including its texture objects; the window keeps its
// state, identifiers and texture pixels. The caller holds the display mutex.
void gdi_wdw_release_dev_objs(gdi_pvg_wdw* w);
// The same for every window of every process (device reset and hand-over). These two take the
// display mutex themselves: call them without holding it.
void gdi_wdw_release_all_dev_objs(void);
void gdi_wdw_create_all_dev_objs(void);
// Destroys every window of every process and zeroes every set (takes the display mutex itself:
// call it without holding it).
void gdi_wdw_destroy_all(void);
// Zeroes all sets; both onscreen indexes -1 (the drawing start-up).
void gdi_wdw_reset_sets(void);
// Paint request to the host window (also invalidates the render-state cache).
void gdi_paint_rqst(void);
// Frees the capture's pixel buffer (drawing shutdown).
void gdi_capture_free(void);

}
