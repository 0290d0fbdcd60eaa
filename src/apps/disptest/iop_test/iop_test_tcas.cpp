// The traffic screen: eight softkeys, each one call of the traffic client while the traffic
// region is marked stale, so that the client's stale-data path runs; the screen shows each
// result beside the value that path gives.
#include "iohub_dru_intf.h"
#include "iop_tcas_intf.h"
#include "iop_test.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120, KEYS_Y = 120, RSLT_Y = 300, STEP_Y = 20 };
enum : uint8_t { TEST_STATE = 8, TEST_ALT_SLCT = 3, MODE_UNKNOWN = 255, RAN = 1 };

const char* const KEY_LINES[IOP_TCAS_TESTS] = {
    "SKEY 1 - Test IOP_tcas_disp_lim()",       "SKEY 2 - Test IOP_tcas_get_age()",
    "SKEY 3 - Test IOP_tcas_get_data()",       "SKEY 4 - Test IOP_tcas_state()",
    "SKEY 5 - Test IOP_tcas_rqst_mode()",      "SKEY 6 - Test IOP_get_trfc_prod()",
    "SKEY 7 - Test IOP_get_trfc_alt_slct()",   "SKEY 8 - Test IOP_get_tcas_stndby_state()",
};

// Each mode request in turn.
void rqst_modes(const uint8_t* modes, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) iop_tcas_set_mode(modes[i]);
}

// One read of the traffic client with its region marked stale, fresh again afterwards.
template <typename F>
uint8_t read_stale(F read) {
  (void)iop_test_rgn_stale(IOP_TCAS_INTF_PATH);
  const uint8_t v = read();
  (void)iop_test_rgn_fresh(IOP_TCAS_INTF_PATH);
  return v;
}

// Runs the action and stores its result; false for an action the screen has no call for (the
// traffic product and the standby discrete have no reader in the traffic client).
bool run_action(int32_t action, uint8_t* res) {
  switch (action) {
    case 0:
      *res = read_stale([] { return iop_tcas_get_max_trgts(); });
      return true;
    case 1:
      *res = read_stale([] { return iop_tcas_get_age(); });
      return true;
    case 2:
      *res = read_stale([] {
        uint8_t rec[IOP_TCAS_REC_SIZE] = {};
        return static_cast<uint8_t>(iop_tcas_get_trfc(rec) ? 1 : 0);
      });
      return true;
    case 3:
      *res = read_stale([] { return iop_tcas_get_status(); });
      return true;
    case 4: {
      const uint8_t modes[] = {4, 5, 6, 7, 8, MODE_UNKNOWN};
      rqst_modes(modes, sizeof modes);
      (void)iop_test_rgn_stale(IOP_TRFC_INTF_PATH);
      iop_tcas_set_mode(MODE_UNKNOWN);
      (void)iop_test_rgn_fresh(IOP_TRFC_INTF_PATH);
      *res = RAN;
      return true;
    }
    case 6: {
      *res = read_stale([] { return iop_tcas_get_mode(); });
      const uint8_t modes[] = {4, 6, 7, 8, MODE_UNKNOWN};
      rqst_modes(modes, sizeof modes);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

extern "C" void iop_test_scrn_tcas(GFX_ctx* c, const uint8_t* font, const iop_test_tcas* t) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(8));
  for (uint32_t i = 0; i < IOP_TCAS_TESTS; ++i)
    iop_test_text(c, font, LINE_X, static_cast<int16_t>(KEYS_Y + STEP_Y * i), KEY_LINES[i]);
  int16_t y = RSLT_Y;
  auto next = [&y] { const int16_t at = y; y = static_cast<int16_t>(y + STEP_Y); return at; };
  const uint8_t* r = t->res;
  if (t->done[0]) iop_test_line(c, font, LINE_X, next(), "IOP_tcas_disp_lim() Expected result: 0, actual result: %d", r[0]);
  if (t->done[1]) iop_test_line(c, font, LINE_X, next(), "IOP_tcas_get_age() Expected result: 0, actual result: %d", r[1]);
  if (t->done[2]) iop_test_line(c, font, LINE_X, next(), "IOP_tcas_get_data() Expected result: 0, actual result: %d", r[2]);
  if (t->done[3])
    iop_test_line(c, font, LINE_X, next(), "IOP_tcas_state() Expected result: %d, actual result: %d", TEST_STATE, r[3]);
  if (t->done[4]) iop_test_text(c, font, LINE_X, next(), "IOP_tcas_rqst_mode() Coverage Test Complete.");
  if (t->done[5]) iop_test_line(c, font, LINE_X, next(), "IOP_get_trfc_prod() Expected result: 6, actual result: %d", r[5]);
  if (t->done[6])
    iop_test_line(c, font, LINE_X, next(), "IOP_get_trfc_alt_slct() Expected result: %d, actual result: %d", TEST_ALT_SLCT,
                  r[6]);
  if (t->done[7]) iop_test_text(c, font, LINE_X, next(), "IOP_get_stndby_dscrt_state() Coverage Test Complete.");
}

extern "C" void iop_test_key_tcas(iop_test_tcas* t, int32_t action) {
  if (action < 0 || action >= static_cast<int32_t>(IOP_TCAS_TESTS)) return;
  // The clients map the regions afresh, so that they meet the marks.
  iop_tcas_reset_mapping();
  iop_trfc_reset_map();
  if (run_action(action, &t->res[action])) t->done[action] = 1;
}
