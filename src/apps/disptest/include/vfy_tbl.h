// The type-verification tables of the software modules, as the VERIFICATION TEST page runs them:
// each fills the first n result rows with {type name, passed} in its table's order.
#pragma once
#include <cstdint>

#include "cdp_pg_test_utl.h"

extern "C" {
void vfy_tbl_cdp(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_fcs(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_tkr(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_hwm(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_iop(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_mon(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_sys(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_adb(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_mpm(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_reg(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_geo(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_prx(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_pvt(tst_vfy_row* rows, uint32_t n);
void vfy_tbl_sim(tst_vfy_row* rows, uint32_t n);
}
