// What the modules of the drawing state share among themselves: the matrix helpers, the vertex
// emission and batch flush, the device's view of a texture slot, and the frame of every call
// (drawing lock, current window).
#pragma once
#include <cstdint>

#include "gdi_state.h"
#include "gdi_wdw.h"

// ---- matrices (gdi_matrix) ----
void gdi_mtx_identity(gdi_matrix* m);
// c = a x b in the column-major convention (c may not alias a or b).
void gdi_mtx_mul(gdi_matrix* c, const gdi_matrix* a, const gdi_matrix* b);
// Brings the combined matrix (projection x model-view) up to date when stale.
void gdi_mtx_update_combined(gdi_state* st);

// ---- primitives (gdi_prim) ----
// Appends the current vertex at (x, y, z); flushes a nearly full batch first.
void gdi_prim_emit(gdi_pvg_wdw* w, float x, float y, float z);
// Sends the batch to the device as its kind says; `final` at the end of the primitive.
void gdi_prim_flush(gdi_pvg_wdw* w, bool final);
// Packs r, g, b, a (each clamped to 0..1, times 255, truncated) as 0xAARRGGBB.
uint32_t gdi_pack_color(float r, float g, float b, float a);

// ---- textures (gdi_texture) ----
// The slot that a texture identifier names for window w (own slot, the onscreen window's slot,
// or w's copy of it made on first use); null for an identifier that names none. Call under the
// display mutex: a first copy creates its device texture.
gdi_tex_slot* gdi_tex_slot_for_draw(gdi_pvg_wdw* w, uint32_t id);

// ---- frame of the drawing calls ----
// Takes the drawing lock, runs fn on the caller's current window when there is one, and returns
// the lock's release result.
template <class F>
int32_t gdi_with_state(F&& fn) {
  gdi_lock();
  if (gdi_pvg_wdw* w = gdi_cur_wdw()) fn(w);
  return gdi_unlock();
}
