// The modules' type-verification tables in their least form: until a module's table of types
// is built, each of its rows names the module and its passed byte stays clear, so that the
// VERIFICATION TEST page lists the rows as not verified.
#include "vfy_tbl.h"

#include <cstring>

namespace {

void module_rows(const char* module, tst_vfy_row* rows, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    memset(&rows[i], 0, sizeof rows[i]);
    strncpy(rows[i].name, module, sizeof rows[i].name - 1);
  }
}

}  // namespace

extern "C" {

void vfy_tbl_cdp(tst_vfy_row* rows, uint32_t n) { module_rows("CDP", rows, n); }
void vfy_tbl_fcs(tst_vfy_row* rows, uint32_t n) { module_rows("FCS", rows, n); }
void vfy_tbl_tkr(tst_vfy_row* rows, uint32_t n) { module_rows("TKR", rows, n); }
void vfy_tbl_hwm(tst_vfy_row* rows, uint32_t n) { module_rows("HWM", rows, n); }
void vfy_tbl_iop(tst_vfy_row* rows, uint32_t n) { module_rows("IOP", rows, n); }
void vfy_tbl_mon(tst_vfy_row* rows, uint32_t n) { module_rows("MON", rows, n); }
void vfy_tbl_sys(tst_vfy_row* rows, uint32_t n) { module_rows("SYS", rows, n); }
void vfy_tbl_adb(tst_vfy_row* rows, uint32_t n) { module_rows("ADB", rows, n); }
void vfy_tbl_mpm(tst_vfy_row* rows, uint32_t n) { module_rows("MPM", rows, n); }
void vfy_tbl_reg(tst_vfy_row* rows, uint32_t n) { module_rows("REG", rows, n); }
void vfy_tbl_geo(tst_vfy_row* rows, uint32_t n) { module_rows("GEO", rows, n); }
void vfy_tbl_prx(tst_vfy_row* rows, uint32_t n) { module_rows("PRX", rows, n); }
void vfy_tbl_pvt(tst_vfy_row* rows, uint32_t n) { module_rows("PVT", rows, n); }
void vfy_tbl_sim(tst_vfy_row* rows, uint32_t n) { module_rows("SIM", rows, n); }

}  // extern "C"
