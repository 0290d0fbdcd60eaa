// The navigation data client: typed getters over the navigation task's region, each answering its
// documented default when the region is missing or stale. Multi-field reads hold semaphore 40
// for the copy; a reservation that times out answers the same defaults and releases nothing.
#include "nav_intf.h"

#include <cmath>
#include <cstring>

#include "mth.h"
#include "nav_geo.h"
#include "nav_cdi.h"
#include "nav_intf_rgn.h"
#include "tsk_usr.h"
#include "utl_posn.h"

namespace {

constexpr float TURN_SPD_MIN = 30.867373f;
constexpr float TURN_SPD_MAX = 180.05968f;
constexpr float STD_RATE_RADIUS = 19.098593f;   // 60 / pi: seconds of a full circle over 2 pi
constexpr float CACHE_LAT_SPAN = 0.0014486233f;
// Leg courses and variations are stored in hundredths of a degree: 9000 becomes pi/2.
constexpr double DEG_CENTI_TO_RAD = 3.14159265358979323846 / 18000.0;

using namespace nav_rgn;

// The data when the region is attached and fresh, else null.
const uint8_t* fresh() { return nav_intf_is_fresh() ? data() : nullptr; }

// Holds semaphore 40 for one copy; a time-out leaves it unheld.
struct smphr40 {
  // Users must test held before reading. The destructor then covers each return path, and releases
  // nothing after a time-out.
  bool held = nav_intf_reserve_smphr();
  ~smphr40() {
    if (held) nav_intf_release_smphr();
  }
};

// Types 18 to 22 count as heading legs; with manual_only the test narrows to the single type
// NAV_LEG_TYPE_HM. No active leg answers false.
bool leg_is_hdg(const uint8_t* d, bool manual_only) {
  if (u8(d, NAV_OFS_ACTV_LEG) == NAV_LEG_NONE) return false;
  uint8_t t = u8(d, NAV_OFS_ACTV_TYPE);
  return manual_only ? t == NAV_LEG_TYPE_HM : t >= 18 && t <= 22;
}

float abs_wpt_dst(const uint8_t* d) {
  return utl_fabs_flt(xtrp(f32(d, NAV_OFS_WPT_DST), f32(d, NAV_OFS_WPT_DST_RATE), u32(d, NAV_OFS_ATK_TS)));
}

// Seconds to fly m at the region's ground speed, when its speed is valid.
int32_t time_to_go(const uint8_t* d, float m) {
  if (!u8(d, NAV_OFS_SPD_VALID)) return NAV_NO_TIME;
  float gs = f32(d, NAV_OFS_GS);
  // The quotient is formed before the speed is tested: a zero speed gives infinity or NaN in
  // floating point, which the test below turns into NAV_NO_TIME.
  float s = m / gs;
  // A speed of zero or a value past the time's range gives no time rather than a wrapped one.
  if (!(gs > 0.0f) || !std::isfinite(s) || s >= 2147483647.0f) return NAV_NO_TIME;
  // Rounds to the nearest second, so 90.5 gives 91.
  return static_cast<int32_t>(std::floor(s + 0.5f));
}

// Distance and time to the end of leg n, read with semaphore 40 held by the caller.
bool leg_dst_to_go(const uint8_t* d, uint32_t n, float* m, int32_t* sec) {
  uint32_t actv = u8(d, NAV_OFS_ACTV_LEG);
  // Legs already flown and legs past the count have no distance to go. The count is read again
  // here because callers took their state snapshot under an earlier reservation.
  if (n >= u8(d, NAV_OFS_LEG_CNT) || n < actv) return false;
  float sum = 0.0f;
  // Sums the legs after the active one, whose own share is the remaining distance added below.
  // With leg 2 active and n = 4, this adds the lengths of legs 3 and 4. An active leg of type
  // NAV_LEG_TYPE_HM contributes nothing itself.
  for (uint32_t i = actv + 1; i <= n && i < NAV_LEG_MAX; ++i) sum += f32(leg(d, i), NAV_LEG_OFS_LEN);
  if (u8(d, NAV_OFS_ACTV_TYPE) != NAV_LEG_TYPE_HM)
    sum += xtrp(f32(d, NAV_OFS_WPT_DST), f32(d, NAV_OFS_WPT_DST_RATE), u32(d, NAV_OFS_ATK_TS));
  sum = utl_fabs_flt(sum);
  // The sentinel would otherwise enter the sum as a huge distance. With either value invalid the
  // distance becomes 0, and the time is then 0 seconds if the ground speed is usable.
  if (f32(d, NAV_OFS_WPT_DST) == NAV_INVALID_F || f32(d, NAV_OFS_WPT_DST_RATE) == NAV_INVALID_F) sum = 0.0f;
  *m = sum;
  *sec = time_to_go(d, sum);
  return true;
}

// NAV_get_state writes these first, so a stale region or a timed-out reservation leaves route
// state 0, no legs and NAV_INVALID.
void state_defaults(NAV_state_type* s) {
  memset(s, 0, sizeof *s);
  s->from_wpt = s->to_wpt = s->dto_wpt = NAV_INVALID_WPT;
  s->actv_leg = NAV_LEG_NONE;
  s->to_from = 1;
  s->to_from_flag = 1;
  s->b101 = 5;
  s->b803 = NAV_LEG_NONE;
  s->validity = NAV_INVALID;
}

// Answers just valid or invalid; fill_state lowers a valid result to NAV_DEGRADED. The fast flag
// selects which condition counts: byte 673 without it, byte 341 with it and only while the
// auxiliary flag is clear.
uint8_t validity_of(const uint8_t* d) {
  bool fast = u8(d, NAV_OFS_FAST);
  if (u8(d, 673) && !fast) return NAV_INVALID;
  if (u8(d, 341) && fast && !u8(d, NAV_OFS_AUX)) return NAV_INVALID;
  if (!u8(d, 676)) return NAV_INVALID;
  if (u8(d, 110) == 4 && u8(d, NAV_OFS_ACTV_LEG) >= u8(d, 14902) && !u8(d, 97)) return NAV_INVALID;
  return NAV_VALID;
}

// The reported route state rs is settled first, because it decides which waypoints and legs are
// filled in. The validity may still change on the way, so it is stored last. The caller holds
// semaphore 40.
void fill_state(const uint8_t* d, NAV_state_type* s) {
  uint8_t v = validity_of(d);
  uint8_t rs;
  uint8_t b806 = u8(d, NAV_OFS_RTE_STATE);
  // With byte 821 clear, the region's route state passes through unchanged, and byte 825 or 817
  // can only degrade the validity.
  if (!u8(d, 821)) {
    if ((u8(d, 825) || u8(d, 817)) && v != NAV_INVALID) v = NAV_DEGRADED;
    rs = b806;
  } else if (!u8(d, 825) && b806 && u32(d, NAV_OFS_DTO_WPT) == u32(d, NAV_OFS_TO_WPT)) {
    // The direct-to waypoint is also the one being flown to, so validity is kept. Region states 1
    // and 2 are reported as 2, higher ones as 3.
    rs = (b806 == 1 || b806 == 2) ? 2 : 3;
  } else {
    // Here byte 804 decides: 0xFF, no leg index, gives state 3, and an index gives state 2. Either
    // way a valid result is lowered to degraded.
    rs = u8(d, 804) == 0xFF ? 3 : 2;
    if (v != NAV_INVALID) v = NAV_DEGRADED;
  }

  s->b14900 = u8(d, 14900);
  s->b101 = u8(d, 101);
  s->b772 = u8(d, 772);
  s->b106 = u8(d, 106);
  s->mode = u8(d, NAV_OFS_MODE);
  s->b827 = u8(d, 827);
  s->rte_state = rs;
  memcpy(s->ident, d + NAV_OFS_IDENT, sizeof s->ident);
  // The copy fills the whole field, so the terminator is forced for readers that treat it as a
  // string.
  s->ident[11] = 0;

  uint8_t actv = u8(d, NAV_OFS_ACTV_LEG);
  uint8_t type = u8(d, NAV_OFS_ACTV_TYPE);
  switch (rs) {
    case 0:
      s->from_wpt = s->to_wpt = s->dto_wpt = NAV_INVALID_WPT;
      s->actv_leg = NAV_LEG_NONE;
      s->arc = 0;
      s->to_from = s->to_from_flag = 1;
      s->b803 = NAV_LEG_NONE;
      s->leg_cnt = 0;
      // Without a route nothing can be valid, but a degraded result set above is kept as it is.
      if (v != NAV_DEGRADED) v = NAV_INVALID;
      break;
    case 1:
      s->from_wpt = static_cast<uint32_t>(i32(d, NAV_OFS_FROM_WPT));
      s->to_wpt = u32(d, NAV_OFS_TO_WPT);
      s->dto_wpt = NAV_INVALID_WPT;
      s->actv_leg = actv;
      s->arc = (type == 0 || type == 16) ? 1 : 0;
      s->b803 = u8(d, 803);
      s->leg_cnt = u8(d, NAV_OFS_LEG_CNT);
      break;
    default:
      s->from_wpt = NAV_INVALID_WPT;
      s->to_wpt = s->dto_wpt = u32(d, NAV_OFS_DTO_WPT);
      s->arc = 0;
      s->b803 = NAV_LEG_NONE;
      if (rs == 3) {
        // State 3 is presented as a one-leg route, so callers' range checks accept leg 0 and
        // nothing else.
        s->actv_leg = 0;
        s->leg_cnt = 1;
      } else {
        // While byte 821 is set, the index in byte 804 replaces the region's active leg. With 804
        // = 5 and active leg 3, the state reports 5.
        s->actv_leg = (u8(d, 821) && u8(d, 804) != actv) ? u8(d, 804) : actv;
        s->leg_cnt = u8(d, NAV_OFS_LEG_CNT);
      }
      break;
  }
  if (rs != 0) {
    uint8_t tf = u8(d, NAV_OFS_TO_FROM);
    s->to_from = tf;
    // The flag is zeroed only when FLAG4 is set and the data is not degraded; otherwise it repeats
    // to_from. State 0 skips this block and keeps both at 1.
    s->to_from_flag = (u8(d, NAV_OFS_FLAG4) && v != NAV_DEGRADED) ? 0 : tf;
  }
  s->validity = v;
}

// The state as NAV_get_state gives it; the validity decides most getters.
bool state_valid(NAV_state_type* s) {
  // NAV_VALID can come only from fill_state, which ran on an attached region. The getters
  // therefore use data() without a null test after a true answer, which needs the mapping to stay
  // attached between the two calls. Degraded data counts as not valid here.
  NAV_get_state(s);
  return s->validity == NAV_VALID;
}

// Copying bytes puts no alignment demand on the packet buffer.
void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
void put_u32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

void actv_rte_defaults(uint8_t* out) {
  // The clearing has to come first: nav_intf_put_no_route writes just the fields whose default is
  // not zero.
  memset(out, 0, NAV_ACTV_RTE_SIZE);
  nav_intf_put_no_route(out, out + NAV_ACTV_RTE_HDR);
}

}  // namespace

namespace nav_rgn {

const uint8_t* data() {
  // Addresses in the upper half of the address space become negative as signed values, so a plain
  // sign test would reject real mappings.
  intptr_t p = reinterpret_cast<intptr_t>(nav_intf_data);
  // An empty slot or an error code (-60 to -1) is no mapping.
  if (p == 0 || (p < 0 && p >= -60)) return nullptr;
  return static_cast<const uint8_t*>(nav_intf_data);
}

float xtrp(float base, float rate, uint32_t stamp) {
  // The stamp is in milliseconds and the rate per second. The unsigned subtraction stays right
  // when the timer wraps, and the signed cast turns a stamp slightly ahead of the timer into a
  // small negative age. Base 5000 with rate -100 and an age of 250 ms gives 4975.
  float dt = static_cast<float>(static_cast<int32_t>(tsk_usr_get_timer() - stamp));
  return base + rate * dt * 0.001f;
}

}  // namespace nav_rgn

extern "C" {

// Expects zeroed buffers. hdr must hold at least 108 bytes and sync at least 116 + 130 * 72 =
// 9476.
void nav_intf_put_no_route(uint8_t* hdr, uint8_t* sync) {
  const double inv = 1e25;
  hdr[4] = 1;
  hdr[8] = 255;
  put_u32(hdr + 20, 0xFFFFFFFFu);
  for (uint32_t at : {24u, 32u, 36u}) put_f32(hdr + at, NAV_INVALID_F);
  for (uint32_t at = 48; at <= 88; at += 4) put_f32(hdr + at, NAV_INVALID_F);
  // Offsets 92 and 100 are not multiples of 8, so the doubles are copied bytewise rather than
  // stored through a pointer.
  memcpy(hdr + 92, &inv, 8);
  memcpy(hdr + 100, &inv, 8);
  sync[0] = sync[1] = 255;
  sync[6] = sync[7] = sync[17] = 255;
  for (uint32_t at = 20; at <= 40; at += 4) put_f32(sync + at, NAV_INVALID_F);
  for (uint32_t e = 0; e < 130; ++e) {
    // Same layout as nav_intf_get_fp_posn reads: 72-byte points from offset 116. A change of
    // stride or start must be made in both places.
    uint8_t* r = sync + 116 + 72 * e;
    for (uint32_t at : {16u, 28u, 36u, 40u}) put_f32(r + at, NAV_INVALID_F);
    put_u32(r + 32, 0xFFFFFFFFu);
    put_u32(r + 44, 0xFFFFFFFFu);
  }
}

float utl_fabs_flt(float x) { return std::fabs(x); }

uint32_t nav_intf_get_dest_id(void) {
  const uint8_t* d = fresh();
  return d ? u32(d, NAV_OFS_DEST_ID) : NAV_INVALID_WPT;
}

bool nav_intf_get_leg_dist(uint8_t n, float* out) {
  if (!out) return false;
  NAV_state_type st;
  // The snapshot reserves and releases the semaphore itself, so it is taken before this function's
  // own reservation.
  NAV_get_state(&st);
  const uint8_t* d = fresh();
  if (!d) return false;
  smphr40 s;
  if (!s.held) return false;
  // In states 2 and 3 the argument n plays no part: the result is the great-circle distance from
  // the position at NAV_OFS_SYNC_POSN to the end of the active leg. In other states it is the
  // stored length of leg n.
  if (st.rte_state == 2 || st.rte_state == 3) {
    const uint8_t a = u8(d, NAV_OFS_ACTV_LEG);
    if (a >= NAV_LEG_MAX) return false;
    const uint8_t* l = leg(d, a);
    const float from[2] = {f32(d, NAV_OFS_SYNC_POSN), f32(d, NAV_OFS_SYNC_POSN + 4)};
    const float to[2] = {f32(l, NAV_LEG_OFS_END), f32(l, NAV_LEG_OFS_END + 4)};
    float dir1[2] = {0, 0}, dir2[2] = {0, 0};   // unit directions at both ends
    nav_gc_crs_and_dst(from, to, out, dir1, dir2);
    return true;
  }
  if (n < u8(d, NAV_OFS_LEG_CNT) && n < NAV_LEG_MAX && u8(d, NAV_OFS_RTE_STATE)) {
    *out = f32(leg(d, n), NAV_LEG_OFS_LEN);
    return true;
  }
  return false;
}

// Each caller keeps its own copy, so a change is reported once to each of them. Stale data leaves
// the copy alone, and a change made meanwhile is reported on recovery.
bool NAV_changed(uint8_t* copy) {
  const uint8_t* d = fresh();
  if (!d || u8(d, NAV_OFS_CHG) == *copy) return false;
  *copy = u8(d, NAV_OFS_CHG);
  return true;
}

// Unlike NAV_changed, stale data resets the copy to 0, so after recovery a nonzero value is
// reported again even if the caller had seen it.
bool NAV_user_modified(uint8_t* copy) {
  const uint8_t* d = fresh();
  if (!d) {
    *copy = 0;
    return false;
  }
  if (u8(d, NAV_OFS_USR_MOD) == *copy) return false;
  *copy = u8(d, NAV_OFS_USR_MOD);
  return true;
}

// The result is in radians and callers subtract it from an angle. Reference 0 uses the magnetic
// variation, 2 the user's value, and any other reference needs no correction.
float NAV_corr(uint8_t hdg_ref) {
  const uint8_t* d = fresh();
  if (!d) return 0.0f;
  float v;
  if (hdg_ref == 0)
    v = f32(d, NAV_OFS_MAG_VAR);
  else if (hdg_ref == 2)
    v = f32(d, NAV_OFS_USR_VAR);
  else
    return 0.0f;
  // A value outside -pi..pi is taken as no correction instead of being wrapped into range.
  if (!finite(v) || v < -3.1415927f || v > 3.1415927f) return 0.0f;
  return v;
}

uint8_t NAV_hdg_ref(void) {
  const uint8_t* d = fresh();
  if (!d) return 0;
  // The first nonzero source wins: the setup byte, then byte 805. If both are zero, byte 126
  // decides between 1 when it is zero and 0 otherwise. Results of 3 and above fall back to 0.
  uint8_t r = u8(d, NAV_OFS_SETUP);
  if (!r) r = u8(d, 805);
  if (!r) r = u8(d, 126) == 0 ? 1 : 0;
  return r >= 3 ? 0 : r;
}

uint8_t NAV_get_actv_rte_wpt(void) {
  const uint8_t* d = fresh();
  if (!d) return NAV_LEG_NONE;
  uint8_t n = u8(d, NAV_OFS_ACTV_LEG);
  // The answer is either a usable index into the leg table or NAV_LEG_NONE.
  return n < NAV_LEG_MAX ? n : uint8_t(NAV_LEG_NONE);
}

uint32_t NAV_get_actv_wpt_idx(void) {
  const uint8_t* d = fresh();
  return d ? u32(d, NAV_OFS_TO_WPT) : NAV_INVALID_WPT;
}

bool NAV_get_alrm(uint8_t* out8) {
  const uint8_t* d = fresh();
  if (!d) return false;
  smphr40 s;
  // On failure out8 keeps the caller's bytes; no default is written.
  if (!s.held) return false;
  memcpy(out8, d + NAV_OFS_ALRM, 8);
  return true;
}

uint16_t nav_intf_get_sbas_bits(void) {
  const uint8_t* d = fresh();
  return d ? u16(d, NAV_OFS_SBAS) : 1;
}

uint8_t nav_intf_get_aux_flag(void) {
  const uint8_t* d = fresh();
  return d ? u8(d, NAV_OFS_AUX) : 0;
}

float nav_intf_get_turn_spd(void) {
  const uint8_t* d = fresh();
  if (!d) return TURN_SPD_MIN;
  float v = f32(d, NAV_OFS_TURN_SPD);
  // The finite test is needed because NaN compares false with both limits and would be returned as
  // it is. Unusable readings thus give the upper limit, while stale data gives the lower one.
  if (!finite(v) || v > TURN_SPD_MAX) return TURN_SPD_MAX;
  return v < TURN_SPD_MIN ? TURN_SPD_MIN : v;
}

// The navigation speed for the map's speed-scaled symbols: the same limited reading.
float nav_intf_get_spd(void) { return nav_intf_get_turn_spd(); }

bool NAV_get_hold_time(uint16_t* sec) {
  const uint8_t* d = fresh();
  *sec = 0;
  if (!d) return false;
  smphr40 s;
  if (!s.held) return false;
  // A start stamp of 0 means no hold is being timed. The elapsed time runs to the region's update
  // stamp, not to the current timer, and is rounded: 12600 ms gives 13 s.
  uint32_t t0 = u32(d, NAV_OFS_HOLD_T0);
  if (t0 == 0) return false;
  *sec = static_cast<uint16_t>((u32(d, NAV_OFS_UPDT) - t0 + 500) / 1000);
  return true;
}

bool nav_intf_get_leg_posn(uint8_t n, int32_t* start, int32_t* end) {
  const uint8_t* d = fresh();
  if (!d) return false;
  smphr40 s;
  // n is checked against the table's capacity as well as the count, so a count larger than the
  // table cannot lead past its end.
  if (!s.held || n >= u8(d, NAV_OFS_LEG_CNT) || n >= NAV_LEG_MAX) return false;
  const uint8_t* l = leg(d, n);
  geo_posn_rad_to_scir_flt(start, f32(l, NAV_LEG_OFS_START), f32(l, NAV_LEG_OFS_START + 4));
  geo_posn_rad_to_scir_flt(end, f32(l, NAV_LEG_OFS_END), f32(l, NAV_LEG_OFS_END + 4));
  return true;
}

bool nav_intf_get_leg_posns(uint8_t n, int32_t* from, int32_t* to) { return nav_intf_get_leg_posn(n, from, to); }

// The start of the active leg as the navigation task computed it (radians), when the leg
// table holds the active leg.
static bool actv_leg_start(const uint8_t* d, double* out) {
  const uint8_t a = u8(d, NAV_OFS_ACTV_LEG);
  if (a >= u8(d, NAV_OFS_LEG_CNT) || a >= NAV_LEG_MAX) return false;
  const uint8_t* l = leg(d, a);
  const float lat = f32(l, NAV_LEG_OFS_START), lon = f32(l, NAV_LEG_OFS_START + 4);
  // Written as negated comparisons so that a NaN coordinate is refused along with one out of
  // range.
  if (!(std::fabs(lat) <= 1.5707964f) || !(std::fabs(lon) <= 3.1415927f)) return false;
  out[0] = lat;
  out[1] = lon;
  return true;
}

bool nav_intf_get_dto_orig(double* out) {
  const uint8_t* d = fresh();
  if (!d || !out) return false;
  smphr40 s;
  if (!s.held) return false;
  const uint8_t st = u8(d, NAV_OFS_RTE_STATE);
  // The position is written only in a direct-to state, 2 or 3, with a usable active leg; otherwise
  // out keeps its contents.
  return (st == 2 || st == 3) && actv_leg_start(d, out);
}

bool nav_intf_get_obs_posn(double* out) {
  const uint8_t* d = fresh();
  if (!d || !out) return false;
  smphr40 s;
  if (!s.held) return false;
  return u8(d, NAV_OFS_MODE) == 1 && actv_leg_start(d, out);
}

bool nav_intf_get_fp_posn(uint8_t i, float* out) {
  // The route-sync part: point count at 8, 72-byte points from 116, latitude and longitude at +4.
  constexpr uint32_t PT_CNT = 8, PTS = 116, PT_SIZE = 72, PT_MAX = 130;
  out[0] = out[1] = 1e25f;
  // Uses data() rather than fresh(), so the points remain readable after the region has gone
  // stale.
  const uint8_t* d = data();
  if (!d) return false;
  smphr40 s;
  if (!s.held) return false;
  const uint8_t* sync = d + NAV_OFS_RTE_SYNC;
  if (i >= sync[PT_CNT] || i >= PT_MAX) return false;
  out[0] = f32(sync, PTS + PT_SIZE * i + 4);
  out[1] = f32(sync, PTS + PT_SIZE * i + 8);
  return true;
}

uint8_t NAV_get_mode(void) {
  const uint8_t* d = fresh();
  return d ? u8(d, NAV_OFS_MODE) : 0;
}

bool NAV_get_obs(float* out) {
  const uint8_t* d = fresh();
  *out = d ? f32(d, NAV_OFS_OBS) : 0.0f;
  return d != nullptr;
}

bool nav_intf_chk_actv_wpt(void) {
  const uint8_t* d = fresh();
  if (!d) return false;
  smphr40 s;
  if (!s.held) return false;
  uint32_t ref = u32(d, 14924);
  if (ref == NAV_INVALID_WPT) return false;
  uint8_t actv = u8(d, NAV_OFS_ACTV_LEG);
  if (actv == NAV_LEG_NONE || actv >= NAV_LEG_MAX) return false;
  // Fails only if byte 2 of the active leg is set and the reference differs from the waypoint
  // being flown to. With that byte clear, any valid reference passes.
  return !(leg(d, actv)[2] && ref != u32(d, NAV_OFS_TO_WPT));
}

uint8_t nav_intf_get_ofst(float* out) {
  const uint8_t* d = fresh();
  *out = 0.0f;
  if (!d) return 0;
  smphr40 s;
  if (!s.held) return 0;
  *out = f32(d, NAV_OFS_PTK_OFST);
  // The offset is delivered even when it is not enabled; the return value tells the caller whether
  // to apply it.
  return u8(d, NAV_OFS_PTK_ENBL);
}

bool NAV_get_scale(uint8_t* sel, uint8_t* code, float* scale) {
  *sel = 5;
  *code = 5;
  *scale = 0.0f;
  const uint8_t* d = fresh();
  if (!d) return false;
  smphr40 s;
  if (!s.held) return false;
  // Selectors of 5 and above are reported as 1, while the scale lookup receives the unreduced
  // byte.
  uint8_t c = u8(d, NAV_OFS_SCL_SEL);
  *sel = c >= 5 ? 1 : c;
  nav_cdi_get_scl(c, code, scale);
  return true;
}

bool NAV_get_setup(uint8_t* out2) {
  out2[0] = 0;
  out2[1] = 5;
  const uint8_t* d = fresh();
  if (!d) return false;
  smphr40 s;
  if (!s.held) return false;
  memcpy(out2, d + NAV_OFS_SETUP, 2);
  return true;
}

bool nav_intf_is_actv_leg_hdg(uint8_t manual_only) {
  const uint8_t* d = fresh();
  return d && leg_is_hdg(d, manual_only != 0);
}

bool NAV_is_leg_ptk(uint8_t n) {
  const uint8_t* d = fresh();
  if (!d || n >= NAV_LEG_MAX) return false;
  smphr40 s;
  if (!s.held) return false;
  return n < u8(d, NAV_OFS_LEG_CNT) && u8(d, NAV_OFS_PTK_ENBL) && leg(d, n)[NAV_LEG_OFS_PTK];
}

bool NAV_leg_data(uint8_t n, float* leg_dst, float* crs, float* dst_to_go, int32_t* sec) {
  *leg_dst = *crs = *dst_to_go = NAV_INVALID_F;
  *sec = NAV_NO_TIME;
  NAV_state_type st;
  // The state's active leg is the lower bound, since legs already flown have no data to give.
  if (!state_valid(&st) || n < st.actv_leg || n >= st.leg_cnt || n >= NAV_LEG_MAX) return false;
  uint8_t ref = NAV_hdg_ref();
  float corr = NAV_corr(ref);
  const uint8_t* d = data();
  smphr40 s;
  if (!s.held) return false;
  // Distance and time go to locals first, so a refusal by leg_dst_to_go leaves the caller with the
  // invalid defaults.
  float m;
  int32_t t;
  if (!leg_dst_to_go(d, n, &m, &t)) return false;
  float c;
  // For the active leg the distance is what remains and the course is the current desired track.
  // Later legs give their stored length and course.
  if (n == u8(d, NAV_OFS_ACTV_LEG)) {
    *leg_dst = abs_wpt_dst(d);
    c = static_cast<float>(double(f32(d, NAV_OFS_DTK)) - corr);
  } else {
    const uint8_t* l = leg(d, n);
    *leg_dst = f32(l, NAV_LEG_OFS_LEN);
    double cd = i16(l, NAV_LEG_OFS_CRS) * DEG_CENTI_TO_RAD;
    // Later legs use the variation stored with the leg instead of corr. A course of 9000 with
    // variation 500 gives 85 degrees, or 1.4835 rad; reference 1 leaves it at 90.
    if (ref != 1) cd -= i16(l, NAV_LEG_OFS_VAR) * DEG_CENTI_TO_RAD;
    c = static_cast<float>(cd);
  }
  *crs = mth_wrap_pi_s(c);
  *dst_to_go = m;
  *sec = t;
  return true;
}

bool nav_intf_chk_leg_lmt(void) {
  const uint8_t* d = fresh();
  if (!d) return false;
  if (u8(d, NAV_OFS_RTE_STATE) == 3) return true;
  // Outside state 3, byte 14911 must be set. After that a zero byte 14900 is enough; otherwise the
  // active leg must still lie before the index in byte 14903.
  return u8(d, 14911) && (u8(d, 14900) == 0 || u8(d, NAV_OFS_ACTV_LEG) < u8(d, 14903));
}

bool nav_intf_rte_can_load(void) { return nav_intf_chk_leg_lmt(); }

bool nav_intf_chk_fix_match(uint8_t check) {
  const uint8_t* d = fresh();
  if (!d || u8(d, 104) != 3) return false;
  uint8_t k = u8(d, 373);
  if (k == 0) return true;
  // Index 0 was accepted above without a comparison. Other indexes need check set and a matching
  // identifier in their 8-byte entry: k = 2 reads offset 23192.
  return check && u32(d, 23176 + 8u * k) == u32(d, 14920);
}

uint8_t NAV_susp_mode(void) {
  const uint8_t* d = fresh();
  // Missing data and an index of 0xFF give the same answer, 2, and both outrank mode 1.
  if (!d || u8(d, NAV_OFS_REPL_IDX) == 0xFF) return 2;
  if (u8(d, NAV_OFS_MODE) == 1) return 3;
  return u8(d, 818);
}

uint8_t NAV_get_angle(uint8_t sel, uint8_t hdg_ref, float* out) {
  *out = 0.0f;
  NAV_state_type st;
  if (!state_valid(&st)) return 0;
  const uint8_t* d = data();
  bool hdg_leg = leg_is_hdg(d, false);
  // NAV_corr and the leg type are read before the reservation; the angle and its time stamp are
  // then read under it so that they belong together.
  float corr = NAV_corr(hdg_ref);
  smphr40 s;
  if (!s.held) return 0;
  uint32_t stamp = u32(d, NAV_OFS_ATK_TS);
  float base, rate;
  uint8_t result;
  switch (sel) {
    case 0:
      if (hdg_leg) return 0;
      base = f32(d, NAV_OFS_BRG);
      rate = f32(d, NAV_OFS_BRG_RATE);
      // The bearing has its own time stamp; the desired track uses the along-track one loaded
      // above.
      stamp = u32(d, NAV_OFS_BRG_TS);
      result = 1;
      break;
    case 1:
      base = f32(d, NAV_OFS_DTK);
      rate = f32(d, NAV_OFS_DTK_RATE);
      result = 1;
      break;
    case 2:
      // A difference of two angles needs no reference correction, so corr is skipped for this
      // selector, and the zero rate switches extrapolation off. Desired track 3.0 and ground track
      // -3.0 differ by 6.0, which wraps to -0.283.
      base = f32(d, NAV_OFS_DTK_NOW) - f32(d, NAV_OFS_GND_TRK);
      rate = 0.0f;
      result = u8(d, 677);
      break;
    default:
      return 0;
  }
  float v = xtrp(base, rate, stamp);
  if (sel != 2) v = static_cast<float>(double(v) - corr);
  *out = mth_wrap_pi_s(v);
  return result;
}

bool NAV_get_dst(uint8_t sel, float* out) {
  *out = 0.0f;
  NAV_state_type st;
  if (!state_valid(&st)) return false;
  const uint8_t* d = data();
  if (leg_is_hdg(d, true)) return false;
  smphr40 s;
  if (!s.held) return false;
  uint32_t stamp = u32(d, NAV_OFS_ATK_TS);
  float v;
  switch (sel) {
    case 0:
      v = xtrp(f32(d, NAV_OFS_ATK), f32(d, NAV_OFS_ATK_RATE), stamp);
      // Extrapolation can run past the waypoint before the region updates its to/from byte. While
      // that byte is nonzero the distance stops at zero: 20 m at -100 m/s after 300 ms would be
      // -10 and becomes 0.
      if (v < 0.0f && u8(d, NAV_OFS_TO_FROM)) v = 0.0f;
      break;
    case 1:
      v = abs_wpt_dst(d);
      break;
    case 2:
      v = xtrp(f32(d, NAV_OFS_XTK), f32(d, NAV_OFS_XTK_RATE), stamp);
      break;
    default:
      return false;
  }
  *out = v;
  return true;
}

void nav_intf_get_actv_rte(uint8_t* out) {
  const uint8_t* d = fresh();
  if (d) {
    // Header and route part are copied under one reservation so that they describe the same route.
    // A time-out falls through to the defaults, so out is filled on either path.
    smphr40 s;
    if (s.held) {
      memcpy(out, d + NAV_OFS_RTE_HDR, NAV_ACTV_RTE_HDR);
      memcpy(out + NAV_ACTV_RTE_HDR, d + NAV_OFS_RTE_SYNC, NAV_ACTV_RTE_SYNC);
      return;
    }
  }
  actv_rte_defaults(out);
}

void NAV_get_state(NAV_state_type* out) {
  state_defaults(out);
  const uint8_t* d = fresh();
  if (!d) return;
  smphr40 s;
  if (!s.held) return;
  fill_state(d, out);
}

bool nav_intf_get_rte_wpt_dst(uint8_t n, float* m, int32_t* sec) {
  NAV_state_type st;
  if (!state_valid(&st) || n < st.actv_leg || n >= st.leg_cnt || n >= NAV_LEG_MAX) return false;
  const uint8_t* d = data();
  if (leg_is_hdg(d, true)) return false;
  smphr40 s;
  return s.held && leg_dst_to_go(d, n, m, sec);
}

bool nav_intf_get_dest_dst(float* m, int32_t* sec) {
  NAV_state_type st;
  if (!state_valid(&st) || st.leg_cnt == 0) return false;
  const uint8_t* d = data();
  // The zero-count test above keeps leg_cnt - 1 from wrapping. If the route has since shrunk,
  // leg_dst_to_go refuses the old index.
  smphr40 s;
  return s.held && leg_dst_to_go(d, st.leg_cnt - 1u, m, sec);
}

bool nav_intf_is_leg_hold(uint8_t n) {
  const uint8_t* d = data();
  if (!d || n >= NAV_LEG_MAX || n >= u8(d, NAV_OFS_LEG_CNT)) return false;
  uint8_t t = leg(d, n)[NAV_LEG_OFS_TYPE];
  // Types 11 to 13 are the holds. The lookup works on stale data too, since it asks for data() and
  // not fresh().
  return t >= 11 && t <= 13;
}

float nav_intf_get_turn_rad(float v) {
  float r = v * STD_RATE_RADIUS;
  const uint8_t* d = data();
  if (!d) return r;
  float a = f32(d, NAV_OFS_LAT_ACC);
  float v2 = v * v;
  // A limit of zero, below zero or not a number would give no radius at all.
  if (!(a > 0.0f) || !finite(a)) return r;
  // The standard-rate radius needs a lateral acceleration of v2 / r; above the limit the turn is
  // widened to v2 / a. At 100 m/s r is 1910 m and the need 5.24 m/s2, so a limit of 4 gives 2500
  // m. At zero speed 0 / 0 compares false and the radius stays 0.
  if (a < v2 / r) return v2 / a;
  return r;
}

void nav_posn_diff_ne(const float* from, const float* to, float* out) {
  float m = (from[0] + to[0]) * 0.5f;
  float east_f, nrth_r;
  const uint8_t* d = fresh();
  // The region's factors hold for one latitude, so they are reused only while the mean latitude is
  // within about 0.083 degree of it.
  if (d && std::fabs(m - f32(d, NAV_OFS_FCTR_LAT)) < CACHE_LAT_SPAN) {
    east_f = f32(d, NAV_OFS_EAST_FCTR);
    nrth_r = f32(d, NAV_OFS_NRTH_RAD);
  } else {
    float c = std::cos(m);
    // Near a pole the rounded cosine can reach zero or below; the floor keeps the east factor
    // positive.
    if (c < 0.000029088827f) c = 0.000029088827f;
    float s = std::sin(m);
    // Radii of the WGS-84 ellipsoid: sk * 6378137 across the meridian, scaled by the cosine for
    // the parallel, and k * sk * 6378137 * (1 - e2) along it. At the equator they are 6378137 m
    // and about 6335439 m.
    float k = 1.0f / (1.0f - 0.00669437999013f * s * s);
    float sk = std::sqrt(k);
    east_f = sk * 6378137.0f * c;
    nrth_r = k * sk * 6378137.0f * 0.99330562000987f;
  }
  out[1] = (to[0] - from[0]) * nrth_r;
  // East goes to out[0] and north to out[1]. Wrapping the longitude difference keeps a pair across
  // the 180-degree meridian close: 3.14 to -3.14 gives +0.0032 rad, not -6.28.
  out[0] = mth_wrap_pi_s(to[1] - from[1]) * east_f;
}

}  // extern "C"

// ---- readers of the I/O processes' computed packets ----

namespace {
// Some offsets are also used as plain numbers above: 14900 in fill_state, and 373, 23176 and 14920
// in nav_intf_chk_fix_match. A layout change has to reach both.
enum : uint32_t {
  OFST_QUAL = 14900,
  OFST_INHIB_A = 6,
  OFST_INHIB_B = 14890,
  OFST_APPR_KIND = 317,
  OFST_LEG_IDX = 373,
  OFST_LEG_IDS = 23176,
  OFST_ACTV_ID = 14920,
};
}  // namespace

extern "C" uint8_t iohub_b_nav_qual(void) {
  const uint8_t* r = fresh();
  return r ? r[OFST_QUAL] : 0;
}

extern "C" bool iohub_b_nav_gs_inhib_a(void) {
  const uint8_t* r = fresh();
  return r && r[OFST_INHIB_A] != 0;
}

extern "C" bool iohub_b_nav_gs_inhib_b(void) {
  const uint8_t* r = fresh();
  // The semaphore is requested only for a fresh region, and a failed request leaves at once
  // without a release. From here on the function must run through to the release below, so the
  // result is collected in a variable.
  if (!r || !nav_intf_reserve_smphr()) return false;
  bool on = false;
  if (r[OFST_INHIB_B] != 0 && (r[OFST_APPR_KIND] == 1 || r[OFST_APPR_KIND] == 2)) {
    // The leg's entry is checked against the region's size before it is read.
    const uint32_t at = OFST_LEG_IDS + 8u * r[OFST_LEG_IDX];
    on = at + 4 <= NAV_INTF_SIZE && u32(r, at) == u32(r, OFST_ACTV_ID);
  }
  nav_intf_release_smphr();
  return on;
}
