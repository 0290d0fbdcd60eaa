// The remote controllers' keys and their link state in I/O process B (see iop_232_rmt_key.h).
// A key acts on one display: the one that owns it, or this one. Every state here belongs to
// task 26.
#include "iop_232_rmt_key.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "hwm_hsdb_pvg.h"
#include "hwm_usr.h"
#include "iohub_b.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dspl_sts_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_232_rmt_cnfg.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_intf.h"
#include "iop_ap_intf.h"
#include "iop_prod_info.h"
#include "iop_unit_cnfg_utl.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"

namespace {

// CODE_CHAR and CODE_ASCII hold the same value, 0x2000 (8192): the first is tested as a flag bit
// in a key code, the second is the table code under which character keys are looked up.
enum : uint32_t {
  DSPLS = 3,
  MFD1 = 0,
  PFD1 = 1,
  PFD2 = 2,
  NO_DSPL = 3,
  PORTS = 2,
  CHNLS = 4,
  TSK_KEYS = 7,
  TSK_29 = 29,
  KEY_MSG_SIZE = 20,
  KEY_MSG_MS = 20,
  MSG_RMT_REC = 0x8036,
  REC_SIZE = 44,
  INST_SIZE = 50,
  STS_SIZE = 16,
  ANNUNC_SIZE = 36,
  PKT_AFCS_1_ANNUNC = 50,
  PKT_AFCS_2_ANNUNC = 51,
  PKT_AFCS_SEL_FD = 43,
  TAG_FOCUS = 9098,
  TAG_FD_FLAGS = 9084,
  VAR_SET_JOYSTICK = 62,
  HW_REG_CNFG = 1,
  FOCUS_DFLT = 2,
  FOCUS_BARS = 0xC,
  FOCUS_COM = 0x4,
  FOCUS_NAV = 0x8,
  FOCUS_DSPLS = 0x3,
  LINK_UP_QUIET_MS = 10000,
  CODE_CHAR = 0x2000,
  CODE_ASCII = 8192,
  UNIT_INFO_ID = 13,
  SYS_MODE_CNFG = 2,
};

enum : uint16_t { ALRT_FYB_CNFG = 2090, ALRT_FYB_FAIL = 2091, ALRT_TRV_CNFG = 2092, ALRT_TRV_FAIL = 2093 };

struct link_state {
  // Holds RMT_STUCK_NONE, the code of the one key reported, or RMT_STUCK_MANY; stuck_report moves
  // it forward and key_msg sets it back.
  uint16_t stuck = RMT_STUCK_NONE;
  // 1 where the display has the port's link configured but is not talking on it, so it needs keys
  // relayed. Rewritten by iop_232_rmt_chk_links, so it is only as fresh as the last call.
  uint8_t fwd[PORTS][DSPLS] = {};
  uint32_t link_up_ms = 0;   // the focus keypad's link came up then; 0 = none
};
link_state g;

// ---- tables ----

struct vld_row {
  uint16_t code, mask;
};
// Which channels' controllers have the key: channel 0 0x1, 1 0x4, 2 0x2, 3 0x8, 4 0x10.
const vld_row rmt_key_vld_tbl[] = {
    {0, 0x10},  {1, 0x10},  {12, 0x10}, {14, 0x10}, {15, 0x10}, {16, 0x10}, {17, 0x10}, {18, 0x10},
    {19, 0x10}, {20, 0x10}, {21, 0x10}, {22, 0x10}, {23, 0x10}, {24, 0x10}, {25, 0x10}, {26, 0x10},
    {36, 0x10}, {39, 0x10}, {41, 0x10}, {42, 0x10}, {43, 0x10}, {44, 0x10}, {55, 0x10}, {58, 0x10},
    {59, 0x10}, {65, 0x10},
    {2, 0x12},  {27, 0x12}, {34, 0x12}, {37, 0x12}, {61, 0x12}, {62, 0x12}, {66, 0x12}, {67, 0x12},
    {78, 0x12}, {79, 0x12}, {80, 0x12}, {81, 0x12}, {82, 0x12},
    {3, 0x1C},  {4, 0x1C},  {6, 0x1C},  {7, 0x1C},  {8, 0x1C},  {9, 0x1C},  {10, 0x1C}, {11, 0x1C},
    {13, 0x1C}, {35, 0x1C}, {38, 0x1C}, {54, 0x1C}, {63, 0x1C}, {64, 0x1C}, {69, 0x1C}, {74, 0x1C},
    {76, 0x1C}, {77, 0x1C}, {83, 0x1C},
    {5, 0x14},  {68, 0x14}, {75, 0x14},
    {28, 0x13}, {29, 0x13}, {30, 0x13}, {31, 0x13}, {32, 0x13}, {33, 0x13}, {40, 0x13}, {45, 0x13},
    {46, 0x13}, {47, 0x13}, {48, 0x13}, {49, 0x13}, {50, 0x13}, {51, 0x13}, {52, 0x13}, {53, 0x13},
    {56, 0x13}, {57, 0x13}, {60, 0x13}, {70, 0x13}, {71, 0x13}, {72, 0x13}, {73, 0x13}, {84, 0x13},
    {8192, 0x13},
    {89, 0x18}, {90, 0x18}, {85, 0x18}, {86, 0x18}, {87, 0x18}, {88, 0x18},
};
// Change the count together with the table: a code missing from it is dropped by key_valid without
// any report.
static_assert(sizeof rmt_key_vld_tbl / sizeof rmt_key_vld_tbl[0] == 92);

// Indexed by channel, and not in bit order: channel 1 is 0x4 and channel 2 is 0x2. The fifth entry
// serves links without a channel of their own, which chnl_of maps to 4.
const uint16_t CHNL_BIT[CHNLS + 1] = {0x1, 0x4, 0x2, 0x8, 0x10};

// Mode controller keys that a primary display owns, with the display to try after it.
struct owner_row {
  uint16_t code;
  uint8_t first, second;
};
const owner_row OWNER_TBL[] = {
    {64, PFD1, MFD1}, {36, PFD1, MFD1}, {54, PFD1, MFD1}, {38, PFD1, MFD1},
    {63, PFD1, MFD1}, {35, PFD1, MFD1}, {69, PFD2, MFD1}, {77, PFD2, MFD1},
};

// The focus keys of the focus keypad: the display they focus (or a bar), the focus bits they
// set or toggle and the bits they keep.
struct focus_row {
  uint16_t code;
  uint8_t dspl;   // NO_DSPL for the bar keys
  uint16_t bits, keep;
};
// Example: focus 0x2 with key 80 gives (0x2 & 0xB) ^ 0x8 = 0xA, and key 80 again gives 0x2. Key 81
// at 0xA first drops 0x8, then gives 0x6, so the two bars exclude each other. Key 79 at 0xA gives
// 0x1, closing the bar.
const focus_row FOCUS_TBL[] = {
    {78, MFD1, 0x2, 0x2}, {79, PFD1, 0x1, 0x1}, {81, NO_DSPL, 0x4, 0x3}, {80, NO_DSPL, 0x8, 0x3},
};

// The FMS knob's codes on the bars: {code, with the NAV bar's focus, with the COM bar's}.
struct focus_xlat_row {
  uint16_t code, nav, com;
};
const focus_xlat_row FOCUS_XLAT_TBL[] = {{40, 34, 37}, {56, 61, 66}, {57, 62, 67}};

// Per channel: the controller's packets and its alerts.
struct cnfg_row {
  uint16_t act, crc;
  uint16_t cnfg_alrt, fail_alrt;
};
// Channels 0 and 2 share one set of packets and alerts, as do 1 and 3, so clearing or raising for
// one of a pair also affects the other.
const cnfg_row iop_232_rmt_cnfg_tbl[CHNLS] = {
    {34, 35, ALRT_FYB_CNFG, ALRT_FYB_FAIL},
    {38, 39, ALRT_TRV_CNFG, ALRT_TRV_FAIL},
    {34, 35, ALRT_FYB_CNFG, ALRT_FYB_FAIL},
    {38, 39, ALRT_TRV_CNFG, ALRT_TRV_FAIL},
};

// ---- helpers ----

uint32_t dspl_bit(uint32_t dspl) { return iohub_cdu_unit_to_lru_ofst(static_cast<int32_t>(dspl)); }

// This display's own bit is added, so it counts as online whatever the bus reports.
uint32_t online_mask() { return HWM_pvg_hsdb_get_lrus_online() | SYS_get_this_lru(); }

// A display with no bus bit counts as offline.
bool is_online(uint32_t dspl, uint32_t online) {
  const uint32_t bit = dspl_bit(dspl);
  return bit != 0 && (online & bit) != 0;
}

bool has_lnk(uint32_t dspl, uint32_t lnk) { return iohub_cnfg_unit_has_lnk(static_cast<int32_t>(dspl), lnk); }

uint32_t own_dspl() { return static_cast<uint32_t>(iohub_cdu_unit_get_own()); }

bool is_one_of(uint16_t v, std::initializer_list<uint16_t> set) {
  for (uint16_t s : set)
    if (s == v) return true;
  return false;
}

// A failed read stores the default, MFD1 with no bar, so later readers find a valid item. The
// default is assigned again first because the failed read may have touched f.
uint16_t focus_get() {
  uint16_t f = FOCUS_DFLT;
  if (REG_read(TAG_FOCUS, &f, sizeof f) != ERR_OK) {
    f = FOCUS_DFLT;
    REG_write(TAG_FOCUS, &f, sizeof f);
  }
  return f;
}

void focus_set(uint16_t f) { REG_write(TAG_FOCUS, &f, sizeof f); }

// 1 when registry item 9084 has bit 0x1 or 0x2.
uint8_t fd_flag() {
  uint8_t v = 0;
  if (REG_read(TAG_FD_FLAGS, &v, sizeof v) != ERR_OK) return 0;
  return (v & 0x3) ? 1 : 0;
}

// Accepts links 2 to 6 and 8.
bool known_lnk(uint32_t lnk) { return lnk >= 2 && lnk <= 8 && lnk != 7; }

// Any channel above 4 becomes 4, which keeps the result a valid index for CHNL_BIT but not for
// iop_232_rmt_cnfg_tbl, whose users check the range themselves.
uint32_t chnl_of(uint32_t lnk) {
  const uint32_t c = iop_232_rmt_chnl_of_lnk(lnk);
  return c <= CHNLS ? c : CHNLS;
}

// The remote instruction packet with the event, sent at once to one display.
void send_inst(rmt_key ev, uint32_t lnk, uint32_t dspl) {
  uint8_t p[INST_SIZE] = {};
  p[0] = 120;
  p[1] = 1;
  utl_put_le16(p + 2, 4);
  utl_put_le16(p + 4, ev.code);
  p[6] = static_cast<uint8_t>(ev.steps);
  p[7] = ev.flags;
  p[48] = static_cast<uint8_t>(lnk);
  iohub_b_hsdb_send_pkt(RMT_PKT_INST_RX, p, 1, sizeof p, 1);
  iohub_b_hsdb_send_now(RMT_PKT_INST_RX, dspl_bit(dspl));
}

// An alert record of the configuration alerts: id, short text, message text, attributes.
void cnfg_alrt_rec(uint16_t id, uint8_t* rec) {
  static const uint8_t ATTR[14] = {0x03, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0xFF, 0xFF, 0, 0};
  memset(rec, 0, 84);
  utl_put_le16(rec, id);
  const bool fyb = id == ALRT_FYB_CNFG || id == ALRT_FYB_FAIL;
  const bool cnfg = id == ALRT_FYB_CNFG || id == ALRT_TRV_CNFG;
  const char* fam = fyb ? "FYB" : "TRV";
  snprintf(reinterpret_cast<char*>(rec + 2), 17, "%s %s", fam, cnfg ? "CONFIG" : "FAIL");
  if (cnfg)
    snprintf(reinterpret_cast<char*>(rec + 19), 51, "%s config error. Config service req'd.", fam);
  else
    snprintf(reinterpret_cast<char*>(rec + 19), 51, "%s is inoperative.", fam);
  memcpy(rec + 70, ATTR, sizeof ATTR);
}

bool alrt_is_set(uint16_t id) {
  uint8_t rec[84];
  cnfg_alrt_rec(id, rec);
  return sys_usr_alrt_is_set(rec);
}

void alrt_raise(uint16_t id) {
  uint8_t rec[84];
  cnfg_alrt_rec(id, rec);
  sys_usr_alrt_set(rec);
}

// Key type 1 with byte 9 set and no key code; key_msg posts it when a controller reports that all
// keys are released.
void send_release_all() {
  uint8_t m[KEY_MSG_SIZE] = {};
  m[0] = 1;
  m[9] = 1;
  tsk_usr_send_msg(TSK_KEYS, m, KEY_MSG_MS, 1);
}

// The stuck report of a controller: the first stuck key is named, a second one makes the alert
// "Multiple keys stuck." and silences further reports until the state is reset.
void stuck_report(uint16_t code, uint8_t kind) {
  // A repeat of the key already named, or any key once the state is RMT_STUCK_MANY, adds nothing.
  if (code == g.stuck || g.stuck == RMT_STUCK_MANY) return;
  uint8_t rec[84];
  memcpy(rec, rmt_keystk_alrt, sizeof rec);
  char* msg = reinterpret_cast<char*>(rec + 19);
  char name[RMT_KEY_NAME_SIZE];
  // A character key such as 0x2041 is named through code 8192 with 0x41 as its character; a plain
  // code is its own base.
  const uint16_t base = (code & CODE_CHAR) ? uint16_t{CODE_ASCII} : code;
  if (g.stuck != RMT_STUCK_NONE) {
    // The single-key alert is cleared before the same alert id is raised with the new text.
    sys_usr_alrt_clr(RMT_KEYSTK_ALRT_ID);
    memset(msg, 0, 51);
    UTL_strncpy(msg, "Multiple keys stuck.", 51);
    g.stuck = RMT_STUCK_MANY;
  } else if (iop_232_rmt_key_name(base, static_cast<uint16_t>(code & ~CODE_CHAR), kind, name)) {
    memset(msg, 0, 51);
    snprintf(msg, 51, "%s key is stuck.", name);
    g.stuck = code;
  }
  iop_232_rmt_alrt_set(rec, code, kind);
}

// chnl must be at most 4. Code 5 has mask 0x14, so it is accepted from channels 1 and 4; 0x2041 is
// looked up as 8192, mask 0x13, and accepted from channels 0, 2 and 4. Unlisted codes are refused.
bool key_valid(uint16_t code, uint32_t chnl) {
  const uint16_t base = (code & CODE_CHAR) ? uint16_t{CODE_ASCII} : code;
  for (const vld_row& r : rmt_key_vld_tbl)
    if (r.code == base) return (r.mask & CHNL_BIT[chnl]) != 0;
  return false;
}

// True means the key belongs to another display and its press is not handled here. A key in
// OWNER_TBL goes to the first owner, or to the second when the first is offline; with neither
// online it is handled here. It is relayed only to an owner without the link, since one that has
// the link hears the controller itself.
bool route_mode_ctl(rmt_key ev, uint32_t lnk) {
  const uint32_t online = online_mask();
  const uint32_t own = own_dspl();
  uint32_t target = NO_DSPL;
  bool result = false;
  const owner_row* row = nullptr;
  for (const owner_row& r : OWNER_TBL)
    if (r.code == ev.code) row = &r;
  if (row) {
    if (own == row->first) return false;
    if (is_online(row->first, online)) {
      result = true;
      if (has_lnk(row->first, lnk)) return true;
      // When the second owner is online and is not this display, relaying is left to it, so the
      // first owner does not get the key twice. Example: key 64 with PFD1 lacking the link is
      // relayed by MFD1, while PFD2 sends nothing.
      if (own != row->second && is_online(row->second, online)) return true;
      target = row->first;
    } else {
      if (own == row->second || !is_online(row->second, online)) return false;
      result = true;
      if (has_lnk(row->second, lnk)) return true;
      target = row->second;
    }
  } else {
    if (is_online(PFD1, online) && !has_lnk(PFD1, lnk))
      target = PFD1;
    else if (is_online(PFD2, online) && !has_lnk(PFD2, lnk))
      target = PFD2;
    else
      return false;
    // For keys without an owner, MFD1 gives the key up once a primary display needs it relayed;
    // any other display relays it and also handles it.
    result = own == MFD1;
  }
  // The target can be this display itself when it has no such link configured; then nothing is
  // sent.
  if (target != NO_DSPL && target != own) send_inst(ev, lnk, target);
  return result;
}

// True means the key is not for this display. It runs after iop_232_rmt_focus_key, so it reads the
// focus just stored and sees translated codes: with the NAV bar open, code 40 arrives as 34 and is
// kept here.
bool route_focus_ctl(rmt_key ev) {
  const uint16_t focus = focus_get();
  if (sys_usr_is_lru_key_enbl()) return false;
  if (is_one_of(ev.code, {32, 81, 80, 78, 79})) return false;
  // With no bar open, keys other than the focus keys and 32 go elsewhere; with one open,
  // characters and the listed codes stay here.
  if (!(focus & FOCUS_BARS)) return true;
  if ((ev.code & CODE_CHAR) || is_one_of(ev.code, {33, 73, 34, 61, 62, 37, 66, 67, 82})) return false;
  return true;
}

// The display that the focus bits 0x3 name: 1 PFD 1, 2 MFD 1.
uint32_t focus_dspl(uint16_t focus) {
  switch (focus & FOCUS_DSPLS) {
    case 1: return PFD1;
    case 2: return MFD1;
    default: return NO_DSPL;
  }
}

bool mfd_unit_is_kvr90() {
  iop_prod_info info{};
  if (!iop_get_unit_info(UNIT_INFO_ID, &info)) return false;
  // Six bytes include the terminating zero, so a longer part number with the same beginning does
  // not match.
  return memcmp(info.pn, "KVR90", 6) == 0;
}

}  // namespace

// The kinds do not follow link order: link 4 is kind 2 and link 3 is kind 3. Links not listed
// share kind 6.
extern "C" uint8_t iop_232_rmt_src_kind(uint32_t lnk) {
  switch (lnk) {
    case 2: return 1;
    case 4: return 2;
    case 3: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 6;
  }
}

extern "C" void iop_232_rmt_key_init(void) { g = link_state{}; }

extern "C" uint16_t iop_232_rmt_stuck_state(void) { return g.stuck; }

extern "C" bool iop_232_rmt_fwd_flag(uint32_t port, uint32_t dspl) {
  return port < PORTS && dspl < DSPLS && g.fwd[port][dspl] != 0;
}

// True when at least one display with the link configured is not up on it. Example: all three have
// the link, this one and one other are up, so counted is 3, up is 2, and only the third gets its
// forward flag.
extern "C" bool iop_232_rmt_chk_links(uint32_t port, uint32_t lnk) {
  if (port >= PORTS) return false;
  const uint32_t online = online_mask();
  const uint32_t own = own_dspl();
  uint32_t counted = 0, up = 0;
  for (uint32_t k = 0; k < DSPLS; ++k) {
    // Cleared before the link test, so a display that no longer has the link does not keep an old
    // flag.
    g.fwd[port][k] = 0;
    if (!has_lnk(k, lnk)) continue;
    ++counted;
    // This display is the one the controller talks to: it never forwards to itself.
    if (k == own) {
      ++up;
      continue;
    }
    // The same link may sit on a different port of the other display, so its own port index is
    // looked up instead of using port.
    const uint32_t k_port = iohub_cnfg_get_unit_lnk_idx(static_cast<int32_t>(k), lnk);
    uint8_t s = 0;
    const bool k_up = iohub_unit_port_sts(iohub_cdu_unit_to_iop_id(static_cast<int32_t>(k)), k_port, &s) &&
                      s == IOHUB_PORT_STS_TALKING && is_online(k, online);
    if (k_up)
      ++up;
    else
      g.fwd[port][k] = 1;
  }
  return up < counted;
}

// Links other than the two mode controller links and the focus keypad's are handled here, never
// routed.
extern "C" bool iop_232_rmt_route(rmt_key ev, uint32_t lnk) {
  if (lnk == RMT_LNK_TRV || lnk == RMT_LNK_TRV_B) return route_mode_ctl(ev, lnk);
  if (lnk == RMT_LNK_FYB_FOCUS) return route_focus_ctl(ev);
  return false;
}

// Updates the stored focus for a focus key, then rewrites the FMS knob's codes in ev for the bar
// that is open, so callers must go on with the changed event.
extern "C" void iop_232_rmt_focus_key(rmt_key* ev) {
  if (!ev) return;
  // A key ends the quiet time after link-up, so the next status message is not held back.
  g.link_up_ms = 0;
  const uint32_t online = online_mask();
  const uint32_t own = own_dspl();
  uint16_t focus = focus_get();
  const focus_row* row = nullptr;
  for (const focus_row& r : FOCUS_TBL)
    if (r.code == ev->code) row = &r;
  // Only a plain press counts; a release or a stuck report leaves the focus alone. While PFD1 is
  // online it alone makes the change, so a bar toggle that reaches several displays is not applied
  // by each of them.
  if (row && ev->flags == 1 && (own == PFD1 || !is_online(PFD1, online))) {
    const bool bar = row->dspl == NO_DSPL;
    const uint32_t target = bar ? focus_dspl(focus) : row->dspl;
    if (target != NO_DSPL && is_online(target, online) && has_lnk(target, RMT_LNK_FYB_FOCUS)) {
      // With MFD1 focused, its state not 1 and this unit type fitted, the focus moves to PFD1
      // before the bar is toggled: 0x2 with key 81 ends as 0x5.
      if (bar && target == MFD1 && iohub_b_dspl_sys_state(MFD1) != 1 && mfd_unit_is_kvr90())
        focus = static_cast<uint16_t>((focus & FOCUS_BARS) | 1);
      // The mask drops the bits this key does not keep, notably the other bar; then a bar key
      // toggles its bit and a display key sets its own.
      focus = static_cast<uint16_t>(focus & (row->bits | row->keep));
      focus = static_cast<uint16_t>(bar ? focus ^ row->bits : focus | row->bits);
      focus_set(focus);
    }
  }
  // Runs for each event, releases included, and uses the focus as just updated. With no bar open
  // the code stays as it is.
  for (const focus_xlat_row& x : FOCUS_XLAT_TBL) {
    if (x.code != ev->code) continue;
    if (focus & FOCUS_COM)
      ev->code = x.com;
    else if (focus & FOCUS_NAV)
      ev->code = x.nav;
    break;
  }
}

// Turns one controller event into a message for task 7. Stuck reports and release-all are dealt
// with first and return early, so neither passes the validity check or goes out as an ordinary
// key.
extern "C" void iop_232_rmt_key_msg(uint32_t lnk, uint16_t code, int8_t steps, uint8_t flags, uint8_t rel_all) {
  const uint32_t chnl = chnl_of(lnk);
  const uint8_t kind = iop_232_rmt_src_kind(lnk);
  uint8_t sts[STS_SIZE] = {};
  if (!iop_232_rmt_get_sts(chnl, sts)) memset(sts, 0, sizeof sts);
  // The stuck state is forgotten once the controller's status has bit 0x1 of byte 2 clear and this
  // event is not itself a stuck report. A status that cannot be read counts as clear.
  if (!(sts[2] & 0x1) && !(flags & 0x2)) g.stuck = RMT_STUCK_NONE;
  if (rel_all == 1) {
    send_release_all();
    g.stuck = RMT_STUCK_NONE;
    return;
  }
  if (flags & 0x2) {
    stuck_report(code, kind);
    return;
  }
  if (!key_valid(code, chnl)) return;
  // Type 2 is a knob with steps, type 1 a press or release. For 0x2041, bytes 2-3 hold 0x2000 and
  // bytes 6-7 hold 0x0041; for a plain code such as 36 both hold 36.
  uint8_t m[KEY_MSG_SIZE] = {};
  m[0] = steps != 0 ? 2 : 1;
  utl_put_le16(m + 2, (code & CODE_CHAR) ? uint16_t{CODE_CHAR} : code);
  m[4] = static_cast<uint8_t>(steps);
  m[5] = flags & 0x1;
  utl_put_le16(m + 6, static_cast<uint16_t>(code & ~CODE_CHAR));
  m[8] = kind;
  m[12] = static_cast<uint8_t>(chnl);
  memcpy(m + 16, sts, 4);
  // Codes 46 to 53 also set the joystick variable, to 1 on press and 0 on release.
  if (code >= 46 && code <= 53) {
    uint8_t pressed = flags & 0x1;
    sys_usr_var_ctrl(VAR_SET_JOYSTICK, &pressed);
  }
  tsk_usr_send_msg(TSK_KEYS, m, KEY_MSG_MS, 1);
}

// Relays, focus, routing and local handling run in this order. The record for task 29 and the
// copies for displays that are not talking carry the code as received, because
// iop_232_rmt_focus_key changes ev only afterwards. With fwd 0 both are skipped, though routing
// may still send the key to one display.
extern "C" void iop_232_rmt_key_hndlr(uint32_t port, uint32_t lnk, rmt_key ev, uint8_t fwd) {
  if (port >= PORTS || !known_lnk(lnk)) return;
  if (fwd) {
    uint8_t m[4 + REC_SIZE] = {};
    utl_put_le16(m, MSG_RMT_REC);
    uint8_t* r = m + 4;
    utl_put_le16(r + 34, ev.code);
    r[36] = ev.steps != 0 ? 3 : 2;
    r[38] = static_cast<uint8_t>(ev.steps);
    r[39] = static_cast<uint8_t>(lnk);
    r[40] = ev.flags;
    r[41] = static_cast<uint8_t>(port);
    iop_send_msg(TSK_29, m);
    // The call refreshes the forward flags that the loop below reads, so it must come first.
    if (iop_232_rmt_chk_links(port, lnk))
      for (uint32_t k = 0; k < DSPLS; ++k)
        if (g.fwd[port][k]) send_inst(ev, lnk, k);
  }
  if (lnk == RMT_LNK_FYB_FOCUS) iop_232_rmt_focus_key(&ev);
  const bool elsewhere = iop_232_rmt_route(ev, lnk);
  // A release without steps goes on even when the key is routed elsewhere, so a press posted here
  // before the focus or routing changed still gets its release.
  if (elsewhere && ((ev.flags & 0x1) || ev.steps != 0)) return;
  iop_232_rmt_key_msg(lnk, ev.code, ev.steps, ev.flags, 0);
}

// Forgets the port's forward flags. For the focus keypad it also closes any open bar if the fail
// alert is set, or else starts the quiet time before the next status message.
extern "C" void iop_232_rmt_link_reset(uint32_t port, uint32_t lnk) {
  if (port < PORTS) memset(g.fwd[port], 0, sizeof g.fwd[port]);
  if (lnk != RMT_LNK_FYB_FOCUS) return;
  if (alrt_is_set(ALRT_FYB_FAIL)) {
    focus_set(static_cast<uint16_t>(focus_get() & ~FOCUS_BARS));
  } else {
    const uint32_t now = tsk_usr_get_timer();
    // 0 means no quiet time, so a timer reading of exactly 0 is stored as 1.
    g.link_up_ms = now ? now : 1;
  }
}

extern "C" void iop_232_rmt_status_msg(uint32_t port, uint32_t lnk) {
  if (port >= PORTS) return;
  const uint8_t mode = SYS_get_mode();
  if (lnk == RMT_LNK_TRV) {
    uint8_t rec[1300] = {};
    const uint16_t pkt = iop_ap_intf_get_cpld_side() == 2 ? PKT_AFCS_2_ANNUNC : PKT_AFCS_1_ANNUNC;
    const bool ok = iohub_c_pkt_get(pkt, rec) == 1 && rec[0] == 0;
    // Without a usable packet the mode controller gets no frame, except in configuration mode,
    // where it gets the flag byte followed by zeros.
    if (!ok && mode != SYS_MODE_CNFG) return;
    uint8_t f[ANNUNC_SIZE] = {};
    f[0] = fd_flag();
    if (mode != SYS_MODE_CNFG) memcpy(f + 4, rec + 4, ANNUNC_SIZE - 4);
    iop_232_rmt_frm_send(port, RMT_STS_FRM_ID, f, sizeof f);
  } else if (lnk == RMT_LNK_FYB_FOCUS) {
    // Example: a link up at 5000 ms gets no status before 15000 ms, unless a key ends the wait
    // sooner.
    if (g.link_up_ms != 0 && tsk_usr_get_timer() - g.link_up_ms < LINK_UP_QUIET_MS) return;
    g.link_up_ms = 0;
    // Refreshes the forward flag for PFD1 that the next test relies on.
    iop_232_rmt_chk_links(port, lnk);
    // In configuration mode a display other than PFD1 speaks only when PFD1 has this link
    // configured but is not talking on it, so PFD1 is the preferred sender.
    if (mode == SYS_MODE_CNFG && own_dspl() != PFD1 && !g.fwd[port][PFD1]) return;
    uint8_t f[4] = {};
    utl_put_le16(f, focus_get());
    f[2] = fd_flag();
    iop_232_rmt_frm_send(port, RMT_STS_FRM_ID, f, sizeof f);
  }
}

extern "C" void iop_232_rmt_put_sel_fd(uint8_t value) { iohub_c_pkt_send(PKT_AFCS_SEL_FD, &value, 0, 1, 1); }

// Sends the record packet as 44 zero bytes. Channel 4, used for links without a channel, has no
// packets and is ignored.
extern "C" void iop_232_rmt_clr_act(uint32_t chnl) {
  if (chnl >= CHNLS) return;
  const uint8_t zero[REC_SIZE] = {};
  iohub_b_hsdb_send_pkt(iop_232_rmt_cnfg_tbl[chnl].act, zero, 0, sizeof zero, 0);
}

extern "C" void iop_232_rmt_clr_crc(uint32_t chnl) {
  if (chnl >= CHNLS) return;
  const uint8_t zero[4] = {};
  iohub_b_hsdb_send_pkt(iop_232_rmt_cnfg_tbl[chnl].crc, zero, 0, sizeof zero, 0);
}

// The CRC follows the record in the stored item. On false, from a channel without an item, a null
// out or a failed read, out is not written.
extern "C" bool iop_232_rmt_get_stored_crc(uint32_t chnl, uint32_t* out) {
  const uint32_t tag = iop_232_rmt_cnfg_tag(chnl);
  uint8_t item[RMT_CNFG_ITEM_SIZE];
  if (tag == 0 || !out || REG_read(tag, item, sizeof item) != ERR_OK) return false;
  *out = utl_get_le32(item + RMT_CNFG_REC_SIZE);
  return true;
}

// Compares the unit's CRC, the first four bytes of crc_pkt, with the stored one. A missing packet
// raises the alert, a match clears it and a mismatch raises it if not yet set; with no stored CRC
// to compare, the alert stays as it was.
extern "C" void iop_232_rmt_cnfg_alrt_updt(uint32_t crc_pkt, uint32_t chnl) {
  if (chnl >= CHNLS || hwm_usr_read_reg(HW_REG_CNFG) == 1) return;
  const uint16_t alrt = iop_232_rmt_cnfg_tbl[chnl].cnfg_alrt;
  uint8_t pkt[1300];
  if (iohub_b_hsdb_get_pkt(crc_pkt, pkt) != 1) {
    alrt_raise(alrt);
    return;
  }
  uint32_t stored = 0;
  if (!iop_232_rmt_get_stored_crc(chnl, &stored)) return;
  if (utl_get_le32(pkt) == stored)
    sys_usr_alrt_clr(alrt);
  else if (!alrt_is_set(alrt))
    alrt_raise(alrt);
}

// ---- the displays' status packets ----

extern "C" uint8_t iohub_b_dspl_sys_mode(uint32_t dspl) {
  // Without a status packet from the display the mode reads as 0.
  uint8_t r[IOHUB_DSPL_STS_SIZE];
  return iohub_c_dspl_sts_get(dspl, r) ? r[12] : 0;
}

extern "C" uint8_t iohub_b_dspl_sys_state(uint32_t dspl) {
  // Without a status packet the state reads as 3, so iop_232_rmt_focus_key treats a silent MFD1 as
  // not being in state 1.
  uint8_t r[IOHUB_DSPL_STS_SIZE];
  return iohub_c_dspl_sts_get(dspl, r) ? r[13] : 3;
}
