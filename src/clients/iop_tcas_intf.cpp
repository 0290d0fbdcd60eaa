// The traffic client: the traffic system's mode, state and status from its region, its
// commands through I/O process D, and I/O process D's status packet 191.
#include "iop_tcas_intf.h"

#include <cstring>

#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "tsk_usr.h"
#include "utl_rpt.h"


// Getters ask for the mapping on each call and turn an unreachable region into a fallback value,
// so callers need no attach step of their own. Fields that belong with the record at byte 32 are
// read under the traffic semaphore. Commands travel the other way, as 8-byte messages or as a pair
// of label commands, chosen by the system state just read.
static const char SRC[] = "iop_tcas_intf";

namespace {

enum : uint32_t {
  OFS_MODE = 12,
  OFS_BYTE21 = 21,
  OFS_STATUS = 30,
  OFS_SYS_STATE = 35,
  LINE_BAD_CMD = 699,
  SYS_STATE_LBL = 4,
  MSG_8003 = 0x8003,
  MSG_8004 = 0x8004,
  MSG_8026 = 0x8026,
};

void* g_rgn = nullptr;

const uint8_t* region() { return iop_tcas_intf_attach() ? static_cast<const uint8_t*>(g_rgn) : nullptr; }

// The code fills bytes 0 and 1 and the value byte 4; the rest stay zero. On a little-endian
// machine 0x8004 with value 2 goes out as 04 80 00 00 02 00 00 00.
void send_code(uint16_t code, uint8_t v) {
  uint8_t m[8] = {};
  memcpy(m, &code, 2);
  m[4] = v;
  iohub_d_send_msg(m);
}

void send_lbl_both(uint8_t a, uint8_t b) {
  const uint8_t cmd[2] = {a, b};
  iop_send_lbl_cmd(0, cmd);
  iop_send_lbl_cmd(1, cmd);
}

}  // namespace

extern "C" const mem_usr_share_desc iop_tcas_intf_desc = {IOP_TCAS_INTF_PATH, MEM_USR_SHARE_READER, IOP_TCAS_INTF_SIZE,
                                                          0, &g_rgn};

extern "C" bool iop_tcas_intf_attach(void) { return mem_usr_share_attach(&iop_tcas_intf_desc); }
extern "C" void iop_tcas_reset_mapping(void) { g_rgn = nullptr; }

// The result is 3 both for an unmapped region and for a stored mode of 3 or more.
extern "C" uint8_t iop_tcas_get_mode(void) {
  const uint8_t* r = region();
  return r && r[OFS_MODE] < 3 ? r[OFS_MODE] : 3;
}

// 7 stands for no region, but the region can hold 7 too; larger values are capped, so 12 reads as
// 8.
extern "C" uint8_t iop_tcas_get_sys_state(void) {
  const uint8_t* r = region();
  if (!r) return 7;
  return r[OFS_SYS_STATE] > 8 ? 8 : r[OFS_SYS_STATE];
}

extern "C" uint8_t iop_tcas_get_byte21(void) {
  const uint8_t* r = region();
  return r ? r[OFS_BYTE21] : 0;
}

// The mapping is tested first, so the semaphore is not taken when there is nothing to read. 8
// reports either failure.
extern "C" uint8_t iop_tcas_get_status(void) {
  const uint8_t* r = region();
  if (!r || tsk_usr_reserve_smphr(IOP_TCAS_SMPHR, IOP_TCAS_SMPHR_MS) != 0) return 8;
  const uint8_t v = r[OFS_STATUS];
  tsk_usr_release_smphr(IOP_TCAS_SMPHR);
  return v;
}

// Commands 0 and 3 differ only in system state 4, as label data 95 or 96; in other states both
// send the same 0x8026 message. Commands 4, 6, 7 and 8 are reported and send nothing, and unlisted
// ones are dropped silently.
extern "C" void iop_tcas_send_cmd(uint8_t cmd) {
  switch (cmd) {
    case 0:
    case 3:
      if (iop_tcas_get_sys_state() == SYS_STATE_LBL)
        send_lbl_both(9, cmd == 0 ? 95 : 96);
      else
        iop_tcas_send_8026();
      break;
    case 5: iop_tcas_send_8003(); break;
    case 4: case 6: case 7: case 8: UTL_rpt_err(SRC, LINE_BAD_CMD, 0, nullptr); break;
    default: break;
  }
}

extern "C" void iop_tcas_set_mode(uint8_t mode) { iop_tcas_send_cmd(mode); }
extern "C" void iop_tcas_set_alt_mode(uint8_t mode) { iop_tcas_send_8004(mode); }
extern "C" uint8_t iop_tcas_get_cfg_flag(void) { return iop_tcas_get_byte21(); }

extern "C" void iop_tcas_send_8003(void) { send_code(MSG_8003, 0); }
extern "C" void iop_tcas_send_8004(uint8_t v) { send_code(MSG_8004, v); }
extern "C" void iop_tcas_send_8026(void) { send_code(MSG_8026, 0); }

extern "C" bool iohub_d_get_pkt191(uint8_t* out) {
  if (!out) return false;
  uint8_t buf[IOP_PKT_DATA_MAX];   // room for any descriptor size the store gives
  // Only values 0 to 3 are accepted; on failure *out keeps its old content.
  if (iohub_d_pkt_get(IOHUB_D_PKT_191, buf) != 1 || buf[0] > 3) return false;
  *out = buf[0];
  return true;
}

// ---- the traffic record readers of the map task and the test pages ----

namespace {

enum : uint32_t {
  OFS_STS = 15,
  // The same byte as OFS_STATUS; here it tells which kind of record lies at OFS_REC.
  OFS_KIND = 30,
  OFS_REC = 32,
  REC_COUNT_MAX = 30,
  REC_CODE_LIMIT = 9,
};

// Runs the read under the traffic semaphore; false when the region is not mapped or the
// semaphore is not obtained.
template <typename F>
bool under_smphr(F read) {
  const uint8_t* r = region();
  if (!r || tsk_usr_reserve_smphr(IOP_TCAS_SMPHR, IOP_TCAS_SMPHR_MS) != 0) return false;
  read(r);
  tsk_usr_release_smphr(IOP_TCAS_SMPHR);
  return true;
}

}  // namespace

extern "C" void iop_tcas_reset_map(void) { iop_tcas_reset_mapping(); }
extern "C" bool iop_tcas_attach(void) { return iop_tcas_intf_attach(); }

extern "C" uint8_t iop_tcas_get_sts(void) {
  uint8_t v = 0;
  // The result can be ignored because v stays 0 when the read does not run.
  under_smphr([&](const uint8_t* r) { v = r[OFS_STS]; });
  return v;
}

extern "C" uint8_t iop_tcas_get_val(void) {
  uint8_t v = 0;
  under_smphr([&](const uint8_t* r) { v = r[OFS_KIND] == 1 ? r[OFS_REC] : 0; });
  return v;
}

// The copy is made under the semaphore and its ranges are tested after release. A kind other than
// 0, 1 or 5 leaves out untouched, while a count byte of 31 returns false with out already
// overwritten, so use out only on true.
extern "C" bool iop_tcas_get_rec(uint8_t out[IOP_TCAS_REC_SIZE]) {
  if (!out) return false;
  bool copied = false;
  under_smphr([&](const uint8_t* r) {
    const uint8_t kind = r[OFS_KIND];
    if (kind != 0 && kind != 1 && kind != 5) return;
    memcpy(out, r + OFS_REC, IOP_TCAS_REC_SIZE);
    copied = true;
  });
  return copied && out[1] <= REC_COUNT_MAX && out[2] < REC_CODE_LIMIT;
}

extern "C" uint8_t iop_tcas_get_age(void) {
  uint8_t v = 0;
  under_smphr([&](const uint8_t* r) { v = r[OFS_KIND] == 1 ? r[OFS_REC] : 0; });
  return v;
}

extern "C" uint8_t iop_tcas_get_max_trgts(void) { return iop_tcas_get_sts(); }

extern "C" bool iop_tcas_get_trfc(uint8_t out[IOP_TCAS_REC_SIZE]) { return iop_tcas_get_rec(out); }
