// Wrong validators fail exactly the rows that their tests are built to catch. The test program is
// linked with the validators below wrapped (--wrap), so the self-tests call a wrong validator
// while the records that nest it keep the right one; each wrong form is switched on by its test.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rec_vrfy.h"
#include "utl.h"
#include "vrfy_tbl.h"

namespace {
enum class Mutant { none, freq_repairs_to_min, brg_accepts_7, fail_list_resets_element_0 };
Mutant g_mutant = Mutant::none;
}  // namespace

extern "C" {
int32_t __real_cdp_com_actv_freq_type_vrfy(void* p, int32_t mode);
int32_t __real_cdp_brg_pntr_sel_t8_vrfy(void* p, int32_t mode);
int32_t __real_cdp_brg_pntr_sel_t8_chk(const void* p);
int32_t __real_reg_tag_sim_fail_list_vrfy(void* p, int32_t mode);

// Repairs and resets to 118000 instead of 136975.
int32_t __wrap_cdp_com_actv_freq_type_vrfy(void* p, int32_t mode) {
  int32_t r = __real_cdp_com_actv_freq_type_vrfy(p, mode);
  if (g_mutant == Mutant::freq_repairs_to_min && r == UTL_VERIFY_FIXED) {
    uint32_t v = 118000;
    memcpy(p, &v, sizeof v);
  }
  return r;
}

// Takes 7 for valid.
int32_t __wrap_cdp_brg_pntr_sel_t8_vrfy(void* p, int32_t mode) {
  if (g_mutant == Mutant::brg_accepts_7 && *static_cast<uint8_t*>(p) == 7 && mode != UTL_VERIFY_DEFAULT) return 0;
  return __real_cdp_brg_pntr_sel_t8_vrfy(p, mode);
}
int32_t __wrap_cdp_brg_pntr_sel_t8_chk(const void* p) {
  if (g_mutant == Mutant::brg_accepts_7 && *static_cast<const uint8_t*>(p) == 7) return 0;
  return __real_cdp_brg_pntr_sel_t8_chk(p);
}

// Mode 2 stops after element 0.
int32_t __wrap_reg_tag_sim_fail_list_vrfy(void* p, int32_t mode) {
  if (g_mutant == Mutant::fail_list_resets_element_0 && mode == UTL_VERIFY_DEFAULT) {
    *static_cast<uint8_t*>(p) = 0;
    return UTL_VERIFY_FIXED;
  }
  return __real_reg_tag_sim_fail_list_vrfy(p, mode);
}
}

namespace {

struct Table {
  const char* module;
  bool (*fill)(vrfy_test_rslt_type* rows, uint32_t count);
  uint32_t rows;
};
const Table TABLES[] = {{"cdp", cdp_vrfy_tests, 24}, {"fcs", fcs_vrfy_tests, 1}, {"tkr", tkr_vrfy_tests, 7},
                        {"hwm", hwm_vrfy_tests, 7},  {"iop", iop_vrfy_tests, 108}, {"mon", mon_vrfy_tests, 1},
                        {"sys", sys_vrfy_tests, 36}, {"adb", adb_vrfy_tests, 2},  {"mpm", mpm_vrfy_tests, 2},
                        {"reg", reg_vrfy_tests, 30}, {"geo", geo_vrfy_tests, 1},  {"prx", prx_vrfy_tests, 2},
                        {"pvt", pvt_vrfy_tests, 1},  {"sim", sim_vrfy_tests, 2}};

// The failing rows of every table, as "module row".
std::set<std::string> failing_rows() {
  std::set<std::string> out;
  for (const Table& t : TABLES) {
    std::vector<vrfy_test_rslt_type> rows(t.rows);
    t.fill(rows.data(), t.rows);
    for (uint32_t i = 0; i < t.rows; i++)
      if (rows[i].pass != 1) out.insert(std::string(t.module) + " " + std::to_string(i));
  }
  return out;
}

TEST(VrfyMutants, EachWrongValidatorFailsExactlyItsRows) {
  struct Case {
    Mutant mutant;
    std::set<std::string> rows;
  };
  const Case cases[] = {
      {Mutant::none, {}},
      {Mutant::freq_repairs_to_min, {"cdp 13"}},
      {Mutant::brg_accepts_7, {"cdp 0", "cdp 3"}},
      {Mutant::fail_list_resets_element_0, {"reg 14"}},
  };
  for (const Case& c : cases) {
    g_mutant = c.mutant;
    EXPECT_EQ(failing_rows(), c.rows) << static_cast<int>(c.mutant);
  }
  g_mutant = Mutant::none;
}

}  // namespace
