// The key router. Softkey codes go to the softkey bar only; the heading, course, barometric and
// altitude keys and knobs are copied to it; the tuning keys of a remote controller go to the
// frequency bar that has the remote focus; the autopilot keys travel as bits of this display's
// control packet; everything else goes to the one owner of the code: the configuration or test
// application, the power-up page, the bars, the flight display's tasks or the multi-function
// display.
#include "cdp_key_intf.h"

#include <cstring>
#include <initializer_list>

#include "iohub_cdu_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_key_intf";
constexpr uint32_t LINE_BAD_CODE = 637;
constexpr int32_t SEND_TIMEOUT_MS = 20;
// Receivers take their own message size (204 bytes for display tasks): the key goes out in a
// buffer of that size, so that no receiver reads past the 20 bytes of the caller's message.
constexpr uint32_t SEND_BUF_SIZE = 204;

enum : uint32_t {
  TAG_FOCUS = 9098,          // remote focus: bits 0x4 COM bar, 0x8 nav bar take the tuning keys
  FOCUS_BARS = 0xC,
  FOCUS_COM_BAR = 0x4,
  LRU_FLIGHT = 0x23,         // unit bits of a flight display
  PROC_TEST_CODE = 21,       // its running selects task 16 over 15 in test mode
};

enum : uint8_t { MODE_CNFG = 2, MODE_TEST = 8, STATE_PWRP = 0, STATE_REVERSION = 1, KIND_RMT_FOCUS = 2 };

enum : uint32_t {
  TSK_AUX = 1, TSK_COM_BAR = 2, TSK_CNFG = 3, TSK_INSET_MAP = 6, TSK_MFD = 9, TSK_NAV_BAR = 10,
  TSK_SKEY = 11, TSK_PWRP = 13, TSK_PFD = 14, TSK_TEST_DSPL = 15, TSK_TEST_CODE = 16,
};

bool in(uint16_t code, std::initializer_list<uint16_t> set) {
  for (uint16_t c : set)
    if (c == code) return true;
  return false;
}
bool in_range(uint16_t code, uint16_t lo, uint16_t hi) { return code >= lo && code <= hi; }

void send_to(uint32_t task, const cdp_key_msg* msg) {
  uint8_t buf[SEND_BUF_SIZE] = {};
  memcpy(buf, msg, sizeof *msg);
  tsk_usr_send_msg(task, buf, SEND_TIMEOUT_MS, 1);
}

bool is_skey_only(uint16_t c) {
  return in_range(c, 0x400F, 0x401A) || c == 0x4046 || in_range(c, 0x800F, 0x801A) || c == 0x8046;
}

bool is_ap_base(uint16_t b) { return in_range(b, 3, 14) || in_range(b, 74, 76) || in_range(b, 85, 88); }
// The autopilot keys pressed (plain and down codes) and released (end codes).
bool is_ap_press(uint16_t c) { return is_ap_base(c) || (c >= 0x4000 && c < 0x8000 && is_ap_base(c - 0x4000)); }
bool is_ap_release(uint16_t c) { return c >= 0x8000 && is_ap_base(c - 0x8000); }

// The owner of a code on a flight display or while reversionary; copies go to the softkey bar
// or the flight display first where variable 36 asks for them.
uint32_t flight_owner(uint16_t c, const cdp_key_msg* msg) {
  bool v36 = sys_usr_get_var36() != 0;
  if (c == 26) {
    if (v36) send_to(TSK_PFD, msg);
    return TSK_SKEY;
  }
  if (in_range(c, 45, 53) || c == 60) return TSK_INSET_MAP;
  if (in_range(c, 63, 83) && c != 73) return TSK_PFD;
  if (in(c, {33, 56, 57, 73, 8192})) {
    if (v36) send_to(TSK_SKEY, msg);
    return v36 ? TSK_PFD : TSK_AUX;
  }
  if (in_range(c, 0, 25) || c == 27 || in_range(c, 34, 39) || in_range(c, 41, 44) || c == 54 || c == 55)
    return TSK_PFD;
  if (in_range(c, 28, 32) || c == 40 || c == 84) return v36 ? TSK_PFD : TSK_AUX;
  return TSK_PFD;
}

// The remote value of keys 68, 89 and 90 goes into byte 5, 6 or 7 of the control packet.
void send_rmt_value(uint16_t c, int16_t value, uint8_t rkind) {
  uint8_t v = static_cast<uint8_t>(value);
  if (c == 68) iohub_cdu_send_b5(v, rkind);
  else if (c == 89) iohub_cdu_send_b6(v, rkind);
  else iohub_cdu_send_b7(v, rkind);
}

}  // namespace

extern "C" uint32_t cdp_key_bit(uint16_t code) {
  uint16_t base = code;
  if (is_ap_release(code)) base = static_cast<uint16_t>(code - 0x8000);
  else if (code >= 0x4000 && is_ap_press(code)) base = static_cast<uint16_t>(code - 0x4000);
  if (!is_ap_base(base)) return 0;
  if (in_range(base, 3, 14)) return 1u << (base - 3);
  if (in_range(base, 74, 76)) return 0x1000u << (base - 74);
  if (base == 88) return 0x4000;   // the bit of key 76
  return 0x8000u << (base - 85);
}

extern "C" uint8_t cdp_key_kind_map(uint8_t kind) {
  static const uint8_t MAP[6] = {0, 2, 2, 1, 1, 3};
  return kind < 6 ? MAP[kind] : 4;
}

extern "C" void cdp_key_intf_send(const cdp_key_msg* msg) {
  if (!msg) return;
  uint16_t c = msg->code;
  if (c == CDP_KEY_NONE) return;
  if (c > 0xFEFF) {
    UTL_rpt_err(SRC, LINE_BAD_CODE, UTL_RPT_FATAL, "key code out of range");
    return;
  }
  uint8_t kind = msg->src;
  uint8_t mode = SYS_get_mode();
  uint8_t state = SYS_get_state();
  uint16_t focus = 0;
  const uint16_t no_focus = 0;
  REG_read_or_dflt(TAG_FOCUS, &focus, sizeof focus, &no_focus);

  bool to_bar = false, skey_only = false;
  if (state != STATE_PWRP) {
    if (in(c, {32, 33, 73, 82, 8192}) && kind != 0 && (focus & FOCUS_BARS)) {
      send_to((focus & FOCUS_COM_BAR) ? TSK_COM_BAR : TSK_NAV_BAR, msg);
      to_bar = true;
    } else if (in(c, {35, 38, 39, 54, 55, 63, 64, 65, 69, 77})) {
      send_to(TSK_SKEY, msg);
    } else if (is_skey_only(c)) {
      send_to(TSK_SKEY, msg);
      skey_only = true;
    }
  }
  if ((focus & FOCUS_BARS) && !to_bar && (skey_only || in_range(c, 28, 33) || in(c, {40, 44, 56, 57}))) {
    focus = static_cast<uint16_t>(focus & ~FOCUS_BARS);
    REG_write(TAG_FOCUS, &focus, sizeof focus);
  }
  if (skey_only || to_bar) return;
  if (c == 32 && kind == KIND_RMT_FOCUS && !sys_usr_is_lru_key_enbl()) return;

  uint32_t target;
  if (mode == MODE_CNFG) {
    target = TSK_CNFG;
  } else if (mode == MODE_TEST) {
    target = tsk_usr_proc_status(PROC_TEST_CODE) == TSK_PROC_RUNNING ? TSK_TEST_CODE : TSK_TEST_DSPL;
  } else if (state == STATE_PWRP) {
    target = TSK_PWRP;
  } else if (in(c, {2, 37, 42, 43, 58, 66, 67})) {
    target = TSK_COM_BAR;
  } else if (is_ap_press(c)) {
    iohub_cdu_send_u32(cdp_key_bit(c), 1, cdp_key_kind_map(kind));
    return;
  } else if (in(c, {27, 34, 41, 59, 61, 62})) {
    target = TSK_NAV_BAR;
  } else if (in(c, {68, 89, 90})) {
    send_rmt_value(c, msg->value, cdp_key_kind_map(kind));
    return;
  } else if (is_ap_release(c)) {
    iohub_cdu_send_u32(0, 1, cdp_key_kind_map(kind));
    return;
  } else if ((SYS_get_this_lru() & LRU_FLIGHT) || state == STATE_REVERSION) {
    target = flight_owner(c, msg);
  } else {
    target = TSK_MFD;
  }
  send_to(target, msg);
}

extern "C" void cdp_key_send_code(uint16_t code, int16_t value) { cdp_key_intf_send_key(code, value); }

extern "C" void cdp_key_intf_send_key(uint16_t code, int16_t value) {
  cdp_key_msg m{};
  m.op = CDP_KEY_OP;
  m.value = value;
  m.code = code;
  cdp_key_intf_send(&m);
}
