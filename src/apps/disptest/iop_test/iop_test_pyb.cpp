// The air data computer configuration screen ("PYB Configuration Test"): two softkeys send the
// configuration manager requests for the air data units, the others call the units' conversion
// and configuration readers with a selection or product out of range; the screen lists what ran
// and the values returned beside the expected ones. The string request and read (SKEY3, SKEY4)
// have no client and change nothing. The readers run under the clients' names:
// iop_pyb_get_cnfg is iop_pyb_cnfg_get_rptd, iop_get_pyb_cnfg the air data units' configuration
// handler iop_pyb_cnfg_hndlr.
#include "iohub_cnfg_mngr_intf.h"
#include "iop_test.h"
#include "iop_unit_cnfg_intf.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120, KEYS_Y = 120, RSLT_Y = 340, STEP_Y = 20 };
enum : uint8_t { PYB_PROD_1 = 15, PYB_PROD_2 = 16, SEL_PAST_LAST = 2, KIND_CNFG = 11, NO_PROD = 30 };
// The result slots, in the order the page state keeps them.
enum : uint32_t { R_SKEY4, R_SKEY7, R_SKEY5, R_SKEY6, R_SKEY8, R_SKEY9, R_SKEY10 };

const char* const KEY_LINES[IOP_PYB_TESTS] = {
    "SKEY 1 - Test iop_pyb_cnfg_send_proc()",        "SKEY 2 - Test iop_pyb_cnfg_rqst_proc()",
    "SKEY 3 - Test IOP_rqst_pyb_ac_strs()",          "SKEY 4 - Test get_pyb_strs()",
    "SKEY 5 - Test IOP_cnvt_cnfg_prod_to_pyb_sel()", "SKEY 6 - Test IOP_cnvt_pyb_sel_to_cnfg_prod()",
    "SKEY 7 - Test iop_pyb_get_cnfg()",              "SKEY 8 - Test iop_get_pyb_cnfg() # 1",
    "SKEY 9 - Test iop_get_pyb_cnfg() # 2",          "SKEY 10 - Test iop_get_pyb_cnfg() # 3",
};

// A request of the air data unit's configuration with no data.
void send_mngr_rqst(uint8_t action, uint8_t product) {
  const iohub_cnfg_ver ver = {0, 0};
  iohub_cnfg_mngr_send_rqst(action, nullptr, &ver, product, 0, 0, 0);
}

uint8_t byte_of(uint32_t v) { return static_cast<uint8_t>(v); }
// The configuration handler of product 0 (flag, item kind, size) without an output.
uint8_t get_pyb_cnfg(uint8_t flag, uint8_t kind, uint32_t size) {
  return iop_pyb_cnfg_hndlr(0, flag, kind, nullptr, nullptr, size) ? 1 : 0;
}

// Runs the action; false for the actions without a client.
bool run_action(iop_test_pyb* p, int32_t action) {
  uint8_t* r = p->res;
  switch (action) {
    case 0: send_mngr_rqst(3, PYB_PROD_1); return true;
    case 1: send_mngr_rqst(2, PYB_PROD_2); return true;
    case 4: r[R_SKEY5] = byte_of(IOP_cnvt_cnfg_prod_to_pyb_sel(SEL_PAST_LAST)); return true;
    case 5: r[R_SKEY6] = byte_of(IOP_cnvt_pyb_sel_to_cnfg_prod(SEL_PAST_LAST)); return true;
    case 6: r[R_SKEY7] = iop_pyb_cnfg_get_rptd(SEL_PAST_LAST, nullptr) ? 1 : 0; return true;
    case 7: r[R_SKEY8] = get_pyb_cnfg(0, KIND_CNFG, 0); return true;
    case 8: r[R_SKEY9] = get_pyb_cnfg(1, KIND_CNFG, IOP_PYB_CNFG_SIZE); return true;
    case 9: r[R_SKEY10] = get_pyb_cnfg(0, 0, 0); return true;
    default: return false;
  }
}

}  // namespace

extern "C" void iop_test_scrn_pyb_cnfg(GFX_ctx* c, const uint8_t* font, const iop_test_pyb* p) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(19));
  for (uint32_t i = 0; i < IOP_PYB_TESTS; ++i)
    iop_test_text(c, font, LINE_X, static_cast<int16_t>(KEYS_Y + STEP_Y * i), KEY_LINES[i]);
  int16_t y = RSLT_Y;
  auto next = [&y] { const int16_t at = y; y = static_cast<int16_t>(y + STEP_Y); return at; };
  const uint8_t* d = p->done;
  const uint8_t* r = p->res;
  if (d[0]) iop_test_text(c, font, LINE_X, next(), "iop_pyb_cnfg_send_proc() Coverage Test Complete.");
  if (d[1]) iop_test_text(c, font, LINE_X, next(), "iop_pyb_cnfg_rqst_proc() Coverage Test Complete.");
  if (d[2]) iop_test_text(c, font, LINE_X, next(), "IOP_rqst_pyb_ac_strs() Coverage Test Complete.");
  if (d[0] && d[1] && d[2])
    iop_test_text(c, font, LINE_X, next(), "Press Next Test Set and press View to view .dat results now.");
  if (d[3]) iop_test_line(c, font, LINE_X, next(), "get_pyb_strs() Expected result: 0, actual result: %d", r[R_SKEY4]);
  if (d[4])
    iop_test_line(c, font, LINE_X, next(), "IOP_cnvt_cnfg_prod_to_pyb_sel() Expected result: 0, actual result: %d",
                  r[R_SKEY5]);
  if (d[5])
    iop_test_line(c, font, LINE_X, next(), "IOP_cnvt_pyb_sel_to_cnfg_prod() Expected result: %d, actual result: %d",
                  NO_PROD, r[R_SKEY6]);
  if (d[6]) iop_test_line(c, font, LINE_X, next(), "iop_pyb_get_cnfg() Expected result: 0, actual result: %d", r[R_SKEY7]);
  if (d[7]) iop_test_line(c, font, LINE_X, next(), "iop_get_pyb_cnfg() # 1 Expected result: 0, actual result: %d", r[R_SKEY8]);
  if (d[8]) iop_test_line(c, font, LINE_X, next(), "iop_get_pyb_cnfg() # 2 Expected result: 0, actual result: %d", r[R_SKEY9]);
  if (d[9])
    iop_test_line(c, font, LINE_X, next(), "iop_get_pyb_cnfg() # 3 Expected result: 0, actual result: %d", r[R_SKEY10]);
}

extern "C" void iop_test_pyb_cnfg_key(iop_test_pyb* p, int32_t action) {
  if (action < 0 || action >= static_cast<int32_t>(IOP_PYB_TESTS)) return;
  if (run_action(p, action)) p->done[action] = 1;
}
