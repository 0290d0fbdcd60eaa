// The code upload and calibration send screens. The code upload screen shows the upload manager's
// state and starts uploads of the manager's own region file to every item but the five it must
// not reach, or an upload without a file to one item past the last, and marks the manager's
// region stale and fresh again; the calibration send screen sends I/O process B calibration
// messages for a unit past the last, an unknown item, an item without data, and two good ones, and
// shows the fault report that B logs for them (the item without data).
#include "iop_test.h"
#include "iop_upld_mngr_intf.h"
#include "iop_vah_intf.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120 };
enum : uint32_t { UPLD_ITEMS = 82, CAL_REC_SIZE = 44 };

// The upload items that the first softkey leaves out.
bool upld_item_skipped(uint32_t item) { return item == 2 || item == 8 || item == 12 || item == 13 || item == 14; }

void upld_every_item() {
  for (uint32_t item = 0; item < UPLD_ITEMS; ++item)
    if (!upld_item_skipped(item)) (void)iop_upld_mngr_start_rgn(IOP_UPLD_MNGR_PATH, 0, 0, item, 0);
}
void upld_past_last() { (void)iop_upld_mngr_start_rgn(nullptr, 0, 0, UPLD_ITEMS, 0); }
// The upload manager's region marked stale and fresh again.
void upld_rgn_stale() { (void)iop_test_rgn_stale(IOP_UPLD_MNGR_PATH); }
void upld_rgn_fresh() { (void)iop_test_rgn_fresh(IOP_UPLD_MNGR_PATH); }

// The softkeys' actions, SKEY1 to SKEY10; a null entry does nothing.
typedef void (*upld_action)();
const upld_action UPLD_ACTIONS[10] = {upld_every_item, upld_rgn_stale, upld_rgn_fresh, nullptr, nullptr,
                                      nullptr,         nullptr, nullptr, nullptr, upld_past_last};

// One calibration message to I/O process B (0x8008): unit, item, the 44-byte record, its flag.
void send_cal(uint32_t unit, uint8_t item, const uint8_t* rec, uint8_t flag) {
  (void)iop_vah_set_rgn_item(unit, item, rec, flag);
}

}  // namespace

extern "C" void iop_test_scrn_upld(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(25));
  uint8_t state = 0;
  const int state_ok = iop_upld_mngr_get_state(&state) ? 1 : 0;
  iop_upld_sts sts = {};
  const int sts_ok = iop_upld_mngr_get_status(&sts) ? 1 : 0;
  iop_test_line(c, font, LINE_X, 120, "IOP_get_upload_stats = %d, IOP_get_upload_state = %d", sts_ok, state_ok);
  iop_test_line(c, font, LINE_X, 140, "Current upload state = %d, Current upload region = %d", sts.state, sts.value);
}

extern "C" void iop_test_key_upld(uint16_t key) {
  const int32_t n = key - IOP_KEY_SKEY1;
  if (n < 0 || n >= 10 || !UPLD_ACTIONS[n]) return;
  UPLD_ACTIONS[n]();
}

extern "C" void iop_test_scrn_vah(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(12));
  iop_test_text(c, font, LINE_X, 120, "SKEY 1 - Send Bad Calibration Messages");
  // The report as I/O process B logs it for an item without data: its module's stem and line.
  if (st->vah_cal_done)
    iop_test_text(c, font, LINE_X, 160, "UTL_continue: task = IOHUB_b_main, file = iop_vah_frmt, line = 604.");
}

extern "C" void iop_test_key_vah(uint16_t key, iop_test_pg_state* st) {
  if (key != IOP_KEY_SKEY1) return;
  const uint8_t rec[CAL_REC_SIZE] = {};
  send_cal(2, 0, rec, 1);
  send_cal(0, 23, rec, 1);
  send_cal(0, 5, rec, 1);
  send_cal(0, 6, rec, 1);
  send_cal(0, 0, rec, 0);
  st->vah_cal_done = 1;
}
