// The drawing of each synoptic page, for its picture test: the page opened on the kernel test
// double in its airframe, drawn in two input states, all off (no packet of I/O process C at all)
// and mixed (every input the pages read given a value, the raw packets mixed bits), and the
// second update's drawing calls written to ORL_SYN_CALLS_DIR/<page>_<state>.calls when that is
// set (mapdisp_syn_png_tests replays them on the software device and compares the pictures);
// without it the tests only check that the page drew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "gdi_call_record.h"
#include "gdi_usr.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "mapdisp.h"
#include "syn_arfrm_cache.h"

namespace {

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

struct page_case {
  const char* name;
  uint8_t airframe;
  uint32_t row;
};

const page_case PAGES[] = {
    {"syn_status", 31, MFD_ROW_SYS_FIRST},        {"syn_ecs", 31, MFD_ROW_SYS_FIRST + 1},
    {"syn_elec", 31, MFD_ROW_SYS_FIRST + 2},      {"syn_fuel", 31, MFD_ROW_SYS_FIRST + 3},
    {"syn_deice", 31, MFD_ROW_SYS_FIRST + 4},     {"syn_engmnt", 31, MFD_ROW_SYS_FIRST + 5},
    {"syn2_elec", 29, MFD_ROW_SYS_29_FIRST},      {"syn2_fuel", 29, MFD_ROW_SYS_29_FIRST + 1},
    {"syn2_gen", 29, MFD_ROW_SYS_29_FIRST + 2},
};

// The raw packets of I/O process C that the pages read as words.
const uint16_t RAW_PKTS[] = {743, 853, 896, 956, 957, 961, 962, 780, 787, 786, 781, 770,
                             595, 596, 598, 599, 601, 602, 604, 605, 856, 857, 899, 900,
                             994, 1002, 995, 1003};

// A value in the sensors' usual range for each input, deterministic.
float mixed_value(uint32_t in) { return 12.0f + static_cast<float>((in * 37) % 90) * 1.5f; }

class SynPicture : public FakeKernelTest, public ::testing::WithParamInterface<page_case> {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg;
  cdp_page_inst* page = nullptr;

  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_ms(100000);
    cnfg = syn_arfrm_cache(GetParam().airframe);
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    cdp_app_reset(ctx);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  // Store C with every input's packet and the raw packets, each given its value.
  void mixed_inputs() {
    std::set<uint16_t> ids;
    std::vector<kf::iop_pkt> pkts;
    std::vector<std::pair<uint16_t, float>> values;
    for (uint32_t in = 0; in < IOP_EAU_ITEMS; ++in) {
      uint8_t store = 0;
      uint16_t id = 0;
      if (!iop_eau_data_get(in, &store, &id) || store != IOP_EAU_STORE_C || id == IOP_EAU_NO_PKT ||
          !ids.insert(id).second)
        continue;
      pkts.push_back({id, 4});
      values.push_back({id, mixed_value(in)});
    }
    for (uint16_t id : RAW_PKTS)
      if (ids.insert(id).second) pkts.push_back({id, 4});
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    for (const auto& [id, v] : values) {
      kf::bytes b(4);
      memcpy(b.data(), &v, 4);
      kf::iop_store_pkt(kf::IOP_STORE_C, id, b);
    }
    for (uint16_t id : RAW_PKTS) {
      const uint32_t w = 0x0A5A5A5Au ^ (uint32_t{id} * 0x9E3779B1u);
      kf::bytes b(4);
      memcpy(b.data(), &w, 4);
      kf::iop_store_pkt(kf::IOP_STORE_C, id, b);
    }
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
  }
  void send(uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  // Opens the page and draws it twice, a second apart; the second update's calls are kept.
  void open_and_draw() {
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_mfd_row_hndlr(GetParam().row);
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
    send(CDP_OP_UPDATE);
    kf::set_ms(kf::ms() + 1000);
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
    ASSERT_GT(kf::gdi_calls().size(), 100u) << GetParam().name;
  }
  void write_calls(const char* state) {
    const char* dir = std::getenv("ORL_SYN_CALLS_DIR");
    if (dir) {
      ASSERT_TRUE(write_gdi_calls(std::string(dir) + "/" + GetParam().name + "_" + state + ".calls"));
    }
  }
};

TEST_P(SynPicture, RecordsTheDrawingWithEveryInputOff) {
  kf::iop_build_store(kf::IOP_STORE_C, {});
  iohub_c_pkt_reset_mapping();
  iop_zok_reset_mapping();
  open_and_draw();
  write_calls("off");
}

TEST_P(SynPicture, RecordsTheDrawingWithMixedInputs) {
  mixed_inputs();
  open_and_draw();
  write_calls("mixed");
}

// A drawing in the projection of the whole window, as the display's composition leaves behind
// between two updates of a page.
void draw_in_whole_window(cdp_ctx* ctx) {
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_ortho(float(ctx->page_h), 1.0f, 0.0f, 0.0f, float(ctx->page_w), 0.0f);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  gdi_usr_viewport(0, 0, ctx->page_w, ctx->page_h);
  ctx->wnd_owner = nullptr;
}

// After a drawing in the projection of the whole window, the page's next update still fills and
// draws in its own window (a fill in the whole window's projection left the right of the page
// uncleared, so that every update blended the aircraft's edge over the last one).
TEST_P(SynPicture, AfterADrawingInTheWholeWindowThePageDrawsFromTheStartInItsOwnWindow) {
  kf::iop_build_store(kf::IOP_STORE_C, {});
  iohub_c_pkt_reset_mapping();
  iop_zok_reset_mapping();
  open_and_draw();
  kf::clear_gdi_calls();
  draw_in_whole_window(ctx);
  const std::vector<int64_t> whole = {0, 0, ctx->page_w, ctx->page_h}, own = {page->x, page->y, page->w, page->h};
  auto last_viewport_before_first_begin = [] {
    std::vector<int64_t> vp;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      if (c.name == "begin") break;
      if (c.name == "viewport") vp = c.args;
    }
    return vp;
  };
  ASSERT_NE(own, whole);
  kf::clear_gdi_calls();
  send(CDP_OP_UPDATE);
  EXPECT_EQ(last_viewport_before_first_begin(), own) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Pages, SynPicture, ::testing::ValuesIn(PAGES),
                         [](const ::testing::TestParamInfo<page_case>& i) { return std::string(i.param.name); });

}  // namespace
