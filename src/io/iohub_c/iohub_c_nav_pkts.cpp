// The navigation records each display publishes for the other units: the GPS navigation record
// built from the navigation state and guidance, the tuned VHF station and VHF navigation records
// built from the NAV receivers' data, the navigation sensor of this side, and the position
// record of the position task. Each is built by its row's transmit callback just before it
// goes out; a source that cannot be read gives the record's invalid form.
#include "iohub_c_nav_pkts.h"

#include <cmath>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "iop_air_intf.h"
#include "iop_nav_gs_src.h"
#include "iop_nav_intf.h"
#include "iop_vlc_nav_data.h"
#include "iop_sensor_select.h"
#include "nav_guid_intf.h"
#include "nav_intf.h"
#include "nav_intf_tst.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "rte_intf.h"
#include "nav_svc_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

// Ids come in pairs, the even one for the pilot and the next odd one for the copilot. side_of
// depends on this parity, so a new pair must start on an even id.
enum : uint32_t {
  PKT_GPS_NAV_PIL = 14, PKT_GPS_NAV_COPIL = 15,
  PKT_VLC_DB_PIL = 20, PKT_VLC_DB_COPIL = 21,
  PKT_NAV_SNSR_PIL = 26, PKT_NAV_SNSR_COPIL = 27,
  PKT_PVT_PIL = 30, PKT_PVT_COPIL = 31,
  PKT_VLOC_NAV_PIL = 38, PKT_VLOC_NAV_COPIL = 39,
  GPS_NAV_SIZE = 92,
  VLC_DB_SIZE = 16,
  PVT_SIZE = 32,
  VLOC_NAV_SIZE = 24,
  RCVR_REC_SIZE = 68,
  RCVR_NAV1 = 2, RCVR_NAV2 = 3,
  RADIO_STS_SIZE = 64,
  // rcvr_data preloads this station value and put_vloc_nav tests for it, so a receiver read that
  // fills in no station is recognised.
  NO_STATION = 0x3FFFF,
  LRU_PFD1 = 1,
  NO_POSN = 0x80000000u,
};

constexpr uint8_t CLS_VOR = 3, CLS_LOC = 8;

uint32_t now_ms(void) { return tsk_usr_get_timer(); }

// No length is passed, so each caller's buffer has to cover the whole record of that id.
void put(hsdb_ctx* ctx, uint16_t id, const void* data, uint8_t valid) { iop_hsdb_put(ctx, id, valid, data, now_ms()); }

// Copied bytewise because the target is a plain byte buffer with no promise of float alignment.
void put_f32_at(uint8_t* b, uint32_t at, float v) { memcpy(b + at, &v, 4); }

int32_t deg_to_scir(float deg) {
  int32_t s = 0;
  cnvt_deg_to_scir(&s, deg);
  return s;
}

float f32_at(const uint8_t* b, uint32_t at) {
  float v;
  memcpy(&v, b + at, 4);
  return v;
}

// The side a row serves: 0 the pilot's (even ids), 1 the copilot's.
uint8_t side_of(uint16_t id) { return id & 1; }

// ---- GPS navigation record ----

// Time along the route to a route waypoint (seconds as a float; 0 outside the active part).
float rte_wpt_time(uint8_t leg, float* dst) {
  float m = 0;
  int32_t sec = 0;
  // Both outputs are zeroed together, so a failed lookup cannot pass on a half-written pair.
  if (!nav_intf_get_rte_wpt_dst(leg, &m, &sec)) m = 0, sec = 0;
  if (dst) *dst = m;
  return static_cast<float>(sec);
}

// While this holds, fill_gps_nav zeroes both the cross-track byte and the cross-track float, so
// the two agree.
bool on_hdg_leg_without_xtk(void) {
  return sys_ftr91_get() == 1 && nav_intf_is_actv_leg_hdg(0);
}

// Runs only while the navigation state is valid. It leaves bytes 40-43, 48-51 and 64-67 alone;
// they keep what put_gps_nav loaded from the store.
void fill_gps_nav(uint8_t* r) {
  NAV_state_type s;
  NAV_get_state(&s);
  // The state is read partly by raw byte offset, so a change to the field order of NAV_state_type
  // would change this record without a compile error.
  const uint8_t* ns = reinterpret_cast<const uint8_t*>(&s);
  r[0] = ns[0];
  r[1] = ns[4];
  r[2] = udb_intf_get_rte_appr_1st_leg(0);
  r[3] = ns[7];
  r[4] = ns[8];
  r[5] = ns[10];
  r[6] = 0;
  r[7] = ns[2];
  r[8] = ns[5];
  r[9] = ns[6];
  // One reading of the reference serves the correction and both angles below, so they match the
  // reference reported in byte 10.
  const uint8_t ref = NAV_hdg_ref();
  r[10] = ref;
  r[11] = 0;
  r[12] = nav_get_xtk_flag();
  r[13] = nav_get_dsrd_trk();
  float xtk = 0;
  const uint8_t xtk_b = nav_get_scaled_xtk(&xtk);
  const bool no_xtk = on_hdg_leg_without_xtk();
  r[14] = no_xtk ? 0 : xtk_b;
  // Derived from the same byte that goes out at 7: a value of 2 gives 0 here, 3 and above give 1.
  r[15] = ns[2] >= 3 ? 1 : 0;
  // The whole || test selects between the two values: with ns[8] at 2 or 3 the from waypoint goes
  // out as 0, otherwise as it stands in the state.
  utl_put_le32(r + 16, ns[8] == 2 || ns[8] == 3 ? 0 : s.from_wpt);
  utl_put_le32(r + 20, s.to_wpt);
  put_f32_at(r, 24, rte_wpt_time(ns[0], nullptr));
  float d = 0;
  if (!NAV_get_dst(1, &d)) d = 0;
  put_f32_at(r, 28, d);
  put_f32_at(r, 32, nav_get_trk_err());
  put_f32_at(r, 36, no_xtk ? 0.0f : xtk);
  uint8_t sel = 0, code = 0;
  float scale = 0;
  if (!NAV_get_scale(&sel, &code, &scale)) scale = 0;
  // The factor is applied after the failure default, so a failed read goes out as 0 and a scale of
  // 0.3 as about 555.6.
  put_f32_at(r, 44, scale * 1851.989f);
  float wpt_dst = 0;
  // ns[11] counts one higher than the leg index: 5 asks for leg 4. This call also fills wpt_dst,
  // so it must come before the distance is stored.
  put_f32_at(r, 52, rte_wpt_time(static_cast<uint8_t>(ns[11] - 1), &wpt_dst));
  put_f32_at(r, 56, wpt_dst);
  // Reference 1 asks for the correction of reference 0, although byte 10 still reports 1.
  put_f32_at(r, 60, NAV_corr(ref == 1 ? 0 : ref));
  float a = 0;
  if (!NAV_get_angle(0, ref, &a)) a = 0;
  put_f32_at(r, 68, a);
  // The variable still holds the first angle, so a failure has to clear it or bytes 72-75 would
  // repeat bytes 68-71.
  if (!NAV_get_angle(1, ref, &a)) a = 0;
  put_f32_at(r, 72, a);
  put_f32_at(r, 76, nav_get_vert_dev());
  // The 12 bytes end exactly at GPS_NAV_SIZE (80 + 12 = 92).
  memcpy(r + 80, s.ident, 12);
}

void put_gps_nav(hsdb_ctx* ctx, uint16_t id) {
  uint8_t r[GPS_NAV_SIZE] = {};
  // A nonzero side selection needs the side flag as well; without it the record goes out zeroed
  // and invalid.
  const bool side_ok = usr_get_side_sel() == 0 || usr_get_side_flag() != 0;
  // The copilot's record may come from any unit, the pilot's only from LRU_PFD1 or while the
  // system state is 1.
  const bool unit_ok = id == PKT_GPS_NAV_COPIL || SYS_get_this_lru() == LRU_PFD1 || SYS_get_state() == 1;
  if (!side_ok || !unit_ok) {
    put(ctx, id, r, 0);
    return;
  }
  // The stored value first: the bytes this record does not fill keep it, and so does the
  // validity while the navigation data are neither valid nor invalid.
  uint8_t valid = iop_hsdb_get(ctx, id, r);
  NAV_state_type s;
  NAV_get_state(&s);
  if (s.validity == 0) {
    fill_gps_nav(r);
    valid = 1;
  } else if (s.validity == 1) {
    // The body stays as stored; only its validity is withdrawn.
    valid = 0;
  }
  put(ctx, id, r, valid);
}

// ---- tuned VHF station and VHF navigation records ----

// The NAV receiver that this side's VHF navigation source names (0: none).
uint32_t vhf_rcvr(uint16_t id) {
  const uint8_t src = iop_nav_gs_src(side_of(id));
  if (src == 1) return RCVR_NAV1;
  if (src == 2) return RCVR_NAV2;
  return 0;
}

bool rcvr_data(uint32_t rcvr, uint8_t* d) {
  // The defaults go in before the read, so zeros and NO_STATION stand if the read is skipped for
  // receiver 0.
  memset(d, 0, RCVR_REC_SIZE);
  utl_put_le32(d + 56, NO_STATION);
  return rcvr && iop_vlc_get_nav_data(rcvr, d);
}

void put_vlc_db(hsdb_ctx* ctx, uint16_t id) {
  uint8_t r[VLC_DB_SIZE] = {};
  uint8_t d[RCVR_REC_SIZE];
  const uint32_t rcvr = vhf_rcvr(id);
  rcvr_data(rcvr, d);
  // Without a receiver the class lookup is skipped; otherwise only a VOR or LOC station gives a
  // valid record.
  const uint8_t cls = rcvr ? adb_wpt_class(utl_get_le32(d + 56)) : 0;
  if (!rcvr || (cls != CLS_VOR && cls != CLS_LOC)) {
    put(ctx, id, r, 0);
    return;
  }
  r[0] = cls == CLS_VOR ? 1 : 0;
  r[1] = d[1];
  // The record has room for the upper half of the angle only: 0x40001234 goes out as 0x4000. The
  // unsigned cast makes the shift bring in zeros for negative angles.
  utl_put_le16(r + 2, static_cast<uint16_t>(static_cast<uint32_t>(deg_to_scir(f32_at(d, 32))) >> 16));
  memcpy(r + 4, d + 20, 4);
  // Bytes 8-11 stay 0 when d[1] is 0; byte 1 carries d[1], so a reader can tell the two cases
  // apart.
  if (d[1] != 0) utl_put_le32(r + 8, static_cast<uint32_t>(deg_to_scir(f32_at(d, 24))));
  memcpy(r + 12, d + 40, 4);
  put(ctx, id, r, 1);
}

// Valid as soon as a receiver is selected. Byte 3 tells separately whether the station fields at
// 12 and 20 are filled.
void put_vloc_nav(hsdb_ctx* ctx, uint16_t id) {
  uint8_t r[VLOC_NAV_SIZE] = {};
  const uint32_t rcvr = vhf_rcvr(id);
  if (!rcvr) {
    put(ctx, id, r, 0);
    return;
  }
  nav_vlc_cdi c{};
  NAV_get_vlc_cdi(&c);
  r[0] = c.nav_flag == 0 ? 1 : 0;
  r[1] = c.to_from == 0 ? 1 : 0;
  r[2] = c.second_flag;
  if (c.second_flag == 0) r[4] = iohub_b_nav_gs_inhib_b() ? 1 : 0;
  put_f32_at(r, 8, c.dev);
  utl_put_le32(r + 16, static_cast<uint32_t>(c.brg));
  uint8_t d[RCVR_REC_SIZE];
  // The order of the tests matters: d is uninitialised until rcvr_data fills it, and the station
  // is read from it only after that call has succeeded.
  if (pvt_intf_get_fix() != 1 && nav_intf_get_aux_flag() == 0 && rcvr_data(rcvr, d) &&
      utl_get_le32(d + 56) != NO_STATION) {
    memcpy(r + 12, d + 16, 4);
    utl_put_le32(r + 20, static_cast<uint32_t>(deg_to_scir(f32_at(d, 12))));
    r[3] = 1;
  }
  put(ctx, id, r, 1);
}

// ---- navigation sensor record ----

bool nav_radio_on_loc(uint32_t radio, bool* loc) {
  uint8_t sts[RADIO_STS_SIZE] = {};
  // Only the success of this read counts; on failure *loc is not written.
  if (!iop_nav_get_radio_sts(radio, sts)) return false;
  uint32_t khz = 0;
  *loc = iop_nav_get_radio_freq(radio, &khz) && nav_freq_is_loc(khz);
  return true;
}

void put_nav_snsr(hsdb_ctx* ctx, uint16_t id) {
  uint8_t r[2] = {usr_get_side_flag(), 0};
  uint8_t valid = 1;
  const uint8_t sel = usr_get_side_sel();
  if (sel == 1 || sel == 2) {
    bool loc = false;
    if (nav_radio_on_loc(sel == 1 ? RCVR_NAV1 : RCVR_NAV2, &loc)) {
      // Receiver 1 gives 1, or 3 on a localizer frequency; receiver 2 gives 2 or 4. The value 5 is
      // left for a receiver whose status cannot be read.
      r[1] = static_cast<uint8_t>(sel + (loc ? 2 : 0));
    } else {
      r[1] = 5;
      valid = 0;
    }
  }
  put(ctx, id, r, valid);
}

// ---- position record ----

void put_pvt(hsdb_ctx* ctx, uint16_t id) {
  uint8_t r[PVT_SIZE] = {};
  const uint8_t fix = pvt_intf_get_fix();
  r[0] = pvt_intf_get_posn_wrng();
  r[1] = pvt_intf_get_sol_sts();
  r[2] = pvt_intf_is_gs_abv_30kt() ? 1 : 0;
  float v = 0;
  // The finite test keeps NaN and infinity out of the record; v is read only after the call has
  // filled it.
  put_f32_at(r, 4, pvt_intf_get_gps_alt(&v) && std::isfinite(v) ? v : 0.0f);
  date_type date{};
  SYS_get_date(&date);
  memcpy(r + 8, &date, 4);
  double posn[2];
  // Both coordinates keep NO_POSN when no position can be read, so a missing position is not taken
  // for 0, 0.
  int32_t scir[2] = {static_cast<int32_t>(NO_POSN), static_cast<int32_t>(NO_POSN)};
  if (pvt_intf_get_posn(0, posn)) geo_posn_rad_to_scir(scir, posn[0], posn[1]);
  utl_put_le32(r + 12, static_cast<uint32_t>(scir[0]));
  utl_put_le32(r + 16, static_cast<uint32_t>(scir[1]));
  utl_tod_type tod{};
  SYS_get_time(&tod);
  memcpy(r + 20, &tod, 4);
  put_f32_at(r, 24, pvt_intf_get_gs(&v) && std::isfinite(v) ? v : 0.0f);
  float trk = 0;
  if (!pvt_intf_get_trk(&trk) || !std::isfinite(trk)) trk = 0;
  utl_put_le32(r + 28, static_cast<uint32_t>(deg_to_scir(trk)));
  // Validity follows the fix alone, 2 to 5. The fields are filled in any case, each with its own
  // default when its source fails.
  put(ctx, id, r, fix >= 2 && fix <= 5 ? 1 : 0);
}

}  // namespace

extern "C" void iohub_c_nav_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  switch (pkt_id) {
    case PKT_GPS_NAV_PIL: case PKT_GPS_NAV_COPIL: put_gps_nav(ctx, pkt_id); break;
    case PKT_VLC_DB_PIL: case PKT_VLC_DB_COPIL: put_vlc_db(ctx, pkt_id); break;
    case PKT_NAV_SNSR_PIL: case PKT_NAV_SNSR_COPIL: put_nav_snsr(ctx, pkt_id); break;
    case PKT_PVT_PIL: case PKT_PVT_COPIL: put_pvt(ctx, pkt_id); break;
    case PKT_VLOC_NAV_PIL: case PKT_VLOC_NAV_COPIL: put_vloc_nav(ctx, pkt_id); break;
    default: break;
  }
}
