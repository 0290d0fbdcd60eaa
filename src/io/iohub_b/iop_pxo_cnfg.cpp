// The integrated units' configuration products (see iop_pxo_cnfg.h). The chain of a load: the
// file over the stored record, APPLY (the record sent), WAIT, VERIFY against the unit's report,
// STORE, DONE; a mismatch sends the record again until the twentieth. All of it runs in task 26.
#include "iop_pxo_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_hsdb_pvg.h"
#include "hwm_usr.h"
#include "iohub_b.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_frmt_lists.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_pxo_cnfg_ini_file_intf.h"
#include "iop_rec_unit_cnfg.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_rpt.h"

namespace {

// Carries configuration changes to the two integrated units and checks that they arrived, and
// watches the units' modes and status for alerts. An edit starts from the stored record, is made
// in a work copy, and is sent whole; the copy sent is kept as the expected record while the unit's
// earlier report is cleared. The request, verify and store steps then go to shared record-unit
// code, which gets this product's functions through one operations table. The state is one
// module-wide object without a lock, so the functions must stay in one task.
const char SRC[] = "iop_pxo_cnfg";

enum : uint32_t {
  LINE_UNIT = 631,
  LINE_STS_PKT = 1659,
  LINE_EDIT = 1931,
  LINE_MODE = 3110,
  PROD_PXO_1 = 6,
  PKT_GET_HSDB = 3,
  PKT_CMD = 5,
  PKT_1_MODE = 14,
  SYS_MODE_CNFG = 2,
  SYS_MODE_DEMO = 4,
  MODE_SENDS_MAX = 4,
  CT_ARINC = 2,
  CT_DSCRT_IN = 3,
  CT_DSCRT_OUT = 4,
  CT_ANLG_IN = 5,
  CT_ANLG_OUT = 6,
  CT_SDI = 7,
  CT_AP = 8,
  CT_CAN = 9,
  CT_ALL = 11,
  CT_RS232 = 12,
  CT_RS485 = 13,
  CT_CDS = 19,
  CT_ZOK_INPUT = 22,
  CT_FUEL = 23,
  FRMT_FAMILY_NONE = 30,
  ARFRM_GLITCH_MS = 6970,      // max_pwr_glitch_ms (int16) in the airframe cache
  ARFRM_BKUP_CAP_ALRT = 6972,  // allow_bkup_cap_fail_alrt (uint8)
  STS_SERVICE = 9,
  STS_HOT = 22,
  STS_COLD = 23,
  STS_CAP = 26,
};

struct module_vars {
  // The record last sent, of whichever unit; there is one buffer for both. Verify and store
  // receive it only while have_expect is set.
  uint8_t expect[PXO_REC_SIZE] = {};
  bool have_expect = false;
  // Scratch for edits, loads and received reports. Many functions overwrite it, so nothing may
  // rely on its content from an earlier call.
  uint8_t work[PXO_REC_SIZE] = {};
  cnfg_prod_wait wait;
  uint32_t wanted[PXO_UNITS] = {};
  // Counts the mode commands repeated in configuration mode; only iop_pxo_init sets it back to 0.
  uint32_t mode_sends[PXO_UNITS] = {};
};
module_vars g;


uint32_t unit_of_prod(uint8_t prod) {
  // Product 6 gives unit 0 and product 7 gives unit 1. Anything else is reported and answered with
  // PXO_UNITS, which callers must test before they index by unit.
  if (prod == PROD_PXO_1 || prod == PROD_PXO_1 + 1) return prod - PROD_PXO_1;
  UTL_rpt_err(SRC, LINE_UNIT, 0, "product");
  return PXO_UNITS;
}

uint32_t unit_of_bit(uint32_t bit) {
  if (bit == 0x100) return 0;
  if (bit == 0x200) return 1;
  UTL_rpt_err(SRC, LINE_UNIT, 0, "unit bit");
  return PXO_UNITS;
}

// Unit 0 gives 0x100 and unit 1 gives 0x200, the inverse of unit_of_bit.
uint32_t unit_bit(uint32_t unit) { return 0x100u << unit; }
uint16_t act_pkt(uint32_t unit) { return static_cast<uint16_t>(PXO_PKT_1_ACT + PXO_PKT_STRIDE * unit); }
uint16_t crc_pkt(uint32_t unit) { return static_cast<uint16_t>(PXO_PKT_1_CRC + PXO_PKT_STRIDE * unit); }
uint16_t set_pkt(uint32_t unit) { return static_cast<uint16_t>(PXO_PKT_1_SET + PXO_PKT_STRIDE * unit); }

void read_stored(uint32_t unit, uint8_t* rec) {
  // A failed read yields a record of zeros, so callers never work on half-filled or stale bytes.
  if (iohub_cnfg_file_read_pxo_cnfg(static_cast<uint8_t>(unit), rec) != 0) memset(rec, 0, PXO_REC_SIZE);
}

bool ask_unit(uint32_t unit, uint16_t pkt_id) {
  uint8_t rq[8] = {};
  // The request has the wanted packet's id in bytes 0 and 1, zeros in 2 and 3, and the asking
  // unit's own bit in bytes 4 to 7.
  utl_put_le16(rq, pkt_id);
  utl_put_le32(rq + 4, SYS_get_this_lru());
  return iop_hsdb_send_data(iohub_b_ctx(), PKT_GET_HSDB, unit_bit(unit), rq, 1) == 1;
}

void put_act(uint32_t unit, const uint8_t* rec) { iohub_b_hsdb_send_pkt(act_pkt(unit), rec, 0, PXO_REC_SIZE, 1); }

// Keeping a record means two things: it goes out as the unit's set packet and it is written to the
// registry with its backup.
void keep_rec(uint32_t unit, const uint8_t* rec) {
  iohub_b_hsdb_send_pkt(set_pkt(unit), rec, 0, PXO_REC_SIZE, 1);
  REG_write_and_bkup(iohub_cnfg_file_get_reg_id(static_cast<uint8_t>(unit)), rec, PXO_REC_SIZE);
}

bool ask_act(uint32_t unit) { return ask_unit(unit, act_pkt(unit)); }

// The entries are matched by position, so their order must follow the fields of iop_rec_unit_ops.
const iop_rec_unit_ops OPS = {PXO_REC_SIZE, PXO_RETRY_MAX, iop_pxo_get_act, ask_act, put_act, keep_rec};

// ---- alerts ----

struct alrt_text {
  uint16_t id[PXO_UNITS];
  const char* name[PXO_UNITS];
  const char* text[PXO_UNITS];
};
const alrt_text ALRT_CNFG = {{2060, 2061},
                             {"PXO1 CONFIG", "PXO2 CONFIG"},
                             {"PXO1 config error. Config service req'd.", "PXO2 config error. Config service req'd."}};
const alrt_text ALRT_COLD = {{2062, 2063},
                             {"PXO1 COOLING", "PXO2 COOLING"},
                             {"PXO1 temperature too low.", "PXO2 temperature too low."}};
const alrt_text ALRT_HOT = {{2064, 2065},
                            {"PXO1 COOLING", "PXO2 COOLING"},
                            {"PXO1 over temperature.", "PXO2 over temperature."}};
const alrt_text ALRT_SERVICE = {
    {2066, 2067},
    {"PXO1 SERVICE", "PXO2 SERVICE"},
    {"PXO1 needs service. Return unit for repair.", "PXO2 needs service. Return unit for repair."}};

// The same condition sets or clears, so a caller can pass the current state on each status packet
// and the alert goes away when the cause does.
void show_alert(const alrt_text& a, uint32_t unit, bool on) {
  if (on) cnfg_prod_alrt_set(a.id[unit], a.name[unit], a.text[unit]);
  else sys_usr_alrt_clr(a.id[unit]);
}

// The airframe allows the backup-capacitor alert and its power glitches last over 50 ms.
bool bkup_cap_alrt_allowed() {
  // The airframe cache can be absent; the alert then counts as not allowed.
  if (!iop_arfrm_cnfg) return false;
  // The time is signed: stored bytes FF FF read as -1 and fail the comparison with 50.
  const int16_t glitch = static_cast<int16_t>(utl_get_le16(iop_arfrm_cnfg + ARFRM_GLITCH_MS));
  return glitch > 50 && iop_arfrm_cnfg[ARFRM_BKUP_CAP_ALRT] != 0;
}

// ---- item edits over the work record ----

// ARINC 429 input 0..10: a format in use elsewhere is taken from the input that had it; format 9
// only from inputs of the same speed.
bool edit_arinc(const uint8_t* sel, const uint8_t* data, uint32_t len) {
  // The selector and the format come from outside and index the record, so they are checked before
  // anything is changed.
  if (len < 2 || sel[0] >= PXO_A429_INS || data[1] > PXO_A429_FRMT_MAX) return false;
  const uint8_t hi = data[0], fmt = data[1];
  if (fmt != 0) {
    // With format 9 an input set to speed 1 keeps it when another input gets format 9 at speed 0.
    // Any other format is taken away whatever the speed. Format 0 frees no other input.
    for (uint32_t i = 0; i < PXO_A429_INS; ++i) {
      uint8_t* in = g.work + PXO_OFS_A429 + 4 * i;
      if (in[1] == fmt && (fmt != 9 || in[0] == hi)) in[0] = in[1] = 0;
    }
  }
  // The write follows the loop because the loop may just have cleared this same input.
  uint8_t* in = g.work + PXO_OFS_A429 + 4 * sel[0];
  in[0] = hi;
  in[1] = fmt;
  return true;
}

// One entry replaced by the data: its offset, or -1 when the edit is out of range.
struct entry_edit {
  uint8_t cnfg_type;
  uint32_t base, size, count;   // count: entries (item selector byte 0 below it)
};
// Types that need no rule beyond a range check are described here as base, entry size and count.
// An entry with count 1 ignores the selector.
const entry_edit ENTRY_EDITS[] = {
    {CT_DSCRT_IN, PXO_OFS_DSCRT_IN, 12, PXO_DSCRT_INS}, {CT_DSCRT_OUT, PXO_OFS_DSCRT_OUT, 4, PXO_DSCRT_OUTS},
    {CT_ANLG_IN, PXO_OFS_ANLG_IN, 1, 10},               {CT_ANLG_OUT, PXO_OFS_ANLG_OUT, 1, 11},
    {CT_SDI, PXO_OFS_SDI, 1, 1},                         {CT_CAN, PXO_OFS_CAN, 16, 2},
    {CT_CDS, PXO_OFS_CDS, 1, 1},                         {CT_FUEL, PXO_OFS_FUEL, 1, 1},
    {CT_AP, PXO_OFS_AP, 16, 1},
};

// Limits are inclusive. Types without a case, such as the analog ones, are accepted with any
// value.
bool value_ok(uint8_t cnfg_type, const uint8_t* data) {
  switch (cnfg_type) {
    case CT_DSCRT_IN: return utl_get_le16(data + 2) <= 456;
    case CT_DSCRT_OUT: return utl_get_le16(data + 2) <= 106;
    case CT_SDI:
    case CT_FUEL: return data[0] <= 3;
    case CT_CAN: return data[0] <= 3 && data[1] <= 3;
    case CT_CDS: return data[0] <= 2;
    default: return true;
  }
}

bool edit_entry(const entry_edit& e, const uint8_t* sel, const uint8_t* data, uint32_t len) {
  // With a single entry the selector is not looked at, so a stray selector byte does not reject
  // the edit.
  const uint32_t idx = e.count == 1 ? 0 : sel[0];
  if (len < e.size || idx >= e.count || !value_ok(e.cnfg_type, data)) return false;
  memcpy(g.work + e.base + e.size * idx, data, e.size);
  // The servo word is derived from the six servo bytes, so it is worked out again after the
  // autopilot block has been replaced and only then written.
  if (e.cnfg_type == CT_AP && iohub_cnfg_is_unit_type_cnctd_b(PXO_SVO_UNIT_TYPE))
    utl_put_le16(g.work + PXO_OFS_SVO_LRU, iop_pxo_svo_bits(g.work + PXO_OFS_SVO));
  return true;
}

bool edit_zok_input(const uint8_t* sel, const uint8_t* data, uint32_t len) {
  // Three units and word selectors 0 to 145 are accepted; selector 5 writes bytes 10 and 11 of its
  // unit's part.
  if (len < 2 || sel[0] > 2 || sel[1] > 145) return false;
  memcpy(g.work + PXO_OFS_ZOK + PXO_ZOK_UNIT_BYTES * sel[0] + 2 * sel[1], data, 2);
  return true;
}

// The format table of a port list.
struct port_list {
  uint32_t base, stride, ports, frmts;
  uint8_t (*kind)(uint32_t);
  uint8_t (*baud)(uint32_t);
  uint8_t (*parity)(uint32_t);
  bool family;   // formats of one family are used by one port at a time
};
const port_list RS232 = {PXO_OFS_RS232, 4, PXO_RS232_PORTS, IOP_PXO_RS232_FRMTS, iop_pxo_frmt_rs232_kind,
                         iop_pxo_frmt_rs232_baud, iop_pxo_frmt_rs232_parity, true};
const port_list RS485 = {PXO_OFS_RS485, 8, PXO_RS485_PORTS, IOP_PXO_RS485_FRMTS, iop_pxo_frmt_rs485_kind,
                         iop_pxo_frmt_rs485_baud, iop_pxo_frmt_rs485_parity, false};

bool same_family(uint32_t a, uint32_t f) {
  // Format 0 and numbers beyond the table belong to no family, so an unused port never counts as a
  // conflict.
  if (a == 0 || a >= IOP_PXO_RS232_FRMTS) return false;
  const uint32_t fam = iop_pxo_frmt_family(f);
  // Family 30 means none; two formats that both have it are not treated as related.
  return fam < FRMT_FAMILY_NONE && iop_pxo_frmt_family(a) == fam;
}

// A port's format of one direction; its kind decides which directions it takes.
bool edit_port(const port_list& pl, const uint8_t* sel, const uint8_t* data, uint32_t len) {
  if (len < 2 || sel[0] >= pl.ports || data[0] > 1 || data[1] >= pl.frmts) return false;
  const uint32_t d = data[0];
  const uint8_t f = data[1];
  uint8_t* p = g.work + pl.base + pl.stride * sel[0];
  const uint8_t present = p[d];
  // When a format is removed (f is 0), the kind of the format now present decides. Removing a
  // format of kind 2 therefore clears both directions, not just the one named in the data. If the
  // present value is beyond the table, the kind of format 0 is used.
  const uint8_t k = (f != 0 || present >= pl.frmts) ? pl.kind(f) : pl.kind(present);
  uint8_t in = p[0], out = p[1];
  // Kind 0 sets only the input, 1 only the output and 2 both; for other kinds the direction byte
  // in the data chooses.
  if (k == 0) in = f;
  else if (k == 1) out = f;
  else if (k == 2) in = out = f;
  else (d == 0 ? in : out) = f;
  if (f != 0) {
    // The loop also passes over the edited port and may clear it, which is why its new pair is
    // held in locals and written back afterwards.
    for (uint32_t i = 0; i < pl.ports; ++i) {
      uint8_t* q = g.work + pl.base + pl.stride * i;
      if (q[0] == in || (pl.family && same_family(q[0], f))) q[0] = 0;
      if (q[1] == out || (pl.family && same_family(q[1], f))) q[1] = 0;
    }
  }
  p[0] = in;   // the edited port keeps what it had of the other direction
  p[1] = out;
  // Speed and parity exist once per port and follow the format just set, even if the other
  // direction keeps a different format.
  p[2] = pl.baud(f);
  p[3] = pl.parity(f);
  return true;
}

bool edit_work(uint32_t unit, uint8_t cnfg_type, const uint8_t* sel, const uint8_t* data, uint32_t len) {
  static const uint8_t NO_SEL[3] = {};
  // A missing selector counts as zeros, so the edit goes to entry 0.
  if (!sel) sel = NO_SEL;
  // Each edit starts from the stored record; an earlier edit that was sent but not yet stored is
  // not included.
  read_stored(unit, g.work);
  if (cnfg_type == CT_ALL) {
    if (len == 0) return true;   // the stored record again
    // A full replacement must have exactly the record's size, since a partial one would mix two
    // configurations.
    if (len != PXO_REC_SIZE || !data) return false;
    memcpy(g.work, data, PXO_REC_SIZE);
    return true;
  }
  if (!data) return false;
  switch (cnfg_type) {
    case CT_ARINC: return edit_arinc(sel, data, len);
    case CT_RS232: return edit_port(RS232, sel, data, len);
    case CT_RS485: return edit_port(RS485, sel, data, len);
    case CT_ZOK_INPUT: return edit_zok_input(sel, data, len);
    default: break;
  }
  // Types without a handler of their own are looked up here; an unknown type is refused and
  // nothing is sent.
  for (const entry_edit& e : ENTRY_EDITS)
    if (e.cnfg_type == cnfg_type) return edit_entry(e, sel, data, len);
  return false;
}

}  // namespace

// ---- packets, identification and modes ----

extern "C" uint16_t iop_pxo_svo_bits(const uint8_t* s) {
  uint16_t bits = 0;
  for (uint32_t i = 0; i < 6; ++i) {
    // Each servo has two bits starting at bit 2: bytes 1, 3, 0, 0, 0, 0 give 3 << 2 plus 1 << 4,
    // so 28. Values 1 and 2 set both bits, 3 sets only the lower one, and others set none.
    const uint32_t at = 2 + 2 * i;
    if (s[i] == 1 || s[i] == 2) bits = static_cast<uint16_t>(bits | 3u << at);
    else if (s[i] == 3) bits = static_cast<uint16_t>(bits | 1u << at);
  }
  return bits;
}

extern "C" uint8_t iop_pxo_get_act(uint32_t unit, uint8_t* out) {
  if (unit >= PXO_UNITS || !out) return 0;
  return iop_hsdb_get(iohub_b_ctx(), act_pkt(unit), out);
}

extern "C" uint8_t iop_pxo_get_mode(uint32_t unit, uint8_t* out) {
  if (unit >= PXO_UNITS || !out) return 0;
  uint8_t m[8] = {};
  // The mode is the first byte of the packet. It is handed out even when the packet is not valid,
  // so callers must test the return value for 1.
  const uint8_t v = iohub_b_hsdb_get_pkt(PKT_1_MODE + PXO_PKT_STRIDE * unit, m);
  *out = m[0];
  return v;
}

extern "C" uint32_t iop_pxo_cnfg_crc(uint32_t unit) {
  uint8_t rec[PXO_REC_SIZE];
  // An unreadable record gives the checksum of an all-zero record, not an error.
  read_stored(unit, rec);
  return utl_crc32_calc(rec, PXO_REC_SIZE, 0xFFFFFFFFu);
}

extern "C" void iop_pxo_send_rec(uint32_t unit, const uint8_t* rec, uint8_t valid) {
  if (unit >= PXO_UNITS || !rec) return;
  iop_hsdb_send_data(iohub_b_ctx(), set_pkt(unit), PXO_SET_DEST, rec, valid);
  // Kept for verify, which compares it with what the unit reports back.
  memcpy(g.expect, rec, PXO_REC_SIZE);
  g.have_expect = true;
  // Without clearing, a report received before this send could be taken for the unit's answer to
  // it.
  iop_hsdb_clr(iohub_b_ctx(), act_pkt(unit));
}

extern "C" void iop_pxo_set_wanted_mode(uint32_t unit, uint32_t mode) {
  if (unit < PXO_UNITS) g.wanted[unit] = mode;
}

extern "C" uint32_t iop_pxo_get_wanted_mode(uint32_t unit) { return unit < PXO_UNITS ? g.wanted[unit] : 0; }

extern "C" void iop_pxo_set_mode(uint32_t unit, uint32_t mode) {
  // Command 0 marks a mode that cannot be ordered; system mode 4 is among these, so the function
  // reports it and sends nothing.
  uint32_t cmd = 0;
  switch (mode) {
    case 1: cmd = 2; break;
    case 2: cmd = 3; break;
    case 8: cmd = 4; break;
    case 16: cmd = 5; break;
    default: break;
  }
  if (unit >= PXO_UNITS || cmd == 0) {
    UTL_rpt_err(SRC, LINE_MODE, 0, "mode");
    return;
  }
  // Remembered before the send, so that iop_pxo_unit_back can repeat the order if the unit returns
  // in another mode.
  g.wanted[unit] = mode;
  uint8_t b[4];
  utl_put_le32(b, cmd);
  iohub_b_hsdb_send_pkt(PKT_CMD, b, 0, sizeof b, 1);
  // Only the unit whose own bit is 0x1 also sends the command at once to the integrated unit.
  if (SYS_get_this_lru() == 0x1) iohub_b_hsdb_send_now(PKT_CMD, unit_bit(unit));
}

extern "C" void iop_pxo_unit_back(uint32_t bit) {
  const uint32_t unit = unit_of_bit(bit);
  if (unit >= PXO_UNITS) return;
  uint8_t mode = 0;
  // A mode packet that is not valid counts the same as a wrong mode.
  if (iop_pxo_get_mode(unit, &mode) != 1 || mode != g.wanted[unit]) {
    // In the configuration mode of the system a unit is told a few times only.
    if (SYS_get_mode() != SYS_MODE_CNFG) {
      iop_pxo_set_mode(unit, g.wanted[unit]);
    } else if (g.mode_sends[unit] < MODE_SENDS_MAX) {
      ++g.mode_sends[unit];
      iop_pxo_set_mode(unit, g.wanted[unit]);
    }
  }
  // Checksum and active record are requested whether or not the mode was right, since the unit may
  // have come back with other contents.
  ask_unit(unit, crc_pkt(unit));
  ask_unit(unit, act_pkt(unit));
}

extern "C" void iop_pxo_rqst_missing_act(void) {
  const uint32_t present = SYS_get_lrus_present(), online = HWM_pvg_hsdb_get_lrus_online();
  for (uint32_t u = 0; u < PXO_UNITS; ++u) {
    // A unit that is not both present and online is not asked.
    if (!(present & unit_bit(u)) || !(online & unit_bit(u))) continue;
    if (iop_pxo_get_act(u, g.work) != 1) ask_unit(u, act_pkt(u));
  }
}

extern "C" void iop_pxo_init(void) {
  const uint8_t sys_mode = SYS_get_mode();
  g = module_vars{};
  for (uint32_t u = 0; u < PXO_UNITS; ++u) {
    // Demo mode 4 has no command in iop_pxo_set_mode, so mode 1 is wanted in its place; other
    // system modes are taken over unchanged.
    g.wanted[u] = sys_mode == SYS_MODE_DEMO ? 1 : sys_mode;
    read_stored(u, g.work);
    if (cnfg_prod_hw_cnfg()) put_act(u, g.work);
    const bool present = (SYS_get_lrus_present() & unit_bit(u)) != 0;
    // The stored fuel type must agree with the system's; this check only raises the alert and does
    // not clear one.
    if (present && g.work[PXO_OFS_FUEL] != SYS_get_fuel_type()) show_alert(ALRT_CNFG, u, true);
  }
}

extern "C" void iop_pxo_sts_rx(uint16_t pkt_id) {
  uint32_t unit = PXO_UNITS;
  if (pkt_id == PXO_PKT_1_STATUS) unit = 0;
  if (pkt_id == PXO_PKT_2_STATUS) unit = 1;
  if (unit >= PXO_UNITS) {
    UTL_rpt_err(SRC, LINE_STS_PKT, 0, "status packet");
    return;
  }
  static uint8_t sts[IOP_PXO_STS_PKT_SIZE];   // the one task of the process uses it
  // When the status cannot be read, the alerts stay as they were.
  if (!iop_pxo_cnfg_get_sts_pkt(unit, sts)) return;
  show_alert(ALRT_HOT, unit, sts[STS_HOT] != 0);
  show_alert(ALRT_COLD, unit, sts[STS_COLD] != 0);
  // The capacitor condition counts only when the unit itself asks for no service, the airframe
  // allows it and the status byte is at least 4.
  const bool cap = sts[STS_SERVICE] == 0 && bkup_cap_alrt_allowed() && sts[STS_CAP] >= 4;
  // Both causes share one alert id, so they are joined in one call; two calls could let one cause
  // clear the other's alert.
  show_alert(ALRT_SERVICE, unit, sts[STS_SERVICE] != 0 || cap);
}

extern "C" void iohub_b_pxo_sts_rx_hndlr(uint16_t pkt_id, hsdb_ctx*) { iop_pxo_sts_rx(pkt_id); }

// ---- the product operations ----

extern "C" uint8_t iop_pxo_load(uint8_t prod, const char* file) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= PXO_UNITS) return cnfg_prod_fail();
  // Reading the stored record first lets settings that the file does not name keep their stored
  // values.
  read_stored(unit, g.work);
  if (!iop_pxo_cnfg_ini_load(file, prod, g.work, PXO_REC_SIZE)) return cnfg_prod_fail();
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  // The request covers all items with the full record length, the form in which edit_work replaces
  // the record as a whole.
  cnfg_mngr_rewrite_rqst(3, prod, 0, CT_ALL, nullptr, g.work, PXO_REC_SIZE);
  return 1;
}

extern "C" uint8_t iop_pxo_send(uint8_t prod, uint8_t, uint8_t cnfg_type, const uint8_t* item_sel,
                                const uint8_t* data, uint32_t len) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= PXO_UNITS) return cnfg_prod_fail();
  if (!edit_work(unit, cnfg_type, item_sel, data, len)) {
    UTL_rpt_err(SRC, LINE_EDIT, 0, "edit");
    return cnfg_prod_fail();
  }
  // The record goes out before the wait is set up; when the wait ends, the chain continues with
  // verify.
  iop_pxo_send_rec(unit, g.work, 1);
  cnfg_prod_wait_then(g.wait, CNFG_ST_VERIFY);
  return 1;
}

extern "C" uint8_t iop_pxo_rqst(uint8_t prod, uint8_t, const uint8_t*) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= PXO_UNITS) return cnfg_prod_fail();
  return iop_rec_unit_rqst(OPS, unit, g.wait);
}

extern "C" uint8_t iop_pxo_verify(uint8_t prod, uint8_t, const uint8_t*) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= PXO_UNITS) return cnfg_prod_fail();
  // Before the first send there is no expected record, and the shared step gets null instead of a
  // buffer of zeros.
  return iop_rec_unit_verify(OPS, unit, g.have_expect ? g.expect : nullptr, g.work);
}

extern "C" uint8_t iop_pxo_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  // The target state was left in g.wait by the step before, so this only advances the wait.
  cnfg_prod_wait_step(g.wait, PXO_WAIT_MS);
  return 1;
}

extern "C" uint8_t iop_pxo_store(uint8_t prod, uint8_t side, uint8_t, const uint8_t*, const uint8_t*, uint32_t) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= PXO_UNITS) return cnfg_prod_fail();
  return iop_rec_unit_store(OPS, unit, side, g.have_expect ? g.expect : nullptr, g.work);
}

extern "C" bool iop_pxo_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  // Eight bytes hold "PXO #1" with its end mark; for another product the text stays empty and null
  // is passed on.
  char unit[8] = {};
  if (prod == PROD_PXO_1 || prod == PROD_PXO_1 + 1)
    snprintf(unit, sizeof unit, "PXO #%u", static_cast<unsigned>(prod - PROD_PXO_1 + 1));
  return cnfg_prod_status_text(unit[0] ? unit : nullptr, state, text);
}
