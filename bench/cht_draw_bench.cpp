// The vector chart renderer drawing a chart of 10,000 solid primitives (polylines, filled
// polygons and filled ellipses) into a 3072 x 2304 bitmap at zoom 1, 2 and 4, and a chart of
// dashed lines and hatched areas (region form), each against libcairo drawing the same into an
// 8-bit surface of the same size in the same run; and a region-form hatch against its box form
// on the same area. On the kernel test double; run by hand (./bench/cht_draw_bench).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_floor.h"
#include "cht_ctx.h"
#include "cht_hatch.h"
#include "cht_line.h"
#include "cht_mf.h"
#include "cht_obj.h"
#include "gfx.h"
#include "gfx_rgn_pool.h"
#include "krnl_fake.h"
#include "ttf_text.h"

namespace {

// Times the chart renderer against libcairo, and one hatch form against another, in paired runs
// over fixed pseudo-random scenes. A scene object resets the kernel double, installs the hooks,
// points a canvas at its own 8-bit pixel buffer and fills a chart; it also keeps the plain
// coordinate lists from which the cairo side draws the same geometry. The draw benchmarks first
// make one untimed draw and skip with an error if it fails, so a chart that refuses to draw is not
// reported as a fast one. Setup and teardown work on state outside the scene object, so scenes
// must live one after another, not side by side.
constexpr int W = 3072, H = 2304, SHAPES = 10000, kRounds = 5;

const char* font_dir() { return "/fonts"; }
const char* font_face(const char*) { return "DejaVuSans.jtf"; }
int32_t ppi() { return 124; }
// Maps a colour to 3..252, so the result is never 0: 0x3060C0 is 3170496, which leaves 246 and
// gives 249. The ink count in BM_draw_10k_solid takes a zero byte as untouched background.
int16_t colour(uint32_t rgb) { return int16_t(rgb % 250 + 3); }
int32_t no_open(const char*) { return -1; }
int32_t no_read(int32_t, void*, uint32_t) { return -1; }
int32_t no_seek(int32_t, int32_t, int32_t) { return -1; }
void no_close(int32_t) {}
void done() {}

// One primitive in chart units (pixels at zoom 1): kind 0 polyline, 1 polygon, 2 ellipse.
struct Shape {
  int kind;
  std::vector<int32_t> pts;  // polyline and polygon points; an ellipse's box
};

// The fixed seed gives the same 10,000 shapes on every run, which keeps ratios comparable. The
// braced lists below evaluate their rnd calls from left to right; moving these into ordinary
// function arguments would leave their order, and so the scene, up to the compiler.
std::vector<Shape> shapes() {
  std::vector<Shape> out;
  uint32_t seed = 12345;
  auto rnd = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    // The low 8 bits are dropped because they repeat with short periods in a generator that wraps
    // at 2^32. The result is 0..n-1 and n must be positive. The first call steps the seed to
    // 3554416254, shifts it to 13884438 and, with n = 3032, returns 910.
    return int32_t((seed >> 8) % uint32_t(n));
  };
  for (int i = 0; i < SHAPES; ++i) {
    // The margin of 40 keeps every shape inside the bitmap at zoom 1: x is at most 3031 and no
    // shape reaches further than x + 35, which is 3066.
    const int32_t x = rnd(W - 40), y = rnd(H - 40);
    switch (i % 3) {
      case 0: out.push_back({0, {x, y, x + rnd(30) + 5, y + rnd(30), x + rnd(30), y + rnd(30) + 5, x + 35, y + 10}}); break;
      case 1: out.push_back({1, {x, y, x + 30, y + rnd(10), x + 25, y + 30, x + rnd(10), y + 25, x + 3, y + 12}}); break;
      // Width and height are 8 to 32, never 0; a zero size would give cairo_scale a matrix that
      // cannot be inverted and put the cairo context into an error state.
      default: out.push_back({2, {x, y, x + 8 + rnd(25), y + 8 + rnd(25)}}); break;
    }
  }
  return out;
}

struct Scene {
  std::vector<Shape> list = shapes();
  std::unique_ptr<cht_chart> chart;
  // Must stay declared before bm, which takes px.data() when it is initialised; resizing the
  // vector later would leave bm pointing at freed memory.
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H);
  GFX_bm bm{px.data(), W, H, 8, 0, W};
  cht_mf_dc dc{};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
  Scene() {
    kf::reset();
    kf::set_caller(9);
    TestPools::get();
    ttf_init();
    const cht_mf_hooks h{TestPools::get().big, font_dir, font_face, ppi, colour, no_open, no_read, no_seek, no_close,
                         done, nullptr};
    cht_mf_set_hooks(&h);
    cht_mf_init();
    GFX_init_ctx(&dc.canvas, &bm, 0);
    chart = std::make_unique<cht_chart>("B", SHAPES);
    chart->palette.append(0x3060C0);
    chart->palette.append(0xC06030);
    chart->scale = 1.0f;
    for (const Shape& s : list) {
      cht_obj* o = nullptr;
      if (s.kind == 2) {
        auto* e = new cht_ellipse(s.pts[0], s.pts[1], s.pts[2], s.pts[3]);
        e->brush.colour = 3;
        o = e;
      } else {
        // Narrowing to 16 bits loses nothing, as the coordinates stay below 3072. The vector holds
        // x, y pairs, so the 8 numbers of a polyline are passed as 4 points and the 10 of a
        // polygon as 5.
        std::vector<int16_t> p(s.pts.begin(), s.pts.end());
        auto* q = new cht_poly(s.kind == 1 ? 1 : 0, int32_t(p.size() / 2), p.data());
        q->brush.colour = 3;
        q->brush.style = s.kind == 1 ? 0 : 1;
        o = q;
      }
      // The cast is unchecked, so a new kind of shape added to the branches above must also derive
      // from cht_filled_obj.
      auto* f = static_cast<cht_filled_obj*>(o);
      f->pen.colour = 2;
      f->pen.width = 1;
      chart->add_child(o);
    }
    // Comes after the last add_child, so that point_need is asked of the complete chart.
    cht_ctx_ensure_scratch(chart->point_need());
  }
  ~Scene() {
    cairo_surface_destroy(surface);
    // Reset by hand because members are destroyed only after this body ends, when the tools have
    // been released and the kernel double reset.
    chart.reset();
    cht_ctx_release_tools();
    kf::reset();
  }
  int32_t draw_ours(float zoom) {
    cht_draw_parms p;
    p.dc = &dc;
    p.sx = p.sy = zoom;
    p.flags = 0x0C;  // the chart task's flags
    // The box is in chart units, so it shrinks as the zoom grows: at zoom 2 its far corner is
    // 1537, 1153. This lets the renderer leave out shapes beyond the bitmap.
    p.box = {-1, -1, int32_t(W / zoom) + 1, int32_t(H / zoom) + 1};
    return chart->draw(&p);
  }
  void draw_cairo(float zoom) {
    cairo_t* c = cairo_create(surface);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(c, 1.0);
    for (const Shape& s : list) {
      const auto& q = s.pts;
      // Testing the first point is enough, since the other points of a shape only add to its x and
      // y. At zoom 4 a shape at x = 768 lands on 3072 and is kept, while one at 769 is skipped.
      if (q[0] * zoom > W || q[1] * zoom > H) continue;  // outside the surface, as culling leaves it
      if (s.kind == 2) {
        const double cx = (q[0] + q[2]) / 2.0 * zoom, cy = (q[1] + q[3]) / 2.0 * zoom;
        cairo_save(c);
        cairo_translate(c, cx, cy);
        cairo_scale(c, (q[2] - q[0]) / 2.0 * zoom, (q[3] - q[1]) / 2.0 * zoom);
        cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
        // Restoring before the stroke keeps the ellipse's path but drops its scale; otherwise the
        // 1-pixel pen would be stretched along with the unit circle.
        cairo_restore(c);
      } else {
        cairo_move_to(c, q[0] * zoom, q[1] * zoom);
        for (size_t i = 2; i < q.size(); i += 2) cairo_line_to(c, q[i] * zoom, q[i + 1] * zoom);
        if (s.kind == 1) cairo_close_path(c);
      }
      if (s.kind != 0) {
        cairo_set_source_rgba(c, 0, 0, 0, 0.5);
        // The path is preserved for the outline stroke below, which then clears it, so the next
        // shape starts with an empty path.
        cairo_fill_preserve(c);
      }
      // An A8 surface stores alpha alone, so outline and fill differ by alpha, 1 against 0.5, and
      // not by colour.
      cairo_set_source_rgba(c, 0, 0, 0, 1);
      cairo_stroke(c);
    }
    cairo_destroy(c);
    // Completes any pending drawing, so that its cost falls inside the timed call.
    cairo_surface_flush(surface);
  }
};

void BM_draw_10k_solid(benchmark::State& st) {
  Scene sc;
  const float zoom = float(st.range(0));
  // Every shape drawn, and drawn to the bitmap.
  std::fill(sc.px.begin(), sc.px.end(), 0);
  const int32_t res = sc.draw_ours(zoom);
  const size_t inked = size_t(std::count_if(sc.px.begin(), sc.px.end(), [](uint8_t v) { return v != 0; }));
  // Asks for at least 2% of the bitmap to be inked, 141,557 of 7,077,888 pixels, so a draw that
  // returns 1 but leaves the bitmap nearly empty is caught too.
  if (res != 1 || inked < size_t(W) * H / 50) {
    st.SkipWithError("the chart does not draw");
    return;
  }
  for (auto _ : st) {
    st.counters["inked_px"] = double(inked);
    bench_floor::paired p = bench_floor::time_paired([&] { sc.draw_ours(zoom); }, [&] { sc.draw_cairo(zoom); },
                                                     kRounds, 1);
    bench_floor::report(st, p, "draw 10,000 solid primitives at zoom " + std::to_string(int(zoom)) + " / libcairo", 0.5);
  }
}

// Dashed polylines and hatched polygons: 3,000 lines of 5 dashed segments and 300 areas.
struct DashScene {
  std::vector<std::vector<int32_t>> lines, areas;
  std::unique_ptr<cht_chart> chart;
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H);
  GFX_bm bm{px.data(), W, H, 8, 0, W};
  cht_mf_dc dc{};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
  DashScene() {
    kf::reset();
    kf::set_caller(9);
    TestPools::get();
    const cht_mf_hooks h{TestPools::get().big, font_dir, font_face, ppi, colour, no_open, no_read, no_seek, no_close,
                         done, nullptr};
    cht_mf_set_hooks(&h);
    cht_mf_init();
    GFX_init_ctx(&dc.canvas, &bm, 0);
    auto* dash = new cht_pattern_style("dash", cht_line_style::PATTERN, 0, 0);
    dash->element_count = 1;
    const int32_t e[3] = {12, 6, 1};
    std::memcpy(dash->elements, e, sizeof e);
    // Key 7 is what the third value of the polylines' pens below refers to; the 12 and 6 in the
    // pattern match the dash array in draw_cairo.
    cht_ctx().styles.put(7, dash);
    auto* slash = new cht_pattern_style("slash", cht_line_style::PATTERN, 0, 0);
    slash->element_count = 1;
    const int32_t l[3] = {30000, 0, 0};
    std::memcpy(slash->elements, l, sizeof l);
    cht_ctx().styles.put(8, slash);
    chart = std::make_unique<cht_chart>("D", 4000);
    chart->palette.append(0x3060C0);
    chart->scale = 1.0f;
    uint32_t seed = 777;
    auto rnd = [&](int n) {
      seed = seed * 1103515245u + 12345u;
      return int32_t((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 3000; ++i) {
      std::vector<int32_t> p;
      int32_t x = rnd(W - 300) + 50, y = rnd(H - 300) + 50;
      // Each step moves -20 to 59 on either axis, so five steps can carry a line up to 100 back or
      // 295 forward. Unlike the solid shapes, some lines may therefore cross the bitmap's edge and
      // need clipping.
      for (int k = 0; k < 6; ++k, x += rnd(80) - 20, y += rnd(80) - 20) p.insert(p.end(), {x, y});
      lines.push_back(p);
      std::vector<int16_t> q(p.begin(), p.end());
      auto* o = new cht_poly(0, 6, q.data());
      o->pen = cht_pen{2, 1, 7, 0};
      chart->add_child(o);
    }
    for (int i = 0; i < 300; ++i) {
      const int32_t x = rnd(W - 200), y = rnd(H - 200);
      const std::vector<int32_t> p{x, y, x + 150, y + rnd(40), x + 120, y + 150, x + rnd(40), y + 120};
      areas.push_back(p);
      std::vector<int16_t> q(p.begin(), p.end());
      auto* o = new cht_poly(1, 4, q.data());
      o->pen = cht_pen{2, 1, 5, 0};
      o->brush.colour = 2;
      o->brush.style = 15;
      o->brush.hatch.kind = 0;
      o->brush.hatch.angle = 30;
      o->brush.hatch.spacing1 = 8;
      chart->add_child(o);
    }
    cht_ctx_ensure_scratch(chart->point_need());
  }
  ~DashScene() {
    cairo_surface_destroy(surface);
    chart.reset();
    cht_ctx_release_tools();
    // The styles sit in the shared context rather than in the scene, so they are cleared here to
    // keep entries 7 and 8 out of the next scene.
    cht_ctx().styles.clear();
    kf::reset();
  }
  int32_t draw_ours() {
    cht_draw_parms p;
    p.dc = &dc;
    p.flags = 0x05;  // palette kept; hatches in their region form
    p.box = {-1, -1, W + 1, H + 1};
    return chart->draw(&p);
  }
  void draw_cairo() {
    cairo_t* c = cairo_create(surface);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(c, 1.0);
    cairo_set_source_rgba(c, 0, 0, 0, 1);
    const double d[2] = {12, 6};
    cairo_set_dash(c, d, 2, 0);
    for (const auto& p : lines) {
      cairo_move_to(c, p[0], p[1]);
      for (size_t i = 2; i < p.size(); i += 2) cairo_line_to(c, p[i], p[i + 1]);
      cairo_stroke(c);
    }
    // Back to solid lines, or the hatch strokes would be dashed as well.
    cairo_set_dash(c, nullptr, 0, 0);
    // The same hatch: lines at 60 degrees to the x axis every 8.1 pixels, clipped to each area.
    const double th = 60.0 * M_PI / 180, sn = std::sin(th), cs = std::cos(th);
    for (const auto& p : areas) {
      cairo_save(c);
      cairo_move_to(c, p[0], p[1]);
      for (size_t i = 2; i < p.size(); i += 2) cairo_line_to(c, p[i], p[i + 1]);
      cairo_close_path(c);
      // Clips only ever narrow, so the save and restore around each area are needed; without them
      // the second area would be cut by the first.
      cairo_clip(c);
      double x0 = p[0], x1 = p[0], y0 = p[1], y1 = p[1];
      for (size_t i = 0; i < p.size(); i += 2)
        x0 = std::min(x0, double(p[i])), x1 = std::max(x1, double(p[i])), y0 = std::min(y0, double(p[i + 1])),
        y1 = std::max(y1, double(p[i + 1]));
      const double span = (x1 - x0) + (y1 - y0);
      // Starting a full width plus height to the left covers the slant of the lines. For a 150 x
      // 150 box, span is 300, the top end of a line is shifted right by about 87, and 75 lines go
      // into one path that is stroked once; the clip removes the excess.
      for (double t = -span; t < span; t += 8.1) {
        cairo_move_to(c, x0 + t, y1);
        cairo_line_to(c, x0 + t + (y1 - y0) * cs / sn, y0);
      }
      cairo_stroke(c);
      cairo_restore(c);
    }
    cairo_destroy(c);
    cairo_surface_flush(surface);
  }
};

void BM_draw_dashes_and_hatches(benchmark::State& st) {
  DashScene sc;
  if (sc.draw_ours() != 1) {
    st.SkipWithError("the chart does not draw");
    return;
  }
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired([&] { sc.draw_ours(); }, [&] { sc.draw_cairo(); }, kRounds, 1);
    bench_floor::report(st, p, "draw 3,000 dashed lines and 300 region-form hatches / libcairo", 2.5);
  }
}

// One hatch over a large ring-shaped area: walked through the region against drawn under it as
// the clip region.
void BM_region_hatch_vs_box_hatch(benchmark::State& st) {
  // Used for its hooks, canvas, palette and styles; its chart is passed to the hatch calls but not
  // drawn.
  DashScene sc;
  GFX_rgn outer = nullptr, inner = nullptr;
  uint8_t oo = 0, oi = 0;
  cht_mf_create_ellipse_rgn(100, 100, 2900, 2200, &outer, &oo);
  cht_mf_create_ellipse_rgn(700, 500, 2300, 1800, &inner, &oi);
  // The ring replaces the contents of outer, so inner is not used again until it is deleted.
  cht_mf_combine_rgn(outer, outer, inner, 4);
  cht_brush b;
  b.colour = 2;
  b.style = 15;
  b.hatch.kind = 0;
  b.hatch.angle = 30;
  b.hatch.spacing1 = 8;
  cht_draw_parms region, box;
  region.dc = box.dc = &sc.dc;
  // The only setting that differs between the two parameter blocks, and so what selects the region
  // form; box keeps its default flags.
  region.flags = 0x01;
  cht_ctx_set_targets(&region, &sc.chart->palette);
  // cht_fill_hatch is called directly here, not through the chart's draw, so the benchmark sets
  // the targets and opens the paint itself. Both timed forms run inside this one begin and end
  // pair.
  cht_mf_begin_paint(&sc.dc);
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired([&] { cht_fill_hatch(sc.chart.get(), &region, outer, b); },
                                                     [&] { cht_fill_hatch(sc.chart.get(), &box, outer, b); }, kRounds, 1);
    bench_floor::report(st, p, "region-form hatch / box-form hatch of the same area", 0.3);
  }
  cht_mf_end_paint(&sc.dc);
  // The flags filled in by the create calls decide whether there is a region to delete.
  if (oo) cht_mf_delete_obj(outer);
  if (oi) cht_mf_delete_obj(inner);
}

// One iteration is enough because time_paired repeats both sides itself, kRounds times.
BENCHMARK(BM_draw_dashes_and_hatches)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_region_hatch_vs_box_hatch)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);
// The arguments are the zoom factors read through st.range(0). At zoom 4 only the shapes in about
// the first 768 x 576 units remain visible, so fewer but larger shapes are drawn.
BENCHMARK(BM_draw_10k_solid)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
