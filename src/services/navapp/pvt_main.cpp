// The position task (task 40 "PVT main"): owns the position region, publishes it in its "no
// solution" form (fix state 1, nothing valid, invalid values, the stored position) with its time
// renewed every second, and takes the position requests 0x8001..0x800B; 0x8008 sets the stored
// position.
#include <cmath>
#include <cstring>

#include "navapp.h"
#include "pvt_intf.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "pvt_main";

enum : uint32_t {
  RQST_FIRST = 0x8001,
  RQST_LAST = 0x800B,
  HDR_SHORT = 4,
  HDR_LONG = 8,
  PRED_CNT = 150,
  OFS_PRED_H = 20,
  OFS_PRED_V = 620,
};

void* g_rgn;
const mem_usr_share_desc RGN_DESC = {"/shr_mem/pvt_intf.shr", MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, PVT_INTF_SIZE, 0,
                                     &g_rgn};

bool mapped(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }

struct smphr44 {
  bool held;
  smphr44() : held(tsk_usr_reserve_smphr(PVT_SMPHR, -1) == 0) {}
  ~smphr44() {
    if (held) tsk_usr_release_smphr(PVT_SMPHR);
  }
};

// Single-precision values of the region that mean "no value" without a solution.
const uint16_t INVALID_FLOATS[] = {PVT_OFS_VAL16, PVT_OFS_LAT_FCTR, PVT_OFS_LON_FCTR, 1432, 1436, 1440, PVT_OFS_ALT,
                                   1476, PVT_OFS_GS, PVT_OFS_TRK, PVT_OFS_TRK_RATE, 1492, 1496, 1500, 1504, 1508,
                                   1512, 1516, 1520};

bool posn_valid(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::fabs(p[0]) <= M_PI / 2 && std::fabs(p[1]) <= M_PI;
}

void put_posn(uint8_t* d, const double* p) {
  memcpy(d + PVT_OFS_LAT, &p[0], 8);
  memcpy(d + PVT_OFS_LON, &p[1], 8);
}

void fill_no_soln(uint8_t* d) {
  memset(d, 0, PVT_INTF_SIZE);
  for (uint16_t at : INVALID_FLOATS) put_f32(d + at, PVT_INVALID_F);
  for (uint32_t i = 0; i < PRED_CNT; ++i) {
    put_f32(d + OFS_PRED_H + 4 * i, PVT_INVALID_F);
    put_f32(d + OFS_PRED_V + 4 * i, PVT_INVALID_F);
  }
  utl_put_le16(d + PVT_OFS_FIX, PVT_NO_SOLN);
  double p[2];
  if (REG_read(PVT_REG_POSN, p, sizeof p) != 0 || !posn_valid(p)) {
    p[0] = PVT_DFLT_LAT;
    p[1] = PVT_DFLT_LON;
  }
  put_posn(d, p);
}

struct rqst_len {
  uint16_t code;
  uint8_t hdr;
  uint8_t payload;
};
// Header and payload bytes of each request; 0x8007 comes with either header and no payload.
const rqst_len RQST_LENS[] = {{0x8001, HDR_LONG, 156}, {0x8002, HDR_LONG, 32}, {0x8003, HDR_LONG, 56},
                              {0x8004, HDR_LONG, 1},   {0x8005, HDR_SHORT, 0}, {0x8006, HDR_LONG, 16},
                              {0x8007, HDR_SHORT, 0},  {0x8008, HDR_SHORT, 16}, {0x8009, HDR_LONG, 40},
                              {0x800A, HDR_LONG, 60},  {0x800B, HDR_LONG, 2}};

// A request holds its header and its payload, or, from a sender that had no payload, its header
// alone; the position of 0x8008 is never left out. A plain send gives the whole message.
bool len_ok(uint32_t code, uint32_t len) {
  if (len > NAVAPP_PVT_MSG_SIZE) return false;
  for (const rqst_len& r : RQST_LENS) {
    if (r.code != code) continue;
    if (code == PVT_RQST_SET_POSN) return len >= uint32_t{r.hdr} + r.payload;
    return len >= r.hdr && (len == r.hdr || len >= uint32_t{r.hdr} + r.payload);
  }
  return len >= 2;   // an unknown code is refused as such
}

// The payload's offset of a code: {code, 0, payload} for 0x8005, 0x8007 and 0x8008, {code, 0,
// code, 0, payload} for the others (0x8007 comes in either form).
int32_t check_rqst(const uint8_t* msg) {
  uint32_t code = utl_get_le16(msg);
  if (code < RQST_FIRST || code > RQST_LAST || utl_get_le16(msg + 2) != 0) return NAVAPP_BAD_CODE;
  if (code == PVT_RQST_8005 || code == PVT_RQST_8007) return NAVAPP_OK;
  if (code == PVT_RQST_SET_POSN) {
    double p[2];
    memcpy(p, msg + HDR_SHORT, sizeof p);
    return posn_valid(p) ? NAVAPP_OK : NAVAPP_BAD_VALUE;
  }
  if (utl_get_le16(msg + 4) != code || utl_get_le16(msg + 6) != 0) return NAVAPP_BAD_CODE;
  return NAVAPP_OK;
}

}  // namespace

extern "C" uint8_t* pvt_main_rgn(void) { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) : nullptr; }

extern "C" bool pvt_main_init(void) {
  g_rgn = nullptr;   // a new process maps a fresh store
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, __LINE__, 0, "position region");
    return false;
  }
  {
    smphr44 s;
    fill_no_soln(static_cast<uint8_t*>(p));
    utl_put_le32(static_cast<uint8_t*>(p) + PVT_OFS_TIME, tsk_usr_get_timer());
  }
  mem_usr_share_is_valid(&RGN_DESC);
  return true;
}

extern "C" void pvt_main_tick(void) {
  uint8_t* d = pvt_main_rgn();
  if (!d) return;
  smphr44 s;
  utl_put_le32(d + PVT_OFS_TIME, tsk_usr_get_timer());
}

extern "C" int32_t pvt_main_rqst(const uint8_t* msg, uint32_t len) {
  int32_t r = len_ok(utl_get_le16(msg), len) ? check_rqst(msg) : NAVAPP_BAD_LEN;
  if (r != NAVAPP_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, "position request refused");
    return r;
  }
  uint8_t* d = pvt_main_rgn();
  if (!d) return NAVAPP_NO_REGION;
  if (utl_get_le16(msg) == PVT_RQST_SET_POSN) {
    double p[2];
    memcpy(p, msg + HDR_SHORT, sizeof p);
    {
      smphr44 s;
      put_posn(d, p);
    }
    REG_write(PVT_REG_POSN, p, sizeof p);
  }
  return NAVAPP_OK;
}

extern "C" void pvt_main(void) {
  pvt_main_init();
  uint8_t m[NAVAPP_PVT_MSG_SIZE];
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_PERIODIC) pvt_main_tick();
    if (bits & TSK_EVNT_MSG) {
      uint32_t from = 0, len = 0;
      while (tsk_usr_get_msg_len(m, &from, &len) == TSK_OK) pvt_main_rqst(m, len);
    }
  }
}
