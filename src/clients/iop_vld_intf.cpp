// Record validators of the client library under their client names. Most are the type catalogue's
// generated checks; the few of their own are built from the check-mode range primitives, stop at
// the first field that fails and answer that primitive's result.
#include "iop_vld_intf.h"

#include <cstring>

#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "utl.h"

// Runs one check and leaves the validator with its answer when it is not 0.
#define VLD(check)                  \
  do {                              \
    int32_t vld_r_ = (check);       \
    if (vld_r_ != 0) return vld_r_; \
  } while (0)

// Fields at byte offsets of a record that is only read (check mode writes nothing).
static void* at(const void* rec, uint32_t ofst) { return const_cast<uint8_t*>(static_cast<const uint8_t*>(rec)) + ofst; }

static int32_t flag(const void* rec, uint32_t o) { return UTL_verify_boolean(at(rec, o), 0, UTL_VERIFY_CHECK); }
static int32_t u8(const void* rec, uint32_t o, uint8_t lo, uint8_t hi) {
  return UTL_verify_uint8(at(rec, o), lo, hi, lo, UTL_VERIFY_CHECK);
}

// ---- port and unit status ----

extern "C" int32_t iohub_d_vld_sts4(const void* rec) { return iop_cdu_port_status_type_chk(rec); }
extern "C" int32_t iohub_d_vld_sts23(const void* rec) { return iop_pxo_port_status_type_chk(rec); }
extern "C" int32_t iohub_d_vld_sts56(const void* rec) { return iop_qun_port_status_type_chk(rec); }
extern "C" int32_t iop_vld_byte03(const void* rec) { return iop_port_status_t8_chk(rec); }

extern "C" int32_t iohub_com_vld_sts(const void* rec) {
  return UTL_verify_uint32(at(rec, 4), 118000, 136990, 118000, UTL_VERIFY_CHECK);
}

// ---- audio panel ----

enum : uint8_t { HUX_TYPE_BLK_A = 26, HUX_TYPE_BLK_B = 12, HUX_BLK_LEN = 32 };
enum : uint32_t { HUX_TYPE = 1, HUX_LEN = 4, HUX_BLK = 5, HUX_FLAG = 37 };

extern "C" int32_t iop_hux_sts_vld(const void* rec) { return iop_hux_status_type_chk(rec); }

extern "C" int32_t iop_hux_vld_blk_a(const void* b) { return iop_hux_cnfg_data_type_chk(b); }

extern "C" int32_t iop_hux_vld_blk_b(const void* b) { return iop_hux_cnfg_2_type_chk(b); }

extern "C" int32_t iop_hux_vld_rply(const void* rec) {
  uint8_t type = static_cast<const uint8_t*>(rec)[HUX_TYPE];
  if (type != HUX_TYPE_BLK_A && type != HUX_TYPE_BLK_B) return 0;
  VLD(u8(rec, HUX_LEN, HUX_BLK_LEN, HUX_BLK_LEN));
  VLD(flag(rec, HUX_FLAG));
  const void* blk = at(rec, HUX_BLK);
  return type == HUX_TYPE_BLK_A ? iop_hux_vld_blk_a(blk) : iop_hux_vld_blk_b(blk);
}

// ---- weather radar and the remote unit ----

extern "C" int32_t iohub_dru_vld_cnfg(const void* rec) { return iop_dru_cfg_type_chk(rec); }

extern "C" int32_t iop_unit17_vld(const void* rec) { return iop_xmwx_cnfg_msg_type_chk(rec); }

// ---- GPS ----

extern "C" int32_t iop_gps_vld_fde(const void* value) { return iop_gps_pvt_fde_status_type_chk(value); }

extern "C" int32_t iop_gps_vld_sat(const void* e) { return iop_gps_sat_sts_type_chk(e); }

extern "C" int32_t iop_gps_vld_rcv_state(const void* rec) { return iop_gps_rcv_state_type_chk(rec); }

extern "C" int32_t iop_vld_posn_dbl(const void* p) { return posn_type_chk(p); }

extern "C" int32_t iop_gps_vld_state(const void* r) { return iop_gps_state_data_type_chk(r); }

// ---- unit information ----

extern "C" int32_t iop_vld_unit_info(const void* rec) { return manifest_entry_type_chk(rec); }
