// The transponder control client: which of the two transponders is selected, its status and
// reply status from I/O process D's store, its flight identification and VFR code, and the
// changes of squawk code, mode, VFR selection and ident. A change reads the transponder's own
// command record, changes one field and sends the record back (to the second transponder too
// when one is configured). The transponder region is read under semaphore 26.
#include "iop_xpdr_intf.h"

#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  MODE_CNFG = 2,
  MODE_DEMO = 4,
  XPDR_MODE_IDENT_OFF = 2,
  XPDR_MODE_SIDE = 3,
  XPDR_MODE_STBY = 4,
  XPDR_MODE_ACTV = 5,
  XPDR_MODE_MAX = 6,
  BYTE11_MAX = 8,
  BYTE11_MAX_NO_SIDE = 7,
  LBL_IDENT = 32,
  LBL_ITEM = 9,
  // The region: the two 56-byte forms, then words and flags.
  RBN_WORD112 = 112,   // + 2t
  RBN_FLAG_WORD112 = 136,   // + t
  RBN_FLAG_MAIN = 134,      // + t
  RBN_FLAG_CODE17 = 128,    // + t
};

const uint16_t CMD_TX[2] = {IOP_XPDR0_CMD_TX, IOP_XPDR1_CMD_TX};
const uint16_t CMD_RX[2] = {IOP_XPDR0_CMD_RX, IOP_XPDR1_CMD_RX};
const uint16_t RPLY[2] = {IOP_XPDR0_RPLY, IOP_XPDR1_RPLY};
const uint16_t STS[2] = {IOP_XPDR0_STS, IOP_XPDR1_STS};
// Unit types per transponder. The first of each row is the type that iop_is_side_unit_cnfgd tests,
// and the third is the one behind iop_xpdr_is_third_cnctd.
const uint32_t TYPES[2][3] = {{5, 6, 7}, {11, 12, 13}};

// Reads a packet of store D into room for any size the store's descriptor gives.
bool read_d(uint16_t id, void* out, uint32_t size) {
  uint8_t buf[IOP_PKT_DATA_MAX];
  if (iohub_d_pkt_get(id, buf) != 1) return false;
  memcpy(out, buf, size);
  return true;
}

// Filters a received command record before it can be edited and sent back. Byte 11 may reach 8
// with a side unit and 7 without one, and mode 3 is refused when a side unit is configured.
bool cmd_usable(uint32_t t, const IOP_xpdr_data_type& r) {
  const bool side = iop_is_side_unit_cnfgd(t);
  if (r.mode > XPDR_MODE_MAX || r.vfr > 1 || r.byte11 > BYTE11_MAX) return false;
  if (!IOP_is_xpdr_code_vld(r.squawk) || !IOP_is_xpdr_code_vld(r.vfr_code)) return false;
  if (!side && r.byte11 > BYTE11_MAX_NO_SIDE) return false;
  return !(side && r.mode == XPDR_MODE_SIDE);
}

bool sts_usable(uint32_t t, const IOP_xpdr_status_type& s) {
  if (s.ident_data > 1 || s.xpdr_mode > XPDR_MODE_MAX || s.xpdr_vfr > 1) return false;
  if (!IOP_is_xpdr_code_vld(s.squawk) || !IOP_is_xpdr_code_vld(s.vfr_code)) return false;
  return !(iop_is_side_unit_cnfgd(t) && s.xpdr_mode == XPDR_MODE_SIDE);
}

// Reads into a local record first, so out stays untouched when the status is absent or fails its
// checks.
bool read_sts(uint32_t t, IOP_xpdr_status_type* out) {
  IOP_xpdr_status_type s;
  if (t > 1 || !read_d(STS[t], &s, sizeof s) || !sts_usable(t, s)) return false;
  *out = s;
  return true;
}

void send_lbl(uint32_t t, uint8_t a, uint8_t b) {
  const uint8_t cmd[2] = {a, b};
  iop_send_lbl_cmd(t, cmd);
}

enum field_kind { FIELD_CODE, FIELD_MODE, FIELD_VFR };

// Common path of the three setters: reads the selected transponder's record, changes one field,
// sends it back and mirrors it to the other transponder.
bool set_field(field_kind kind, uint32_t v) {
  const uint32_t t = IOP_get_selected_xpdr();
  if (t > 1) return false;
  if (kind == FIELD_CODE && !IOP_is_xpdr_code_vld(v)) return false;
  // Callers may set modes 0 to 2, and 3 without a side unit. Modes 4 and 5 are left to
  // IOP_set_selected_xpdr, which sends them through send_mode.
  if (kind == FIELD_MODE && !(v <= XPDR_MODE_IDENT_OFF || (v == XPDR_MODE_SIDE && !iop_is_side_unit_cnfgd(t))))
    return false;
  IOP_xpdr_data_type rec;
  if (!iop_xpdr_get_cmd(t, &rec)) return false;
  switch (kind) {
    case FIELD_CODE:
      rec.squawk = static_cast<uint16_t>(v);
      // Entering a squawk code also ends the VFR selection.
      rec.vfr = 0;
      break;
    case FIELD_MODE: rec.mode = static_cast<uint8_t>(v); break;
    case FIELD_VFR: rec.vfr = v == 1 ? 1 : 0; break;
  }
  const bool sent = iop_xpdr_send_cmd(t, &rec);
  // Mode 2 goes with ident off: IOP_set_xpdr_ident does not start an ident in that mode, and one
  // already running is ended here.
  if (kind == FIELD_MODE && v == XPDR_MODE_IDENT_OFF) IOP_set_xpdr_ident(0);
  uint32_t other;
  // The other transponder gets the whole record, not just the changed field, unless it has a side
  // unit and the mode is 3, which cmd_usable would refuse for it.
  if (iop_xpdr_other_cnfgd(&other) && !(rec.mode == XPDR_MODE_SIDE && iop_is_side_unit_cnfgd(other)))
    iop_xpdr_send_cmd(other, &rec);
  if (SYS_get_mode() == MODE_DEMO) REG_write(IOP_XPDR_DEMO_TAG, &rec, sizeof rec);
  // The VFR setter passes on the result of the send; the other two report success once the record
  // could be read.
  return kind == FIELD_VFR ? sent : true;
}

// Gives a transponder's current record the mode and sends it back; nothing when it cannot be read.
void send_mode(uint32_t t, uint8_t mode) {
  IOP_xpdr_data_type rec;
  if (!iop_xpdr_get_cmd(t, &rec)) return;
  rec.mode = mode;
  iop_xpdr_send_cmd(t, &rec);
}

}  // namespace

extern "C" bool iop_xpdr_intf_attach(void) {
  // A second descriptor on the mapping of the configuration handler's region.
  const mem_usr_share_desc d = {IOP_RBN_PATH, MEM_USR_SHARE_READER, IOP_RBN_SIZE, 0, iop_rbn_intf_desc.slot};
  return mem_usr_share_attach(&d);
}

// Gives the caller its own copy of the region, so flags and fields can be examined after the
// semaphore is released.
extern "C" bool iop_xpdr_rbn_copy(uint8_t out[IOP_RBN_SIZE]) {
  if (!out || !iop_xpdr_intf_attach()) return false;
  const bool held = tsk_usr_reserve_smphr(IOP_XPDR_SMPHR, IOP_XPDR_SMPHR_MS) == TSK_OK;
  memcpy(out, *iop_rbn_intf_desc.slot, IOP_RBN_SIZE);
  // A release without a successful reserve would disturb the semaphore's count.
  if (held) tsk_usr_release_smphr(IOP_XPDR_SMPHR);
  return true;
}

// An unreadable or out-of-range stored selection is replaced by 0 and written back, so the result
// is 0 or 1.
extern "C" uint8_t IOP_get_selected_xpdr(void) {
  uint8_t t = 0;
  if (REG_read(IOP_XPDR_SEL_TAG, &t, 1) == ERR_OK && t <= 1) return t;
  t = 0;
  REG_write(IOP_XPDR_SEL_TAG, &t, 1);
  return 0;
}

// Returns 0 on success. A refused t gives t - 1, which is nonzero for each value above 1; for
// example 2 gives 1.
extern "C" uint32_t IOP_set_selected_xpdr(uint32_t t) {
  if (t > 1) return t - 1;
  const uint8_t b = static_cast<uint8_t>(t);
  REG_write(IOP_XPDR_SEL_TAG, &b, 1);
  // The deselected transponder is sent mode 4 before the selected one is sent mode 5, so the
  // commands do not ask for both to be active at once.
  send_mode(1 - t, XPDR_MODE_STBY);
  send_mode(t, XPDR_MODE_ACTV);
  return 0;
}

// Exactly one of the three unit types must be connected; none, or two at once, counts as not
// configured.
extern "C" bool IOP_is_xpdr_cnfgd(uint32_t t) {
  if (t > 1) return false;
  uint32_t n = 0;
  for (uint32_t type : TYPES[t]) n += iohub_cnfg_is_unit_type_cnctd(type) ? 1 : 0;
  return n == 1;
}

extern "C" bool iop_xpdr_is_third_cnctd(uint32_t t) { return t <= 1 && iohub_cnfg_is_unit_type_cnctd(TYPES[t][2]); }

// Stores the other transponder's index even when it is not configured and false is returned.
extern "C" bool iop_xpdr_other_cnfgd(uint32_t* t) {
  const uint32_t sel = IOP_get_selected_xpdr();
  if (sel > 1) {
    if (t) *t = 2;
    return false;
  }
  if (t) *t = 1 - sel;
  return IOP_is_xpdr_cnfgd(1 - sel);
}

// Codes are held as decimal numbers whose digits must be octal: 1200 is valid, 1280 is not. The
// bound of 8000 limits them to four digits, and 0 passes as 0000.
extern "C" bool IOP_is_xpdr_code_vld(uint32_t code) {
  if (code >= 8000) return false;
  for (uint32_t c = code; c; c /= 10)
    if (c % 10 > 7) return false;
  return true;
}

extern "C" bool IOP_get_xpdr_reply_status(uint8_t* out) {
  const uint32_t t = IOP_get_selected_xpdr();
  uint8_t b;
  if (!out || t > 1 || !read_d(RPLY[t], &b, 1) || b > 1) return false;
  *out = b;
  return true;
}

extern "C" bool IOP_get_xpdr_status(IOP_xpdr_status_type* out) {
  return out && read_sts(IOP_get_selected_xpdr(), out);
}

// True means that the identification was reported by the transponder. When it falls back to the
// stored form it fills out but still returns false; for bad arguments or a side unit out is not
// written.
extern "C" bool IOP_get_xpdr_flt_id(char out[9]) {
  const uint32_t t = IOP_get_selected_xpdr();
  if (!out || t > 1 || iop_is_side_unit_cnfgd(t)) return false;
  uint8_t r[IOP_RBN_SIZE];
  if (iop_xpdr_rbn_copy(r) && r[RBN_FLAG_MAIN + t]) {
    memcpy(out, r + IOP_XPDR_FORM_SIZE * t + 2, 8);
    out[8] = 0;
    return true;
  }
  uint8_t form[IOP_XPDR_FORM_SIZE];
  iohub_cnfg_file_unpack_rec60(t, form);
  memcpy(out, form + 2, 8);
  out[8] = 0;
  return false;
}

// Starts with the stored code and overrides it once the main group has been reported.
extern "C" uint16_t IOP_get_xpdr_vfr_code(uint32_t t) {
  if (t > 1) return 0;
  uint8_t form[IOP_XPDR_FORM_SIZE];
  iohub_cnfg_file_unpack_rec60(t, form);
  uint16_t v;
  memcpy(&v, form, 2);
  uint8_t r[IOP_RBN_SIZE];
  if (iop_xpdr_rbn_copy(r) && r[RBN_FLAG_MAIN + t] == 1) memcpy(&v, r + IOP_XPDR_FORM_SIZE * t, 2);
  return v;
}

// Tests the source byte 15 of the form, the reported one if the code-17 group is valid and the
// stored one otherwise.
extern "C" bool IOP_is_flt_id_pfd_entry(void) {
  const uint32_t t = IOP_get_selected_xpdr();
  if (t > 1 || iop_is_side_unit_cnfgd(t)) return false;
  uint8_t r[IOP_RBN_SIZE];
  if (iop_xpdr_rbn_copy(r) && r[RBN_FLAG_CODE17 + t] == 1) return r[IOP_XPDR_FORM_SIZE * t + 15] == 1;
  uint8_t form[IOP_XPDR_FORM_SIZE];
  iohub_cnfg_file_unpack_rec60(t, form);
  return form[15] == 1;
}

// True says that the status could be read, not that a command went out: asking for the state
// already reported sends nothing, and values of on other than 0 and 1 do nothing.
extern "C" bool IOP_set_xpdr_ident(uint32_t on) {
  IOP_xpdr_status_type s;
  const uint32_t t = IOP_get_selected_xpdr();
  if (t > 1 || !read_sts(t, &s)) return false;
  if (on == 1) {
    if (!s.ident_data && s.xpdr_mode != XPDR_MODE_IDENT_OFF) send_lbl(t, LBL_IDENT, 1);
  } else if (on == 0) {
    if (s.ident_data) send_lbl(t, LBL_IDENT, 0);
  }
  return true;
}

extern "C" bool IOP_set_xpdr_code(uint32_t code) { return set_field(FIELD_CODE, code); }
extern "C" bool IOP_set_xpdr_mode(uint32_t mode) { return set_field(FIELD_MODE, mode); }
extern "C" bool IOP_set_xpdr_vfr(uint32_t on) { return set_field(FIELD_VFR, on); }

// Gives the record that an edit should start from. If it is missing or unusable, a fresh one is
// requested and false returned, so a later call can succeed.
extern "C" bool iop_xpdr_get_cmd(uint32_t t, IOP_xpdr_data_type* out) {
  if (t > 1 || !out) return false;
  IOP_xpdr_data_type rec;
  if (!read_d(CMD_RX[t], &rec, sizeof rec) || !cmd_usable(t, rec)) {
    iop_xpdr_rqst_data(t);
    return false;
  }
  IOP_xpdr_status_type s;
  // The reported status overrides mode, VFR and squawk, so sending the record back does not undo a
  // change that the command record does not show yet.
  if (read_sts(t, &s)) {
    rec.mode = s.xpdr_mode;
    rec.vfr = s.xpdr_vfr;
    // The cast loses nothing, because sts_usable has already limited the squawk to values below
    // 8000.
    rec.squawk = static_cast<uint16_t>(s.squawk);
  }
  *out = rec;
  return true;
}

// Checks the codes, not the mode. True means that the record was handed over, not that the
// transponder accepted it.
extern "C" bool iop_xpdr_send_cmd(uint32_t t, const IOP_xpdr_data_type* rec) {
  if (t > 1 || !rec) return false;
  if (!IOP_is_xpdr_code_vld(rec->squawk) || !IOP_is_xpdr_code_vld(rec->vfr_code)) return false;
  iohub_d_pkt_send(CMD_TX[t], rec, 0, sizeof *rec, 1);
  iohub_d_pkt_rqst(CMD_TX[t], IOP_TX_ALL_UNITS);
  // Modes 4 and 5, sent when the selection changes, are not passed to the simulator.
  if (SYS_get_mode() == MODE_DEMO && rec->mode < XPDR_MODE_STBY) iop_xpdr_sim_send(rec, t);
  // Asks for the main item again, so that the store and region can follow the change just sent.
  iop_xpdr_rqst_data(t);
  return true;
}

extern "C" void iop_xpdr_rqst_data(uint32_t t) {
  if (t > 1) return;
  send_lbl(t, LBL_ITEM, IOP_XPDR_ITEM_MAIN);
}

extern "C" void iop_xpdr_intf_init(void) {
  // This slot is the configuration handler's own pointer, so its readers have to attach again as
  // well.
  __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
  iop_xpdr_rqst_data(0);
  iop_xpdr_rqst_data(1);
}

// Builds the simulator message: the code at byte 0, the transponder at byte 4 and the record from
// byte 6, with the gaps zero.
extern "C" uint32_t iop_xpdr_sim_send(const IOP_xpdr_data_type* rec, uint32_t t) {
  if (!rec) return 0;
  uint8_t m[IOP_XPDR_SIM_MSG_SIZE] = {};
  const uint16_t code = IOP_XPDR_MSG_SIM;
  memcpy(m, &code, 2);
  m[4] = static_cast<uint8_t>(t);
  memcpy(m + 6, rec, sizeof *rec);
  return iosim_send_msg(m);
}

// The word is copied even when its flag is 0; the return value tells whether it is valid.
extern "C" bool iop_rbn_get_word112(uint32_t t, uint16_t* out) {
  uint8_t r[IOP_RBN_SIZE];
  if (t > 1 || !out || !iop_xpdr_rbn_copy(r)) return false;
  memcpy(out, r + RBN_WORD112 + 2 * t, 2);
  return r[RBN_FLAG_WORD112 + t] != 0;
}
