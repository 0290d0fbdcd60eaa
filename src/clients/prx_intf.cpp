// The proximity client (see prx_intf.h). Every multi-field read copies the fields out of the
// proximity thread's region under semaphore 42; when the semaphore cannot be had the read gives
// the same defaults as a missing region and nothing is released. Requests without a reply go to
// the back of the thread's queue; the two with a reply are logged and give their defaults when
// the send, the reply's status or its length is not what was asked.
#include "prx_intf.h"

#include <cmath>
#include <cstring>

#include "adb_apt.h"
#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "iop_air_intf.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

// Reads the nearest lists, alerts and site lists of the proximity thread and sends that thread its
// requests. A reader copies what it needs out of the shared region into its own buffers while it
// holds the semaphore, and the sorting and the great-circle distances run on those copies after
// the release. The region is fetched anew at each call and no pointer into it is handed to a
// caller. Range checks on counts guard the local arrays, since the stored counts decide how many
// entries are copied. Requests are built as byte buffers with the code in the first two bytes and
// the payload from byte 4.
const char SRC[] = "prx_intf";
const char SRC_FIND[] = "prx_intf_find_nrst";
const char SRC_SITES[] = "prx_intf_nrst_list";

// The LINE_ values are what UTL_rpt_err is given as the line and need not match the lines of this
// file. MSG_SIZE is the buffer for a message without a reply and RQST_SIZE the one for a request
// with a reply.
enum : uint32_t {
  LINE_FIND = 179,
  LINE_VOR = 246,
  LINE_SITES = 499,
  LINE_SORT = 793,
  MSG_SIZE = 204,
  RQST_SIZE = 36,
  RQST_HDR = 4,
  SEND_MS = 300,
  RQST_MS = 400,
  LIST_HDR = 4,
  LIST_APT = 0,       // the airports that meet the pilot's criteria
  LIST_ALL_APT = 5,   // all airports
  // Request 0x8003.
  OFS_KIND = 4, OFS_LAT = 8, OFS_LON = 12, OFS_LIMIT = 16, OFS_OPTION = 20,
  // Alert list.
  OFS_ALRT_BASE = 984, OFS_ALRT_IDX = 988, OFS_ALRT_KIND = 1068, OFS_ALRT_TIME = 1088,
  // Site lists.
  OFS_A_VALUE = 4, OFS_A_SITE = 18, OFS_B_SITE = 4,
  HDG_TRUE = 1,
  FIX_NONE_MAX = 1,   // fix types 0 and 1: no solution
};

// The lower bound keeps the longitude scale above zero, so that a difference in longitude still
// counts.
constexpr float K_MIN = 3.9196398e-6f;
// This is 65536 / (2 pi): a full circle is 65536 units, so that 16-bit wrap-around matches the
// wrap of an angle.
constexpr float ANGLE16 = 10430.378f;   // radians to 16-bit angle units

// Semaphore 42 held for one copy; released only when it was obtained.
struct prx_lock {
  // Users have to test this before they touch the region, because the constructor reports a
  // time-out in no other way.
  bool held;
  prx_lock() : held(tsk_usr_reserve_smphr(PRX_SMPHR, PRX_SMPHR_MS) == 0) {}
  ~prx_lock() {
    if (held) tsk_usr_release_smphr(PRX_SMPHR);
  }
  // A copy would release the semaphore a second time when it is destroyed.
  prx_lock(const prx_lock&) = delete;
  prx_lock& operator=(const prx_lock&) = delete;
};

// The slot is read after the attach test has passed, so null means not attached and each caller
// has to test for it.
const uint8_t* region() {
  if (!prx_intf_is_attached()) return nullptr;
  return static_cast<const uint8_t*>(*prx_intf_desc.slot);
}

bool has_fix() { return pvt_intf_get_fix() > FIX_NONE_MAX; }

// Read as signed so that a stored count with its top bit set comes out negative and clamp_count
// turns it into 0.
int16_t i16_at(const uint8_t* r, uint32_t o) { return static_cast<int16_t>(utl_get_le16(r + o)); }
uint32_t u32_at(const uint8_t* r, uint32_t o) { return utl_get_le32(r + o); }
// The bytes are copied because the offset need not suit a float's alignment.
float f32_at(const uint8_t* r, uint32_t o) {
  float v;
  memcpy(&v, r + o, 4);
  return v;
}

uint32_t list_ofst(uint32_t c) { return PRX_OFS_LISTS + PRX_LIST_STRIDE * c; }

// Brings a stored count into 0 to max: with max 25, a count of -3 gives 0 and one of 30 gives 25.
uint32_t clamp_count(int32_t n, uint32_t max) {
  if (n < 0) return 0;
  return static_cast<uint32_t>(n) > max ? max : static_cast<uint32_t>(n);
}

void clear_list(prx_nrst_list* out) {
  out->count = 0;
  for (uint32_t& id : out->id) id = PRX_NO_WPT;
}

// List c (at most 25 ids) into out, the rest of out's ids 0x3FFFF; the caller holds semaphore 42.
void copy_list(const uint8_t* r, uint32_t c, prx_nrst_list* out) {
  clear_list(out);
  const uint32_t o = list_ofst(c);
  const uint32_t n = clamp_count(i16_at(r, o), PRX_LIST_MAX);
  for (uint32_t i = 0; i < n; ++i) out->id[i] = u32_at(r, o + LIST_HDR + 4u * i);
  out->count = static_cast<int32_t>(n);
}

// The list position, or latitude pi/2 and longitude pi when it is not a valid one.
void list_posn(const uint8_t* r, double* out) {
  // The result of the validity call below is not used; the substitute position has to arrive in p
  // itself.
  static const float POLE[2] = {static_cast<float>(M_PI / 2), static_cast<float>(M_PI)};
  float p[2] = {f32_at(r, PRX_OFS_LIST_POSN), f32_at(r, PRX_OFS_LIST_POSN + 4)};
  geo_posn_is_valid_flt(p, POLE);
  out[0] = p[0];
  out[1] = p[1];
}

// A position in radians as 16-bit angle units (a value that is not finite counts as 0).
int32_t angle16(float rad) {
  if (!std::isfinite(rad)) return 0;
  const float u = rad * ANGLE16;
  // Converting a float outside the int32 range is undefined behaviour, so the range is tested
  // before the cast.
  if (!(u > -2147483648.0f && u < 2147483648.0f)) return 0;
  // The cast to 16 bits wraps the angle: 4.0 rad is 41721 units, which becomes 41721 - 65536 =
  // -23815, the same direction counted the other way round.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(u)));
}

// The longitude scale factor of the region: 1 when not finite or above 1, at least K_MIN.
float scale_factor(float k) {
  // The finite test comes first because a NaN would pass through both comparisons unchanged. Zero
  // and negative factors end up at K_MIN.
  if (!std::isfinite(k) || k > 1.0f) return 1.0f;
  return k < K_MIN ? K_MIN : k;
}

// Bubble sort ascending by key, moving ids (and values, when given) along.
template <typename K>
void bubble_sort(uint32_t n, K* key, int16_t* site, int16_t* value) {
  // Passes repeat until one makes no swap, so a list that is already in order costs a single pass.
  bool swapped = true;
  while (swapped && n > 1) {
    swapped = false;
    for (uint32_t i = 0; i + 1 < n; ++i) {
      // The strict comparison leaves equal keys in their order. Swapping equal keys as well would
      // set the flag in each pass and the loop would not end.
      if (!(key[i + 1] < key[i])) continue;
      K t = key[i];
      key[i] = key[i + 1];
      key[i + 1] = t;
      int16_t s = site[i];
      site[i] = site[i + 1];
      site[i + 1] = s;
      if (value) {
        s = value[i];
        value[i] = value[i + 1];
        value[i + 1] = s;
      }
      swapped = true;
    }
  }
}

// The flat measures of the sites from the list position; the caller holds semaphore 42.
void site_measures(const uint8_t* r, uint32_t n, const int16_t* site, bool second, uint32_t* d) {
  // The reference position is converted once to the 16-bit units in which the site positions are
  // given.
  const int32_t lat = angle16(f32_at(r, PRX_OFS_LIST_POSN));
  const int32_t lon = angle16(f32_at(r, PRX_OFS_LIST_POSN + 4));
  const float k = scale_factor(f32_at(r, PRX_OFS_KSCALE));
  for (uint32_t i = 0; i < n; ++i) {
    int16_t slat, slon;
    // The ids are held as signed but used as unsigned 16-bit numbers: -1 is passed on as 65535,
    // not as 0xFFFFFFFF.
    const uint32_t s = static_cast<uint16_t>(site[i]);
    if (second)
      adb_freq_site2_get_posn(s, &slat, &slon);
    else
      adb_freq_site_get_posn(s, &slat, &slon);
    // The measure serves here as a sort key and is not passed on to the callers as a distance.
    d[i] = geo_flat_dst2(lat, lon, slat, slon, k);
  }
}

// Sends a request of exactly RQST_SIZE bytes and waits for its reply, so msg must be that long.
// The reply's result starts at -1, so a reply that was not filled in does not pass for a success,
// and a reply of another length than want is refused.
bool ask(const uint8_t* msg, void* reply, uint32_t want) {
  tsk_reply_type rp = {reply, want, -1};
  tsk_rqst_type rq = {msg, RQST_SIZE, &rp, RQST_MS, TSK_MODE_RQST};
  const uint32_t r = tsk_usr_send_msg_ex(PRX_TSK, &rq);
  return r == 0 && rp.result == 0 && rp.size == want;
}

// The number of bytes that prx_intf_send_rqst copies from the caller's payload. A code with no
// case of its own takes 4, so a new request with another length needs a case here, or the copy is
// cut short or reads past the payload.
uint32_t payload_size(uint16_t code) {
  switch (code) {
    case PRX_RQST_SUA_UPDT:
    case PRX_RQST_8008: return 1;
    case PRX_RQST_ALT_BUF: return 8;
    case PRX_RQST_SET_REF: return 12;
    default: return 4;
  }
}

}  // namespace

// A flag other than 0 is ignored and raises no event.
extern "C" void prx_intf_notify_chg(uint32_t flag) {
  if (flag == 0) tsk_usr_send_evnt(PRX_TSK, PRX_CHG_EVNT);
}

// ---- nearest lists ----

extern "C" uint32_t prx_intf_get_nrst_wpt(uint32_t c) {
  // Gives the first id of list c. Unlike prx_intf_get_nrst_list this does not ask for a fix, so
  // the last list still answers when the fix is lost.
  if (c >= PRX_CLASS_CNT) return PRX_NO_WPT;
  const uint8_t* r = region();
  if (!r) return PRX_NO_WPT;
  prx_lock lk;
  if (!lk.held) return PRX_NO_WPT;
  const uint32_t o = list_ofst(c);
  if (i16_at(r, o) > 0) return u32_at(r, o + LIST_HDR);
  // An empty list of matching airports falls back to the list of all airports while its ready byte
  // is 0. Once the byte is set, empty is the real answer and no airport is given.
  if (c != LIST_APT || r[PRX_OFS_APT_READY] != 0) return PRX_NO_WPT;
  const uint32_t all = list_ofst(LIST_ALL_APT);
  return i16_at(r, all) > 0 ? u32_at(r, all + LIST_HDR) : uint32_t{PRX_NO_WPT};
}

// The output is cleared before the first test, so each early return leaves a valid empty list.
extern "C" void prx_intf_get_nrst_list(uint32_t c, prx_nrst_list* out) {
  if (!out) return;
  clear_list(out);
  const uint8_t* r = region();
  if (c >= PRX_CLASS_CNT || !r || !has_fix()) return;
  prx_lock lk;
  if (lk.held) copy_list(r, c, out);
}

// Sorts the caller's ids in place by great-circle distance from the list position. The semaphore
// is held just to copy that position; the database look-ups and geodesics follow after its
// release. Without a region the ids are overwritten with PRX_NO_WPT, so the caller's list is lost.
extern "C" void prx_intf_sort_by_dst(uint32_t count, uint32_t* id) {
  if (!id) return;
  const uint8_t* r = region();
  if (!r) {
    for (uint32_t i = 0; i < count; ++i) id[i] = PRX_NO_WPT;
    return;
  }
  // dist below has PRX_SORT_MAX places. When more ids are passed, the first PRX_SORT_MAX are
  // sorted and the others stay where they are.
  if (count > PRX_SORT_MAX) {
    UTL_rpt_err(SRC, LINE_SORT, UTL_RPT_FATAL, "too many ids to sort");
    count = PRX_SORT_MAX;
  }
  double from[2];
  {
    prx_lock lk;
    // Without the list position the order stays as it is.
    if (!lk.held) return;
    list_posn(r, from);
  }
  float dist[PRX_SORT_MAX];
  for (uint32_t i = 0; i < count; ++i) {
    double to[2];
    float crs;
    adb_wpt_get_posn(0, id[i], to);
    // The course is thrown away, so the choice of heading reference has no effect on the order.
    NAV_geodesic(from, to, HDG_TRUE, &dist[i], &crs);
  }
  bool swapped = true;
  while (swapped && count > 1) {
    swapped = false;
    for (uint32_t i = 0; i + 1 < count; ++i) {
      // The distances move together with the ids, which keeps dist[i] the distance of id[i] for
      // the next comparison.
      if (!(dist[i + 1] < dist[i])) continue;
      const float d = dist[i];
      dist[i] = dist[i + 1];
      dist[i + 1] = d;
      const uint32_t t = id[i];
      id[i] = id[i + 1];
      id[i + 1] = t;
      swapped = true;
    }
  }
}

// Sorts ids of the second site table in place. Without the region or the semaphore the order stays
// as it was, and ids beyond PRX_SITE_B_MAX are left unsorted at the end.
extern "C" void prx_intf_sort_sites(uint32_t count, int16_t* site) {
  if (!site) return;
  const uint8_t* r = region();
  if (!r) return;
  if (count > PRX_SITE_B_MAX) count = PRX_SITE_B_MAX;
  uint32_t d[PRX_SITE_B_MAX];
  {
    prx_lock lk;
    if (!lk.held) return;
    site_measures(r, count, site, true, d);
  }
  bubble_sort(count, d, site, static_cast<int16_t*>(nullptr));
}

extern "C" uint32_t posn16_dst2(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, float cos_lat) {
  return geo_flat_dst2(lat1, lon1, lat2, lon2, cos_lat);
}

// Gives list c sorted by distance, with distance and course for each id. Both arrays need
// PRX_LIST_MAX places, since the unused ones are filled with PRX_NO_DIST too.
extern "C" void prx_intf_get_nrst_dst(uint32_t c, prx_nrst_list* out, float* dist25, float* crs25) {
  if (!out || !dist25 || !crs25) return;
  clear_list(out);
  for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) dist25[i] = crs25[i] = PRX_NO_DIST;
  const uint8_t* r = region();
  if (c >= PRX_CLASS_CNT || !r || !has_fix()) return;
  double from[2];
  {
    prx_lock lk;
    if (!lk.held) return;
    // The list and its position are copied under one reservation, so that they belong to the same
    // update.
    copy_list(r, c, out);
    list_posn(r, from);
  }
  uint32_t n = static_cast<uint32_t>(out->count);
  // The sort reserves semaphore 42 itself, which is why the block above has to end first.
  prx_intf_sort_by_dst(n, out->id);
  const uint8_t ref = NAV_hdg_ref();
  for (uint32_t i = 0; i < n; ++i) {
    double to[2];
    adb_wpt_get_posn(0, out->id[i], to);
    // The sort keeps its distances to itself, so they are worked out again here, now with the
    // course in the heading reference in use.
    NAV_geodesic(from, to, ref, &dist25[i], &crs25[i]);
  }
  // A distance that is not a number counts as beyond the limit.
  while (n > 0 && !(dist25[n - 1] <= PRX_NO_LIMIT_M)) --n;
  // The trimming above walks back from the far end and so relies on ascending order. With 10
  // sorted ids of which the last 2 are beyond the limit, n ends at 8 and places 8 and 9 go back to
  // the defaults.
  out->count = static_cast<int32_t>(n);
  for (uint32_t i = n; i < PRX_LIST_MAX; ++i) {
    out->id[i] = PRX_NO_WPT;
    dist25[i] = crs25[i] = PRX_NO_DIST;
  }
}

extern "C" void prx_intf_get_nrst_ids(prx_nrst_ids* ids, prx_p_vals* vals) {
  if (!ids || !vals) return;
  ids->count = 0;
  vals->count = 0;
  for (uint32_t& id : ids->id) id = PRX_NO_WPT;
  for (int16_t& p : vals->p) p = static_cast<int16_t>(PRX_ID_EMPTY16);
  const uint8_t* r = region();
  if (!r) return;
  prx_lock lk;
  if (!lk.held) return;
  for (uint32_t i = 0; i < PRX_LIST_MAX; ++i) {
    ids->id[i] = u32_at(r, PRX_OFS_IDS + 4u * i);
    // The count is the number of used places, not the end of the list. With ids in places 0 and 2
    // it is 2, so a caller has to scan the whole array and skip PRX_NO_WPT.
    if (ids->id[i] != PRX_NO_WPT) ++ids->count;
  }
  for (uint32_t i = 0; i < PRX_P_CNT; ++i) {
    vals->p[i] = i16_at(r, PRX_OFS_P + 2u * i);
    // Compared as unsigned 16 bits, because a negative int16_t would be widened with its sign and
    // not match the marker.
    if (static_cast<uint16_t>(vals->p[i]) != PRX_ID_EMPTY16) ++vals->count;
  }
}

extern "C" void prx_intf_get_ref(uint8_t* cfg8, float* v) {
  if (!cfg8 || !v) return;
  memset(cfg8, 0, 8);
  *v = PRX_NO_DIST;
  const uint8_t* r = region();
  if (!r) return;
  prx_lock lk;
  if (!lk.held) return;
  memcpy(cfg8, r + PRX_OFS_SUA_CFG, 8);
  // Two defaults are told apart: PRX_NO_DIST stands when nothing could be read, while a value that
  // was read but is not finite or is out of range becomes PRX_REF_V_DFLT.
  const float got = f32_at(r, PRX_OFS_REF_V);
  *v = std::isfinite(got) && got >= 0.0f && got <= PRX_REF_V_MAX ? got : PRX_REF_V_DFLT;
}

// Copies the alerts and turns each stored time into seconds from now. The arrays need PRX_ALRT_MAX
// places, and the places from count on are not written.
extern "C" void prx_intf_get_sua_alrts(uint32_t* count, uint32_t* index20, uint8_t* kind20, int32_t* sec20) {
  if (!count || !index20 || !kind20 || !sec20) return;
  *count = 0;
  const uint8_t* r = region();
  if (!r || !has_fix()) return;
  // The timer counts milliseconds while the alert times are in seconds.
  const int64_t now = tsk_usr_get_timer() / 1000;
  prx_lock lk;
  if (!lk.held) return;
  const uint32_t n = clamp_count(i16_at(r, PRX_OFS_ALRTS), PRX_ALRT_MAX);
  const int64_t base = u32_at(r, OFS_ALRT_BASE);
  for (uint32_t i = 0; i < n; ++i) {
    index20[i] = u32_at(r, OFS_ALRT_IDX + 4u * i);
    kind20[i] = r[OFS_ALRT_KIND + i];
    // An offset of 90 on a base of 1000 is 60 s away at time 1030; at 1100 it would be -10 and is
    // given as 0. The sum is done in 64 bits so that base and offset cannot overflow.
    int64_t s = i16_at(r, OFS_ALRT_TIME + 2u * i) + base - now;
    if (s < 0) s = 0;
    if (s > INT32_MAX) s = INT32_MAX;
    sec20[i] = static_cast<int32_t>(s);
  }
  *count = n;
}

extern "C" void prx_intf_get_nrst_freq_srcs(prx_freq_srcs* out) {
  if (!out) return;
  const uint8_t* r = region();
  prx_nrst_list apts, vors;
  clear_list(&apts);
  clear_list(&vors);
  // Tells a failed read from two lists that were read and are empty. Both lists are copied under
  // one reservation and so match each other.
  bool got = false;
  if (r) {
    prx_lock lk;
    if (lk.held) {
      copy_list(r, 0, &apts);
      copy_list(r, 3, &vors);
      got = true;
    }
  }
  if (!got) {
    for (uint32_t& id : out->id) id = PRX_NO_WPT;
    return;
  }
  // Airports come first and VORs take the places left. An airport has one place for each frequency
  // whose f4 is set: if that holds for frequencies 0 and 2, its id appears twice, with entry 0 and
  // entry 2.
  uint32_t n = 0;
  for (int32_t i = 0; i < apts.count && n < PRX_LIST_MAX; ++i) {
    const uint32_t apt = apts.id[i];
    const uint32_t fc = adb_apt_get_freq_cnt(apt);
    for (uint32_t j = 0; j < fc && n < PRX_LIST_MAX; ++j) {
      adb_apt_freq f;
      if (!adb_apt_get_freq(apt, j, &f) || !f.f4) continue;
      out->entry[n] = static_cast<uint8_t>(j);
      out->id[n++] = apt;
    }
  }
  for (int32_t i = 0; i < vors.count && n < PRX_LIST_MAX; ++i) {
    adb_vor_info v;
    adb_vor_get_info(vors.id[i], &v);
    if (!v.flag_v1) continue;
    out->entry[n] = 0;
    out->id[n++] = vors.id[i];
  }
  out->count = static_cast<int32_t>(n);
  for (uint32_t i = n; i < PRX_LIST_MAX; ++i) {
    out->entry[i] = 0;
    out->id[i] = PRX_NO_WPT;
  }
}

// ---- communication sites ----

extern "C" void prx_intf_get_nrst_sites(prx_sites* out) {
  if (!out) return;
  for (uint32_t i = 0; i < PRX_SITE_OUT; ++i) out->value[i] = out->site[i] = -1;
  const uint8_t* r = region();
  if (!r) return;
  int16_t value[PRX_SITE_A_MAX], site[PRX_SITE_A_MAX];
  uint32_t d[PRX_SITE_A_MAX];
  uint32_t n;
  {
    prx_lock lk;
    if (!lk.held) return;
    // The raw count is kept for the report, as the clamped one could not show that the list was
    // too long.
    const int16_t stored = i16_at(r, PRX_OFS_SITES_A);
    if (stored > static_cast<int16_t>(PRX_SITE_A_MAX)) UTL_rpt_err(SRC_SITES, LINE_SITES, UTL_RPT_FATAL, "site list");
    n = clamp_count(stored, PRX_SITE_A_MAX);
    for (uint32_t i = 0; i < n; ++i) {
      // Values and sites are parallel arrays. The values run from byte 4 to byte 17, which is room
      // for seven.
      value[i] = i16_at(r, uint32_t{PRX_OFS_SITES_A} + OFS_A_VALUE + 2u * i);
      site[i] = i16_at(r, uint32_t{PRX_OFS_SITES_A} + OFS_A_SITE + 2u * i);
    }
    // Measured with the semaphore still held, because the list position and the scale factor are
    // read from the region.
    site_measures(r, n, site, false, d);
  }
  bubble_sort(n, d, site, value);
  // Cut after the sort, so that the sites kept are the nearest ones and not merely the first
  // stored.
  if (n > PRX_SITE_OUT) n = PRX_SITE_OUT;
  for (uint32_t i = 0; i < n; ++i) {
    out->value[i] = value[i];
    out->site[i] = site[i];
  }
  out->count = static_cast<int32_t>(n);
}

// Works like prx_intf_get_nrst_sites on the second site table, which has no values to carry along.
extern "C" void prx_intf_get_nrst_sites2(prx_sites2* out) {
  if (!out) return;
  for (int16_t& s : out->site) s = -1;
  const uint8_t* r = region();
  if (!r) return;
  int16_t site[PRX_SITE_B_MAX];
  uint32_t d[PRX_SITE_B_MAX];
  uint32_t n;
  {
    prx_lock lk;
    if (!lk.held) return;
    n = clamp_count(i16_at(r, PRX_OFS_SITES_B), PRX_SITE_B_MAX);
    for (uint32_t i = 0; i < n; ++i) site[i] = i16_at(r, uint32_t{PRX_OFS_SITES_B} + OFS_B_SITE + 2u * i);
    site_measures(r, n, site, true, d);
  }
  bubble_sort(n, d, site, static_cast<int16_t*>(nullptr));
  if (n > PRX_SITE_OUT) n = PRX_SITE_OUT;
  for (uint32_t i = 0; i < n; ++i) out->site[i] = site[i];
  out->count = static_cast<int16_t>(n);
}

// ---- requests with a reply ----

extern "C" void prx_intf_find_nrst(uint8_t kind, const float* posn, float limit, uint8_t option, prx_nrst_list* out) {
  if (!out) return;
  // Zeroed so that the bytes between the fields do not carry stack contents into the message.
  uint8_t m[RQST_SIZE] = {};
  utl_put_le16(m, PRX_RQST_FIND_NRST);
  m[OFS_KIND] = kind;
  if (posn) {
    memcpy(m + OFS_LAT, &posn[0], 4);
    memcpy(m + OFS_LON, &posn[1], 4);
  }
  memcpy(m + OFS_LIMIT, &limit, 4);
  m[OFS_OPTION] = option;
  uint8_t rp[PRX_RPLY_SIZE];
  // Without a position the request is not sent at all, and the caller gets the same empty list as
  // after a failed reply.
  if (!posn || !ask(m, rp, sizeof rp)) {
    UTL_rpt_err(SRC_FIND, LINE_FIND, 0, "nearest search failed");
    clear_list(out);
    return;
  }
  clear_list(out);
  // The count comes from the reply and bounds the writes to out->id, so it is clamped first.
  const uint32_t n = clamp_count(static_cast<int32_t>(utl_get_le32(rp)), PRX_LIST_MAX);
  for (uint32_t i = 0; i < n; ++i) out->id[i] = utl_get_le32(rp + 4 + 4u * i);
  out->count = static_cast<int32_t>(n);
}

extern "C" void prx_intf_find_nrst_vor(uint32_t id, uint32_t* out) {
  if (!out) return;
  // The request carries just the id, and the whole 4-byte reply is the id found.
  uint8_t m[RQST_SIZE] = {};
  utl_put_le16(m, PRX_RQST_NRST_VOR);
  utl_put_le32(m + RQST_HDR, id);
  uint8_t rp[4];
  if (!ask(m, rp, sizeof rp)) {
    UTL_rpt_err(SRC, LINE_VOR, 0, "nearest VOR search failed");
    *out = PRX_NO_WPT;
    return;
  }
  *out = utl_get_le32(rp);
}

// ---- requests without a reply ----

extern "C" uint32_t prx_intf_send_rqst(uint16_t code, const void* payload) {
  // No length is passed on, so the full zeroed buffer is handed over whatever the payload. A null
  // payload is sent as zeros.
  uint8_t m[MSG_SIZE] = {};
  utl_put_le16(m, code);
  if (payload) memcpy(m + RQST_HDR, payload, payload_size(code));
  return tsk_usr_send_msg(PRX_TSK, m, SEND_MS, 1);
}

extern "C" uint32_t prx_intf_rqst_sua_updt(uint8_t flag) { return prx_intf_send_rqst(PRX_RQST_SUA_UPDT, &flag); }

extern "C" uint32_t prx_intf_set_alt_buf(float alt, uint8_t mode) {
  // The range is written as a negated "inside" test so that a NaN is refused as well.
  if (!(alt >= 0.0f && alt <= PRX_ALT_BUF_MAX) || mode > 3) return TSK_INVALID;
  uint8_t p[8] = {};
  p[0] = mode;
  memcpy(p + 4, &alt, 4);
  return prx_intf_send_rqst(PRX_RQST_ALT_BUF, p);
}

extern "C" uint32_t prx_intf_set_ref(const uint8_t* cfg8, float v) {
  if (!cfg8 || !(v >= 0.0f && v <= PRX_REF_V_MAX)) return TSK_INVALID;
  // The value goes first and the 8 configuration bytes after it; the 12 bytes must agree with
  // payload_size for this code.
  uint8_t p[12];
  memcpy(p, &v, 4);
  memcpy(p + 4, cfg8, 8);
  return prx_intf_send_rqst(PRX_RQST_SET_REF, p);
}

extern "C" uint32_t prx_intf_rqst_list_rmv(uint32_t id) {
  uint8_t p[4];
  utl_put_le32(p, id);
  return prx_intf_send_rqst(PRX_RQST_LIST_RMV, p);
}

// ---- height above the terrain under the aircraft ----

namespace {

enum : uint32_t { OFS_TERRAIN_ELEV = 1400 };
// Elevations at or below this value count as not known.
const float NO_ELEV = -32767.0f;

// The terrain elevation held in the region; false when not attached, not had or not known.
bool terrain_elev(float* out) {
  const uint8_t* r = region();
  if (!r) return false;
  prx_lock lock;
  if (!lock.held) return false;
  *out = f32_at(r, OFS_TERRAIN_ELEV);
  // The raw value has been stored by now even if the answer is false, so callers must go by the
  // result.
  return *out > NO_ELEV;
}

// An invalid altitude is refused before the region is read. Altitude 500 over an elevation of 320
// gives 180; a result below zero is passed on as it is.
bool above_terrain(bool alt_ok, float alt, float* out) {
  float elev = 0;
  if (!out || !alt_ok || !terrain_elev(&elev)) return false;
  *out = alt - elev;
  return true;
}

}  // namespace

extern "C" bool prx_intf_get_terr_elev(float* out) { return out && terrain_elev(out); }

extern "C" bool prx_intf_get_gps_agl(float* out) {
  float alt = 0;
  // The altitude is fetched before the terrain, so the semaphores of the two regions are not held
  // at the same time.
  const bool ok = pvt_intf_get_gps_alt(&alt);
  return above_terrain(ok, alt, out);
}

extern "C" bool prx_intf_get_baro_agl(float* out) {
  float alt = 0;
  const bool ok = iop_air_get_baro_alt(&alt);
  return above_terrain(ok, alt, out);
}
