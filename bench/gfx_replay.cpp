// The raster calls of a draw recorded and replayed (gfx_replay.h).
#include "gfx_replay.h"

#include <cstdarg>
#include <cstring>

#include "gfx_bm.h"

namespace gfx_replay {
namespace {

// Recording state that the wrappers, start() and stop() share. A call goes into g_calls only while
// g_recording is set and g_depth is 0, so the list holds the draw's own calls in the order they
// were made.
bool g_recording = false;
int g_depth = 0;   // calls the raster library makes of itself are not the draw's
std::vector<call> g_calls;

}  // namespace

// Appends a zeroed record and returns a pointer into g_calls for the wrapper to fill with the
// arguments. The next push_back may move the vector's storage, so the pointer must not be kept
// past the wrapper that asked for it. Null means nothing is to be recorded.
call* note(kind k, const GFX_ctx* c) {
  if (!g_recording || g_depth > 0 || !c) return nullptr;
  g_calls.push_back({});
  call* r = &g_calls.back();
  r->k = k;
  // The context is copied before the real routine runs, so the record has it as it was on entry,
  // without what the routine changes in it.
  r->c = *c;
  return r;
}

// A count rather than a flag: when a wrapped routine reaches another, the depth goes 1, 2, 1, 0,
// and leaving the inner one does not reopen recording while the outer one still draws. Each
// wrapper calls note() before it makes its guard, otherwise its own call would be seen at depth 1
// and dropped.
depth_guard::depth_guard() { ++g_depth; }
depth_guard::~depth_guard() { --g_depth; }

std::vector<uint8_t> rows(const GFX_bm* bm) {
  std::vector<uint8_t> v;
  // Bits rounded up to whole bytes: 10 pixels at 4 bpp are 40 bits, 5 bytes; 3 pixels at 1 bpp
  // still take 1 byte. Rows start stride bytes apart, but only this many bytes of each are taken.
  const size_t row = bm ? (size_t(bm->width) * bm->bpp + 7) / 8 : 0;
  // The null tests sit in the loop condition, so a null bitmap or one without pixels gives an
  // empty vector.
  for (int32_t y = 0; bm && bm->pixels && y < bm->height; ++y)
    v.insert(v.end(), bm->pixels + size_t(y) * bm->stride, bm->pixels + size_t(y) * bm->stride + row);
  return v;
}

void clear(const GFX_bm* bm) {
  const size_t row = bm ? (size_t(bm->width) * bm->bpp + 7) / 8 : 0;
  // Only the pixel bytes are zeroed; padding between row and stride keeps its contents. The const
  // covers the GFX_bm itself, not the pixels it points to.
  for (int32_t y = 0; bm && bm->pixels && y < bm->height; ++y) memset(bm->pixels + size_t(y) * bm->stride, 0, row);
}

size_t lit(const std::vector<uint8_t>& picture) {
  size_t n = 0;
  // Counts bytes, not pixels: at 4 bpp, two coloured pixels in one byte add 1.
  for (uint8_t b : picture) n += b != 0;
  return n;
}

// Drops whatever was recorded before, so a second start() without a stop() begins again from
// nothing.
void start() {
  g_calls.clear();
  g_recording = true;
}

std::vector<call> stop() {
  g_recording = false;
  std::vector<call> v;
  // The swap hands the records over without copying them and leaves g_calls empty.
  v.swap(g_calls);
  return v;
}

}  // namespace gfx_replay

extern "C" {
// With the linker's --wrap option, a reference to GFX_x from another object file lands in
// __wrap_GFX_x, and __real_GFX_x names the library's routine. The declarations must match the
// library's signatures, as C linkage lets a mismatch link unnoticed.
void __real_GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h);
void __real_GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags);
void __real_GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags);
void __real_GFX_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t flags);
int32_t __real_GFX_fill_polygon(GFX_ctx* ctx, int32_t count, const int16_t* points, int32_t work_size, void* work);
void __real_GFX_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t flags);
void __real_GFX_arc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r, uint32_t flags, int16_t x, int16_t y);
void __real_GFX_blt_bm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t x, int16_t y, int16_t w,
                       int16_t h);
void __real_GFX_blt_bm_xfrm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t x,
                            int16_t y, uint8_t mirror, uint16_t turn);
void __real_GFX_clear(GFX_ctx* ctx);
void __real_GFX_fill_disc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t r);
int32_t __real_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);

void __wrap_GFX_clear(GFX_ctx* ctx) {
  gfx_replay::note(gfx_replay::CLEAR, ctx);
  gfx_replay::depth_guard g;
  __real_GFX_clear(ctx);
}
void __wrap_GFX_fill_disc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t rad) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::FILL_DISC, ctx)) r->a[0] = cx, r->a[1] = cy, r->a[2] = rad;
  gfx_replay::depth_guard g;
  __real_GFX_fill_disc(ctx, cx, cy, rad);
}
void __wrap_GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::FILL_RECT, ctx)) r->a[0] = x, r->a[1] = y, r->a[2] = w, r->a[3] = h;
  gfx_replay::depth_guard g;
  __real_GFX_fill_rect(ctx, x, y, w, h);
}
void __wrap_GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::RECTANGLE, ctx)) r->a[0] = x, r->a[1] = y, r->a[2] = w, r->a[3] = h, r->flags = flags;
  gfx_replay::depth_guard g;
  __real_GFX_rectangle(ctx, x, y, w, h, flags);
}
void __wrap_GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::LINE_TO, ctx)) r->a[0] = x, r->a[1] = y, r->flags = flags;
  gfx_replay::depth_guard g;
  __real_GFX_line_to(ctx, x, y, flags);
}
void __wrap_GFX_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t flags) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::POLYLINE, ctx)) {
    // Points are x, y pairs, so a count of 3 copies 6 values. They are copied because the caller's
    // array need not outlive the call. A null array or a count of 0 or less leaves pts empty.
    if (points && count > 0) r->pts.assign(points, points + 2 * count);
    r->flags = flags;
  }
  gfx_replay::depth_guard g;
  __real_GFX_polyline(ctx, count, points, flags);
}
int32_t __wrap_GFX_fill_polygon(GFX_ctx* ctx, int32_t count, const int16_t* points, int32_t work_size, void* work) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::FILL_POLYGON, ctx)) {
    if (points && count > 0) r->pts.assign(points, points + 2 * count);
    r->width = work_size;
  }
  gfx_replay::depth_guard g;
  // The guard is destroyed only after the real routine has returned its value, so the depth covers
  // the whole call.
  return __real_GFX_fill_polygon(ctx, count, points, work_size, work);
}
void __wrap_GFX_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t rad, uint32_t flags) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::CIRCLE, ctx)) r->a[0] = cx, r->a[1] = cy, r->a[2] = rad, r->flags = flags;
  gfx_replay::depth_guard g;
  __real_GFX_circle(ctx, cx, cy, rad, flags);
}
void __wrap_GFX_arc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t rad, uint32_t flags, int16_t x, int16_t y) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::ARC, ctx)) r->a[0] = cx, r->a[1] = cy, r->a[2] = rad, r->a[3] = x, r->a[4] = y, r->flags = flags;
  gfx_replay::depth_guard g;
  __real_GFX_arc(ctx, cx, cy, rad, flags, x, y);
}
void __wrap_GFX_blt_bm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t x, int16_t y, int16_t w,
                       int16_t h) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::BLT, ctx)) {
    // Only the pointer is kept: the source bitmap must still exist at replay, and pixels changed
    // since then are what gets drawn.
    r->p = src;
    r->a[0] = sx, r->a[1] = sy, r->a[2] = x, r->a[3] = y, r->a[4] = w, r->a[5] = h;
  }
  gfx_replay::depth_guard g;
  __real_GFX_blt_bm(ctx, src, sx, sy, x, y, w, h);
}
void __wrap_GFX_blt_bm_xfrm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t x,
                            int16_t y, uint8_t mirror, uint16_t turn) {
  if (gfx_replay::call* r = gfx_replay::note(gfx_replay::BLT_XFRM, ctx)) {
    r->p = src;
    // Slots follow this routine's parameter order, size before destination, unlike the plain BLT,
    // which has the destination in a[2] and a[3].
    r->a[0] = sx, r->a[1] = sy, r->a[2] = w, r->a[3] = h, r->a[4] = x, r->a[5] = y, r->a[6] = mirror;
    // The bits survive the signed slot: 49152 is stored as -16384, and replay's cast to uint16_t
    // gives 49152 again.
    r->a[7] = static_cast<int16_t>(turn);
  }
  gfx_replay::depth_guard g;
  __real_GFX_blt_bm_xfrm(ctx, src, sx, sy, w, h, x, y, mirror, turn);
}
int32_t __wrap_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...) {
  uint32_t margins = 0, zero_word = 0;
  va_list ap;
  va_start(ap, flags);
  // The flags tell which optional words were passed, margins first. Reading one that was not
  // passed is undefined behaviour, so each is fetched only when its bit is set.
  if (flags & gfx_replay::BIT_MARGINS) margins = va_arg(ap, uint32_t);
  if (flags & gfx_replay::BIT_ZERO) zero_word = va_arg(ap, uint32_t);
  va_end(ap);
  // A std::string cannot be built from a null pointer, so a call with null text goes unrecorded
  // but is still forwarded.
  if (gfx_replay::call* r = text ? gfx_replay::note(gfx_replay::TEXT, ctx) : nullptr) {
    r->p = font;
    r->text = text;
    r->width = width;
    r->flags = flags;
    r->margins = margins;
    r->zero_word = zero_word;
  }
  gfx_replay::depth_guard g;
  // C++ cannot pass a "..." on, so each combination of the two bits has its own call with just the
  // words the flags announce.
  if ((flags & gfx_replay::BIT_MARGINS) && (flags & gfx_replay::BIT_ZERO)) return __real_GFX_text(ctx, font, text, width, flags, margins, zero_word);
  if (flags & gfx_replay::BIT_MARGINS) return __real_GFX_text(ctx, font, text, width, flags, margins);
  if (flags & gfx_replay::BIT_ZERO) return __real_GFX_text(ctx, font, text, width, flags, zero_word);
  return __real_GFX_text(ctx, font, text, width, flags);
}
}


namespace gfx_replay {
namespace {

uint8_t g_poly_work[16384];   // the polygon filler's work area

}  // namespace

// Calls the __real_ routines directly, so the replayed calls are not noted themselves. No
// depth_guard is held here, so run it after stop().
void replay(const std::vector<call>& calls) {
  for (const call& r : calls) {
    // A fresh copy per call keeps the records unchanged, and the same list can be replayed many
    // times from the same contexts.
    GFX_ctx c = r.c;
    const int16_t* a = r.a;
    const auto* font = static_cast<const uint8_t*>(r.p);
    switch (r.k) {
      case FILL_RECT: __real_GFX_fill_rect(&c, a[0], a[1], a[2], a[3]); break;
      case RECTANGLE: __real_GFX_rectangle(&c, a[0], a[1], a[2], a[3], r.flags); break;
      case LINE_TO: __real_GFX_line_to(&c, a[0], a[1], r.flags); break;
      // The count comes back from the stored pairs, 6 values giving 3 points; a call recorded
      // without points is replayed with a count of 0.
      case POLYLINE: __real_GFX_polyline(&c, int32_t(r.pts.size() / 2), r.pts.data(), r.flags); break;
      case FILL_POLYGON:
        // The caller's work area is not in the record, so the filler gets this file's static
        // buffer and that buffer's size.
        __real_GFX_fill_polygon(&c, int32_t(r.pts.size() / 2), r.pts.data(), int32_t(sizeof g_poly_work), g_poly_work);
        break;
      case CIRCLE: __real_GFX_circle(&c, a[0], a[1], a[2], r.flags); break;
      case ARC: __real_GFX_arc(&c, a[0], a[1], a[2], r.flags, a[3], a[4]); break;
      case BLT: __real_GFX_blt_bm(&c, static_cast<const GFX_bm*>(r.p), a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case BLT_XFRM:
        __real_GFX_blt_bm_xfrm(&c, static_cast<const GFX_bm*>(r.p), a[0], a[1], a[2], a[3], a[4], a[5], uint8_t(a[6]),
                               uint16_t(a[7]));
        break;
      case CLEAR: __real_GFX_clear(&c); break;
      case FILL_DISC: __real_GFX_fill_disc(&c, a[0], a[1], a[2]); break;
      case TEXT:
        if ((r.flags & BIT_MARGINS) && (r.flags & BIT_ZERO))
          __real_GFX_text(&c, font, r.text.c_str(), r.width, r.flags, r.margins, r.zero_word);
        else if (r.flags & BIT_MARGINS)
          __real_GFX_text(&c, font, r.text.c_str(), r.width, r.flags, r.margins);
        else if (r.flags & BIT_ZERO)
          __real_GFX_text(&c, font, r.text.c_str(), r.width, r.flags, r.zero_word);
        else
          __real_GFX_text(&c, font, r.text.c_str(), r.width, r.flags);
        break;
    }
  }
}

}  // namespace gfx_replay
