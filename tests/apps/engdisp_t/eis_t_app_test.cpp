// The turbine engine indication application on the kernel test double: its process header, the
// airframe dispatch of its eight airframes, its field types and the page mode's reset at start.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld_utl.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "iop_arfrm_cnfg.h"
#include "krnl_fake.h"
#include "tsk_usr.h"

extern "C" const tsk_hdr_type tsk_cdp_eis_c_hdr;

namespace {

enum : uint32_t { VAR_DSPL_SIZE = 12, TAG_ARFRM = 6011, TAG_PG_MODE = 2022 };

class EisTApp : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(EIS_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void start(uint8_t arfrm) {
    kf::reg_set(TAG_ARFRM, {arfrm});
    uint8_t size = 0;
    kf::var_set(VAR_DSPL_SIZE, &size, sizeof size);
    kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, "CDP_eis C");
    kf::post(EIS_TASK, 0x10);
  }
};

TEST_F(EisTApp, ProcessHeaderNamesTheTurbineBuildsTask) {
  const tsk_hdr_type& h = tsk_cdp_eis_c_hdr;
  EXPECT_EQ(h.magic, 0x55AA0000u);
  EXPECT_EQ(h.proc_idx, 4u);
  EXPECT_EQ(h.tsk_cnt, 1u);
  EXPECT_EQ(h.main_tsk, 5u);
  EXPECT_STREQ(h.sw_vrsn, "8.20au");
  EXPECT_STREQ(h.name, "KVR EIS C APP");
  const tsk_desc_type& d = h.descs[0];
  EXPECT_EQ(h.tsk_ids[0], 5);
  EXPECT_STREQ(d.name, "CDP_eis C");
  EXPECT_EQ(d.stk_addr, TSK_STK_ALLOCATE);
  EXPECT_EQ(d.stk_size, 4096u);
  EXPECT_EQ(d.data_addr, 0x60180000u);
  EXPECT_EQ(d.data_size, 4096u);
  EXPECT_EQ(d.msg_size, 204u);
  EXPECT_EQ(d.q_depth, 64u);
  const int32_t quotas[][2] = {{3, 1}, {7, 10}, {9, 32}, {8, 3}, {14, 3}, {13, 1}, {11, 2}, {5, 5}};
  ASSERT_EQ(d.quota_cnt, 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(d.quotas[i].tsk_id, quotas[i][0]) << i;
    EXPECT_EQ(d.quotas[i].allowance, quotas[i][1]) << i;
  }
  // The descriptor words after the quota table: 0x471108, 0, 0, 980, 5000, 10, 125, 125, 4, 0x3FF.
  EXPECT_EQ(d.prio, 0x11u);
  EXPECT_EQ(d.ovr_prio, 0x47u);
  EXPECT_EQ(d.cpu_share, 980u);
  EXPECT_EQ(d.longest_run, 5000);
  EXPECT_EQ(d.phase, 10u);
  EXPECT_EQ(d.period, 125u);
  EXPECT_EQ(d.window, 125u);
  EXPECT_EQ(d.cls, 4u);
  EXPECT_EQ(d.svc_mask, 0x3FFu);
}

// The eight rows over the fallback page of every other slot; the slot of an id past the table's
// ids is the fallback's.
TEST_F(EisTApp, EachAirframeIdDispatchesToItsPage) {
  cdp_eis_fill_slots();
  ASSERT_EQ(cdp_eis_afrm_row_cnt, 8);
  const struct {
    uint32_t id;
    cdp_page_hndlr want;
  } cases[] = {
      {0x16, cdp_pg_eis_cessna_mustang_hndlr}, {0x1A, cdp_pg_eis_quest_kodiak100_hndlr},
      {0x1C, cdp_pg_eis_raytheon_c90_hndlr}, {0x1F, cdp_pg_eis_embraer_vlj_hndlr}, {0x1B, cdp_pg_eis_fallback_hndlr}, {0x00, cdp_pg_eis_fallback_hndlr},
      {0x0D, cdp_pg_eis_fallback_hndlr}, {38, cdp_pg_eis_fallback_hndlr},   {0x22, cdp_pg_eis_cessna_208},
      {0x20, cdp_pg_eis_piper_pa46_hndlr}, {0x21, cdp_pg_eis_piper_pa46_hndlr},
      {0x1D, cdp_pg_eis_socata_tbm850_hndlr},
  };
  for (const auto& c : cases) EXPECT_EQ(cdp_eis_afrm_slots[c.id], c.want) << c.id;
  for (uint32_t i = 0; i < cdp_eis_afrm_row_cnt; ++i) EXPECT_NE(cdp_eis_afrm_tbl[i].handler, nullptr) << i;
}

// The 29 types of the build have handlers; the piston build's textured image and the types of
// the multi-function display's other fields have none here.
TEST_F(EisTApp, RegistersExactlyTheBuildsFieldTypes) {
  start(200);
  const uint8_t types[] = {0,  7,  10, 19, 24, 25,  31,  32,  34,  47,  50,  59,  65,  70,  71,
                           76, 84, 85, 86, 102, 104, 105, 106, 107, 108, 109, 110, 111, 112};
  std::vector<bool> want(113, false);
  for (uint8_t t : types) want[t] = true;
  uint32_t n = 0;
  for (uint32_t t = 0; t < 113; ++t) {
    const cdp_fld_type_ent* e = cdp_fld_type_get(t);
    const bool has = e && e->handler;
    EXPECT_EQ(has, want[t]) << "type " << t;
    n += has;
  }
  EXPECT_EQ(n, 29u);
}

// The start writes page mode 0; 200 in the registry is an unknown airframe: the fallback page.
TEST_F(EisTApp, StartResetsThePageModeAndShowsTheFallbackForAnUnknownAirframe) {
  kf::reg_set(TAG_PG_MODE, {1});
  start(200);
  EXPECT_EQ(kf::reg_get(TAG_PG_MODE), kf::bytes{0});
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->top->handler, cdp_eis_afrm_hndlr);
  EXPECT_EQ(iop_arfrm_cnfg[0], 38);
  EXPECT_EQ(ctx()->top->data, nullptr) << "the fallback page keeps no data";
}

}  // namespace
