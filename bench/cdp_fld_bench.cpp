// A page of 60 data fields (30 numeric values, 30 one-line texts) drawn through the field frame
// (cdp_fld_draw_list) against its floor: the same 60 texts drawn directly with the raster text
// routine in the same fonts, colours and boxes. And one periodic update of the test-code
// application's "CDP 2D FLDS TEST" page (its 32 registered fields, the display list with the
// moving bars and the decoration) against a replay of the raster calls that update made, recorded
// through the linker's wrap and checked to draw the same pixels (the page makes no calls of the
// drawing interface, which is checked too). Runs on the kernel test double;
// run by hand (./bench/cdp_fld_bench).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_num.h"
#include "cdp_fld_txt.h"
#include "cdp_utl_gauge_types.h"
#include "disptest_pages.h"
#include "gfx_replay.h"
#include "krnl_fake.h"

namespace {

constexpr int32_t FIELDS = 60;
constexpr uint32_t STYLE = 1 | 2 << 5 | 3 << 10;
constexpr int16_t BOX = 90;

struct scene : bench_fld_scene {
  float values[FIELDS];
  char texts[FIELDS][12];
  std::vector<text> floor_texts;

  scene() {
    if (!ok()) return;
    for (int i = 0; i < FIELDS; ++i) {
      const int16_t x = int16_t(20 + (i % 6) * 160), y = int16_t(30 + (i / 6) * 60);
      if (i % 2 == 0) {
        cdp_fld_num_desc d{};
        d.type = 70;
        d.style = STYLE;
        d.fmt = 16 | 0x200;  // no unit, shown as stored
        d.width = 6;
        d.decimals = 1;
        d.box_w = BOX;
        values[i] = 100.0f + float(i) * 37.25f;
        add(&d, sizeof d, x, y, &values[i]);
        char t[32];
        cdp_fld_num_fmt(&d, double(values[i]), t);
        floor_texts.push_back({t, x, y, BOX, STYLE, CDP_FLD_TXT_START});
      } else {
        cdp_fld_txt_desc d{};
        d.type = 84;
        d.style = STYLE;
        d.box_w = BOX;
        d.max_len = 8;
        snprintf(texts[i], sizeof texts[i], "FLD%03d", i);
        add(&d, 12, x, y, texts[i]);  // the position sits in the descriptor's last word
        floor_texts.push_back({texts[i], x, y, BOX, STYLE, CDP_FLD_TXT_START});
      }
    }
    finish();
  }
  void floor() { draw_texts(floor_texts); }
};

void BM_draw_sixty_fields(benchmark::State& st) {
  scene s;
  if (!s.ok()) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.draw_fields(); }, [&] { s.floor(); }, 21, 50);
    bench_floor::report(st, p, "60 numeric and text fields through the field frame / their texts drawn directly", 2.0);
  }
}
BENCHMARK(BM_draw_sixty_fields)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

// The field types of the test-code application: the data fields, the 3D fields and the gauges,
// each type once (the first table that has it gives its handler).
void build_test_code_types() {
  std::vector<cdp_fld_type_row> rows;
  auto add = [&rows](const cdp_fld_type_row* tbl, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      bool seen = false;
      for (const cdp_fld_type_row& r : rows) seen = seen || r.type == tbl[i].type;
      if (!seen) rows.push_back(tbl[i]);
    }
  };
  add(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  add(cdp_fld_3d_type_rows, cdp_fld_3d_type_row_cnt);
  add(cdp_utl_gauge_type_rows, cdp_utl_gauge_type_row_cnt);
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
}

// The page's handler with one message.
void page_msg(cdp_ctx* ctx, uint16_t op) {
  memset(ctx->msg, 0, sizeof *ctx->msg);
  ctx->msg->op = op;
  cdp_pg_test_cdp_2d_flds_hndlr(ctx);
}

void BM_flds_2d_page_update(benchmark::State& st) {
  bench_fld_scene s(true);
  if (!s.ok()) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  build_test_code_types();
  page_msg(s.ctx, CDP_OP_OPEN);
  if (!s.page->data) {
    bench_floor::fail(st, "the page did not open");
    return;
  }
  auto update = [&] { page_msg(s.ctx, CDP_OP_UPDATE); };
  update();
  kf::clear_gdi_calls();
  // One update recorded on a cleared page, and its replay on the page cleared again.
  s.clear_page();
  gfx_replay::start();
  update();
  const std::vector<gfx_replay::call> calls = gfx_replay::stop();
  // The page draws on its raster canvas only: the raster calls are the whole of its drawing.
  if (!bench_floor::check(st, kf::gdi_calls().empty(), "the update made drawing-interface calls the replay leaves out"))
    return;
  const std::vector<uint8_t> drawn = s.pixels();
  s.clear_page();
  gfx_replay::replay(calls);
  if (!bench_floor::check(st, gfx_replay::lit(drawn) > 0, "the update drew nothing")) return;
  if (!bench_floor::check(st, s.pixels() == drawn, "the replayed raster calls draw other pixels than the update")) return;
  kf::clear_gdi_calls();
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          update();
          kf::clear_gdi_calls();
        },
        [&] { gfx_replay::replay(calls); }, 21, 20);
    bench_floor::report(st, p, "CDP 2D FLDS TEST update / replaying its " + std::to_string(calls.size()) + " raster calls",
                        0);
  }
  page_msg(s.ctx, CDP_OP_CLOSE);
}
BENCHMARK(BM_flds_2d_page_update)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
