// The engine page families' fixture on the kernel test double: an airframe configuration with
// every gauge record, I/O process C's packets of every engine/airframe unit input and of the
// discretes the pages read, a page instance entered through the ENGINE page's dispatcher, and
// readers of the texts drawn.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_engn_cnfg.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_pg_engn.h"
#include "cdp_skey.h"
#include "fuel_plan.h"
#include "fake_fixture.h"
#include "gauge_test_util.h"
#include "gdi_call_record.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eau_data_tbl.h"
#include "iop_eis_intf.h"
#include "iop_sensor_select.h"
#include "iop_zok_intf.h"
#include "mapdisp.h"
#include "usr_prof.h"

namespace engn_test {

constexpr float INV = 9.9e24f;
constexpr uint32_t TEST_TICK_MS = 5;
constexpr size_t GAUGE0_AT = 3820, READOUT0_AT = 6392;
constexpr uint16_t NO_PKT = 1151;

// The airframe configuration: every gauge record with four bands whose behaviours are 1 to 4.
struct cache_image {
  std::vector<uint8_t> b = std::vector<uint8_t>(IOP_ARFRM_CNFG_SIZE, 0xCC);
  void f32(size_t at, float v) { memcpy(b.data() + at, &v, 4); }
  void gauge(uint32_t n, float min, float max) {
    const size_t at = GAUGE0_AT + n * CDP_ENGN_GAUGE_SIZE;
    memset(b.data() + at, 0, CDP_ENGN_GAUGE_SIZE);
    b[at] = 4;
    f32(at + 4, min);
    f32(at + 8, max);
    for (uint32_t i = 0; i < 4; ++i) {
      f32(at + 12 + 4 * i, min + (max - min) * 0.25f * static_cast<float>(i + 1));
      const uint32_t clr = 0xFF00FF00u + i;
      memcpy(b.data() + at + 52 + 4 * i, &clr, 4);
      b[at + 92 + i] = static_cast<uint8_t>(i + 1);
    }
    f32(READOUT0_AT + 8 * n, min);
    f32(READOUT0_AT + 8 * n + 4, max);
  }
  explicit cache_image(uint8_t arfrm) {
    b[0] = arfrm;
    for (uint32_t n = 0; n < 20; ++n) gauge(n, 0, 100);
    gauge(0, 33863.867f, 101591.6f);   // 10 to 30 inHg: band 3 from 25 inHg
    gauge(1, 0, 2800);
    gauge(8, 0, 151.41647f);           // 40 gal tanks
    gauge(10, 0, 2800);
    gauge(11, 0, 94.635295f);          // 25 gal tanks
  }
};

class EngnPage : public FakeKernelTest {
 public:
  low_mem_ctx m{CDP_ENGN_MFD_TASK, TEST_TICK_MS};
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  cache_image cache{0};
  cdp_page_inst* page = nullptr;
  std::vector<std::pair<uint32_t, uint16_t>> dscrt_pkt;
  std::vector<kf::iop_pkt> pkts;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
    gt::mark_glyphs();
    uint8_t store = 0;
    uint16_t id = 0;
    for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
      if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_PKT &&
          std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
        pkts.push_back({id, 4});
    for (uint32_t d : {188u, 204u, 205u, 206u, 97u}) {
      if (iohub_dscrt_data_get_in_src(d, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C && id != NO_PKT &&
          std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; })) {
        pkts.push_back({id, 1});
        dscrt_pkt.push_back({d, id});
      }
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    const float coeff[4] = {1, 0, 1, 0}, clamp = 0;
    kf::reg_set(IOP_EIS_TAG_FFLOW_COEFF, kf::bytes(reinterpret_cast<const uint8_t*>(coeff), reinterpret_cast<const uint8_t*>(coeff + 4)));
    kf::reg_set(IOP_EIS_TAG_FFLOW_CLAMP, kf::f32_bytes(clamp));
    cdp_engn_page_tbl_fill();
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_cnfg_init();   // a fuel-flow input marked configured by a test is unmarked
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  void start(uint32_t task, uint8_t arfrm) {
    ctx->task_id = task;
    kf::set_caller(task);
    kf::set_msg_size(task, 204);
    cache = cache_image(arfrm);
    iop_arfrm_cnfg = cache.b.data();
    reopen();
  }
  void reopen() {
    cdp_app_reset(ctx);
    cdp_mem_reset();
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_pg_engn_hndlr;
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void send(uint16_t op, uint8_t byte8 = 0) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->msg->data[0] = byte8;
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    cdp_pg_engn_hndlr(ctx);
  }
  void draw() {
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  void input(uint32_t in, float v) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id)) << in;
    kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(v), 1);
  }
  void dscrt(uint32_t n, uint8_t v) {
    for (auto [in, id] : dscrt_pkt)
      if (in == n) kf::iop_store_pkt(kf::IOP_STORE_C, id, {v});
  }
  bool have_dscrt(uint32_t n) const {
    return std::any_of(dscrt_pkt.begin(), dscrt_pkt.end(), [n](const auto& p) { return p.first == n; });
  }
  const cdp_skey_row* rows() const { return static_cast<const cdp_skey_row*>(page->skey_rows); }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    const kf::gdi_call* tex = nullptr;
    for (const auto& c : kf::gdi_calls()) {
      if (c.name == "tex_coord_pointer") tex = &c;
      if (c.name != "draw_arrays" || !tex) continue;
      std::string s;
      for (int64_t i = 0; i < c.args[2] && size_t(i) < tex->f.size(); i += 4) s += static_cast<char>(static_cast<int>(tex->f[i]));
      out.push_back(s);
    }
    return out;
  }
  bool drew(const std::string& s) {
    const std::vector<std::string> t = texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  }
  uint8_t rec_zone(uint32_t rec, uint32_t band) { return cache.b[GAUGE0_AT + rec * CDP_ENGN_GAUGE_SIZE + 92 + band]; }
};

// The engine unit's inputs of a piston engine at cruise, as the trainer's engine unit sends them:
// manifold pressure 19.3 inHg, 2110 rpm, oil 186 F and 60 psi, fuel pressure 25 psi, the six
// cylinders' heads at 356 to 382 F and exhausts at 1328 to 1372 F, the turbine inlets at 1400 F,
// the first alternator 20 A, the first battery 5 A and both buses 28.0 V.
inline void cruise_inputs(EngnPage& t) {
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{24, 65358}, {30, 2110}, {29, 85.5556f}, {28, 413686}, {22, 172369}, {8, 180}, {9, 184.4444f},
                {10, 190}, {11, 194.4444f}, {12, 183.3333f}, {13, 187.7778f}, {14, 720}, {15, 730}, {16, 740},
                {17, 744.4444f}, {18, 724.4444f}, {19, 735.5556f}, {31, 760}, {56, 760}, {1, 20}, {3, 5},
                {4, 28.0f}, {5, 28.0f}};
  for (const auto& i : inputs) t.input(i.in, i.v);
}

// The gauge records of an installed airframe, as the trainer's units of the family carry them:
// each record's range in storage units (the others keep the fixture's).
struct installed_range {
  uint32_t rec;
  float min, max;
};
inline float fahrenheit_c(float f) { return (f - 32) / 1.8f; }
inline const std::vector<installed_range>& installed_pa32() {
  constexpr float INHG = 3386.389f, PSI = 6894.757f, GAL = 3.7854118f;
  static const std::vector<installed_range> r = {
      {0, 10 * INHG, 30 * INHG}, {1, 0, 2800}, {2, 0, 30 * GAL / 3600}, {3, fahrenheit_c(100), fahrenheit_c(500)},
      {4, fahrenheit_c(75), fahrenheit_c(250)}, {5, 0, 100 * PSI}, {6, 0, 60}, {7, 0, 26}, {8, 0, 40 * GAL},
      {9, fahrenheit_c(1000), fahrenheit_c(1700)}, {10, fahrenheit_c(1000), fahrenheit_c(1800)}, {11, -40, 40},
      {12, fahrenheit_c(0), fahrenheit_c(120)}, {16, 0, 33}, {17, 0, 33}};
  return r;
}
inline const std::vector<installed_range>& installed_columbia() {
  constexpr float GAL = 3.7854118f;
  static const std::vector<installed_range> r = {
      {0, 33863.867f, 101591.6f}, {1, 0, 2800}, {2, 0, 30 * GAL / 3600}, {3, fahrenheit_c(100), fahrenheit_c(500)},
      {4, 23.888889f, 121.11111f}, {5, 0, 689475.9f}, {6, 0, 60}, {7, 20, 32}, {8, 0, 151.41647f},
      {9, fahrenheit_c(1000), fahrenheit_c(1900)}, {10, fahrenheit_c(1000), fahrenheit_c(1900)},
      {11, 0, 94.635295f}, {19, -40, 40}};
  return r;
}
inline void install(EngnPage& t, const std::vector<installed_range>& ranges) {
  for (const installed_range& r : ranges) t.cache.gauge(r.rec, r.min, r.max);
  t.reopen();
}

// The drawing calls of one update with the engine running, written as text lines
// "name args | floats" to the file that ORL_ENGN_CALLS names (the pages' picture test replays
// them on the software device); without it the test only checks that the page drew.
inline void record_update(EngnPage& t) {
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{24, 84000}, {30, 2450}, {29, 90}, {28, 400000}, {8, 170}, {9, 175}, {10, 180}, {11, 172},
                {12, 168}, {13, 178}, {14, 700}, {15, 720}, {16, 690}, {17, 735}, {18, 710}, {19, 702},
                {31, 760}, {56, 750}, {1, 42}, {2, 3}, {3, 5}, {4, 28.0f}, {5, 27.6f}, {22, 150000}};
  for (const auto& i : inputs) t.input(i.in, i.v);
  t.draw();
  ASSERT_GT(kf::gdi_calls().size(), 300u);
  const char* out = std::getenv("ORL_ENGN_CALLS");
  if (out) {
    ASSERT_TRUE(write_gdi_calls(out));
  }
}

}  // namespace engn_test
