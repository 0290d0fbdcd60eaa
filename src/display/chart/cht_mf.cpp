// The chart drawing layer's state and objects: errors, the paint bracket, pens, brushes, fonts and
// regions with their handles, region combination and clipping, and the names it accepts.
#include "cht_mf.h"

#include <cstring>

#include "cht_mf_int.h"
#include "gfx_pool.h"
#include "tsk_usr.h"

namespace cht {

namespace {
// The single state of the layer: hooks, pending error, saved drawing context, clip region and the
// lists of live objects. It has no locking of its own; cht_mf_lock and cht_mf_unlock are there for
// callers to bracket their use.
State g_state;
alignas(16) uint8_t g_mem[CHT_MF_MEM_SIZE];
constexpr uint32_t SEM_CHART = 5;
constexpr int32_t CHART_WAIT_MS = 1000;
constexpr const char* MEM_NAME = "tmp_chrt.tcl";
}  // namespace

State& state() { return g_state; }
uint8_t* mem() { return g_mem; }
// Looked up anew at each allocation and each release. The pool must therefore not be changed while
// pens, brushes or regions are live, or they would be given back to a different pool from the one
// they came from.
int32_t pool() { return g_state.hooks.pool; }

// Packs operation and reason into one negative number: operation 3 with code 2 gives -(3 * 256 +
// 2) = -770. The first error stays pending until it is cleared, while the caller still gets the
// value of its own failure.
int32_t fail(Op op, int32_t code) {
  const int32_t v = -(int32_t(op) * 256 + code);
  if (g_state.pending == 0) g_state.pending = v;
  return v;
}

// The limits are chosen so that a difference of two results still fits 16 bits: 16383 - (-16384) =
// 32767. cht_mf_create_rect_rgn relies on this for widths and heights.
int16_t coord(int32_t v) { return int16_t(v < -16384 ? -16384 : v > 16383 ? 16383 : v); }

// Accepts relative names only: a leading separator, a colon as second character, or an empty or
// null name is refused.
bool safe_file_name(const char* name) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\' || (name[1] == ':' && name[0] != 0)) return false;
  // No ".." between separators.
  const char* p = name;
  while (*p) {
    const char* e = p;
    while (*e && *e != '/' && *e != '\\') ++e;
    // Compares whole path components, so "a/../b" is refused while "a..b" passes, being one
    // component of four characters.
    if (e - p == 2 && p[0] == '.' && p[1] == '.') return false;
    // Steps over one separator, but stays on the terminating zero so that the loop ends there.
    p = *e ? e + 1 : e;
  }
  return true;
}

// Stricter than the file name test: a face name is a single component, so a separator or colon
// anywhere refuses it.
bool safe_face_name(const char* face) {
  if (!face || !*face || std::strcmp(face, "..") == 0 || std::strcmp(face, ".") == 0) return false;
  for (const char* p = face; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') return false;
  return true;
}

// A failed creation's handle: an error code in place of a region, never to be read.
bool is_error_handle(const void* h) {
  // The range -60 to -1 is taken as error codes. Null is outside it, and callers that refuse null
  // test for it separately.
  const intptr_t v = reinterpret_cast<intptr_t>(h);
  return v >= -60 && v <= -1;
}

bool unlink_rgn(GFX_rgn r) {
  // Walking the address of each link lets the head be removed like any other entry. The record
  // alone is freed; destroying the region is left to the caller.
  for (RgnLink** p = &g_state.rgns; *p; p = &(*p)->next)
    if ((*p)->rgn == r) {
      RgnLink* l = *p;
      *p = l->next;
      mal_free(l, pool());
      return true;
    }
  return false;
}

// True for a handle that looks like a region but is not in the list, such as one already deleted.
// Handles are compared and not read through. An invalid handle gives false, so callers that need a
// real region must also ask GFX_rgn_valid.
bool stale_rgn(GFX_rgn r) {
  if (!GFX_rgn_valid(r)) return false;
  for (const RgnLink* l = g_state.rgns; l; l = l->next)
    if (l->rgn == r) return false;
  return true;
}

bool link_obj(void* o) {
  auto* l = static_cast<ObjLink*>(gfx_pool_alloc(sizeof(ObjLink), pool()));
  if (!l) return false;
  l->obj = o;
  l->next = g_state.objs;
  g_state.objs = l;
  return true;
}

bool unlink_obj(const void* o) {
  for (ObjLink** p = &g_state.objs; *p; p = &(*p)->next)
    if ((*p)->obj == o) {
      ObjLink* l = *p;
      *p = l->next;
      mal_free(l, pool());
      return true;
    }
  return false;
}

// Looks the pointer up without reading through it, which is why cht_mf_set_pen and
// cht_mf_set_brush call it before they touch the style.
bool known_obj(const void* o) {
  if (!o || is_error_handle(o)) return false;
  for (const ObjLink* l = g_state.objs; l; l = l->next)
    if (l->obj == o) return true;
  return false;
}

// A pen or brush block with its entry in the list, or neither.
void* new_obj(uint32_t size) {
  void* o = gfx_pool_alloc(size, pool());
  // An object missing from the list would be refused by the set calls and never freed by
  // cht_mf_delete_obj, so it is given back at once when its entry cannot be made.
  if (o && !link_obj(o)) {
    mal_free(o, pool());
    return nullptr;
  }
  return o;
}

// Without a colour hook the result is 0 for any input.
int16_t colour(uint32_t rgb) { return g_state.have_hooks && g_state.hooks.color ? g_state.hooks.color(rgb) : 0; }

bool is_mem_name(const char* name) { return name && std::strcmp(name, MEM_NAME) == 0; }

void drop_clip() {
  if (g_state.clip) GFX_rgn_destroy(g_state.clip, pool());
  // Clearing the pointer makes a repeated call harmless, and begin, end, init and a new clip all
  // call this.
  g_state.clip = nullptr;
}

}  // namespace cht

using namespace cht;

namespace {

// The layer's record of a region is taken before the region is built, so that running out of
// memory for the record (reason -1) is told apart from running out while building (-14).
RgnLink* new_rgn_link() { return static_cast<RgnLink*>(gfx_pool_alloc(sizeof(RgnLink), pool())); }

// A region handed out with its record, else the record given back and the region's error.
int32_t hand_out_rgn(Op op, RgnLink* l, GFX_rgn r, GFX_rgn* out, uint8_t* del) {
  *out = r;
  // By now *out already holds the value, even when it is an error code, so later calls can
  // recognise the failed handle. The record is not in the list yet and can simply be freed; *del
  // stays as the caller had it.
  if (!GFX_rgn_valid(r)) {
    mal_free(l, pool());
    return fail(op, CHT_MF_FAILED);
  }
  l->rgn = r;
  l->next = state().rgns;
  state().rgns = l;
  *del = 1;
  return 1;
}

// Points of chart data (pairs of i32) as 16-bit pairs in a pool block.
int16_t* points16(const int32_t* pts, int32_t count) {
  // Four bytes a point: 3 points need 12 bytes and the loop fills 6 values. The caller has already
  // refused counts below 1, and frees the block.
  auto* p = static_cast<int16_t*>(gfx_pool_alloc(uint32_t(count) * 4, pool()));
  if (!p) return nullptr;
  for (int32_t i = 0; i < 2 * count; ++i) p[i] = coord(pts[i]);
  return p;
}

}  // namespace

extern "C" void cht_mf_set_hooks(const cht_mf_hooks* hooks) {
  state().have_hooks = hooks != nullptr;
  // The hooks are copied, so the caller's structure need not outlive the call. Null clears them,
  // which also sets the pool number to 0.
  state().hooks = hooks ? *hooks : cht_mf_hooks{};
}

extern "C" void cht_mf_get_hooks(cht_mf_hooks* hooks) {
  if (hooks) *hooks = state().hooks;
}

extern "C" int32_t cht_mf_init(void) {
  State& s = state();
  s.pending = 0;
  cht_mf_mem_reset();
  drop_clip();
  while (s.rgns) {
    // The handle is fetched first because unlink_rgn frees the record that holds it. Unlinking
    // also moves the list head on, which is what ends the loop.
    GFX_rgn r = s.rgns->rgn;
    unlink_rgn(r);
    GFX_rgn_destroy(r, pool());
  }
  return 1;
}

// Besides emptying the buffer, this drops the pending error.
extern "C" int32_t cht_mf_mem_reset(void) {
  state().pending = 0;
  std::memset(mem(), 0, CHT_MF_MEM_SIZE);
  state().mem_size = 0;
  state().mem_size_negative = false;
  return 1;
}

extern "C" int32_t cht_mf_init_lists(int32_t pool) {
  if (pool < 0) return fail(OP_INIT, CHT_MF_INVAL);
  state().hooks.pool = pool;
  return 1;
}

// 1 is the layer's success value, so "no error" reads as 1 and not 0.
extern "C" int32_t cht_mf_get_error(void) { return state().pending ? state().pending : 1; }
extern "C" int32_t cht_mf_clear_error(void) {
  state().pending = 0;
  return 1;
}
// Waits up to a second. When it returns false the semaphore is not held and cht_mf_unlock must not
// be called.
extern "C" bool cht_mf_lock(void) { return tsk_usr_reserve_smphr(SEM_CHART, CHART_WAIT_MS) == 0; }
extern "C" void cht_mf_unlock(void) { tsk_usr_release_smphr(SEM_CHART); }
extern "C" void cht_mf_done(void) {
  if (state().have_hooks && state().hooks.done) state().hooks.done();
}
extern "C" void cht_mf_fatal(int32_t, int32_t) {
  if (state().have_hooks && state().hooks.fatal) state().hooks.fatal();
}
extern "C" uint8_t* cht_mf_mem_buffer(void) { return mem(); }
// A size that reads as negative leaves the file empty, and its size call reports it; any other
// is bounded by the buffer.
extern "C" void cht_mf_mem_set_size(uint32_t size) {
  // A size of 0xFFFFFFFF reads as -1, so the size is stored as 0 and the flag remembers why.
  state().mem_size_negative = int32_t(size) < 0;
  state().mem_size = state().mem_size_negative ? 0 : size > CHT_MF_MEM_SIZE ? CHT_MF_MEM_SIZE : size;
}

extern "C" int32_t cht_mf_begin_paint(cht_mf_dc* dc) {
  if (!dc) return fail(OP_BEGIN, CHT_MF_INVAL);
  State& s = state();
  // There is one slot for the saved context, so paint brackets do not nest: a second begin would
  // replace what the first one saved. The clip is also kept separately, for cht_mf_set_clip_rgn to
  // restore in mid-paint.
  s.saved = *dc;
  s.saved_clip[0] = dc->canvas.clip_top;
  s.saved_clip[1] = dc->canvas.clip_left;
  s.saved_clip[2] = dc->canvas.clip_height;
  s.saved_clip[3] = dc->canvas.clip_width;
  // Errors and the clip region of earlier work are dropped, so an error found after this belongs
  // to the new paint.
  s.pending = 0;
  drop_clip();
  dc->poly_mode = 1;
  dc->bk_mode = 1;
  dc->text_color = -1;
  dc->bk_color = -1;
  dc->font = nullptr;
  dc->text_align = 24;
  return 1;
}

extern "C" int32_t cht_mf_end_paint(cht_mf_dc* dc) {
  if (!dc) return fail(OP_END, CHT_MF_INVAL);
  // Goes with a preceding cht_mf_begin_paint, whose saved copy is written back over the whole
  // context. Changes to pen, brush, font or modes made in between are thereby undone.
  drop_clip();
  *dc = state().saved;
  return 1;
}

// The style is not checked here; an unsuitable one is refused when the pen is set. *del = 1 tells
// the caller that the pen is its own to pass to cht_mf_delete_obj.
extern "C" int32_t cht_mf_create_pen(uint8_t style, int32_t width, uint32_t color, cht_mf_pen** pen, uint8_t* del) {
  if (!pen || !del) return fail(OP_PEN, CHT_MF_INVAL);
  auto* p = static_cast<cht_mf_pen*>(new_obj(sizeof(cht_mf_pen)));
  if (!p) return fail(OP_PEN, CHT_MF_NOMEM);
  *p = cht_mf_pen{style, width, color};
  *pen = p;
  *del = 1;
  return 1;
}

extern "C" int32_t cht_mf_create_brush(uint8_t style, uint32_t color, cht_mf_brush** brush, uint8_t* del) {
  if (!brush || !del) return fail(OP_BRUSH, CHT_MF_INVAL);
  auto* b = static_cast<cht_mf_brush*>(new_obj(sizeof(cht_mf_brush)));
  if (!b) return fail(OP_BRUSH, CHT_MF_NOMEM);
  *b = cht_mf_brush{style, color};
  *brush = b;
  *del = 1;
  return 1;
}

// Succeeds without touching *handle, and *del = 0 says there is nothing to delete.
// cht_mf_get_stock_obj clears both its outputs before calling this.
extern "C" int32_t cht_mf_create_none(void** handle, uint8_t* del) {
  if (!handle || !del) return fail(OP_NONE, CHT_MF_INVAL);
  *del = 0;
  return 1;
}

extern "C" int32_t cht_mf_get_stock_obj(int32_t, void** handle, void** obj, uint8_t* del) {
  if (!handle || !obj || !del) return fail(OP_NONE, CHT_MF_INVAL);
  *handle = nullptr;
  *obj = nullptr;
  return cht_mf_create_none(handle, del);
}

extern "C" int32_t cht_mf_create_rect_rgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, GFX_rgn* rgn, uint8_t* del) {
  if (!rgn || !del || x2 < x1 || y2 < y1) return fail(OP_RECT_RGN, CHT_MF_INVAL);
  // A rectangle without area yields an error value in *rgn and no record, so there is nothing to
  // delete afterwards. Reversed corners were refused above without writing to *rgn.
  if (x2 == x1 || y2 == y1) {
    *rgn = reinterpret_cast<GFX_rgn>(intptr_t(GFX_RGN_EINVAL));
    return fail(OP_RECT_RGN, CHT_MF_FAILED);
  }
  RgnLink* l = new_rgn_link();
  if (!l) return fail(OP_RECT_RGN, CHT_MF_NOMEM);
  GFX_rgn r = GFX_rgn_create(pool());
  if (GFX_rgn_valid(r)) {
    // Order is x, y, width, height. Corners are clamped before the subtraction: x from -20000 to
    // 20000 becomes -16384 with a width of 32767.
    const int16_t rect[4] = {coord(x1), coord(y1), int16_t(coord(x2) - coord(x1)), int16_t(coord(y2) - coord(y1))};
    const int32_t rc = GFX_rgn_union_rect(rect, r, r, pool());
    if (rc != 0) {
      GFX_rgn_destroy(r, pool());
      // The error code takes the region's place, so hand_out_rgn sees an invalid handle, frees the
      // record and reports the failure.
      r = reinterpret_cast<GFX_rgn>(intptr_t(rc));
    }
  }
  return hand_out_rgn(OP_RECT_RGN, l, r, rgn, del);
}

extern "C" int32_t cht_mf_create_polygon_rgn(const int32_t* points, int32_t count, int32_t mode, GFX_rgn* rgn,
                                             uint8_t* del) {
  if (!points || !rgn || !del || count <= 0 || (mode != 1 && mode != 2)) return fail(OP_POLY_RGN, CHT_MF_INVAL);
  int16_t* p = points16(points, count);
  if (!p) return fail(OP_POLY_RGN, CHT_MF_NOMEM);
  RgnLink* l = new_rgn_link();
  if (!l) {
    mal_free(p, pool());
    return fail(OP_POLY_RGN, CHT_MF_NOMEM);
  }
  GFX_rgn r = GFX_rgn_polygon(p, count, mode, pool());
  // The 16-bit points are needed just while the region is built, and are released whether or not
  // that worked.
  mal_free(p, pool());
  return hand_out_rgn(OP_POLY_RGN, l, r, rgn, del);
}

extern "C" int32_t cht_mf_create_ellipse_rgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, GFX_rgn* rgn,
                                             uint8_t* del) {
  // Zero width or height is let through to the region builder here, unlike in
  // cht_mf_create_rect_rgn.
  if (!rgn || !del || x2 < x1 || y2 < y1) return fail(OP_ELLIPSE_RGN, CHT_MF_INVAL);
  RgnLink* l = new_rgn_link();
  if (!l) return fail(OP_ELLIPSE_RGN, CHT_MF_NOMEM);
  return hand_out_rgn(OP_ELLIPSE_RGN, l, GFX_rgn_ellipse(coord(x1), coord(y1), coord(x2), coord(y2), pool()), rgn, del);
}

extern "C" int32_t cht_mf_set_pen(cht_mf_dc* dc, const cht_mf_pen* pen) {
  if (!dc || !known_obj(pen) || (pen->style != 0 && pen->style != 5)) return fail(OP_SET_PEN, CHT_MF_INVAL);
  // Style 0 draws in the pen's colour and style 5 draws nothing, through GFX_NONE.
  const uint16_t col = pen->style == 0 ? uint16_t(colour(pen->color)) : GFX_NONE;
  dc->canvas.bg_color = dc->canvas.fg_color = col;
  dc->canvas.line_mode = 2;
  // A pen of width 0 draws one pixel wide, as every narrower pen does.
  const int16_t w = int16_t(pen->width & 0xFFFF);
  // The width is read as a signed 16-bit number, so 40000 becomes -25536 and gives a line one
  // pixel wide.
  dc->canvas.pen_width = dc->canvas.pen_height = w > 0 ? w : 1;
  return 1;
}

extern "C" int32_t cht_mf_set_brush(cht_mf_dc* dc, const cht_mf_brush* brush) {
  if (!dc || !known_obj(brush) || (brush->style != 0 && brush->style != 1)) return fail(OP_SET_BRUSH, CHT_MF_INVAL);
  const uint16_t col = brush->style == 0 ? uint16_t(colour(brush->color)) : GFX_NONE;
  dc->canvas.fill_bg = dc->canvas.fill_fg = col;
  dc->canvas.fill_mode = 3;
  return 1;
}

extern "C" int32_t cht_mf_set_font(cht_mf_dc* dc, ttf_font* font) {
  if (!dc) return fail(OP_SET_FONT, CHT_MF_INVAL);
  dc->font = font;
  return 1;
}

extern "C" int32_t cht_mf_unsupported16(void) { return fail(OP_UNSUP16, CHT_MF_FAILED); }
extern "C" int32_t cht_mf_unsupported31(void) { return fail(OP_UNSUP31, CHT_MF_FAILED); }
extern "C" int32_t cht_mf_return_1(void) { return 1; }
extern "C" int32_t cht_mf_nop42(cht_mf_dc* dc) { return dc ? 1 : fail(OP_NOP42, CHT_MF_INVAL); }
extern "C" int32_t cht_mf_nop44(cht_mf_dc* dc) { return dc ? 1 : fail(OP_NOP44, CHT_MF_INVAL); }

extern "C" int32_t cht_mf_set_clip_rgn(cht_mf_dc* dc, GFX_rgn rgn, int32_t dx, int32_t dy) {
  if (!dc) return fail(OP_CLIP, CHT_MF_INVAL);
  State& s = state();
  if (is_error_handle(rgn)) return fail(OP_CLIP, CHT_MF_INVAL);
  // The previous clip goes before the new region is checked, so a failure further down leaves no
  // clip region in force.
  drop_clip();
  // A null region means "no clip of my own": the rectangle saved by cht_mf_begin_paint comes back.
  if (!rgn) {
    dc->canvas.clip_top = s.saved_clip[0];
    dc->canvas.clip_left = s.saved_clip[1];
    dc->canvas.clip_height = s.saved_clip[2];
    dc->canvas.clip_width = s.saved_clip[3];
    return 1;
  }
  if (!GFX_rgn_valid(rgn)) return fail(OP_CLIP, CHT_MF_FAILED);
  // The working regions come first: the caller's region is read only once they are there.
  GFX_rgn clip = GFX_rgn_create(pool()), rect = GFX_rgn_create(pool());
  if (!GFX_rgn_valid(clip) || !GFX_rgn_valid(rect)) {
    GFX_rgn_destroy(rect, pool());
    GFX_rgn_destroy(clip, pool());
    return fail(OP_CLIP, CHT_MF_FAILED);
  }
  if (stale_rgn(rgn)) {
    GFX_rgn_destroy(rect, pool());
    GFX_rgn_destroy(clip, pool());
    return fail(OP_CLIP, CHT_MF_INVAL);
  }
  // The caller's region moves in place.
  for (int32_t i = 0; i < rgn->count && rgn->boxes; ++i) {
    GFX_box& b = rgn->boxes[i];
    // The shift stays in the caller's region: setting the same region twice with dx = 10 moves it
    // by 20 in total.
    b = GFX_box{int16_t(b.x1 + dx), int16_t(b.x2 + dx), int16_t(b.y1 + dy), int16_t(b.y2 + dy)};
  }
  if (rgn->count > 0) {
    // The extents must move along with the boxes, since cht_mf_get_rgn_box reports them.
    GFX_box& e = rgn->extents;
    e = GFX_box{int16_t(e.x1 + dx), int16_t(e.x2 + dx), int16_t(e.y1 + dy), int16_t(e.y2 + dy)};
  }
  // Its intersection with the saved clip rectangle, relative to the canvas origin.
  const int16_t r[4] = {int16_t(s.saved_clip[1] - dc->canvas.org_x), int16_t(s.saved_clip[0] - dc->canvas.org_y),
                        s.saved_clip[3], s.saved_clip[2]};
  // saved_clip is kept as top, left, height, width and is reordered to x, y, width, height in r.
  // With a saved left of 100 and an origin of 40, x becomes 60. The intersection is not tried when
  // the rectangle could not be built.
  bool ok = GFX_rgn_union_rect(r, rect, rect, pool()) == 0 && GFX_rgn_intersect(rgn, rect, clip, pool()) == 0;
  GFX_rgn_destroy(rect, pool());
  if (!ok) {
    GFX_rgn_destroy(clip, pool());
    return fail(OP_CLIP, CHT_MF_FAILED);
  }
  // The state now owns the clip until drop_clip destroys it. It has no record in the region list,
  // so it is not a handle for callers.
  s.clip = clip;
  return 1;
}

extern "C" int32_t cht_mf_combine_rgn(GFX_rgn dst, GFX_rgn a, GFX_rgn b, int32_t mode) {
  // All three handles are checked before the mode is looked at, so a stale b is refused even for
  // mode 5, which copies a and does not use b.
  if (stale_rgn(dst) || stale_rgn(a) || stale_rgn(b)) return fail(OP_COMBINE, CHT_MF_INVAL);
  int32_t rc;
  switch (mode) {
    case 1: rc = GFX_rgn_intersect(a, b, dst, pool()); break;
    case 2: rc = GFX_rgn_union(a, b, dst, pool()); break;
    case 3: rc = GFX_rgn_xor(a, b, dst, pool()); break;
    case 4: rc = GFX_rgn_subtract(a, b, dst, pool()); break;
    case 5: rc = GFX_rgn_copy(dst, a, pool()); break;
    default: return fail(OP_COMBINE, CHT_MF_INVAL);
  }
  return rc == 0 ? 1 : fail(OP_COMBINE, CHT_MF_FAILED);
}

extern "C" int32_t cht_mf_pt_in_rgn(GFX_rgn rgn, int32_t x, int32_t y, uint8_t* inside) {
  if (!GFX_rgn_valid(rgn) || stale_rgn(rgn) || !inside) return fail(OP_PT_IN, CHT_MF_INVAL);
  *inside = uint8_t(GFX_rgn_pt_in(rgn, coord(x), coord(y)));
  return 1;
}

extern "C" int32_t cht_mf_get_rgn_box(GFX_rgn rgn, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (!GFX_rgn_valid(rgn) || stale_rgn(rgn) || !left || !top || !right || !bottom) return fail(OP_RGN_BOX, CHT_MF_INVAL);
  *left = rgn->extents.x1;
  *top = rgn->extents.y1;
  *right = rgn->extents.x2;
  *bottom = rgn->extents.y2;
  return 1;
}

extern "C" int32_t cht_mf_set_rop(cht_mf_dc* dc, int32_t rop) {
  // Mode 13 is the one accepted, and nothing is stored for it.
  return dc && rop == 13 ? 1 : fail(OP_ROP, CHT_MF_INVAL);
}
extern "C" int32_t cht_mf_set_poly_mode(cht_mf_dc* dc, int32_t mode) {
  if (!dc || (mode != 1 && mode != 2)) return fail(OP_POLY_MODE, CHT_MF_INVAL);
  dc->poly_mode = uint8_t(mode);
  return 1;
}
extern "C" int32_t cht_mf_set_bk_mode(cht_mf_dc* dc, int32_t mode) {
  if (!dc) return fail(OP_BK_MODE, CHT_MF_INVAL);
  dc->bk_mode = mode;
  return 1;
}
extern "C" int32_t cht_mf_set_text_align(cht_mf_dc* dc, int32_t align) {
  if (!dc) return fail(OP_TEXT_ALIGN, CHT_MF_INVAL);
  dc->text_align = align;
  return 1;
}
extern "C" int32_t cht_mf_set_text_colour(cht_mf_dc* dc, uint32_t rgb) {
  if (!dc) return fail(OP_TEXT_COLOUR, CHT_MF_INVAL);
  dc->text_color = colour(rgb);
  dc->bk_color = -1;
  return 1;
}

extern "C" int32_t cht_mf_delete_obj(void* handle) {
  if (!handle) return 1;
  // The handle carries no type, so it is offered in turn as a font, a region, and a pen or brush.
  // A result of 0 means the font call took it.
  if (ttf_close_font(static_cast<ttf_font*>(handle)) == 0) return 1;
  GFX_rgn r = static_cast<GFX_rgn>(handle);
  // The list decides whether this is a live region, so a second delete of the same handle finds no
  // record and does not destroy it again.
  if (unlink_rgn(r)) {
    GFX_rgn_destroy(r, pool());
    return 1;
  }
  // A pen or brush is freed once; an unknown or deleted handle is left alone.
  if (unlink_obj(handle)) mal_free(handle, pool());
  return 1;
}
