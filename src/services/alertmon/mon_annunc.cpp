// The annunciators of the monitor: the annunciator test that lights the warning and caution
// outputs, the outputs that follow the raised alerts, the acknowledge inputs, the alert-driven
// discrete outputs, and the aural requests of the alert service.
#include <cstring>

#include "alertmon.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_aud_msg_intf.h"
#include "mon_chk.h"
#include "reg_pvg.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

// Drives the annunciators from two sides: the annunciator test, started by a registry byte or a
// discrete input, and the alerts that are raised. g_test_sent links the two: while it is set,
// mon_annunc_updt leaves the warning and caution outputs to the test. The monitor cycle updates
// the test first, so the outputs follow its start or end within the same cycle. Aural starts and
// stops are served separately by mon_aud_srvc.
enum : uint32_t {
  TAG_ANN_TEST = 9084,
  TEST_BIT_DSCRT = 0x02,
  DSCRT_TEST = 137,
  DSCRT_ACK_ALL = 139,
  DSCRT_ACK_LVL1_A = 129,
  DSCRT_ACK_LVL1_B = 130,
  DSCRT_ACK_LVL0_A = 131,
  DSCRT_ACK_LVL0_B = 132,
  OUT_CAUTION = 47,
  OUT_WARNING = 48,
  OUT_ALERT_FIRST = 83,
  TAG_ALERT_OUTS = 6310,
  ALERT_OUTS = 20,
  AURAL_TEST = 26,
  PKT_MODE_1 = 551,
  PKT_MODE_2 = 556,
  PKT_RQST_MASK = 768,
  AURAL_MSGS = 50,
  AURAL_STOP = 0,
  AURAL_PLAY = 1,
};
enum : uint8_t {
  LVL_WARNING = 0, LVL_CAUTION = 1, LVL_BOTH = 2, ACK_ALL_MASK = 0x10, ACK_KEY_MASK = 2, WARN_ON = 2, CAUT_ON = 1,
};

bool g_test_sent = false;   // ":#" has gone out for the running test

bool dscrt_is(uint32_t n, uint8_t v) {
  uint8_t b = 0;
  // An input that cannot be read matches neither level, so it never acts as an acknowledgement.
  return iohub_dscrt_data_get_in(n, &b) && b == v;
}

}  // namespace

extern "C" bool mon_ann_test_active(void) { return g_test_sent; }

extern "C" void mon_c_pkt_send_mode(uint8_t on) {
  alignas(4) uint8_t b[IOP_PKT_DATA_MAX] = {':', static_cast<uint8_t>(on ? '#' : '!'), 0};
  for (uint16_t id : {static_cast<uint16_t>(PKT_MODE_1), static_cast<uint16_t>(PKT_MODE_2)}) {
    iohub_c_pkt_send(id, b, 1, 3, 1);
    iohub_c_pkt_rqst(id, PKT_RQST_MASK);
  }
}

extern "C" void mon_ann_test_updt(void) {
  uint8_t req = 0;
  if (REG_read(TAG_ANN_TEST, &req, 1) != 0) {
    req = 0;
    REG_write(TAG_ANN_TEST, &req, 1);
    g_test_sent = false;
  }
  const uint8_t was = req;
  uint8_t in = 0;
  if (!iohub_dscrt_data_get_in(DSCRT_TEST, &in)) in = 0;
  // Only this bit follows the discrete input. A registry value of 1 becomes 3 while the input is
  // on and 1 again after it, so the test goes on until the other bits are cleared too.
  req = static_cast<uint8_t>(in ? req | TEST_BIT_DSCRT : req & ~TEST_BIT_DSCRT);
  if (req != was) REG_write(TAG_ANN_TEST, &req, 1);
  if (req) {
    iohub_dscrt_data_set_out(OUT_WARNING, 1);
    iohub_dscrt_data_set_out(OUT_CAUTION, 1);
    iop_aud_msg_play_dflt(AURAL_TEST);
    // The mode packets go out once at the start and once at the end, while the outputs and the
    // aural are requested again at each call.
    if (!g_test_sent) mon_c_pkt_send_mode(1);
    g_test_sent = true;
  } else if (g_test_sent) {
    mon_c_pkt_send_mode(0);
    g_test_sent = false;
  }
}

extern "C" void mon_annunc_updt(void) {
  if (dscrt_is(DSCRT_ACK_ALL, 0)) {
    SYS_alrt_ack(ACK_ALL_MASK, 0xFFFF, LVL_WARNING);
    SYS_alrt_ack(ACK_ALL_MASK, 0xFFFF, LVL_CAUTION);
  }
  if (!mon_ann_test_active()) {
    iohub_dscrt_data_set_out(OUT_WARNING, SYS_alrt_cnt(LVL_WARNING, 0, LVL_BOTH) ? WARN_ON : 0);
    iohub_dscrt_data_set_out(OUT_CAUTION, SYS_alrt_cnt(LVL_CAUTION, 0, LVL_BOTH) ? CAUT_ON : 0);
  }
  if (dscrt_is(DSCRT_ACK_LVL1_A, 1) || dscrt_is(DSCRT_ACK_LVL1_B, 1)) SYS_alrt_ack(ACK_KEY_MASK, 0xFFFF, LVL_CAUTION);
  if (dscrt_is(DSCRT_ACK_LVL0_A, 1) || dscrt_is(DSCRT_ACK_LVL0_B, 1)) SYS_alrt_ack(ACK_KEY_MASK, 0xFFFF, LVL_WARNING);
  uint8_t ids[2 * ALERT_OUTS];
  // On a failed read the alert-driven outputs keep their last state.
  if (REG_read(TAG_ALERT_OUTS, ids, sizeof ids) != 0) return;
  for (uint32_t i = 0; i < ALERT_OUTS; ++i) {
    const uint16_t id = utl_get_le16(ids + 2 * i);
    // An entry of 0xFFFF has no alert assigned, and its output is not written.
    if (id == 0xFFFF) continue;
    uint8_t rec[SYS_ALRT_REC_SIZE] = {};
    utl_put_le16(rec, id);
    iohub_dscrt_data_set_out(OUT_ALERT_FIRST + i, sys_usr_alrt_id_is_set(rec, nullptr) ? 1 : 0);
  }
}

extern "C" void mon_aud_srvc(void) {
  uint8_t play[AURAL_MSGS] = {}, stop[AURAL_MSGS] = {};
  sys_usr_alrt_audio_get(AURAL_PLAY, play);
  sys_usr_alrt_audio_get(AURAL_STOP, stop);
  for (uint32_t i = 0; i < AURAL_MSGS; ++i) {
    // A stop wins when both lists name the same message.
    if (stop[i]) iop_aud_msg_stop(i);
    else if (play[i]) iop_aud_msg_play_dflt(i);
  }
}
