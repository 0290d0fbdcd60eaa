// The simulated transponders: the command record each one holds, its status record {ident,
// mode, VFR, system mode 0, test 0, VFR code, squawk code} and its reply status, in store D.
#include "iosim_xpdr.h"

#include <cstring>

#include "iop_unit_cnfg_intf.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "tsk_types.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Holds two simulated transponders: client messages change a unit's command record or ident and
// mark it changed, and iosim_put_xpdr sends the marked or due units as store D packets.
// iosim_xpdr_start must run first, since it fills both units and sets the send time back so that
// the first put is a tick. That tick also finds out which units are configured; before it no unit
// is sent. Requests for configuration items take another path: they are answered straight into the
// shared region, and only when iosim_xpdr_rgn_open made this process its owner.
const char SRC[] = "iosim_xpdr";

constexpr uint8_t MODE_MAX = 6;
constexpr uint8_t BYTE11_MAX = 8;
constexpr uint8_t MODE_REPLY_MAX = 1;   // ON and ALT reply
constexpr uint32_t FORM_VFR_CODE = 0, FORM_FLT_ID = 2, FLT_ID_CHARS = 8;

// Configuration items and where the region holds them: the main configuration (the VFR code and
// flight identification, bytes 0..10 of the form), the code-17 words, the code-0 and code-2
// entries; each with its valid flag.
constexpr uint32_t CODE0_ENTRIES = IOP_XPDR_CODE0_ENTRIES, CODE2_ENTRIES = IOP_XPDR_CODE2_ENTRIES;
// The _AT values count from the start of one transponder's form, the FLAG_ values from the start
// of the whole region.
enum : uint32_t {
  ITEM_MAIN = 50, ITEM_CODE17 = 64, ITEM_CODE0 = 67, ITEM_CODE2 = 69,
  MAIN_SIZE = 11, CODE17_AT = 12, CODE17_SIZE = 12, CODE2_AT = 24, CODE0_AT = 48, ENTRY_SIZE = 4,
  FLAG_CODE2 = 116, FLAG_CODE17 = 128, FLAG_CODE0 = 130, FLAG_MAIN = 134,
};

void* g_rbn;
bool g_rbn_owned;
const mem_usr_share_desc RBN_OWNER = {IOP_RBN_PATH, MEM_USR_SHARE_PRODUCER, IOP_RBN_SIZE, 0, &g_rbn};

const uint16_t CMD_RX[2] = {IOP_XPDR0_CMD_RX, IOP_XPDR1_CMD_RX};
const uint16_t RPLY[2] = {IOP_XPDR0_RPLY, IOP_XPDR1_RPLY};
const uint16_t STS[2] = {IOP_XPDR0_STS, IOP_XPDR1_STS};

void refuse(iosim_xpdr* x, const char* why) {
  // Each refused message is counted, but only the first is reported, so a client that repeats
  // itself cannot flood the log.
  if (x->bad_msgs++ == 0) UTL_rpt_err(SRC, __LINE__, 0, why);
}

// Code 1200 in mode ALT, the stored configuration's flight identification and VFR code.
IOP_xpdr_data_type dflt_rec(uint32_t t) {
  IOP_xpdr_data_type r{};
  r.mode = IOSIM_XPDR_MODE_DFLT;
  r.squawk = IOSIM_XPDR_CODE_DFLT;
  r.vfr_code = IOSIM_XPDR_CODE_DFLT;
  uint8_t form[IOP_XPDR_FORM_SIZE] = {};
  iohub_cnfg_file_unpack_rec60(t, form);
  const uint16_t vfr = utl_get_le16(form + FORM_VFR_CODE);
  // A code in the form that is not valid leaves the default 1200 set above.
  if (IOP_is_xpdr_code_vld(vfr)) r.vfr_code = vfr;
  memcpy(r.flt_id, form + FORM_FLT_ID, FLT_ID_CHARS);
  // The eight characters may fill the field, so the end is set here and not taken from the form.
  r.flt_id[FLT_ID_CHARS] = 0;
  return r;
}

IOP_xpdr_status_type status_of(const iosim_xpdr_unit& u) {
  IOP_xpdr_status_type s{};
  s.ident_data = u.ident ? 1 : 0;
  s.xpdr_mode = u.cmd.mode;
  s.xpdr_vfr = u.cmd.vfr;
  s.vfr_code = u.cmd.vfr_code;
  s.squawk = u.cmd.squawk;
  return s;
}

void put_unit(iosim_puts* p, uint32_t t, const iosim_xpdr_unit& u) {
  const IOP_xpdr_status_type s = status_of(u);
  const uint8_t reply = u.cmd.mode <= MODE_REPLY_MAX ? 1 : 0;
  iosim_dstore_put(p, CMD_RX[t], &u.cmd, sizeof u.cmd);
  iosim_dstore_put(p, STS[t], &s, sizeof s);
  iosim_dstore_put(p, RPLY[t], &reply, sizeof reply);
}

bool is_mapping(const void* p) {
  // Refuses null and the values -60 to -1, so that an error number returned as a pointer is not
  // written through.
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

// The part of the form that item n is and its valid flag in the region; false for an item that
// is not a configuration item.
bool item_place(uint32_t t, uint8_t n, uint32_t* at, uint32_t* size, uint32_t* flag) {
  // Flags are spaced two per transponder for code 0 and six for code 2, so the entry counts must
  // not exceed these. Item 67 of transponder 1 gives offset 48 and flag 132; item 69 gives offset
  // 24 and flag 122.
  if (n == ITEM_MAIN) {
    *at = 0, *size = MAIN_SIZE, *flag = FLAG_MAIN + t;
  } else if (n == ITEM_CODE17) {
    *at = CODE17_AT, *size = CODE17_SIZE, *flag = FLAG_CODE17 + t;
  } else if (n >= ITEM_CODE0 && n < ITEM_CODE0 + CODE0_ENTRIES) {
    *at = CODE0_AT + ENTRY_SIZE * (n - ITEM_CODE0), *size = ENTRY_SIZE, *flag = FLAG_CODE0 + 2 * t + (n - ITEM_CODE0);
  } else if (n >= ITEM_CODE2 && n < ITEM_CODE2 + CODE2_ENTRIES) {
    *at = CODE2_AT + ENTRY_SIZE * (n - ITEM_CODE2), *size = ENTRY_SIZE, *flag = FLAG_CODE2 + 6 * t + (n - ITEM_CODE2);
  } else {
    return false;
  }
  return true;
}

// Item n of transponder t from its stored configuration into the region, under semaphore 26.
void answer_item(uint32_t t, uint8_t n) {
  uint32_t at, size, flag;
  if (!g_rbn_owned || !item_place(t, n, &at, &size, &flag)) return;
  uint8_t form[IOP_XPDR_FORM_SIZE] = {};
  iohub_cnfg_file_unpack_rec60(t, form);
  // When the semaphore is not had in time the item stays unanswered and its flag as it was. The
  // form is unpacked before this, so the semaphore is held only for the copy.
  if (tsk_usr_reserve_smphr(IOP_XPDR_SMPHR, IOP_XPDR_SMPHR_MS) != TSK_OK) return;
  uint8_t* r = static_cast<uint8_t*>(g_rbn);
  memcpy(r + IOP_XPDR_FORM_SIZE * t + at, form + at, size);
  // Set after the bytes and under the same semaphore, so a reader that takes it never sees the
  // flag without its item.
  r[flag] = 1;
  tsk_usr_release_smphr(IOP_XPDR_SMPHR);
}

}  // namespace

extern "C" bool iosim_xpdr_rgn_open(void) {
  // Cleared first, so that each failing return leaves answer_item doing nothing.
  g_rbn_owned = false;
  __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
  if (iop_rbn_intf_attach()) return false;   // another producer's
  void* d = mem_usr_share_owner_map(&RBN_OWNER);
  if (!is_mapping(d)) return false;
  // Zeroed before it is marked valid, so that no item flag reads as set before its item was
  // answered.
  memset(d, 0, IOP_RBN_SIZE);
  mem_usr_share_is_valid(&RBN_OWNER);
  __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
  g_rbn_owned = true;
  return true;
}

// The ids and sizes must agree with what put_unit stores for each transponder.
extern "C" const iosim_dstore_pkt iosim_xpdr_pkts[IOSIM_XPDR_PKTS] = {
    {IOP_XPDR0_CMD_RX, sizeof(IOP_xpdr_data_type), IOSIM_XPDR_MS, 4 * IOSIM_XPDR_MS},
    {IOP_XPDR1_CMD_RX, sizeof(IOP_xpdr_data_type), IOSIM_XPDR_MS, 4 * IOSIM_XPDR_MS},
    {IOP_XPDR0_RPLY, 1, IOSIM_XPDR_MS, 4 * IOSIM_XPDR_MS},
    {IOP_XPDR1_RPLY, 1, IOSIM_XPDR_MS, 4 * IOSIM_XPDR_MS},
    {IOP_XPDR0_STS, sizeof(IOP_xpdr_status_type), IOSIM_XPDR_MS, 4 * IOSIM_XPDR_MS},
    {IOP_XPDR1_STS, sizeof(IOP_xpdr_status_type), IOSIM_XPDR_MS, 4 * IOSIM_XPDR_MS},
};

extern "C" bool iosim_xpdr_rec_ok(const IOP_xpdr_data_type* r) {
  return r && r->mode <= MODE_MAX && r->vfr <= 1 && r->byte11 <= BYTE11_MAX && IOP_is_xpdr_code_vld(r->squawk) &&
         IOP_is_xpdr_code_vld(r->vfr_code);
}

extern "C" void iosim_xpdr_start(iosim_xpdr* x, uint32_t now) {
  *x = iosim_xpdr{};
  IOP_xpdr_data_type stored{};
  const bool have = REG_read(IOP_XPDR_DEMO_TAG, &stored, sizeof stored) == ERR_OK && iosim_xpdr_rec_ok(&stored);
  for (uint32_t t = 0; t < 2; ++t) {
    // The one stored copy serves both transponders, while the default record is built from each
    // one's own form.
    x->u[t].cmd = have ? stored : dflt_rec(t);
    x->u[t].changed = true;
  }
  // Unsigned wrap is intended: with now at 500 the difference in iosim_put_xpdr is still 1000, so
  // the first put sends.
  x->sent_ms = now - IOSIM_XPDR_MS;
}

extern "C" void iosim_xpdr_rec_msg(iosim_xpdr* x, const uint8_t* m, uint32_t len) {
  // The length is tested before m[4] is read; 22 is the 6-byte head and the 16-byte record.
  if (len != IOSIM_XPDR_CMD_REC_MSG) return refuse(x, "transponder record of another length");
  const uint8_t t = m[4];
  IOP_xpdr_data_type r;
  memcpy(&r, m + 6, sizeof r);
  if (t > 1) return refuse(x, "transponder record for no transponder");
  if (!iosim_xpdr_rec_ok(&r)) return refuse(x, "transponder record out of range");
  x->u[t].cmd = r;
  x->u[t].changed = true;
}

extern "C" void iosim_xpdr_lbl_msg(iosim_xpdr* x, const uint8_t* m, uint32_t len, uint32_t now) {
  if (len != IOSIM_XPDR_CMD_LBL_MSG) return refuse(x, "transponder command of another length");
  const uint8_t t = m[4];
  if (t > 1) return refuse(x, "transponder command for no transponder");
  if (m[5] == IOSIM_XPDR_LBL_ITEM) {
    if (x->cnfgd[t]) answer_item(t, m[6]);
    return;
  }
  if (m[5] != IOSIM_XPDR_LBL_IDENT || m[6] > 1) return;   // no other command is simulated
  iosim_xpdr_unit& u = x->u[t];
  u.ident = m[6] == 1;
  // A repeated ident starts the 18 s again, and {32, 0} ends it at the next put.
  u.ident_ms = now;
  u.changed = true;
}

extern "C" void iosim_put_xpdr(iosim_puts* p, iosim_xpdr* x, const uint8_t* fail, uint32_t now) {
  // The unsigned difference holds when the clock wraps: sent at 0xFFFFFF00 and now 0x2E8 gives
  // 1000.
  const bool tick = now - x->sent_ms >= IOSIM_XPDR_MS;
  if (tick) {
    x->sent_ms = now;
    for (uint32_t t = 0; t < 2; ++t) x->cnfgd[t] = IOP_is_xpdr_cnfgd(t);
  }
  for (uint32_t t = 0; t < 2; ++t) {
    iosim_xpdr_unit& u = x->u[t];
    // Tested before the send below, so the status with the ident off goes out in this same step.
    if (u.ident && now - u.ident_ms >= IOSIM_XPDR_IDENT_MS) {
      u.ident = false;
      u.changed = true;
    }
    // A unit that is failed or not configured keeps its changed mark, so it is sent at the first
    // step after it works again without waiting for a tick.
    if (!(tick || u.changed) || !x->cnfgd[t] || !iosim_works(fail, IOSIM_FAIL_XPDR + t)) continue;
    u.changed = false;
    put_unit(p, t, u);
  }
}
