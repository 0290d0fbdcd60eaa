// Text work of the display fields against their floors in the same run: a 180-byte text laid out
// into lines next to one measuring pass over it, and a 40-character texture-font text drawn next
// to a loop that writes the same 80 vertex bytes per character (./bench/cdp_text_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_floor.h"
#include "cdp_mngr_intf.h"
#include "gdi_text_blk.h"
#include "gfx.h"
#include "krnl_fake.h"
#include "res_bank.h"

namespace {

// The three literals join into one string. The assertion below subtracts the terminating NUL, so
// an edit that changes the length stops the build.
const char TEXT180[] =
    "THE FLIGHT PLAN HAS BEEN MODIFIED. ACTIVATE THE NEW ROUTE NOW OR KEEP EDITING THE WAYPOINTS "
    "BEFORE DEPARTURE; UNSAVED CHANGES ARE LOST WHEN THE UNIT IS SWITCHED OFF BY THE PILOT...";
static_assert(sizeof TEXT180 - 1 == 180);

// Tries ids 0 to 16 in order and returns the first font that gives "W" a positive width. Callers
// must handle the nullptr returned when none does.
const uint8_t* raster_font() {
  for (uint32_t id = 0; id < 17; ++id) {
    const uint8_t* f = FNT_get_fnt_hdr(id);
    if (f && GFX_text_width(f, "W", 0) > 0) return f;
  }
  return nullptr;
}

void BM_layout_text_block(benchmark::State& st) {
  const uint8_t* font = raster_font();
  if (!font) {
    st.SkipWithError("no raster font");
    return;
  }
  // Comes to 198 bytes: 181 for the text with its NUL, 2 * 8 more, and one. The 8 is the same
  // number passed to gdi_layout_text_blk below.
  char out[sizeof TEXT180 + 2 * 8 + 1];
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          benchmark::DoNotOptimize(gdi_layout_text_blk(TEXT180, font, 0, 240, 8, out));
          benchmark::ClobberMemory();
        },
        [&] { benchmark::DoNotOptimize(GFX_text_width(font, TEXT180, 0)); }, 21, 2000);
    bench_floor::report(st, p, "gdi_layout_text_blk of 180 bytes / one GFX_text_width pass", 20);
  }
}
BENCHMARK(BM_layout_text_block)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_draw_tex_font_text(benchmark::State& st) {
  kf::reset();
  kf::set_caller(9);
  cdp_mngr_intf_reset();
  uint8_t* s = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", 54064);
  // The + 2 comes after the cast, so it steps by whole font records, not bytes. It must match the
  // font index 2 given to cdp_mngr_intf_draw_str.
  auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + 2;
  f->top_ext = 1.0f;
  f->bot_ext = 0.25f;
  f->width_factor = 1.0f;
  for (int c = 0; c < 256; ++c) f->glyph[c] = {c / 256.0f, (c + 1) / 256.0f, 0.0f, 1.0f, 0.6f};
  const std::string text = "N123AB 12500FT 145KT 1013HPA QNH SET DCT";
  // Ties the literal to the 40 that sizes vtx. The floor loops to text.size(), so a longer text
  // would write past the array.
  static_assert(sizeof "N123AB 12500FT 145KT 1013HPA QNH SET DCT" - 1 == 40);
  static float vtx[40 * 20];
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          benchmark::DoNotOptimize(cdp_mngr_intf_draw_str(2, text.c_str(), 10.0f, 50.0f, 12.0f));
          kf::clear_gdi_calls();
        },
        [&] {
          // The floor: the same quads written into a buffer, nothing submitted.
          float x = 10.0f;
          // With these metrics top is 50 - 1.0 * 12 = 38 and bottom is 50 + 0.25 * 12 = 53.
          const float top = 50.0f - f->top_ext * 12.0f, bottom = 50.0f + f->bot_ext * 12.0f;
          for (size_t i = 0; i < text.size(); ++i) {
            // Plain char may be signed; the cast keeps the index within 0 to 255.
            const gdi_usr_fnt_glyph& g = f->glyph[static_cast<unsigned char>(text[i])];
            const float a = 12.0f * g.advance * f->width_factor;
            float* v = vtx + 20 * i;
            // Four corners of x, y, 0, u, v, running top left, top right, bottom right, bottom
            // left.
            const float q[20] = {x, top, 0, g.left, g.top, x + a, top, 0, g.right, g.top,
                                 x + a, bottom, 0, g.right, g.bottom, x, bottom, 0, g.left, g.bottom};
            memcpy(v, q, sizeof q);
            x += a;
          }
          benchmark::DoNotOptimize(x);
          benchmark::ClobberMemory();
        },
        21, 2000);
    bench_floor::report(st, p, "cdp_mngr_intf_draw_str of 40 characters / writing their vertices", 7.5);
  }
  cdp_mngr_intf_reset();
  kf::reset();
}
BENCHMARK(BM_draw_tex_font_text)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
