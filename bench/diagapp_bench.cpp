// The diagnostics page of a 40 x 30 table (1200 cell texts on the body's fill) laid out from its
// page tree and drawn through the field handlers into an 8-bit picture, against its floor: the
// raster calls of one such draw (GFX_text, GFX_fill_rect, GFX_rectangle and GFX_line_to, each
// with the canvas as the field handed it over), recorded by wrapping them at link time and made
// again directly. Before the timing both pictures are compared pixel by pixel: a differing pixel
// fails the benchmark. Runs on the kernel test double; run by hand (./bench/diagapp_bench).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_fld.h"
#include "diag_xhtml.h"
#include "krnl_fake.h"
#include "xhtml_draw.h"

namespace {

// The cells hold the numbers 0 to 1199 in row order, so the texts vary from one to four digits in
// width.
constexpr int ROWS = 40, COLS = 30;
constexpr int16_t PIC_W = 1024, PIC_H = 768;
// Equal to PIC_W with one byte a pixel, so rows have no padding and a buffer index converts
// straight to a pixel position.
constexpr uint16_t STRIDE = 1024;
// Background put down before each of the two compared draws; a pixel that only one of them touches
// then shows up, unless it was drawn in this same value.
constexpr uint8_t UNSET = 254;
// Flag bits announcing GFX_text's optional trailing words. With both set, the margins word comes
// first and the zero word second.
constexpr uint32_t BIT_MARGINS = 1u << 30, BIT_ZERO = 1u << 31;
const char PATH[] = "/mnt/card0/html/index.htm";
int g_failed = 0;

// One raster call as a field made it, with the canvas it was made on.
struct gfx_call {
  // The kind decides which members count: FILL and RECT keep x, y, w, h in a to d, LINE keeps its
  // end point in a and b, TEXT uses none of the four. The canvas and the text are copies, since
  // the caller may change or release its own after the call; the font is only a pointer and has to
  // stay valid until the replay.
  enum kind_t { TEXT, FILL, RECT, LINE } kind;
  GFX_ctx cnvs;
  std::string text;
  const uint8_t* font;
  int32_t width;
  uint32_t flags, margins, zero_word;
  int16_t a, b, c, d;
};
// True only during one draw in the scene's constructor. The replay passes through the same
// wrappers, so recording then would grow g_calls while floor() iterates over it.
bool g_recording = false;
std::vector<gfx_call> g_calls;

void record(const gfx_call& c) {
  if (g_recording) g_calls.push_back(c);
}

}  // namespace

extern "C" {
// With the linker's --wrap option, calls to GFX_text from other objects land in __wrap_GFX_text,
// and the __real_ name reaches the library's own function.
int32_t __real_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);
void __real_GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h);
void __real_GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags);
void __real_GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags);

int32_t __wrap_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...) {
  uint32_t margins = 0, zero_word = 0;
  va_list ap;
  va_start(ap, flags);
  // A variadic word may be read only if it was passed, so the flags are tested first, in the order
  // the words are passed.
  if (flags & BIT_MARGINS) margins = va_arg(ap, uint32_t);
  if (flags & BIT_ZERO) zero_word = va_arg(ap, uint32_t);
  va_end(ap);
  // A call without a canvas or text is forwarded but not recorded, because the record dereferences
  // both.
  if (ctx && text) record({gfx_call::TEXT, *ctx, text, font, width, flags, margins, zero_word, 0, 0, 0, 0});
  // C++ cannot pass a va_list on to a "..." function, so each flag combination gets its own call
  // with just the words it announces.
  if ((flags & BIT_MARGINS) && (flags & BIT_ZERO)) return __real_GFX_text(ctx, font, text, width, flags, margins, zero_word);
  if (flags & BIT_MARGINS) return __real_GFX_text(ctx, font, text, width, flags, margins);
  if (flags & BIT_ZERO) return __real_GFX_text(ctx, font, text, width, flags, zero_word);
  return __real_GFX_text(ctx, font, text, width, flags);
}
void __wrap_GFX_fill_rect(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h) {
  if (ctx) record({gfx_call::FILL, *ctx, {}, nullptr, 0, 0, 0, 0, x, y, w, h});
  __real_GFX_fill_rect(ctx, x, y, w, h);
}
void __wrap_GFX_rectangle(GFX_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, uint32_t flags) {
  if (ctx) record({gfx_call::RECT, *ctx, {}, nullptr, 0, flags, 0, 0, x, y, w, h});
  __real_GFX_rectangle(ctx, x, y, w, h, flags);
}
void __wrap_GFX_line_to(GFX_ctx* ctx, int16_t x, int16_t y, uint32_t flags) {
  if (ctx) record({gfx_call::LINE, *ctx, {}, nullptr, 0, flags, 0, 0, x, y, 0, 0});
  __real_GFX_line_to(ctx, x, y, flags);
}
}

namespace {

int32_t fld_text_w(uint32_t attr, const char* text) {
  const uint8_t* font = cdp_fld_get_font(attr)->font2;
  return font && text ? GFX_text_width(font, text, 0) : 0;
}
int32_t fld_line_h(uint32_t attr) {
  const uint8_t* font = cdp_fld_get_font(attr)->font2;
  return font ? cdp_fld_fnt_cell_h(font) : 0;
}
const xhtml_metrics METRICS{fld_text_w, fld_line_h};

std::string table_page() {
  std::string s = "<html><head><title>t</title></head><body><table>";
  for (int r = 0; r < ROWS; ++r) {
    s += "<tr>";
    for (int c = 0; c < COLS; ++c) s += "<td>" + std::to_string(r * COLS + c) + "</td>";
    s += "</tr>";
  }
  return s + "</table></body></html>";
}

struct scene : bench_fld_scene {
  // Declared before bm, whose initialiser takes pic.data(); members are initialised in declaration
  // order.
  std::vector<uint8_t> pic = std::vector<uint8_t>(size_t(STRIDE) * PIC_H, UNSET);
  GFX_bm bm{pic.data(), PIC_H, PIC_W, 8, 0, STRIDE};
  xhtml_page pg{};
  dom_doc* top = nullptr;

  scene() {
    if (!ok()) return;
    cdp_fld_type_build(diag_fld_type_rows(), DIAG_FLD_TYPES);
    xhtml_set_metrics(&METRICS);
    const std::filesystem::path p = kf::root() + PATH;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the page is fully written
    // before xhtml_load opens it.
    std::ofstream(p) << table_page();
    top = xhtml_load(PATH);
    pg.w = PIC_W;
    pg.h = PIC_H;
    pg.sel = XHTML_SEL_NONE;
    work();  // the pool and the fonts settle
    // The list is global and each repetition builds a new scene, so calls recorded for an earlier
    // one must go.
    g_calls.clear();
    g_recording = true;
    work();
    g_recording = false;
  }
  ~scene() { xhtml_unload(top); }
  bool loaded() const { return top != nullptr; }
  size_t cells() const {
    size_t n = 0;
    // The items form a ring: the walk ends when next is the head again, and the count limit stops
    // it if the ring never closes.
    for (xhtml_item* it = pg.stat; it && n < 100000; it = it->next == pg.stat ? nullptr : it->next) n += it->type == XHTML_FLD_CELL;
    return n;
  }
  void work() {
    // Set before every layout, so each timed call presents the document as changed and not just
    // the first.
    top->flags |= XHTML_DOC_CHANGED;
    xhtml_layout(&pg, top);
    xhtml_draw_page(ctx, &pg, pic.data(), PIC_W, PIC_H, STRIDE, true);
    benchmark::ClobberMemory();
  }
  void floor() {
    GFX_ctx* c = &ctx->cnvs;
    // The field context's canvas is borrowed for the replay and put back afterwards, so the next
    // work() starts from the state it would have had without it.
    const GFX_ctx kept = *c;
    for (const gfx_call& k : g_calls) {
      *c = k.cnvs;
      // The recorded bitmap pointer is replaced by the scene's own descriptor, which outlives the
      // draw and covers the same pixels.
      c->bm = &bm;
      switch (k.kind) {
        case gfx_call::TEXT: GFX_text(c, k.font, k.text.c_str(), k.width, k.flags, k.margins, k.zero_word); break;
        case gfx_call::FILL: GFX_fill_rect(c, k.a, k.b, k.c, k.d); break;
        case gfx_call::RECT: GFX_rectangle(c, k.a, k.b, k.c, k.d, k.flags); break;
        case gfx_call::LINE: GFX_line_to(c, k.a, k.b, k.flags); break;
      }
    }
    *c = kept;
    benchmark::ClobberMemory();
  }
  // The first pixel where the two pictures differ; empty when they agree.
  std::string differs() {
    std::fill(pic.begin(), pic.end(), UNSET);
    work();
    // Both draws go into the same buffer, so the page's picture is copied out before the floor
    // overwrites it.
    const std::vector<uint8_t> a = pic;
    std::fill(pic.begin(), pic.end(), UNSET);
    floor();
    for (size_t i = 0; i < pic.size(); ++i) {
      if (a[i] == pic[i]) continue;
      char m[128];
      // Index 2053, for example, is pixel (5, 2): 2053 % 1024 = 5 and 2053 / 1024 = 2.
      snprintf(m, sizeof m, "pixel (%zu, %zu): %u drawn by the page, %u by the floor", i % STRIDE, i / STRIDE, a[i], pic[i]);
      return m;
    }
    return "";
  }
};

void BM_table_page_of_40_by_30(benchmark::State& st) {
  scene s;
  if (!s.ok() || !s.loaded()) {
    st.SkipWithError("no page");
    g_failed = 1;
    return;
  }
  // Checked before the pictures, because a page with missing cells would replay its own short call
  // list and still match.
  if (s.cells() != size_t(ROWS * COLS)) {
    fprintf(stderr, "FAILED: the page lays out %zu cells, not %d\n", s.cells(), ROWS * COLS);
    st.SkipWithError("the page is not 40 x 30 cells");
    g_failed = 1;
    return;
  }
  const std::string diff = s.differs();
  if (!diff.empty()) {
    fprintf(stderr, "FAILED: the page's picture differs from the floor's at %s\n", diff.c_str());
    st.SkipWithError("the page's picture differs from the floor's");
    g_failed = 1;
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.work(); }, [&] { s.floor(); }, 11, 5);
    bench_floor::report(st, p, "40 x 30 table page laid out and drawn / its raster calls made again", 2);
  }
  st.counters["raster_calls"] = static_cast<double>(g_calls.size());
}
BENCHMARK(BM_table_page_of_40_by_30)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_floor::main(argc, argv);
  if (g_failed) {
    fprintf(stderr, "FAILED: the diagnostics page's benchmark did not run\n");
    return 1;
  }
  return rc;
}
