// The COM radio screens: the interface screen shows both channels' status and frequencies and
// makes a fixed series of boundary and out-of-range calls at every refresh, and tunes the radios
// with two softkeys; the configuration screen reads and writes the calibration data of the first
// channel with two softkeys and shows what the calls returned.
#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_test.h"

namespace {

// Channels count from zero, so NUM_CHNL (2) is the first number past the last channel and serves
// below as the invalid one.
enum : uint32_t { CHNL_1 = 0, CHNL_2 = 1, NUM_CHNL = 2, MIN_VOL = 0, MAX_VOL = 63 };
// The WX limit lies above MAX_FRQ, so 136991 is past the ordinary maximum but still below the
// highest limit; the screen tries both edges.
enum : uint32_t { MIN_FRQ = 118000, MAX_FRQ = 136990, WX_MAX_FRQ = 162550 };
enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120 };

// The status record's first byte, 0 when it cannot be read.
bool com_data(uint32_t chnl, uint8_t* status) {
  // The zero fill matters because the first byte is handed back even when the read fails.
  uint8_t rec[IOP_PKT_DATA_MAX] = {};   // room for any size the store gives
  const bool ok = IOP_get_com_data(chnl, rec);
  *status = rec[0];
  return ok;
}

}  // namespace

// Drawing has side effects, as every refresh repeats the set calls below. The reads come first, so
// the values shown were fetched before this refresh's own set calls. The results of the
// out-of-range calls are dropped: their lines show only that the call was made and returned, not
// whether it was refused.
extern "C" void iop_test_scrn_com(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(11));
  uint8_t status = 0;
  bool ok = com_data(CHNL_1, &status);
  // The flag and the status byte are both promoted to int as variable arguments, which is what %d
  // needs.
  iop_test_line(c, font, LINE_X, 120, "IOP_get_com_data( IOP_FREQ_COM_CHNL_1, &data ) = %d, data.status = %d", ok, status);
  iop_test_line(c, font, LINE_X, 140, "IOP_get_com_rx_status( IOP_FREQ_COM_CHNL_1 ) = %d", IOP_get_com_rx_status(CHNL_1));
  iop_test_line(c, font, LINE_X, 160, "IOP_get_com_rx_status( IOP_FREQ_COM_CHNL_2 ) = %d", IOP_get_com_rx_status(CHNL_2));
  iop_test_line(c, font, LINE_X, 180, "IOP_get_com_tx_status( IOP_FREQ_COM_CHNL_1 ) = %d", IOP_get_com_tx_status(CHNL_1));
  iop_test_line(c, font, LINE_X, 200, "IOP_get_com_tx_status( IOP_FREQ_COM_CHNL_2 ) = %d", IOP_get_com_tx_status(CHNL_2));
  uint32_t freq = 0;
  ok = IOP_get_com_freq(CHNL_1, &freq);
  iop_test_line(c, font, LINE_X, 220, "IOP_get_com_freq( IOP_FREQ_COM_CHNL_1, &freq ) = %d, freq = %d", ok,
                static_cast<int32_t>(freq));
  // Cleared again so that a failed read that writes nothing shows 0 instead of the first channel's
  // frequency.
  freq = 0;
  ok = IOP_get_com_freq(CHNL_2, &freq);
  iop_test_line(c, font, LINE_X, 240, "IOP_get_com_freq( IOP_FREQ_COM_CHNL_2, &freq ) = %d, freq = %d", ok,
                static_cast<int32_t>(freq));
  (void)IOP_toggle_com_sqlch(NUM_CHNL);
  iop_test_text(c, font, LINE_X, 260, "IOP_toggle_com_sqlch( IOP_NUM_FREQ_COM_CHNL )");
  ok = com_data(NUM_CHNL, &status);
  // Only the return value is drawn here; the status fetched for the invalid channel is ignored.
  iop_test_line(c, font, LINE_X, 280, "IOP_get_com_data( IOP_NUM_FREQ_COM_CHNL, &data ) = %d", ok);
  (void)IOP_set_com_vol(NUM_CHNL, MIN_VOL);
  // The volume is a valid one, so the channel number is the only bad argument. The calls that
  // follow likewise keep one argument good while the other is tested.
  iop_test_text(c, font, LINE_X, 300, "IOP_set_com_vol( IOP_NUM_FREQ_COM_CHNL, TKR_COM_MIN_VOL )");
  (void)IOP_set_com_vol(CHNL_2, MAX_VOL + 1);
  // 64 is one step past the top volume on a valid channel.
  iop_test_text(c, font, LINE_X, 320, "IOP_set_com_vol( IOP_FREQ_COM_CHNL_2, TKR_COM_MAX_VOL + 1 )");
  (void)IOP_set_com_vol(CHNL_2, 255);
  iop_test_text(c, font, LINE_X, 340, "IOP_set_com_vol( IOP_FREQ_COM_CHNL_2, 255 )");
  (void)IOP_set_com_freq(NUM_CHNL, MIN_FRQ + 1);
  // 118001 lies inside the band, which leaves the channel as the sole reason for a refusal.
  iop_test_text(c, font, LINE_X, 360, "IOP_set_com_freq( IOP_NUM_FREQ_COM_CHNL, TKR_COM_MIN_FRQ + 1 )");
  (void)IOP_set_com_freq(CHNL_2, MAX_FRQ + 1);
  iop_test_text(c, font, LINE_X, 380, "IOP_set_com_freq( IOP_FREQ_COM_CHNL_2, TKR_COM_MAX_FRQ + 1 )");
  (void)IOP_set_com_freq(CHNL_2, MIN_FRQ - 1);
  // 117999 is one step below the band, the counterpart of the 136991 tried just before.
  iop_test_text(c, font, LINE_X, 400, "IOP_set_com_freq( IOP_FREQ_COM_CHNL_2, TKR_COM_MIN_FRQ - 1 )");
  (void)IOP_set_com_freq(CHNL_2, WX_MAX_FRQ);
  // This is the WX limit itself; the next call goes one step past it, to 162551.
  iop_test_text(c, font, LINE_X, 420, "IOP_set_com_freq( IOP_FREQ_COM_CHNL_2, TKR_WX_MAX_FRQ )");
  (void)IOP_set_com_freq(CHNL_2, WX_MAX_FRQ + 1);
  iop_test_text(c, font, LINE_X, 440, "IOP_set_com_freq( IOP_FREQ_COM_CHNL_2, TKR_WX_MAX_FRQ + 1 )");
  // NUM_CHNL equals CHNL_2 + 1, the form in which the drawn text names the same channel.
  IOP_set_com_tune_status(NUM_CHNL, 0);
  iop_test_text(c, font, LINE_X, 460, "IOP_set_com_tune_status( IOP_FREQ_COM_CHNL_2 + 1, FALSE )");
}

// The first softkey uses values inside the limits: both frequencies lie between 118000 and 136990,
// and volume 30 lies between 0 and 63. The second asks for 223400 and 225600, above even the WX
// limit. Results are dropped here, so the effect is seen through the frequency reads at the next
// draw. Other keys do nothing.
extern "C" void iop_test_key_com(uint16_t key) {
  if (key == IOP_KEY_SKEY1) {
    (void)IOP_set_com_freq(CHNL_1, 123400);
    (void)IOP_set_com_freq(CHNL_2, 125600);
    (void)IOP_set_com_vol(CHNL_1, 30);
    (void)IOP_set_com_vol(CHNL_2, 30);
    (void)IOP_toggle_com_sqlch(CHNL_1);
    (void)IOP_toggle_com_sqlch(CHNL_2);
  } else if (key == IOP_KEY_SKEY1 + 1) {
    (void)IOP_set_com_freq(CHNL_1, 223400);
    (void)IOP_set_com_freq(CHNL_2, 225600);
  }
}

// Unlike the interface screen, this one makes no radio calls while drawing. It only shows what
// iop_test_key_com_cnfg left in the page state, so a refresh does not repeat a calibration read or
// write.
extern "C" void iop_test_scrn_com_cnfg(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(26));
  iop_test_text(c, font, LINE_X, 120, "SKEY 1 - Test IOP_get_com_cal_data()");
  iop_test_text(c, font, LINE_X, 140, "SKEY 2 - Test IOP_set_com_cal_data()");
  // The result lines close up: with both results present they stand at 180 and 200, while a write
  // result alone takes 180.
  int16_t y = 180;
  // The flag keeps a result off the screen until its call has been made; otherwise an initial 0
  // would look like a real outcome.
  if (st->com_cnfg.ran[0]) {
    iop_test_line(c, font, LINE_X, y, "IOP_get_com_cal_data() Expected result: 0, actual result: %d.", st->com_cnfg.rslt[0]);
    y = static_cast<int16_t>(y + 20);
  }
  if (st->com_cnfg.ran[1])
    iop_test_line(c, font, LINE_X, y, "IOP_set_com_cal_data() Expected result: 0, actual result: %d.", st->com_cnfg.rslt[1]);
}

// The state passed here must be the one the screen draws from. Pressing a key again overwrites its
// earlier result, and the flags are set here but not cleared.
extern "C" void iop_test_key_com_cnfg(uint16_t key, iop_test_pg_state* st) {
  // The calibration record the screen hands over: what the read left, or zeros.
  uint8_t cal[4] = {};
  if (key == IOP_KEY_SKEY1) {
    st->com_cnfg.rslt[0] = IOP_get_com_cal_data(CHNL_1, cal) ? 1 : 0;
    (void)IOP_send_com_cmnd_33(NUM_CHNL);
    // The command sent just before uses the channel number past the end and its result is
    // discarded, so the line shown reports the calibration read alone.
    st->com_cnfg.ran[0] = 1;
  } else if (key == IOP_KEY_SKEY1 + 1) {
    st->com_cnfg.rslt[1] = IOP_set_com_cal_data(CHNL_1, cal) ? 1 : 0;
    st->com_cnfg.ran[1] = 1;
  }
}
