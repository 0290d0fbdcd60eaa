// The audio screens. The aural message screen sends invalid play and attenuation requests to I/O
// process B at every refresh, checks that the message table refuses a message and a voice one
// past their ends, and calls the other aural-message functions with out-of-range arguments. The
// audio panel screen shows the panel's microphone and marker modes and keeps two values of the
// first panel's configuration, writing them only when they differ.
#include <cstring>

#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_aud_msg_intf.h"
#include "iop_hux_intf.h"
#include "iop_test.h"
#include "tsk_usr.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120 };
enum : uint16_t { RQST_PLAY = 0x801D, RQST_ATTEN = 0x801E };
enum : uint32_t {
  IOP_B_TSK = 26,
  RQST_TMO_MS = 30,
  AT_BACK = 1,
  MSG_LAST = IOP_AUD_MSGS - 1,
  OPT_PAST_LAST = 14,
  PRODUCT_AUD = 22,
  SIDE = 1,
  UNIT = 20,
  PNL_SIDE = 0,
  PNL_ITEM = 3,
};
enum : int16_t { PNL_W1 = 11, PNL_W2 = 12 };

// One request to I/O process B, given up after 30 ms rather than waiting on a full queue.
void send_rqst(uint8_t* m, uint16_t code) {
  memcpy(m, &code, sizeof code);
  (void)tsk_usr_send_msg(IOP_B_TSK, m, RQST_TMO_MS, AT_BACK);
}

// Sets a value of the first panel's configuration only when it differs from the stored one, so
// that a refresh does not rewrite the registry; an unreadable record still goes to the writer,
// which reports it.
void keep_pnl_value(bool second, int16_t value) {
  int16_t r[6];
  const uint32_t at = (second ? 3 : 0) + PNL_ITEM - 1;
  if (iop_hux_get_cnfg(PNL_SIDE, r) && r[at] == value) return;
  if (second)
    iop_hux_set_lvl_b(PNL_ITEM, PNL_SIDE, value);
  else
    iop_hux_set_lvl_a(PNL_ITEM, PNL_SIDE, value);
}

}  // namespace

extern "C" void iop_test_scrn_aud_msg(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(28));
  uint8_t m[sizeof(iop_pkt_msg)];
  memset(m, 0, sizeof m);
  m[4] = IOP_AUD_MSGS;
  m[5] = 255;
  m[6] = 63;
  send_rqst(m, RQST_ATTEN);
  iop_test_text(c, font, LINE_X, 120, "Testing of invalid audio message volume attenuation requests complete.");
  const uint8_t plays[4][2] = {{IOP_AUD_MSGS, 0}, {IOP_AUD_MSGS, 1}, {MSG_LAST, 0}, {MSG_LAST, 10}};
  memset(m, 0xFF, sizeof m);
  for (const auto& p : plays) {
    m[4] = p[0];
    m[5] = p[1];
    send_rqst(m, RQST_PLAY);
  }
  iop_test_text(c, font, LINE_X, 140, "Testing of invalid audio message requests complete.");
  uint8_t entry[IOP_AUD_ENTRY_SIZE] = {};
  const bool found = iop_aud_msg_get_entry(IOP_AUD_MSGS, 1, entry) || iop_aud_msg_get_entry(MSG_LAST, IOP_AUD_VOICES, entry);
  iop_test_text(c, font, LINE_X, 160,
                found ? "Testing of invalid audio message requests - FAILED"
                      : "Testing of invalid audio message requests - PASSED");
  const iohub_cnfg_ver ver = {128, 0};
  iohub_cnfg_mngr_send_action4(PRODUCT_AUD, SIDE, UNIT, &ver, entry, sizeof entry);
  (void)iop_aud_msg_opt_msg(OPT_PAST_LAST);
  (void)iop_aud_msg_opt_get(OPT_PAST_LAST);
  iop_aud_msg_play(IOP_AUD_MSGS, IOP_AUD_VOICES);
  iop_aud_msg_opt_set(OPT_PAST_LAST, 1);
  iop_aud_msg_stop(IOP_AUD_MSGS);
  iop_aud_msg_set(IOP_AUD_MSGS, IOP_AUD_VOICES, 0, 0);
}

extern "C" void iop_test_scrn_aud_pnl(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(9));
  uint8_t mic = 0, marker = 0;
  bool ok = IOP_get_aud_pnl_mic_mode(&mic);
  iop_test_line(c, font, LINE_X, 120, "IOP_get_aud_pnl_mic_mode( &mic_mode ) = %d, mic_mode = %d", ok, mic);
  ok = iop_hux_get_sts_byte1(&marker);
  iop_test_line(c, font, LINE_X, 140, "IOP_get_aud_pnl_marker_mode( &marker_mode ) = %d, marker_mode = %d", ok, marker);
  keep_pnl_value(true, PNL_W2);
  keep_pnl_value(false, PNL_W1);
  int16_t v = 0;
  (void)iop_hux_get_lvl(PNL_ITEM, PNL_SIDE, &v);
  (void)iop_hux_get_lvl_b(PNL_ITEM, PNL_SIDE);
  (void)iop_hux_get_lvl_a(PNL_ITEM, PNL_SIDE);
}
