// The nearest lists of the proximity region and the tuned-navaid records: grid walks of the
// aviation database around a centre in 16-bit angle units, candidates ranked by the scaled
// squared distance into bounded sorted lists whose window narrows as they fill, and the VORs and
// localizers matched to the NAV frequencies during the VOR and all-airport searches.
#include "prx_nrst.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_freq_site.h"
#include "adb_grid.h"
#include "adb_hdr.h"
#include "adb_leg.h"
#include "adb_map.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "hwm_usr.h"
#include "iop_nav_intf.h"
#include "map_rte_mem.h"
#include "nav_geo.h"
#include "nav_intf_rqst.h"
#include "prx.h"
#include "prx_intf.h"
#include "reg_usr.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

constexpr uint32_t ID_SEC[4] = {7, 15, 19, 25};
constexpr uint32_t ID_ENT = 3;
constexpr uint32_t SITE2_SEC = 30;
constexpr uint32_t INFO_SEC = 67;
constexpr int32_t CELL = 1457, WRAP = 0x40000, LON_W = -0x20000, LON_E = 0x1FFFF;
constexpr int32_t GROW = 91, NO_POSN16 = 0x7FFF, W_MAX = 0x7FFF;
constexpr int32_t SITE_LAT_MIN = -0x4000, SITE_LAT_MAX = 0x3FFF;
constexpr double TO16 = 10430.37835047043;
constexpr double RADIUS_TO16 = 0.0016353330683349118;
constexpr float APT_LEN_MAX = 7620.093f;
constexpr uint8_t CLS_ANY = 16;
constexpr uint8_t NO_IDX = 255;
constexpr uint32_t SEGS_MAX = 32;
constexpr uint8_t HDG_TRUE = 1;

struct rgn_lock {
  bool held;
  rgn_lock() : held(prx_rgn && tsk_usr_reserve_smphr(PRX_SMPHR_RGN, PRX_SMPHR_RGN_MS) == 0) {}
  ~rgn_lock() {
    if (held) tsk_usr_release_smphr(PRX_SMPHR_RGN);
  }
};

// ---- the bounded sorted list ----

struct centre {
  int32_t lat, lon;             // 16-bit angle units
  float cos_lat;
};

struct sorted_list {
  uint32_t cap = 0, n = 0;
  uint32_t bound = 0;           // the largest squared distance still taken
  int32_t h = 0, w = 0;         // the window's half-height and half-width
  uint32_t id[PRX_LIST_IDS] = {};
  uint32_t d2[PRX_LIST_IDS] = {};

  void set_window(float cos_lat) {
    const double r = std::sqrt(static_cast<double>(bound));
    h = static_cast<int32_t>(r) + 1;
    const double q = r / cos_lat;
    w = q >= W_MAX - 1 ? int32_t{W_MAX} : static_cast<int32_t>(q) + 1;
  }
  sorted_list(uint32_t capacity, uint32_t initial, float cos_lat) : cap(capacity), bound(initial) {
    set_window(cos_lat);
  }
  // Inserted after every entry of a smaller or equal distance; a full list drops its last entry
  // first and then narrows to the distance of its new last entry.
  void insert(uint32_t wpt, uint32_t d, float cos_lat) {
    if (n == cap) --n;
    uint32_t at = n;
    while (at > 0 && d2[at - 1] > d) --at;
    memmove(&id[at + 1], &id[at], sizeof id[0] * (n - at));
    memmove(&d2[at + 1], &d2[at], sizeof d2[0] * (n - at));
    id[at] = wpt;
    d2[at] = d;
    if (++n == cap) {
      bound = d2[cap - 1];
      set_window(cos_lat);
    }
  }
  // The window and distance test of a candidate; its squared distance in d.
  bool accepts(const centre& c, const int16_t* p, uint32_t* d) const {
    if (p[0] == NO_POSN16 && p[1] == NO_POSN16) return false;
    const int32_t dn = static_cast<int16_t>(static_cast<uint16_t>(p[0] - c.lat));
    const int32_t de = static_cast<int16_t>(static_cast<uint16_t>(p[1] - c.lon));
    if (std::abs(de) > w || std::abs(dn) > h) return false;
    *d = posn16_dst2(c.lat, c.lon, p[0], p[1], c.cos_lat);
    return *d <= bound;
  }
  // The radius the list keeps for its next rebuild.
  int16_t next_radius() const {
    const int32_t r = static_cast<int32_t>(std::sqrt(static_cast<double>(bound))) + 1;
    if (n == cap) return static_cast<int16_t>(r);
    return static_cast<int16_t>(r + GROW < static_cast<int32_t>(PRX_RADIUS_INIT) ? r + GROW : int32_t{PRX_RADIUS_INIT});
  }
};

int32_t floor_cell(int32_t v) {
  const int32_t q = v / CELL - (v % CELL < 0 ? 1 : 0);
  return q * CELL;
}

int32_t wrap18(int32_t v) {
  while (v < LON_W) v += WRAP;
  while (v > LON_E) v -= WRAP;
  return v;
}

// ---- the database's waypoints ----

uint32_t id_of_entry(uint32_t cls, uint32_t i) {
  const adb_sec_ent* s = adb_hdr_get_sec(ID_SEC[cls]);
  if (!s || s->ofst == 0xFFFFFF || i >= s->count) return PRX_NO_ID;
  uint8_t e[ID_ENT];
  const uint64_t at = uint64_t{s->ofst} + uint64_t{s->rec_size ? s->rec_size : ID_ENT} * i;
  if (at > 0xFFFFFFFFu || hwm_usr_read_rgn(ADB_RGN, static_cast<uint32_t>(at), ID_ENT, e) != 0) return PRX_NO_ID;
  return adb_tbl_idx_to_wpt(static_cast<uint8_t>(cls), uint32_t{e[2] & 3u} << 16 | utl_get_le16(e));
}

// A waypoint's position as 16-bit angles: the high halves of its semicircle coordinates.
void posn16_of(uint32_t id, int16_t* out) { adb_wpt_get_posn16(id, out); }

// Calls visit(id) for every waypoint of the class in the grid cells of the list's window.
template <typename F>
void walk_grid(uint32_t cls, const centre& c, const sorted_list& l, F visit) {
  if (cls == PRX_KIND_USER) {
    int32_t span = 0;
    uint32_t count = 0, first = 0;
    adb_wpt_get_grid_rgn(PRX_KIND_USER, 0, 0, 0, &span, &count, &first);
    for (uint32_t i = 0; i < count; ++i) visit(udb_wpt_by_idx(i));
    return;
  }
  const int32_t lat_s = floor_cell(c.lat * 4 - 4 * l.h), lat_n = floor_cell(c.lat * 4 + 4 * l.h);
  int32_t w = floor_cell(wrap18(c.lon * 4 - 4 * l.w)), e = floor_cell(wrap18(c.lon * 4 + 4 * l.w));
  if (l.w > CELL && w == e) w = LON_W, e = LON_E;
  if (e < w) e += WRAP;
  for (int32_t lat = lat_s; lat <= lat_n; lat += CELL) {
    // lon runs from w to e unwrapped; each lookup gets both in the grid's range.
    for (int32_t lon = w, guard = 0; lon <= e && guard < 400; ++guard) {
      const int32_t lw = wrap18(lon), le = e - (lon - lw);
      int32_t span = 0;
      uint32_t count = 0, first = PRX_NO_ID;
      adb_wpt_get_grid_rgn(cls, lat, lw, le, &span, &count, &first);
      if (span <= 0) break;
      for (uint32_t i = 0; i < count && first != PRX_NO_ID; ++i) visit(id_of_entry(cls, first + i));
      lon += span;
    }
  }
}

bool vor_skipped(uint32_t id, bool only6) {
  uint8_t c[4] = {};
  adb_vor_get_cls(id, c);
  return c[1] == 6 || (!only6 && (c[1] == 2 || c[1] == 3));
}

// ---- the airport criteria ----

struct apt_crit {
  uint8_t code;
  float len;
};

uint8_t info_special_code() {
  const adb_sec_ent* s = adb_hdr_get_sec(INFO_SEC);
  uint8_t b[3] = {};
  if (!s || s->ofst == 0xFFFFFF || hwm_usr_read_rgn(ADB_RGN, s->ofst, sizeof b, b) != 0) return 0xFF;
  return b[2] >> 4;
}

// The criteria of tag 3026: a runway class (0 hard, 1 the database's default surface, 2 its
// special surface code, 3 any) and a least runway length in metres.
apt_crit read_crit() {
  uint8_t b[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  if (REG_read_or_assert(PRX_TAG_APT_CRIT, b, sizeof b) != 0) {
    memset(b, 0, sizeof b);
    b[0] = 1;
  }
  apt_crit c{};
  const uint8_t cls = b[0] >= 3 ? 3 : b[0];
  memcpy(&c.len, b + 4, 4);
  if (!(std::isfinite(c.len) && c.len >= 0.f && c.len <= APT_LEN_MAX)) c.len = 0.f;
  uint8_t dflt = 15, hard = 2;
  adb_hdr_get_byte0_nibbles(&dflt, &hard);
  const uint8_t codes[3] = {hard, dflt, info_special_code()};
  c.code = cls == 3 ? CLS_ANY : codes[cls];
  return c;
}

bool apt_meets_crit(uint32_t apt, const apt_crit& c) { return adb_apt_meets_criteria(apt, c.code, c.len); }

uint8_t apt_size_class(uint32_t apt) { return adb_apt_get_rnwy_class(apt); }

// ---- the tuned-navaid matching ----

struct navaid_match {
  prx_navaid_rec rec[2];
  uint32_t freq[2];             // the frequency searched for
  bool searched[2] = {false, false};
  bool taken[2] = {false, false};
  uint32_t best[2] = {0, 0};
};

void copy_ident(char* to7, const char* from) {
  memset(to7, 0, 7);
  for (int i = 0; i < 6 && from[i] && from[i] != ' '; ++i) to7[i] = from[i];
}

void take_vor(prx_navaid_rec* n, uint32_t id) {
  adb_vor_info v{};
  adb_vor_get_info(id, &v);
  n->elev = v.elev;
  n->posn[0] = static_cast<float>(v.lat);
  n->posn[1] = static_cast<float>(v.lon);
  n->mag_var = v.decl;
  n->crs = 0.f;
  n->gs_angle = 0.f;
  n->gs_posn[0] = n->gs_posn[1] = PRX_TWO_PI;
  n->appr_crs = PRX_TWO_PI;
  n->apt_id = PRX_NO_ID;
  n->appr_idx = NO_IDX;
  n->nav_idx = NO_IDX;
  n->has_gs = 0;
  n->rwy_len = 0.f;
  n->in_appr = 0;
  n->wpt_id = id;
  copy_ident(n->ident, v.ident);
}

void take_loc(prx_navaid_rec* n, uint32_t apt, uint32_t j, const adb_loc_info& l) {
  n->elev = ADB_apt_rnwy_elev(adb_rnwy_make_id(apt, l.l1, l.l2));
  n->has_gs = l.has_gs ? 1 : 0;
  n->nav_idx = static_cast<uint8_t>(j);
  n->wpt_id = adb_loc_make_id(apt, j);
  copy_ident(n->ident, l.ident);
  n->posn[0] = static_cast<float>(l.lat);
  n->posn[1] = static_cast<float>(l.lon);
  n->gs_posn[0] = static_cast<float>(l.gs_lat);
  n->gs_posn[1] = static_cast<float>(l.gs_lon);
  n->gs_angle = l.gp_ang;
  n->crs = l.crs;
  n->mag_var = l.var;
  adb_rnwy_info r{};
  n->rwy_len = adb_apt_get_rnwy_info(apt, l.l1, &r) ? r.len : 0.f;
  n->apt_id = apt;
}

// The records to match in a search of list 3 (VOR frequencies) or 5 (localizer frequencies).
void match_begin(navaid_match* m, bool loc) {
  rgn_lock lk;
  if (!lk.held) return;
  for (uint32_t r = 0; r < 2; ++r) {
    m->rec[r] = prx_rgn->tuned_navaid[r];
    m->freq[r] = m->rec[r].freq;
    m->searched[r] = nav_freq_is_loc(m->freq[r]) == loc;
  }
}

void match_vor(navaid_match* m, uint32_t id, uint32_t d) {
  adb_vor_info v{};
  bool read = false;
  for (uint32_t r = 0; r < 2; ++r) {
    if (!m->searched[r]) continue;
    if (!(m->taken[r] ? d < m->best[r] : m->rec[r].wpt_id == PRX_NO_ID)) continue;
    if (!read) adb_vor_get_info(id, &v), read = true;
    if (v.freq != m->freq[r]) continue;
    take_vor(&m->rec[r], id);
    m->taken[r] = true;
    m->best[r] = d;
  }
}

void match_loc(navaid_match* m, uint32_t apt, uint32_t d) {
  for (uint32_t r = 0; r < 2; ++r) {
    if (!m->searched[r]) continue;
    if (!(m->taken[r] ? d < m->best[r] : m->rec[r].wpt_id == PRX_NO_ID)) continue;
    const uint32_t n = adb_apt_get_navaid_cnt(apt);
    bool any = false;
    for (uint32_t j = 0; j < n; ++j) {
      adb_loc_info l{};
      if (!adb_apt_get_navaid(apt, j, &l) || l.freq != m->freq[r]) continue;
      take_loc(&m->rec[r], apt, j, l);
      any = true;
    }
    if (any) {
      m->taken[r] = true;
      m->best[r] = d;
    }
  }
}

double flat_dist2(double lat1, double lon1, double lat2, double lon2) {
  double dl = std::remainder(lon2 - lon1, 2 * M_PI);
  const double x = dl * std::cos(lat1), y = lat2 - lat1;
  return x * x + y * y;
}

// The fixes of the first legs of approach j with the fix roles 2 and 3 (0x3FFFF when none).
void appr_role_fixes(uint32_t apt, uint32_t j, uint32_t* role2, uint32_t* role3) {
  *role2 = *role3 = PRX_NO_ID;
  for (uint32_t k = 0; k < SEGS_MAX; ++k) {
    adb_trans_rec t{};
    if (!adb_appr_get_trans_name(apt, j, k, &t)) return;
    uint32_t at = t.leg_ofst;
    for (uint32_t i = 0; i < t.leg_cnt && at != 0xFFFFFF; ++i) {
      uint8_t leg[RTE_LEG_SIZE];
      adb_appr_get_leg(apt, &at, leg);
      if (leg[RTE_LEG_OFS_TYPE] == RTE_LEG_EMPTY) break;
      const uint32_t fix = utl_get_le32(leg + RTE_LEG_OFS_WPT);
      if (leg[RTE_LEG_OFS_KIND] == 2 && *role2 == PRX_NO_ID) *role2 = fix;
      if (leg[RTE_LEG_OFS_KIND] == 3 && *role3 == PRX_NO_ID) *role3 = fix;
    }
  }
}

// The true course from a waypoint to a position; false when the waypoint has none.
bool course_to(uint32_t from, const double* to, float* crs) {
  double p[2];
  adb_wpt_get_posn(0, from, p);
  if (from == PRX_NO_ID || !(std::fabs(p[0]) <= M_PI / 2 && std::fabs(p[1]) <= M_PI)) return false;
  float dist = 0;
  NAV_geodesic(p, to, HDG_TRUE, &dist, crs);
  return std::isfinite(*crs);
}

// The localizer's course as the approach flies it: from the approach's fix of role 2 to the
// station, turned round for approaches of kind 4.
void loc_appr_course(prx_navaid_rec* n, uint8_t kind) {
  uint32_t r2, r3;
  appr_role_fixes(n->apt_id, n->appr_idx, &r2, &r3);
  const double st[2] = {n->posn[0], n->posn[1]};
  float crs;
  if (!course_to(r2, st, &crs)) return;
  if (kind == 4) crs = static_cast<float>(std::remainder(static_cast<double>(crs) + M_PI, 2 * M_PI));
  n->crs = crs;
}

// The first approach of the airport of kind 2..6 whose reference navaid is the station, and
// its course.
void loc_appr_index(prx_navaid_rec* n) {
  n->appr_idx = NO_IDX;
  const uint32_t cnt = adb_apt_get_appr_cnt(n->apt_id);
  for (uint32_t j = 0; j < cnt && j < NO_IDX; ++j) {
    adb_appr_info a{};
    if (adb_appr_get_info(n->apt_id, j, &a) != 0) continue;
    if (a.kind >= 2 && a.kind <= 6 && a.ref == n->wpt_id) {
      n->appr_idx = static_cast<uint8_t>(j);
      loc_appr_course(n, a.kind);
      return;
    }
  }
}

// The airport's entry that the loaded route-0 approach names as its reference navaid, when that
// approach is of kind 2..6 and its navaid's frequency is the one the receiver is tuned to; -1
// otherwise. The approach's index in appr.
int32_t loaded_appr_entry(const prx_navaid_rec& n, uint32_t receiver, uint8_t* appr) {
  const uint32_t apt = udb_intf_get_rte_appr_apt(0);
  const uint8_t idx = udb_intf_get_rte_appr_idx(0);
  if (apt == PRX_NO_ID || idx == NO_IDX || apt != n.apt_id) return -1;
  uint32_t appr_freq = 0xFFFF, tuned = 0;
  udb_rte_appr_nav_freq(0, &appr_freq);
  if (!iop_nav_get_radio_freq(receiver, &tuned) || appr_freq != tuned) return -1;
  adb_appr_info a{};
  if (adb_appr_get_info(apt, idx, &a) != 0 || a.kind < 2 || a.kind > 6) return -1;
  const uint32_t cnt = adb_apt_get_navaid_cnt(apt);
  for (uint32_t j = 0; j < cnt; ++j) {
    if (adb_loc_make_id(apt, j) != a.ref) continue;
    *appr = idx;
    return static_cast<int32_t>(j);
  }
  return -1;
}

// The localizer of the airport the receiver means: the one whose identifier it decodes, else the
// one the loaded approach uses, else the one farthest from the aircraft among those of the
// frequency.
void loc_appr_match(prx_navaid_rec* n, uint32_t receiver, const double* here) {
  const uint32_t apt = n->apt_id, cnt = adb_apt_get_navaid_cnt(apt);
  char decoded[8] = {};
  int32_t pick = -1;
  if (IOP_get_vlc_ident(receiver, decoded)) {
    char cur[7];
    memcpy(cur, n->ident, 7);
    if (strncmp(decoded, cur, 7) != 0) {
      for (uint32_t j = 0; j < cnt && pick < 0; ++j) {
        adb_loc_info l{};
        char id7[7];
        if (!adb_apt_get_navaid(apt, j, &l) || l.freq != n->freq) continue;
        copy_ident(id7, l.ident);
        if (strncmp(id7, decoded, 7) == 0) pick = static_cast<int32_t>(j);
      }
    }
  }
  uint8_t appr = NO_IDX;
  if (pick < 0) pick = loaded_appr_entry(*n, receiver, &appr);
  if (pick >= 0 && appr != NO_IDX) {
    adb_loc_info l{};
    if (adb_apt_get_navaid(apt, static_cast<uint32_t>(pick), &l)) take_loc(n, apt, static_cast<uint32_t>(pick), l);
    n->appr_idx = appr;
    adb_appr_info a{};
    if (adb_appr_get_info(apt, appr, &a) == 0) loc_appr_course(n, a.kind);
    return;
  }
  if (pick < 0) {
    double far = -1;
    for (uint32_t j = 0; j < cnt; ++j) {
      adb_loc_info l{};
      if (!adb_apt_get_navaid(apt, j, &l) || l.freq != n->freq) continue;
      const double d = flat_dist2(here[0], here[1], l.lat, l.lon);
      if (d > far) far = d, pick = static_cast<int32_t>(j);
    }
  }
  if (pick >= 0) {
    adb_loc_info l{};
    if (adb_apt_get_navaid(apt, static_cast<uint32_t>(pick), &l)) take_loc(n, apt, static_cast<uint32_t>(pick), l);
  }
  loc_appr_index(n);
}

// The loaded route-0 approach when it is of kind 8 or 9 (VOR approaches): its airport, index and
// reference navaid.
struct vor_appr {
  bool loaded = false, vor_kind = false;
  uint32_t apt = PRX_NO_ID, ref = PRX_NO_ID;
  uint8_t idx = NO_IDX;
};

vor_appr loaded_appr() {
  vor_appr a;
  a.apt = udb_intf_get_rte_appr_apt(0);
  a.idx = udb_intf_get_rte_appr_idx(0);
  a.loaded = a.apt != PRX_NO_ID && a.idx != NO_IDX;
  if (!a.loaded) return a;
  adb_appr_info info{};
  if (adb_appr_get_info(a.apt, a.idx, &info) != 0) return a;
  a.vor_kind = info.kind == 8 || info.kind == 9;
  a.ref = info.ref;
  return a;
}

bool is_vor_rec(const prx_navaid_rec& n) { return n.wpt_id != PRX_NO_ID && n.nav_idx == NO_IDX; }

void vor_appr_check(prx_navaid_rec* n, const vor_appr& a) {
  if (!is_vor_rec(*n)) return;
  if (!n->in_appr) {
    if (a.vor_kind && a.ref == n->wpt_id) {
      n->appr_idx = a.idx;
      n->apt_id = a.apt;
      n->in_appr = 1;
      // The approach leg: from the fix of role 2 to the fix of role 3.
      uint32_t r2, r3;
      appr_role_fixes(a.apt, a.idx, &r2, &r3);
      double to[2];
      adb_wpt_get_posn(0, r3, to);
      float crs;
      if (r3 != PRX_NO_ID && std::fabs(to[0]) <= M_PI / 2 && course_to(r2, to, &crs)) n->appr_crs = crs;
    }
    return;
  }
  if (!a.vor_kind) n->in_appr = 0;
  if (!a.loaded) {
    n->apt_id = PRX_NO_ID;
    n->appr_crs = PRX_TWO_PI;
    n->appr_idx = NO_IDX;
  }
}

// Stores the matched records whose frequency is still the one searched for; the pending flag of
// every searched record ends.
void match_end(navaid_match* m, uint32_t list) {
  const double here[2] = {prx_rgn ? prx_rgn->posn[0] : 0.f, prx_rgn ? prx_rgn->posn[1] : 0.f};
  const vor_appr a = list == PRX_LIST_ALL_APT ? vor_appr{} : loaded_appr();
  for (uint32_t r = 0; r < 2; ++r) {
    if (!m->taken[r]) continue;
    if (list == PRX_LIST_ALL_APT)
      loc_appr_match(&m->rec[r], 2 + r, here);
    else
      vor_appr_check(&m->rec[r], a);
  }
  rgn_lock lk;
  if (!lk.held) return;
  for (uint32_t r = 0; r < 2; ++r) {
    prx_navaid_rec& dst = prx_rgn->tuned_navaid[r];
    if (!m->searched[r] || dst.freq != m->freq[r]) continue;
    if (m->taken[r]) dst = m->rec[r];
    dst.freq_chg = 0;
  }
}

// ---- the region's lists ----

bool read_centre(centre* c, int16_t* radius, uint32_t list) {
  rgn_lock lk;
  if (!lk.held) return false;
  c->lat = prx_angle16(prx_rgn->posn[0]);
  c->lon = prx_angle16(prx_rgn->posn[1]);
  c->cos_lat = prx_rgn->cos_lat;
  if (!(c->cos_lat > 0.f && c->cos_lat <= 1.f)) c->cos_lat = 1.f;
  if (radius) {
    int16_t r = list < PRX_LISTS ? prx_rgn->nrst_list[list].radius : prx_rgn->comm_site_nrst.radius;
    *radius = r < 1 ? 1 : (r > static_cast<int16_t>(PRX_RADIUS_INIT) ? static_cast<int16_t>(PRX_RADIUS_INIT) : r);
  }
  return true;
}

// ---- the control centres' sites ----

constexpr uint32_t SITE_SEC = 36;
constexpr uint32_t ACC_PTS_MAX = 4096, ACC_BATCH = 64;
constexpr uint32_t ACC_SITE_SHIFT = 16;

int32_t wrap_delta18(int64_t d) {
  d %= WRAP;
  if (d < LON_W) d += WRAP;
  if (d > LON_E) d -= WRAP;
  return static_cast<int32_t>(d);
}

// The even-odd scanline test of a centre's boundary (2^18 units): the boundary's edges that the
// point's latitude line crosses east of the point, the boundary closed back to its start.
bool acc_boundary_holds(uint32_t ctr, int32_t lat, int32_t lon) {
  int32_t s_lat = 0, s_lon = 0;
  uint32_t ofst = 0;
  adb_acc_get_start(ctr, &s_lat, &s_lon, &ofst);
  if (ofst == ADB_MAP_NO_OFST) return false;
  // Longitudes are taken relative to the point, so a boundary across the date line needs nothing.
  int64_t p_lat = s_lat, p_x = wrap_delta18(int64_t{s_lon} - lon);
  const int64_t first_lat = p_lat, first_x = p_x;
  bool inside = false;
  auto edge = [&](int64_t q_lat, int64_t q_x) {
    if ((p_lat > lat) != (q_lat > lat)) {
      const double x = static_cast<double>(p_x) +
                       static_cast<double>(q_x - p_x) * static_cast<double>(lat - p_lat) / static_cast<double>(q_lat - p_lat);
      if (x > 0) inside = !inside;
    }
    p_lat = q_lat;
    p_x = q_x;
  };
  for (uint32_t read = 0; read < ACC_PTS_MAX;) {
    int32_t dla[ACC_BATCH], dlo[ACC_BATCH];
    uint32_t cnt = 0;
    uint8_t more = 0;
    adb_acc_read_pts(&ofst, ACC_BATCH, dla, dlo, &cnt, &more);
    for (uint32_t i = 0; i < cnt && i < ACC_BATCH; ++i) edge(p_lat + dla[i], p_x + dlo[i]);
    read += cnt;
    if (cnt == 0 || more != 1) break;
  }
  edge(first_lat, first_x);
  return inside;
}

// Box check, then the boundary's scanline test.
bool acc_holds(uint32_t ctr, int32_t lat, int32_t lon) {
  int32_t box[4];   // south, west, north, east
  adb_acc_get_bounds(ctr, box);
  if (box[0] == ADB_MAP_NO_GRID || lat < box[0] || lat > box[2]) return false;
  if (wrap_delta18(int64_t{lon} - box[1]) < 0 || wrap_delta18(int64_t{box[3]} - lon) < 0) return false;
  return acc_boundary_holds(ctr, lat, lon);
}

// The sites of one control centre: the sites of the first site table that lie inside its
// boundary, each offered with its distance; an entry's id is the centre in its high half and the
// site in its low half.
void prx_nrst_add_acc_sites(uint32_t ctr, const centre& c, sorted_list& l) {
  const adb_sec_ent* s = adb_hdr_get_sec(SITE_SEC);
  const uint32_t n = s && s->ofst != 0xFFFFFF ? s->count : 0;
  for (uint32_t i = 0; i < n && i <= 0x7FFF; ++i) {
    int16_t p[2];
    if (!adb_freq_site_get_posn(i, &p[0], &p[1]) || p[0] == NO_POSN16 || p[1] == NO_POSN16) continue;
    uint32_t d = 0;
    if (!l.accepts(c, p, &d) || !acc_holds(ctr, int32_t{p[0]} * 4, int32_t{p[1]} * 4)) continue;
    l.insert(ctr << ACC_SITE_SHIFT | i, d, c.cos_lat);
  }
}

// The present position in 2^18 units.
void posn18(int32_t* lat, int32_t* lon) {
  rgn_lock lk;
  const float la = lk.held ? prx_rgn->posn[0] : 0.f, lo = lk.held ? prx_rgn->posn[1] : 0.f;
  const double k = WRAP / (2.0 * M_PI);
  *lat = std::isfinite(la) ? static_cast<int32_t>(static_cast<double>(la) * k) : 0;
  *lon = std::isfinite(lo) ? wrap18(static_cast<int32_t>(static_cast<double>(lo) * k)) : 0;
}

}  // namespace

extern "C" {

void prx_nrst_build_acc_list(void) {
  centre c{};
  if (!read_centre(&c, nullptr, 0)) return;
  int32_t lat = 0, lon = 0;
  posn18(&lat, &lon);
  sorted_list l(PRX_SITES_MAX, PRX_BOUND_MAX, c.cos_lat);
  int32_t span = 0;
  uint32_t count = 0, first = ADB_MAP_NO_FIRST;
  adb_acc_grid_find(lat, lon, lon, &span, &count, &first);
  for (uint32_t i = 0; i < count && first != ADB_MAP_NO_FIRST; ++i) {
    const uint32_t ctr = adb_acc_get_id(first + i);
    if (ctr == ADB_MAP_NO_IDX || ctr > 0x7FFF || !acc_holds(ctr, lat, lon)) continue;
    prx_nrst_add_acc_sites(ctr, c, l);
  }
  rgn_lock lk;
  if (!lk.held) return;
  auto& out = prx_rgn->acc_site_nrst;
  out.count = static_cast<int16_t>(l.n);
  out.radius = static_cast<int16_t>(l.h);
  for (uint32_t i = 0; i < PRX_SITES_MAX; ++i) {
    out.ctr[i] = i < l.n ? static_cast<int16_t>(l.id[i] >> ACC_SITE_SHIFT) : static_cast<int16_t>(-1);
    out.site[i] = i < l.n ? static_cast<int16_t>(l.id[i] & 0xFFFF) : static_cast<int16_t>(-1);
  }
}

void prx_nrst_sort_acc_list(void) {
  centre c{};
  if (!read_centre(&c, nullptr, 0)) return;
  rgn_lock lk;
  if (!lk.held) return;
  auto& a = prx_rgn->acc_site_nrst;
  const uint32_t n = a.count < 0 ? 0 : (a.count > static_cast<int16_t>(PRX_SITES_MAX) ? PRX_SITES_MAX : static_cast<uint32_t>(a.count));
  uint32_t d[PRX_SITES_MAX];
  for (uint32_t i = 0; i < n; ++i) {
    int16_t la = NO_POSN16, lo = NO_POSN16;
    adb_freq_site_get_posn(static_cast<uint16_t>(a.site[i]), &la, &lo);
    d[i] = posn16_dst2(c.lat, c.lon, la, lo, c.cos_lat);
  }
  // Insertion sort: stable, at most seven entries.
  for (uint32_t i = 1; i < n; ++i)
    for (uint32_t j = i; j > 0 && d[j] < d[j - 1]; --j) {
      std::swap(d[j], d[j - 1]);
      std::swap(a.ctr[j], a.ctr[j - 1]);
      std::swap(a.site[j], a.site[j - 1]);
    }
}

int32_t prx_angle16(float rad) {
  if (!std::isfinite(rad)) return 0;
  const double u = static_cast<double>(rad) * TO16;
  if (!(u > -32768.0 && u < 32768.0)) return 0;
  return static_cast<int32_t>(u);
}

void prx_nrst_build_list(uint32_t k) {
  if (k >= PRX_LISTS) return;
  centre c{};
  int16_t radius = 0;
  if (!read_centre(&c, &radius, k)) return;
  const uint32_t cls = k == PRX_LIST_ALL_APT ? PRX_KIND_APT : k;
  sorted_list l(PRX_LIST_IDS, static_cast<uint32_t>(radius) * static_cast<uint32_t>(radius), c.cos_lat);
  const apt_crit crit = k == PRX_LIST_APT ? read_crit() : apt_crit{};
  navaid_match m;
  const bool matching = k == PRX_KIND_VOR || k == PRX_LIST_ALL_APT;
  if (matching) match_begin(&m, k == PRX_LIST_ALL_APT);
  walk_grid(cls, c, l, [&](uint32_t id) {
    if (id == PRX_NO_ID) return;
    if (k == PRX_KIND_VOR && vor_skipped(id, false)) return;
    int16_t p[2];
    posn16_of(id, p);
    uint32_t d = 0;
    if (!l.accepts(c, p, &d)) return;
    if (k == PRX_KIND_VOR) match_vor(&m, id, d);
    if (k == PRX_LIST_ALL_APT) match_loc(&m, id, d);
    if (k == PRX_LIST_APT && !apt_meets_crit(id, crit)) return;
    l.insert(id, d, c.cos_lat);
  });
  if (matching) match_end(&m, k);
  rgn_lock lk;
  if (!lk.held) return;
  prx_nrst_rec& out = prx_rgn->nrst_list[k];
  out.count = static_cast<int16_t>(l.n);
  out.radius = l.next_radius();
  for (uint32_t i = 0; i < PRX_LIST_IDS; ++i) out.id[i] = i < l.n ? l.id[i] : PRX_NO_ID;
  if (k == PRX_LIST_APT) prx_rgn->apt_list_ready = 1;
}

void prx_nrst_build_comm_list(void) {
  centre c{};
  int16_t radius = 0;
  if (!read_centre(&c, &radius, PRX_LISTS)) return;
  sorted_list l(PRX_SITES_MAX, static_cast<uint32_t>(radius) * static_cast<uint32_t>(radius), c.cos_lat);
  const int32_t lo = c.lat - l.h < SITE_LAT_MIN ? SITE_LAT_MIN : c.lat - l.h;
  const int32_t hi = c.lat + l.h > SITE_LAT_MAX ? SITE_LAT_MAX : c.lat + l.h;
  const adb_sec_ent* s = adb_hdr_get_sec(SITE2_SEC);
  const uint32_t n = s && s->ofst != 0xFFFFFF ? s->count : 0;
  for (uint32_t i = 0; i < n && i <= 0x7FFF; ++i) {
    int16_t p[2];
    if (!adb_freq_site2_get_posn(i, &p[0], &p[1]) || p[0] < lo || p[0] > hi) continue;
    uint32_t d = 0;
    if (l.accepts(c, p, &d)) l.insert(i, d, c.cos_lat);
  }
  rgn_lock lk;
  if (!lk.held) return;
  prx_rgn->comm_site_nrst.count = static_cast<int16_t>(l.n);
  prx_rgn->comm_site_nrst.radius = l.next_radius();
  for (uint32_t i = 0; i < PRX_SITES_MAX; ++i)
    prx_rgn->comm_site_nrst.site[i] = i < l.n ? static_cast<int16_t>(l.id[i]) : static_cast<int16_t>(-1);
}

uint32_t prx_find_nrst(uint32_t kind, float lat, float lon, float radius_m, uint8_t crit, uint32_t* ids25) {
  if (!ids25) return 0;
  for (uint32_t i = 0; i < PRX_FIND_MAX; ++i) ids25[i] = PRX_NO_ID;
  const bool only6 = kind == PRX_KIND_VOR_ALL;
  if (only6) kind = PRX_KIND_VOR;
  if (kind > PRX_KIND_USER || !std::isfinite(lat) || !std::isfinite(lon) || std::isnan(radius_m)) return 0;
  centre c{};
  if (!read_centre(&c, nullptr, 0)) return 0;
  c.lat = prx_angle16(lat);
  c.lon = prx_angle16(lon);
  uint32_t bound = PRX_BOUND_MAX;
  if (radius_m < PRX_FIND_ALL_M) {
    const int64_t t = radius_m > 0.f ? static_cast<int64_t>(static_cast<double>(radius_m) * RADIUS_TO16) : 0;
    bound = static_cast<uint32_t>(t * t);
  }
  sorted_list l(PRX_FIND_MAX, bound, c.cos_lat);
  walk_grid(kind, c, l, [&](uint32_t id) {
    if (id == PRX_NO_ID) return;
    if (kind == PRX_KIND_VOR && vor_skipped(id, only6)) return;
    int16_t p[2];
    posn16_of(id, p);
    uint32_t d = 0;
    if (!l.accepts(c, p, &d)) return;
    if (kind == PRX_KIND_APT && apt_size_class(id) < crit) return;
    l.insert(id, d, c.cos_lat);
  });
  for (uint32_t i = 0; i < l.n; ++i) ids25[i] = l.id[i];
  return l.n;
}

uint32_t prx_find_nrst_vor(uint32_t wpt) {
  centre c{};
  if (!read_centre(&c, nullptr, 0)) return PRX_NO_ID;
  int16_t p[2];
  posn16_of(wpt, p);
  if (p[0] == NO_POSN16 && p[1] == NO_POSN16) return PRX_NO_ID;
  c.lat = p[0];
  c.lon = p[1];
  sorted_list l(1, PRX_BOUND_MAX, c.cos_lat);
  walk_grid(PRX_KIND_VOR, c, l, [&](uint32_t id) {
    if (id == PRX_NO_ID || vor_skipped(id, false)) return;
    int16_t q[2];
    posn16_of(id, q);
    uint32_t d = 0;
    if (l.accepts(c, q, &d)) l.insert(id, d, c.cos_lat);
  });
  return l.n ? l.id[0] : PRX_NO_ID;
}

void prx_navaid_match_pending(int32_t skip) {
  bool vor = false, loc = false;
  {
    rgn_lock lk;
    if (!lk.held) return;
    for (const prx_navaid_rec& n : prx_rgn->tuned_navaid) {
      if (!n.freq_chg) continue;
      (nav_freq_is_loc(n.freq) ? loc : vor) = true;
    }
  }
  if (vor && skip != static_cast<int32_t>(PRX_KIND_VOR)) prx_nrst_build_list(PRX_KIND_VOR);
  if (loc && skip != static_cast<int32_t>(PRX_LIST_ALL_APT)) prx_nrst_build_list(PRX_LIST_ALL_APT);
}

void prx_navaid_appr_check(void) {
  prx_navaid_rec rec[2];
  {
    rgn_lock lk;
    if (!lk.held) return;
    if (!is_vor_rec(prx_rgn->tuned_navaid[0]) && !is_vor_rec(prx_rgn->tuned_navaid[1])) return;
    memcpy(rec, prx_rgn->tuned_navaid, sizeof rec);
  }
  const vor_appr a = loaded_appr();
  for (prx_navaid_rec& n : rec) vor_appr_check(&n, a);
  rgn_lock lk;
  if (!lk.held) return;
  for (uint32_t r = 0; r < 2; ++r) {
    prx_navaid_rec& dst = prx_rgn->tuned_navaid[r];
    if (dst.freq != rec[r].freq || dst.wpt_id != rec[r].wpt_id) continue;
    dst.in_appr = rec[r].in_appr;
    dst.appr_idx = rec[r].appr_idx;
    dst.apt_id = rec[r].apt_id;
    dst.appr_crs = rec[r].appr_crs;
  }
}

void prx_nrst_sort_all(bool sites) {
  // The client's sorts read the region through its own mapping (without one its sort empties
  // the ids) and take the region semaphore themselves: the lists are copied out first.
  if (!prx_intf_is_attached()) return;
  prx_nrst_rec lists[PRX_LISTS];
  int16_t site[PRX_SITES_MAX];
  int16_t site_n = 0;
  {
    rgn_lock lk;
    if (!lk.held) return;
    memcpy(lists, prx_rgn->nrst_list, sizeof lists);
    site_n = prx_rgn->comm_site_nrst.count;
    memcpy(site, prx_rgn->comm_site_nrst.site, sizeof site);
  }
  uint32_t n[PRX_LISTS];
  for (uint32_t k = 0; k < PRX_LISTS; ++k) {
    const int32_t c = lists[k].count;
    n[k] = c < 0 ? 0 : (c > static_cast<int32_t>(PRX_LIST_IDS) ? PRX_LIST_IDS : static_cast<uint32_t>(c));
    prx_intf_sort_by_dst(n[k], lists[k].id);
  }
  const uint32_t sn = site_n < 0 ? 0 : (site_n > static_cast<int16_t>(PRX_SITES_MAX) ? PRX_SITES_MAX : static_cast<uint32_t>(site_n));
  if (sites) prx_intf_sort_sites(sn, site);
  rgn_lock lk;
  if (!lk.held) return;
  for (uint32_t k = 0; k < PRX_LISTS; ++k) {
    // A list changed meanwhile (a removal, a reset) keeps its new content.
    if (prx_rgn->nrst_list[k].count != lists[k].count) continue;
    memcpy(prx_rgn->nrst_list[k].id, lists[k].id, sizeof lists[k].id[0] * n[k]);
  }
  if (sites && prx_rgn->comm_site_nrst.count == site_n) memcpy(prx_rgn->comm_site_nrst.site, site, sizeof site[0] * sn);
}

}  // extern "C"
