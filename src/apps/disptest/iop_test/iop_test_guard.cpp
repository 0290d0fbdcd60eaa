// The interface-guard screen ("Assert Test"): four softkeys call client functions with an
// argument one past their range, or a discrete input type this installation may not configure,
// and the screen shows each result beside the 0 that the guard is expected to give.
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "iop_prod_info.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_test.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120, KEYS_Y = 120, RSLT_X = 140, RSLT_Y = 200, STEP_Y = 20 };
enum : uint32_t { GUARD_TESTS = 4, PXO_PAST_LAST = 2, DSCRT_IN_PFD1_FAN = 78, PROD_PAST_LAST = 82 };

const char* const KEY_LINES[GUARD_TESTS] = {
    "SKEY 1 - Test IOP_get_pxo_fcs_act_config( IOP_NUM_PXO_DATA, NULL )",
    "SKEY 2 - Test IOP_is_dscrt_inpt_type_cnfgd( IOP_NMBR_DSCRT_IN_DATA_TYPES )",
    "SKEY 3 - Test IOP_is_dscrt_inpt_type_cnfgd( IOP_DSCRT_IN_DATA_TYPE_PFD1_FAN )",
    "SKEY 4 - Test IOP_is_prod_present( IOP_NMBR_PROD_DATA_INDEXES )",
};
const char* const RSLT_FMTS[GUARD_TESTS] = {
    "IOP_get_pxo_fcs_act_config( IOP_NUM_PXO_DATA, NULL ) Expected result: 0, actual result: %d.",
    "IOP_is_dscrt_inpt_type_cnfgd( IOP_NMBR_DSCRT_IN_DATA_TYPES ) Expected result: 0, actual result: %d.",
    "IOP_is_dscrt_inpt_type_cnfgd( IOP_DSCRT_IN_DATA_TYPE_PFD1_FAN ) Expected result: 0, actual result: %d.",
    "IOP_is_prod_present( IOP_NMBR_PROD_DATA_INDEXES ) Expected result: 0, actual result: %d.",
};

// Whether the discrete input type is configured: a type past the table gives 0 without a
// report; another is configured when either side's packet of it is enabled in the installation.
uint8_t dscrt_in_type_cnfgd(uint32_t type) {
  return type < IOHUB_DSCRT_INS && iohub_dscrt_data_is_avail(type) ? 1 : 0;
}

uint8_t run_guard(uint32_t test) {
  switch (test) {
    case 0:
      // The flight-control block of the unit's active configuration, for no unit and no output.
      return iop_pxo_cnfg_get_fc_rec(PXO_PAST_LAST, nullptr) ? 1 : 0;
    case 1:
      return dscrt_in_type_cnfgd(IOHUB_DSCRT_INS);
    case 2:
      return dscrt_in_type_cnfgd(DSCRT_IN_PFD1_FAN);
    default:
      return iop_prod_data_get_byte(PROD_PAST_LAST);
  }
}

}  // namespace

extern "C" void iop_test_scrn_guard(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(3));
  for (uint32_t i = 0; i < GUARD_TESTS; ++i)
    iop_test_text(c, font, LINE_X, static_cast<int16_t>(KEYS_Y + STEP_Y * i), KEY_LINES[i]);
  int16_t y = RSLT_Y;
  for (uint32_t i = 0; i < GUARD_TESTS; ++i) {
    if (!st->guard_ran[i]) continue;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    iop_test_line(c, font, RSLT_X, y, RSLT_FMTS[i], st->guard_rslt[i]);
#pragma GCC diagnostic pop
    y = static_cast<int16_t>(y + STEP_Y);
  }
}

extern "C" void iop_test_key_guard(uint16_t key, iop_test_pg_state* st) {
  const int32_t test = key - IOP_KEY_SKEY1;
  if (test < 0 || test >= static_cast<int32_t>(GUARD_TESTS)) return;
  st->guard_rslt[test] = run_guard(static_cast<uint32_t>(test));
  st->guard_ran[test] = 1;
}
