// The client side of the position/velocity/time task's integrity services: the receiver-user
// entries and the predicted protection levels of its region, read under semaphore 44, and the
// requests sent to the task.
#include "pvt_io_prj.h"

#include <cmath>
#include <cstring>

#include "mem_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "pvt_io_prj";
// SMPHR_TIMEOUT_MS bounds how long a region read may hold up its caller; RQST_TIMEOUT_MS goes into
// each request sent to the task.
enum : uint32_t { SMPHR_TIMEOUT_MS = 60000, RQST_TIMEOUT_MS = 200, MODE_AT_BACK = 1 };

// DESC carries the address of this pointer for the attach call, so region() is meaningful only
// after an attach has succeeded.
void* g_data = nullptr;
const mem_usr_share_desc DESC = {PVT_INTF_PATH, MEM_USR_SHARE_READER, PVT_INTF_SIZE, 0, &g_data};

// The length is the number of payload bytes copied from the caller, so a caller's buffer must
// cover the row of its code.
struct rqst_len {
  uint16_t code;
  uint16_t len;
};
// The rows need no order because the lookup scans the whole table. The longest payload is 156
// bytes; a longer row also needs PVT_RQST_PAYLOAD_MAX to cover it, since that sizes the message
// buffer.
const rqst_len RQST_LENS[] = {{0x8001, 156}, {0x8002, 32}, {0x8003, 56}, {0x8004, 1}, {0x8007, 0},
                              {0x8006, 16},  {0x8009, 40}, {0x800A, 60}, {0x800B, 2}};

const uint8_t* region() { return static_cast<const uint8_t*>(g_data); }

// Runs read on the region under semaphore 44; false, with nothing read and nothing released, when
// the region is not there or the semaphore is not had in time.
template <typename F>
bool under_smphr(F read) {
  if (!mem_usr_share_attach(&DESC)) return false;
  if (tsk_usr_reserve_smphr(PVT_INTF_SMPHR, SMPHR_TIMEOUT_MS) != TSK_OK) return false;
  // A return inside a callback leaves just the callback, so the release below still runs.
  // Callbacks copy values into locals of their caller and keep no pointer into the region.
  read(region());
  tsk_usr_release_smphr(PVT_INTF_SMPHR);
  return true;
}

float f32_at(const uint8_t* r, uint32_t ofst) {
  float v;
  memcpy(&v, r + ofst, sizeof v);
  return v;
}

// The low byte comes first: bytes 3, 0 give 3.
uint16_t fix_of(const uint8_t* r) { return static_cast<uint16_t>(r[PVT_OFS_FIX] | r[PVT_OFS_FIX + 1] << 8); }

bool fix_is_3d(uint16_t fix) { return fix == PVT_THREE_D || fix == PVT_THREE_D_DIFF; }

// The comparison is strict, so a level equal to the limit passes.
bool any_above(const uint8_t* r, uint32_t ofst, float lim) {
  for (uint32_t i = 0; i < PVT_PRDCTN_COUNT; ++i) {
    float v;
    memcpy(&v, r + ofst + 4 * i, sizeof v);
    if (v > lim) return true;
  }
  return false;
}

}  // namespace

// Looks up the entry whose id is the calling task's and gives its first byte through out and its
// second as the result. With no entry, or no access to the region, it returns 0 and leaves out
// untouched.
extern "C" uint8_t pvt_intf_get_own_rcvr_info(uint8_t* out) {
  const uint32_t me = tsk_usr_get_id();
  uint8_t a = 0, b = 0;
  bool found = false;
  under_smphr([&](const uint8_t* r) {
    for (uint32_t i = 0; i < PVT_RCVR_USERS && !found; ++i) {
      const uint8_t* e = r + PVT_RCVR_USER_OFST + PVT_RCVR_USER_SIZE * i;
      uint32_t id;
      memcpy(&id, e + 4, sizeof id);
      if (id != me) continue;
      a = e[0];
      b = e[1];
      found = true;
    }
  });
  if (!found) return 0;
  if (out) *out = a;
  return b;
}

extern "C" bool pvt_intf_is_prdctn_valid(void) {
  bool valid = false;
  under_smphr([&](const uint8_t* r) { valid = r[PVT_PRDCTN_VLD_OFST] == 1; });
  return valid;
}

extern "C" bool pvt_intf_chk_prdctn_lmts(float h_lim, float v_lim) {
  bool ok = false;
  under_smphr([&](const uint8_t* r) {
    ok = r[PVT_PRDCTN_VLD_OFST] == 1 && !any_above(r, PVT_PRDCTN_HPL_OFST, h_lim) &&
         !any_above(r, PVT_PRDCTN_VPL_OFST, v_lim);
  });
  return ok;
}

extern "C" uint32_t pvt_io_prj_send_rqst(const void* payload, uint16_t code) {
  uint16_t len = 0;
  bool known = false;
  for (const rqst_len& r : RQST_LENS)
    if (r.code == code) {
      len = r.len;
      known = true;
    }
  if (!known) UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  // Without a payload the table's length is dropped and the header goes out alone.
  if (!payload) len = 0;

  // Zero-filled, so header bytes not written below go out as 0.
  uint8_t msg[PVT_RQST_HDR + PVT_RQST_PAYLOAD_MAX] = {};
  memcpy(msg, &code, sizeof code);
  // The header carries the code twice, at offsets 0 and 4.
  memcpy(msg + 4, &code, sizeof code);
  if (len) memcpy(msg + PVT_RQST_HDR, payload, len);

  tsk_rqst_type rq;
  rq.msg = msg;
  // Just the used part of the buffer is sent: for 0x8002, the header plus 32 bytes.
  rq.size = PVT_RQST_HDR + len;
  rq.reply = nullptr;
  rq.timeout = RQST_TIMEOUT_MS;
  rq.mode = MODE_AT_BACK;
  uint32_t r = tsk_usr_send_msg_ex(PVT_TSK, &rq);
  if (r != TSK_OK) UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return r;
}

extern "C" uint32_t pvt_io_prj_send_8002(const void* payload) { return pvt_io_prj_send_rqst(payload, 0x8002); }

// Clears the stored address; nothing is unmapped here.
extern "C" void pvt_io_prj_reset_mapping(void) { __atomic_store_n(&g_data, nullptr, __ATOMIC_RELEASE); }

// ---- the test application's readers ----

extern "C" void pvt_intf_reset_mapping2(void) { pvt_io_prj_reset_mapping(); }

// An unread region gives PVT_INVALID_F twice and false. A region read with its speed flag clear
// gives 0, 0, while the result still follows the fix, so true can come with zero speeds.
extern "C" bool pvt_intf_get_2d_vel(float* out) {
  float e = PVT_INVALID_F, n = PVT_INVALID_F;
  uint16_t fix = PVT_NO_SOLN;
  under_smphr([&](const uint8_t* r) {
    fix = fix_of(r);
    bool valid = r[PVT_OFS_GS_VALID] != 0;
    e = valid ? f32_at(r, PVT_OFS_VEL) : 0.0f;
    n = valid ? f32_at(r, PVT_OFS_VEL + 4) : 0.0f;
  });
  out[0] = e;
  out[1] = n;
  return fix > PVT_NO_SOLN;
}

// Selector 0 gives half the stored value and 1 the whole: a stored 8.0 becomes 4.0 or 8.0. Without
// a 3D fix, out is left as it was.
extern "C" bool pvt_intf_get_f1476(uint8_t which, float* out) {
  if (which > 1) return false;
  bool ok = false;
  float v = 0.0f;
  under_smphr([&](const uint8_t* r) {
    ok = fix_is_3d(fix_of(r));
    v = f32_at(r, PVT_OFS_F1476);
  });
  if (!ok) return false;
  *out = which == 0 ? v * 0.5f : v;
  return true;
}

extern "C" bool pvt_intf_get_rec1492(pvt_rec1492* out) {
  // These values reach the caller, together with false, when the region cannot be read.
  pvt_rec1492 rec = {1, {0.0f, PVT_INVALID_F, PVT_INVALID_F, 0.0f, PVT_INVALID_F}};
  bool ok = under_smphr([&](const uint8_t* r) {
    rec.b1458 = r[PVT_OFS_B1458];
    for (uint32_t i = 0; i < 5; ++i) rec.f[i] = f32_at(r, PVT_OFS_REC1492 + 4 * i);
  });
  *out = rec;
  return ok;
}

extern "C" bool pvt_intf_get_fom(uint8_t selector, float* out) { return pvt_intf_get_f1476(selector, out); }
extern "C" bool pvt_intf_get_vert_acc(uint8_t selector, float* out) { return pvt_intf_get_f1476(selector, out); }

extern "C" bool pvt_intf_get_integ_rec(pvt_rec1492* out) { return pvt_intf_get_rec1492(out); }

// The region holds reciprocals of the radii: a factor of 1.25e-7 gives 8000000 m. If either factor
// is unusable, both outputs take the WGS-84 equatorial radius, so a good and a default radius are
// not mixed.
extern "C" bool pvt_intf_get_earth_radii(float* lat_r, float* lon_r) {
  constexpr float DFLT_R = 6378137.0f;
  float f_lat = 0.0f, f_lon = 0.0f;
  const bool read = under_smphr([&](const uint8_t* r) {
    f_lat = f32_at(r, PVT_OFS_LAT_FCTR);
    f_lon = f32_at(r, PVT_OFS_LON_FCTR);
  });
  // Requiring a positive, finite factor keeps the divisions below from dividing by zero.
  const bool usable = read && std::isfinite(f_lat) && std::isfinite(f_lon) && f_lat > 0.0f && f_lon > 0.0f;
  *lat_r = usable ? 1.0f / f_lat : DFLT_R;
  *lon_r = usable ? 1.0f / f_lon : DFLT_R;
  return usable;
}

extern "C" uint8_t pvt_intf_get_posn_wrng(void) {
  uint8_t w = 0;
  under_smphr([&](const uint8_t* r) { w = r[PVT_OFS_POSN_WRNG]; });
  return w;
}

extern "C" uint8_t pvt_intf_get_sol_sts(void) { return 0; }

// The stored byte counts only while both floats are nonzero; otherwise, and when the region cannot
// be read, the result is 1.
extern "C" uint8_t pvt_intf_get_b1450(void) {
  uint8_t b = 1;
  under_smphr([&](const uint8_t* r) {
    if (f32_at(r, PVT_OFS_REC1492) != 0.0f && f32_at(r, PVT_OFS_F1504) != 0.0f) b = r[PVT_OFS_B1450];
  });
  return b;
}

// Both outputs receive the same value, which is PVT_INVALID_F unless the fix is 3D.
extern "C" bool pvt_intf_get_vert_spd(float* a, float* b) {
  bool ok = false;
  float v = PVT_INVALID_F;
  under_smphr([&](const uint8_t* r) {
    ok = fix_is_3d(fix_of(r));
    if (ok) v = f32_at(r, PVT_OFS_VEL_UP);
  });
  *a = *b = v;
  return ok;
}

extern "C" uint32_t pvt_io_prj_send_8007(void) { return pvt_io_prj_send_rqst(nullptr, 0x8007); }

extern "C" uint32_t pvt_io_prj_send_8001(const void* rec156) { return pvt_io_prj_send_rqst(rec156, 0x8001); }

extern "C" uint32_t pvt_test_set_state(const pvt_test_scnr* scnr) {
  if (!scnr) return 0;
  return pvt_io_prj_send_8001(scnr);
}

// The buffer matches the 56 bytes listed for 0x8003, all of which are copied; v sits at offset 4
// and the rest stay zero.
extern "C" uint32_t pvt_io_prj_send_8003(uint32_t v) {
  uint8_t payload[56] = {};
  memcpy(payload + 4, &v, sizeof v);
  return pvt_io_prj_send_rqst(payload, 0x8003);
}
