// The demo's field pages drawn through the field frame on the kernel test double against their
// floors, the calls their draws make replayed into the same canvas and device (the drawing calls
// of both go to the kernel's drawing services and the host's software device, and the pictures
// of the field frame and of the replay must be equal): the engine-gauge
// page (seven gauge types, two radio fields) with the alert list, clock and airspeed against a
// replay of its recorded raster calls (recorded through the linker's wrap) and drawing calls; the
// flight page (attitude, tapes, vertical speed, HSI, tilted compass and the small fields) against
// a replay of its recorded drawing calls (./bench/cdp_fld3d_bench).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_demo_flds.h"
#include "gauge_test_util.h"
#include "gdi_krnl_draw.h"
#include "gfx.h"
#include "krnl_fake.h"

namespace {

// ---- the raster calls of a draw, recorded at the fields' level ----

enum gfx_kind : uint8_t { FILL_RECT, RECTANGLE, LINE_TO, POLYLINE, FILL_POLYGON, CIRCLE, ARC, BLT, BLT_XFRM, TEXT };
enum : uint32_t { BIT_MARGINS = 1u << 30, BIT_ZERO = 1u << 31 };

struct gfx_call {
  gfx_kind k;
  GFX_ctx c;                // the canvas as the call found it
  int16_t a[8];
  uint32_t flags, margins, zero_word;
  int32_t width;
  const void* p;            // font or source bitmap
  std::vector<int16_t> pts;
  std::string text;
};

bool g_recording = false;
int g_depth = 0;   // calls the raster library makes of itself are not the fields'
std::vector<gfx_call> g_gfx;

gfx_call* record(gfx_kind k, const GFX_ctx* c) {
  if (!g_recording || g_depth > 0 || !c) return nullptr;
  g_gfx.push_back({});
  gfx_call* r = &g_gfx.back();
  r->k = k;
  r->c = *c;
  return r;
}

struct depth_guard {
  depth_guard() { ++g_depth; }
  ~depth_guard() { --g_depth; }
};

}  // namespace

extern "C" {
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
int32_t __real_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);

void __wrap_GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (gfx_call* r = record(FILL_RECT, ctx)) r->a[0] = x, r->a[1] = y, r->a[2] = w, r->a[3] = h;
  depth_guard g;
  __real_GFX_fill_rect(ctx, x, y, w, h);
}
void __wrap_GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags) {
  if (gfx_call* r = record(RECTANGLE, ctx)) r->a[0] = x, r->a[1] = y, r->a[2] = w, r->a[3] = h, r->flags = flags;
  depth_guard g;
  __real_GFX_rectangle(ctx, x, y, w, h, flags);
}
void __wrap_GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags) {
  if (gfx_call* r = record(LINE_TO, ctx)) r->a[0] = x, r->a[1] = y, r->flags = flags;
  depth_guard g;
  __real_GFX_line_to(ctx, x, y, flags);
}
void __wrap_GFX_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t flags) {
  if (gfx_call* r = record(POLYLINE, ctx)) {
    if (points && count > 0) r->pts.assign(points, points + 2 * count);
    r->flags = flags;
  }
  depth_guard g;
  __real_GFX_polyline(ctx, count, points, flags);
}
int32_t __wrap_GFX_fill_polygon(GFX_ctx* ctx, int32_t count, const int16_t* points, int32_t work_size, void* work) {
  if (gfx_call* r = record(FILL_POLYGON, ctx)) {
    if (points && count > 0) r->pts.assign(points, points + 2 * count);
    r->width = work_size;
  }
  depth_guard g;
  return __real_GFX_fill_polygon(ctx, count, points, work_size, work);
}
void __wrap_GFX_circle(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t rad, uint32_t flags) {
  if (gfx_call* r = record(CIRCLE, ctx)) r->a[0] = cx, r->a[1] = cy, r->a[2] = rad, r->flags = flags;
  depth_guard g;
  __real_GFX_circle(ctx, cx, cy, rad, flags);
}
void __wrap_GFX_arc(GFX_ctx* ctx, int16_t cx, int16_t cy, int16_t rad, uint32_t flags, int16_t x, int16_t y) {
  if (gfx_call* r = record(ARC, ctx)) r->a[0] = cx, r->a[1] = cy, r->a[2] = rad, r->a[3] = x, r->a[4] = y, r->flags = flags;
  depth_guard g;
  __real_GFX_arc(ctx, cx, cy, rad, flags, x, y);
}
void __wrap_GFX_blt_bm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t x, int16_t y, int16_t w,
                       int16_t h) {
  if (gfx_call* r = record(BLT, ctx)) {
    r->p = src;
    r->a[0] = sx, r->a[1] = sy, r->a[2] = x, r->a[3] = y, r->a[4] = w, r->a[5] = h;
  }
  depth_guard g;
  __real_GFX_blt_bm(ctx, src, sx, sy, x, y, w, h);
}
void __wrap_GFX_blt_bm_xfrm(GFX_ctx* ctx, const GFX_bm* src, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t x,
                            int16_t y, uint8_t mirror, uint16_t turn) {
  if (gfx_call* r = record(BLT_XFRM, ctx)) {
    r->p = src;
    r->a[0] = sx, r->a[1] = sy, r->a[2] = w, r->a[3] = h, r->a[4] = x, r->a[5] = y, r->a[6] = mirror;
    r->a[7] = static_cast<int16_t>(turn);
  }
  depth_guard g;
  __real_GFX_blt_bm_xfrm(ctx, src, sx, sy, w, h, x, y, mirror, turn);
}
int32_t __wrap_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...) {
  uint32_t margins = 0, zero_word = 0;
  va_list ap;
  va_start(ap, flags);
  if (flags & BIT_MARGINS) margins = va_arg(ap, uint32_t);
  if (flags & BIT_ZERO) zero_word = va_arg(ap, uint32_t);
  va_end(ap);
  if (gfx_call* r = text ? record(TEXT, ctx) : nullptr) {
    r->p = font;
    r->text = text;
    r->width = width;
    r->flags = flags;
    r->margins = margins;
    r->zero_word = zero_word;
  }
  depth_guard g;
  if ((flags & BIT_MARGINS) && (flags & BIT_ZERO)) return __real_GFX_text(ctx, font, text, width, flags, margins, zero_word);
  if (flags & BIT_MARGINS) return __real_GFX_text(ctx, font, text, width, flags, margins);
  if (flags & BIT_ZERO) return __real_GFX_text(ctx, font, text, width, flags, zero_word);
  return __real_GFX_text(ctx, font, text, width, flags);
}
}

namespace {

// The floor's raster part: every recorded call again on a copy of the canvas it found.
uint8_t g_poly_work[16384];

void replay_gfx(const std::vector<gfx_call>& calls) {
  for (const gfx_call& r : calls) {
    GFX_ctx c = r.c;
    const int16_t* a = r.a;
    const auto* font = static_cast<const uint8_t*>(r.p);
    switch (r.k) {
      case FILL_RECT: __real_GFX_fill_rect(&c, a[0], a[1], a[2], a[3]); break;
      case RECTANGLE: __real_GFX_rectangle(&c, a[0], a[1], a[2], a[3], r.flags); break;
      case LINE_TO: __real_GFX_line_to(&c, a[0], a[1], r.flags); break;
      case POLYLINE: __real_GFX_polyline(&c, int32_t(r.pts.size() / 2), r.pts.data(), r.flags); break;
      case FILL_POLYGON:
        __real_GFX_fill_polygon(&c, int32_t(r.pts.size() / 2), r.pts.data(), int32_t(sizeof g_poly_work), g_poly_work);
        break;
      case CIRCLE: __real_GFX_circle(&c, a[0], a[1], a[2], r.flags); break;
      case ARC: __real_GFX_arc(&c, a[0], a[1], a[2], r.flags, a[3], a[4]); break;
      case BLT: __real_GFX_blt_bm(&c, static_cast<const GFX_bm*>(r.p), a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case BLT_XFRM:
        __real_GFX_blt_bm_xfrm(&c, static_cast<const GFX_bm*>(r.p), a[0], a[1], a[2], a[3], a[4], a[5], uint8_t(a[6]),
                               uint16_t(a[7]));
        break;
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

// The kernel's drawing device for a benchmark: open for its scene, closed after.
struct drawing_device {
  bool up;
  drawing_device() : up(krnl_draw::open(bench_fld_scene::W, bench_fld_scene::H)) {}
  ~drawing_device() { krnl_draw::close(); }
};

void BM_gauge_page(benchmark::State& st) {
  drawing_device dev;
  if (!dev.up) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  bench_fld_scene s(true);
  if (!s.ok()) {
    st.SkipWithError("no low memory for the scene");
    return;
  }
  gt::build_tex_store();
  demo_flds_build_types();
  demo_flds_open_gauges(s.ctx);
  auto draw = [&] {
    demo_flds_draw_gauges(s.ctx);
    demo_flds_draw_3d(s.ctx, true);
  };
  // One draw recorded: the raster calls and the drawing calls.
  draw();
  kf::clear_gdi_calls();
  g_gfx.clear();
  krnl_draw::recording ops;
  const bool same = krnl_draw::record_checked(
      st,
      [&] {
        g_recording = true;
        draw();
        g_recording = false;
      },
      &ops);
  const std::vector<gfx_call> gfx = g_gfx;
  if (!same) return;
  // The floor draws the page's pixels as the fields do.
  s.clear_page();
  draw();
  const std::vector<uint8_t> fields = s.pixels();
  s.clear_page();
  replay_gfx(gfx);
  if (!bench_floor::check(st, s.pixels() == fields, "the replayed raster calls draw other pixels than the fields")) return;
  kf::clear_gdi_calls();
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          draw();
          kf::clear_gdi_calls();
        },
        [&] {
          replay_gfx(gfx);
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 200);
    bench_floor::report(st,
                        p,
                        "gauge page / replaying its " + std::to_string(gfx.size()) + " raster and " +
                            std::to_string(ops.calls.size()) + " drawing calls",
                        2.5);
  }
  krnl_draw::draws_same(st, draw, ops);
}
BENCHMARK(BM_gauge_page)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_flight_page(benchmark::State& st) {
  drawing_device dev;
  if (!dev.up) {
    bench_floor::fail(st, "the kernel's drawing device: " + krnl_draw::why());
    return;
  }
  bench_fld_scene s(false);
  if (!s.ok()) {
    st.SkipWithError("no low memory for the scene");
    return;
  }
  gt::build_tex_store();
  demo_flds_build_types();
  demo_flds_open_flight(s.ctx, DEMO_FLT_VALID);
  // The page settles in its first two draws (its tapes and pointers reach their values).
  demo_flds_draw_flight(s.ctx, DEMO_FLT_VALID);
  demo_flds_draw_flight(s.ctx, DEMO_FLT_VALID);
  kf::clear_gdi_calls();
  krnl_draw::recording ops;
  auto draw = [&] { demo_flds_draw_flight(s.ctx, DEMO_FLT_VALID); };
  if (!krnl_draw::record_checked(st, draw, &ops)) return;
  kf::clear_gdi_calls();
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          draw();
          kf::clear_gdi_calls();
        },
        [&] {
          krnl_draw::replay(ops);
          kf::clear_gdi_calls();
        },
        21, 100);
    bench_floor::report(st, p, "flight page / replaying its " + std::to_string(ops.calls.size()) + " drawing calls", 2.0);
  }
  krnl_draw::draws_same(st, draw, ops);
}
BENCHMARK(BM_flight_page)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
