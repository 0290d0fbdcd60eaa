// Record validators of the client library, built from the check-mode range primitives; each
// stops at the first field that fails and answers that primitive's result.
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

static constexpr float INV_F = 1e25f;   // the invalid-value limits, as 32-bit floats
static constexpr double INV_D = static_cast<double>(INV_F);
static constexpr float TWO_PI_S = 6.2831855f;

// Fields at byte offsets of a record that is only read (check mode writes nothing).
static void* at(const void* rec, uint32_t ofst) { return const_cast<uint8_t*>(static_cast<const uint8_t*>(rec)) + ofst; }

static int32_t flag(const void* rec, uint32_t o) { return UTL_verify_boolean(at(rec, o), 0, UTL_VERIFY_CHECK); }
static int32_t u8(const void* rec, uint32_t o, uint8_t lo, uint8_t hi) {
  return UTL_verify_uint8(at(rec, o), lo, hi, lo, UTL_VERIFY_CHECK);
}
static int32_t u16(const void* rec, uint32_t o, uint16_t lo, uint16_t hi) {
  return UTL_verify_uint16(at(rec, o), lo, hi, lo, UTL_VERIFY_CHECK);
}
static int32_t f32(const void* rec, uint32_t o, float lo, float hi) {
  return UTL_verify_float(at(rec, o), lo, hi, 0, UTL_VERIFY_CHECK);
}
static int32_t f32_inv(const void* rec, uint32_t o) { return f32(rec, o, -INV_F, INV_F); }
static int32_t f64(const void* rec, uint32_t o, double lo, double hi) {
  return UTL_verify_double(at(rec, o), lo, hi, 0, UTL_VERIFY_CHECK);
}

static int32_t flags(const void* rec, const uint8_t* ofsts, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) VLD(flag(rec, ofsts[i]));
  return 0;
}
#define FLAGS(rec, ...)                                  \
  do {                                                   \
    static const uint8_t o_[] = {__VA_ARGS__};           \
    VLD(flags((rec), o_, sizeof o_));                    \
  } while (0)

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

extern "C" int32_t iop_gps_vld_state(const void* r) {
  VLD(f32(r, 36, -1500.0f, 60000.0f));
  VLD(f32_inv(r, 40));
  FLAGS(r, 0, 1);
  VLD(f32_inv(r, 44));
  VLD(f64(r, 48, -INV_D, INV_D));
  VLD(f32(r, 56, 0.0f, 2000.0f));
  VLD(f32(r, 60, -TWO_PI_S, TWO_PI_S));
  static const uint8_t mid[] = {64, 68, 72, 84, 88, 92};
  for (uint8_t o : mid) VLD(f32_inv(r, o));
  VLD(u16(r, 32, 0, 8));
  VLD(f32_inv(r, 96));
  VLD(f32(r, 100, -1500.0f, 60000.0f));
  VLD(f32_inv(r, 104));
  VLD(iop_vld_posn_dbl(at(r, 108)));
  FLAGS(r, 2, 3, 4);
  VLD(u16(r, 34, 0, 7));
  VLD(f64(r, 76, 0.0, 604800.0));
  for (uint32_t o = 20; o <= 31; ++o) VLD(flag(r, o));
  VLD(iop_vld_posn_dbl(at(r, 124)));
  VLD(f32_inv(r, 152));
  static const uint8_t tail[] = {140, 144, 148};
  for (uint8_t o : tail) VLD(f32_inv(r, o));
  return flag(r, 5);
}

// ---- unit information ----

extern "C" int32_t iop_vld_unit_info(const void* rec) { return manifest_entry_type_chk(rec); }
