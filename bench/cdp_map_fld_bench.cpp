// The map and chart view fields against their floors, on the kernel test double with stand-ins of
// the map and chart tasks: a map field's draw with a new bitmap (the poll of the map task and the
// copy of a 1024 x 686 view into the page) against memcpy of the same bytes, and a chart field's
// redraw of its 600 x 400 window against memcpy of the window's rows out of the chart bitmap. Run
// by hand (./bench/cdp_map_fld_bench).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_floor.h"
#include "cdp_fld.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_map.h"
#include "cdp_test_ctx.h"
#include "krnl_fake.h"
#include "mpm_intf.h"
#include "mpm_task_fake.h"
#include "tsk_usr.h"

namespace {

constexpr int kRounds = 15;

// A context with a single page that stands as top, bottom and current at once. The pixels belong
// to px and bm only points into them, so px must not be resized once bm is set.
struct page_env {
  test_ctx t;
  cdp_page_inst* page = nullptr;
  std::vector<uint8_t> px;
  GFX_bm bm{};
  page_env(int16_t w, int16_t h) : px(size_t(w) * h, 0) {
    cdp_fld_init_fonts();
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc(t.ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    // The size is set after the template has been copied in, since that copy overwrites the whole
    // instance.
    page->w = w;
    page->h = h;
    t.ctx->top = t.ctx->bottom = t.ctx->cur = page;
    // The height goes in before the width. One byte holds a pixel and rows follow each other
    // without padding, so pixel (x, y) is px[y * w + x].
    bm = {px.data(), h, w, 8, 0, static_cast<uint16_t>(w)};
  }
  // The fields draw into this page's own bitmap.
  void canvas() { GFX_init_ctx(&t.ctx->cnvs, &bm, 0); }
};

cdp_msg op_msg(uint16_t op) {
  // Cleared as a whole, so everything but op reaches the field as zero.
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  return m;
}

void BM_map_field_draw_1024x686(benchmark::State& st) {
  constexpr int16_t W = 1024, H = 686;
  kf::reset();
  kf::set_caller(9);
  mpmf::install();
  mpm_intf_rst_ptr();
  cdp_fld_map_init();
  uint8_t* rgn = mpmf::write_view(W, H, 5);
  // Counted by the view's stride and not by W, so the floor also copies whatever padding a row
  // has.
  const size_t bytes = size_t(mpm_intf_view_stride(W)) * H;
  std::vector<uint8_t> dst(bytes, 0);
  {
    // The enclosing block ends the page and its context before the double is reset below.
    page_env env(W, H);
    env.t.ctx->task_id = 9;
    env.canvas();
    cdp_fld_map_desc d{67, W, H, 0, 0, {0, 0}};
    cdp_fld_map_state s{};
    s.kind = 5;
    s.view_id = 255;
    const uint32_t pos = 0;
    const cdp_msg open = op_msg(CDP_FLD_EV_OPEN), draw = op_msg(CDP_FLD_EV_UPDATE);
    cdp_fld_map_evnt(env.t.ctx, &d, &pos, &s, &open);
    // Set after the open event, so this reply is in place for the draws and not for the open.
    mpmf::set_ctrl_reply(0, {1});
    auto work = [&] {
      // Changes one destination byte before each draw; the floor does the same to dst, so both
      // sides carry the same extra store.
      env.px[0] ^= 0x5A;
      benchmark::DoNotOptimize(cdp_fld_map_evnt(env.t.ctx, &d, &pos, &s, &draw));
      benchmark::ClobberMemory();
    };
    auto floor = [&] {
      dst[0] ^= 0x5A;
      memcpy(dst.data(), rgn, bytes);
      benchmark::ClobberMemory();
    };
    work();
    // One untimed draw is checked first. Only bytes 1 to 1023 of the first row are compared,
    // leaving out the byte that work toggles.
    if (memcmp(env.px.data() + 1, rgn + 1, size_t(W) - 1) != 0 || !cdp_fld_map_is_current(&s)) {
      st.SkipWithError("the view was not copied");
      return;
    }
    for (auto _ : st) {
      bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 20);
      bench_floor::report(st, r, "map field draw with a new 1024 x 686 bitmap / memcpy of its bytes", 3.0);
    }
  }
  mpm_intf_rst_ptr();
  kf::reset();
}

void BM_chart_field_redraw_600x400(benchmark::State& st) {
  constexpr int16_t W = 600, H = 400;
  kf::reset();
  kf::set_caller(9);
  cht_intf_reset_map();
  cht_bm_intf_reset_map();
  uint8_t* rgn = kf::iop_build_region(CHT_INTF_PATH, CHT_INTF_SIZE);
  uint8_t* chart = kf::iop_build_region(CHT_BM_INTF_PATH, CHT_BM_INTF_SIZE);
  // The value steps by 7 along a row and by 3 down a column, modulo 256, so a copy that is off by
  // one pixel either way shows different bytes.
  for (size_t y = 0; y < 800; ++y)
    for (size_t x = 0; x < 1000; ++x) chart[y * CHT_BM_ROW + x] = static_cast<uint8_t>(x * 7 + y * 3);
  kf::set_proc_status(25, TSK_PROC_RUNNING);
  // Stands in for the chart task. The op is the request's first two bytes, low byte first: 0x800D
  // gets the rectangle 0, 0, 1000, 800, the extent of the pattern filled in above, 0x800E gets a
  // single 1, and other ops get a single 0. No more is copied than the caller's buffer holds.
  kf::set_replier(CHT_TSK, [](const kf::bytes& rq, tsk_reply_type* rp) {
    const uint16_t op = static_cast<uint16_t>(rq[0] | rq[1] << 8);
    uint8_t out[16] = {};
    uint32_t n = 1;
    if (op == 0x800D) {
      const int32_t r[4] = {0, 0, 1000, 800};
      memcpy(out, r, 16);
      n = 16;
    }
    if (op == 0x800E) out[0] = 1;
    if (rp && rp->buf) memcpy(rp->buf, out, n < rp->size ? n : rp->size);
    if (rp) rp->size = n, rp->result = 0;
    return uint32_t(TSK_OK);
  });
  std::vector<uint8_t> dst(size_t(W) * H, 0);
  {
    page_env env(W, H);
    cdp_fld_cht_init_pan_tbl();
    cdp_fld_cht_reset();
    cdp_fld_cht_desc d{49, W, H, 0};
    cdp_fld_cht_state s{};
    cdp_fld_cht_init(&s, 0);
    const uint32_t pos = 0;
    const cdp_msg open = op_msg(CDP_FLD_EV_OPEN), update = op_msg(CDP_FLD_EV_UPDATE);
    cdp_fld_cht_evnt(env.t.ctx, &d, &pos, &s, &open);
    cht_chrt_ent key{};
    key.kind = 'A';
    key.ref = 3;
    memcpy(key.name, "BENCH", 6);
    key.flag = 1;
    // The window's size travels in one word, height in the upper half: 400 and 600 give
    // 0x01900258.
    cdp_fld_cht_show(env.t.ctx, &s, uint32_t(H) << 16 | uint32_t(W), &key, 1, 0, 1);
    // The chart task opened the key and drew it.
    memcpy(rgn + CHT_OFS_SHOWN_NAME, key.name, CHT_NAME_LEN);
    // The 3 and the 'A' repeat key.ref and key.kind, so they have to change together with the key.
    kf::put_u32(rgn, CHT_OFS_OPEN_REQ, 3);
    rgn[CHT_OFS_OPEN_REQ + 4] = 'A';
    kf::put_u32(rgn, CHT_OFS_SHOWN_REF, 9);
    const cdp_msg looked = op_msg(CDP_CHT_EV_LOOKED_UP), drawn = op_msg(CDP_CHT_EV_DRAWN);
    env.canvas();
    cdp_fld_cht_evnt(env.t.ctx, &d, &pos, &s, &looked);
    // Taken from the state only after the looked-up event, so the region holds the field's own
    // values as they stand when the drawn event arrives.
    memcpy(rgn + CHT_OFS_SHOWN_SCALE, &s.zoom, 8);
    rgn[CHT_OFS_SHOWN_PAGE] = s.night;
    rgn[CHT_OFS_SHOWN_KIND] = s.view_mode;
    rgn[CHT_OFS_STS] = 1;
    cdp_fld_cht_evnt(env.t.ctx, &d, &pos, &s, &drawn);
    // Centres the window in the 1000 x 800 chart: sx = 500 - 300 = 200 and sy = 400 - 200 = 200.
    const size_t sx = 1000 / 2 - W / 2, sy = 800 / 2 - H / 2;
    auto work = [&] {
      env.px[0] ^= 0x5A;
      benchmark::DoNotOptimize(cdp_fld_cht_evnt(env.t.ctx, &d, &pos, &s, &update));
      benchmark::ClobberMemory();
    };
    auto floor = [&] {
      dst[0] ^= 0x5A;
      // Copied row by row because the chart's rows are CHT_BM_ROW bytes apart and the window's are
      // W.
      for (size_t y = 0; y < size_t(H); ++y) memcpy(dst.data() + y * W, chart + (sy + y) * CHT_BM_ROW + sx, W);
      benchmark::ClobberMemory();
    };
    work();
    // Samples window pixel (10, 10), which is chart pixel (210, 210): 210 * 7 + 210 * 3 = 2100,
    // stored as 52. The page starts as zeros, so a window that was never drawn fails here.
    if (env.px[size_t(W) * 10 + 10] != chart[(sy + 10) * CHT_BM_ROW + sx + 10]) {
      st.SkipWithError("the chart was not copied");
      return;
    }
    for (auto _ : st) {
      bench_floor::paired r = bench_floor::time_paired(work, floor, kRounds, 20);
      bench_floor::report(st, r, "chart field redraw of 600 x 400 / memcpy of the window's rows", 3.0);
    }
  }
  kf::set_replier(CHT_TSK, nullptr);
  cht_intf_reset_map();
  cht_bm_intf_reset_map();
  kf::reset();
}

// The loop over st runs once per repetition; the repeated calls happen inside time_paired, and
// manual time keeps the library from reporting the wall time of that whole body.
BENCHMARK(BM_map_field_draw_1024x686)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_chart_field_redraw_600x400)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
