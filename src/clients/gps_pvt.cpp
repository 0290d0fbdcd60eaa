// The GPS receivers' requests to the position task and the position test of a receiver against
// the task's present fix.
#include "gps_pvt.h"

#include <cmath>
#include <cstring>

#include "mem_pvg.h"
#include "pvt_io_prj.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "gps_pvt";
enum : uint32_t {
  SMPHR_TIMEOUT_MS = 60000,
  RAIM_KIND_RSLT = 0,
  RAIM_KIND_REC = 1,
  RAIM_HDR = 4,
};
// Applies to latitude and longitude separately, and a difference of exactly 0.5 still agrees.
constexpr double MAX_POSN_DIFF = 0.5;

// mem_usr_share_attach gets this pointer's address through RGN, and gps_pvt_agrees reads the
// region through it afterwards.
void* g_rgn = nullptr;
const mem_usr_share_desc RGN = {PVT_INTF_PATH, MEM_USR_SHARE_READER, PVT_INTF_SIZE, 0, &g_rgn};

// Both kinds travel as request 0x8003 and differ in byte 0. The body starts at byte 4, and the
// unused rest stays zero. size may be at most GPS_PVT_RAIM_REC_SIZE, the room behind the header.
uint32_t send_raim(uint8_t kind, const void* body, uint32_t size) {
  uint8_t payload[uint32_t{RAIM_HDR} + GPS_PVT_RAIM_REC_SIZE] = {};
  payload[0] = kind;
  memcpy(payload + RAIM_HDR, body, size);
  return pvt_io_prj_send_rqst(payload, 0x8003);
}

// Copied bytewise, because the offset need not be aligned for a double.
double f64_at(const uint8_t* r, uint32_t ofst) {
  double v;
  memcpy(&v, r + ofst, sizeof v);
  return v;
}

float f32_at(const uint8_t* r, uint32_t ofst) {
  float v;
  memcpy(&v, r + ofst, sizeof v);
  return v;
}

// A receiver's position agrees with the task's: both numbers, within the allowed difference.
bool posn_agrees(double a, double b) { return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= MAX_POSN_DIFF; }

}  // namespace

extern "C" uint32_t gps_pvt_send_state(const uint8_t* state) { return pvt_io_prj_send_rqst(state, 0x8001); }

extern "C" uint32_t gps_pvt_send_raim_rslt(uint32_t result) {
  uint8_t v[4];
  // Result 5 is sent as 05 00 00 00 behind the header, whatever the byte order of the processor.
  utl_put_le32(v, result);
  return send_raim(RAIM_KIND_RSLT, v, sizeof v);
}

extern "C" uint32_t gps_pvt_send_raim_rec(const uint8_t* rec) {
  return send_raim(RAIM_KIND_REC, rec, GPS_PVT_RAIM_REC_SIZE);
}

extern "C" uint32_t gps_pvt_send_sel_rcvr(uint8_t rcvr) { return pvt_io_prj_send_rqst(&rcvr, 0x8004); }
extern "C" uint32_t gps_pvt_send_rcvr_fail(void) { return pvt_io_prj_send_rqst(nullptr, 0x8007); }
extern "C" uint32_t gps_pvt_send_integ(const uint8_t* rec) { return pvt_io_prj_send_rqst(rec, 0x8009); }
extern "C" uint32_t gps_pvt_send_pvt(const uint8_t* rec) { return pvt_io_prj_send_rqst(rec, 0x800A); }
extern "C" uint32_t gps_pvt_send_rcvr_sts(const uint8_t* sts) { return pvt_io_prj_send_rqst(sts, 0x800B); }

extern "C" void gps_pvt_reset_mapping(void) { __atomic_store_n(&g_rgn, nullptr, __ATOMIC_RELEASE); }

// False means a different fix, a position that disagrees, or a check that could not be made. rcvr
// is only checked for its range.
extern "C" bool gps_pvt_agrees(uint8_t rcvr, const uint8_t* rec) {
  if (rcvr >= GPS_PVT_RCVRS || !rec) return false;
  if (!mem_usr_share_attach(&RGN)) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  // The fix, the flag and the position are copied under one hold of the semaphore, so they belong
  // together; the comparison runs after the release.
  if (tsk_usr_reserve_smphr(PVT_INTF_SMPHR, SMPHR_TIMEOUT_MS) != TSK_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  const uint8_t* r = static_cast<const uint8_t*>(g_rgn);
  const uint16_t fix = utl_get_le16(r + PVT_OFS_FIX);
  const bool prdctn = r[PVT_PRDCTN_VLD_OFST] == 1;
  const double lat = f64_at(r, PVT_OFS_LAT), lon = f64_at(r, PVT_OFS_LON);
  tsk_usr_release_smphr(PVT_INTF_SMPHR);

  if (utl_get_le16(rec) != fix) return false;
  const float rcvr_lat = f32_at(rec, 4), rcvr_lon = f32_at(rec, 8);
  // Without a valid prediction or a receiver position there is nothing to compare, and the
  // matching fix alone counts as agreement.
  if (!prdctn || (rcvr_lat == 0.0f && rcvr_lon == 0.0f)) return true;
  return posn_agrees(rcvr_lat, lat) && posn_agrees(rcvr_lon, lon);
}
