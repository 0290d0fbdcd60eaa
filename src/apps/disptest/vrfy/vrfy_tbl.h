// The type self-test tables of the software modules for the VERIFICATION TEST page: one result
// row per type, and for every module the function that fills its rows (vfy_tbl_<mod> is the page's
// name of <mod>_vrfy_tests).
#pragma once

#include <cstdint>

enum : uint32_t { VRFY_TEST_NAME_SIZE = 100 };

// One row: the type's name and 1 when its self-test passed.
#pragma pack(push, 1)
struct vrfy_test_rslt_type {
  char name[VRFY_TEST_NAME_SIZE];
  uint8_t pass;
};
#pragma pack(pop)
static_assert(sizeof(vrfy_test_rslt_type) == 101);

// The rows of each module's table.
enum : uint32_t {
  CDP_VRFY_ROW_CNT = 24,
  FCS_VRFY_ROW_CNT = 1,
  TKR_VRFY_ROW_CNT = 7,
  HWM_VRFY_ROW_CNT = 7,
  IOP_VRFY_ROW_CNT = 108,
  MON_VRFY_ROW_CNT = 1,
  SYS_VRFY_ROW_CNT = 36,
  ADB_VRFY_ROW_CNT = 2,
  MPM_VRFY_ROW_CNT = 2,
  REG_VRFY_ROW_CNT = 30,
  GEO_VRFY_ROW_CNT = 1,
  PRX_VRFY_ROW_CNT = 2,
  PVT_VRFY_ROW_CNT = 1,
  SIM_VRFY_ROW_CNT = 2,
};

// Each fills min(count, its rows) rows; true when it filled all of its rows.
extern "C" {
bool cdp_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool fcs_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool tkr_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool hwm_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool iop_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool mon_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool sys_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool adb_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool mpm_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool reg_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool geo_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool prx_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool pvt_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool sim_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_cdp(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_fcs(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_tkr(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_hwm(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_iop(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_mon(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_sys(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_adb(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_mpm(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_reg(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_geo(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_prx(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_pvt(vrfy_test_rslt_type* rows, uint32_t count);
bool vfy_tbl_sim(vrfy_test_rslt_type* rows, uint32_t count);
}
