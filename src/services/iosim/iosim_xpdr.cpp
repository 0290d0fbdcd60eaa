// The simulated transponders: the command record each one holds, its status record {ident,
// mode, VFR, system mode 0, test 0, VFR code, squawk code} and its reply status, in store D.
#include "iosim_xpdr.h"

#include <cstring>

#include "iop_unit_cnfg_intf.h"
#include "reg_pvg.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_xpdr";

constexpr uint8_t MODE_MAX = 6;
constexpr uint8_t BYTE11_MAX = 8;
constexpr uint8_t MODE_REPLY_MAX = 1;   // ON and ALT reply
constexpr uint32_t FORM_VFR_CODE = 0, FORM_FLT_ID = 2, FLT_ID_CHARS = 8;

const uint16_t CMD_RX[2] = {IOP_XPDR0_CMD_RX, IOP_XPDR1_CMD_RX};
const uint16_t RPLY[2] = {IOP_XPDR0_RPLY, IOP_XPDR1_RPLY};
const uint16_t STS[2] = {IOP_XPDR0_STS, IOP_XPDR1_STS};

void refuse(iosim_xpdr* x, const char* why) {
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
  if (IOP_is_xpdr_code_vld(vfr)) r.vfr_code = vfr;
  memcpy(r.flt_id, form + FORM_FLT_ID, FLT_ID_CHARS);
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

}  // namespace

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
    x->u[t].cmd = have ? stored : dflt_rec(t);
    x->u[t].changed = true;
  }
  x->sent_ms = now - IOSIM_XPDR_MS;
}

extern "C" void iosim_xpdr_rec_msg(iosim_xpdr* x, const uint8_t* m, uint32_t len) {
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
  // Configuration items ({9, n}) and other commands are not simulated.
  if (m[5] != IOSIM_XPDR_LBL_IDENT || m[6] > 1) return;
  iosim_xpdr_unit& u = x->u[t];
  u.ident = m[6] == 1;
  u.ident_ms = now;
  u.changed = true;
}

extern "C" void iosim_put_xpdr(iosim_puts* p, iosim_xpdr* x, const uint8_t* fail, uint32_t now) {
  const bool tick = now - x->sent_ms >= IOSIM_XPDR_MS;
  if (tick) {
    x->sent_ms = now;
    for (uint32_t t = 0; t < 2; ++t) x->cnfgd[t] = IOP_is_xpdr_cnfgd(t);
  }
  for (uint32_t t = 0; t < 2; ++t) {
    iosim_xpdr_unit& u = x->u[t];
    if (u.ident && now - u.ident_ms >= IOSIM_XPDR_IDENT_MS) {
      u.ident = false;
      u.changed = true;
    }
    if (!(tick || u.changed) || !x->cnfgd[t] || !iosim_works(fail, IOSIM_FAIL_XPDR + t)) continue;
    u.changed = false;
    put_unit(p, t, u);
  }
}
