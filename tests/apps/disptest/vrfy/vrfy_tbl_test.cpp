// The modules' self-test tables of the VERIFICATION TEST page on the correct validators: every row
// of every table passes, in its table's order, again on a second run; a table given fewer rows
// fills that many and answers false; the value setters write what a separate script computes from
// the catalogue's text with numpy's single precision.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "vrfy_self_tests.h"
#include "vrfy_tbl.h"
#include "vrfy_probe_script.h"

namespace {

using vrfy_probe::from_hex;

struct Table {
  const char* module;
  bool (*fill)(vrfy_test_rslt_type* rows, uint32_t count);
  uint32_t rows;
  const char* first;
  const char* last;
};

const Table TABLES[] = {
    {"cdp", cdp_vrfy_tests, 24, "CDP_brg_pntr_sel_t8", "cdp_wght_plan_num_pass_t32"},
    {"fcs", fcs_vrfy_tests, 1, "FCS_pft_state_t8", "FCS_pft_state_t8"},
    {"tkr", tkr_vrfy_tests, 7, "TKR_prod_rqst_type", "vf3"},
    {"hwm", hwm_vrfy_tests, 7, "HWM_adc_ret_type", "HWM_light_input_type"},
    {"iop", iop_vrfy_tests, 108, "IOP_adf_data_type", "iop_hux_lght_lvl_type"},
    {"mon", mon_vrfy_tests, 1, "MON_tkoff_thrsh_type", "MON_tkoff_thrsh_type"},
    {"sys", sys_vrfy_tests, 36, "SYS_addr_t32", "SYS_wind_optn_t8"},
    {"adb", adb_vrfy_tests, 2, "ADB_sph_def_type", "adb_dtm_data_type"},
    {"mpm", mpm_vrfy_tests, 2, "MPM_qd_lyr_t8", "MPM_rng_idx_type"},
    {"reg", reg_vrfy_tests, 30, "reg_tag_aileron_trim_crctn_type", "reg_tag_vspd_fltr_tc_type"},
    {"geo", geo_vrfy_tests, 1, "GEO_posn_type", "GEO_posn_type"},
    {"prx", prx_vrfy_tests, 2, "PRX_apt_criteria_type", "PRX_min_srfc_t8"},
    {"pvt", pvt_vrfy_tests, 1, "PVT_fix_type", "PVT_fix_type"},
    {"sim", sim_vrfy_tests, 2, "SIM_trk_t8", "SIM_waas_integ_data_type"},
};

TEST(VrfyTables, EveryRowOfEveryModulePassesAgainOnASecondRun) {
  static_assert(sizeof(vrfy_test_rslt_type) == 101);
  for (const Table& t : TABLES) {
    SCOPED_TRACE(t.module);
    for (int run = 0; run < 2; run++) {
      std::vector<vrfy_test_rslt_type> rows(t.rows);
      memset(rows.data(), 0xEE, rows.size() * sizeof rows[0]);
      ASSERT_TRUE(t.fill(rows.data(), t.rows));
      uint32_t passes = 0;
      for (const vrfy_test_rslt_type& r : rows) {
        EXPECT_EQ(r.pass, 1) << r.name;
        passes += r.pass;
      }
      EXPECT_EQ(passes, t.rows);
      EXPECT_STREQ(rows.front().name, t.first);
      EXPECT_STREQ(rows.back().name, t.last);
    }
  }
}

TEST(VrfyTables, TheIopTableFillsItsRowsInTheListedOrder) {
  vrfy_test_rslt_type rows[IOP_VRFY_ROW_CNT];
  ASSERT_TRUE(iop_vrfy_tests(rows, IOP_VRFY_ROW_CNT));
  const std::map<uint32_t, std::string> some = {{10, "IOP_afcs_mode_annunc_type"}, {28, "IOHUB_b_sensor_select_tbl_type"},
                                                {41, "IOP_eng_thrust_mode_type"},  {73, "IOP_manifest_type"},
                                                {101, "IOP_xpdr_status_type"},     {103, "IOP_xpdr_test_t32"},
                                                {106, "iop_hux_inst_pkt_type"}};
  for (const auto& [i, name] : some) EXPECT_EQ(rows[i].name, name);
}

// A smaller buffer gets that many rows, nothing past them, and the answer false; no buffer none.
TEST(VrfyTables, ASmallerBufferGetsThatManyRowsAndFalse) {
  for (const Table& t : TABLES) {
    SCOPED_TRACE(t.module);
    for (uint32_t count : {0u, t.rows - 1}) {
      std::vector<vrfy_test_rslt_type> rows(t.rows + 1);
      memset(rows.data(), 0xEE, rows.size() * sizeof rows[0]);
      EXPECT_FALSE(t.fill(rows.data(), count));
      for (uint32_t i = 0; i < count; i++) EXPECT_EQ(rows[i].pass, 1);
      for (uint32_t i = count; i <= t.rows; i++) EXPECT_EQ(rows[i].pass, 0xEE) << i;
    }
    EXPECT_FALSE(t.fill(nullptr, t.rows));
    std::vector<vrfy_test_rslt_type> more(t.rows + 5);
    memset(more.data(), 0xEE, more.size() * sizeof more[0]);
    EXPECT_TRUE(t.fill(more.data(), t.rows + 5));
    EXPECT_EQ(more[t.rows].pass, 0xEE);
  }
}

TEST(VrfyTables, ThePagesNamesAreTheSameTables) {
  EXPECT_EQ(&vfy_tbl_iop, &iop_vrfy_tests);
  EXPECT_EQ(&vfy_tbl_cdp, &cdp_vrfy_tests);
  EXPECT_EQ(&vfy_tbl_sim, &sim_vrfy_tests);
}

// Every generated setter writes, for every case, the bytes the script computes.
TEST(VrfySelfTests, ValueSettersWriteTheScriptsTestValues) {
  std::map<std::string, const vrfy_self_test_entry*> by_name;
  for (const vrfy_self_test_entry& e : vrfy_self_tests) by_name[e.name] = &e;
  std::string cmd = std::string("/usr/bin/python3 ") + VRFY_PROBES_PY + " --cases " + VRFY_CATALOG_SRC;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  static char hex[40000];
  char name[128];
  int c = 0;
  size_t lines = 0;
  while (fscanf(p, "%127s %d %39999s", name, &c, hex) == 3) {
    SCOPED_TRACE(std::string(name) + " case " + std::to_string(c));
    auto it = by_name.find(name);
    ASSERT_NE(it, by_name.end());
    std::vector<uint8_t> want = from_hex(hex);
    for (size_t shift : {0u, 1u}) {
      std::vector<uint8_t> got(want.size() + 1 + 112, 0);
      it->second->set_vals(got.data() + shift, c);
      EXPECT_EQ(0, memcmp(got.data() + shift, want.data(), want.size()));
    }
    lines++;
  }
  EXPECT_EQ(pclose(p), 0);
  // Every type but the five with hand-written validators, five cases each.
  EXPECT_EQ(lines, (VRFY_SELF_TEST_CNT - 5) * 5);
}

}  // namespace
