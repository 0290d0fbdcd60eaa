// What a map view shows: the initialisers that prepare a page's map state, and the content
// operations that fit an airport, a part of a route or a procedure into the view, show route and
// waypoint display records, centre on waypoints and reference points, and set the marker.
#include <climits>
#include <cmath>
#include <cstring>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_leg.h"
#include "adb_wpt.h"
#include "cdp_fld_map.h"
#include "cdp_fld_map_view.h"
#include "nav_geo.h"
#include "pvt_intf.h"
#include "rte_ext.h"
#include "rte_intf.h"
#include "rte_leg.h"

namespace {

// Turns the content chosen by a page into control requests to its map view. The initialisers only
// fill the state and leave it without a view, and the set operations act on a view that is
// current, mostly after comparing the arguments with the values stored from the last request.
// Airports, route parts and procedures are gathered into a bounding box that is sent as one
// request, with a centre point or a fixed range as the fallback. The stored values are also what
// the setup replays according to the view's layer flags, so a request and its stored copy must
// stay in step.
constexpr uint32_t NO_ID = 0x3FFFF;
constexpr int32_t NO_POSN = INT32_MIN;
constexpr uint8_t NONE = 255;
constexpr double PI = 3.14159265358979323846;
// Converts radians to 32-bit semicircles, where pi corresponds to 2^31; pi/2, for example, becomes
// 1073741824.
constexpr double RAD_TO_SCIR = 2147483648.0 / PI;
constexpr uint32_t LYRS_SAVED_RNG = 0xAB000AC6;
constexpr int32_t DETAIL_SAVED_RNG = 145;
constexpr uint8_t RNG_NO_RWY = 15, RNG_DFLT = 17;
constexpr uint8_t PROC_NOTHING = 4;
constexpr uint32_t MAX_LEGS = 200;  // legs decoded for one procedure

// Layer flags of the stored content.
enum : uint32_t {
  LYR_RTE_HL_OFF = 0x1,
  LYR_FOCUS_WPT = 0x8,
  LYR_RTE_DISP = 0x8000,
  LYR_FOCUS_ID = 0x10000,
  LYR_PROC_PAN = 0x40000,
  LYR_APT_FIT = 0x400000,
  LYR_PROC = 0x800000,
  LYR_RTE_PART = 0x1000000,
};

bool live(const cdp_fld_map_state* st) { return cdp_fld_map_is_current(st); }
bool ch(cdp_fld_map_state* st, uint16_t c, void* args) { return cdp_fld_map_ctrl(st, c, args); }
void ch_u8(cdp_fld_map_state* st, uint16_t c, uint8_t v) { ch(st, c, &v); }

// Forgets the view pointer without closing anything, so an initialiser must not run on a state
// whose view is still open.
void reset_common(cdp_fld_map_state* st) {
  st->crsr[0] = st->crsr[1] = INT_MAX;
  st->crsr_px[0] = st->crsr_px[1] = 0;
  st->pan_mode = 0;
  st->view = nullptr;
  st->view_id = CDP_MAP_NO_VIEW;
}

// ---- boxes and positions ----

rte_ext_box empty_box() { return {RTE_EXT_UNSET, RTE_EXT_UNSET, RTE_EXT_UNSET, RTE_EXT_UNSET}; }
void add(rte_ext_box* b, int32_t lat, int32_t lon) {
  // INT_MAX in either coordinate means unknown; letting it in would stretch the box to the edge of
  // the number range.
  if (lat == INT_MAX || lon == INT_MAX) return;
  rte_ext_add_pt(lat, lon, b);
}
void add_wpt(rte_ext_box* b, uint32_t id) {
  int32_t p[2];
  adb_wpt_get_posn_int(id, p);
  // The latitude alone tells whether there is a position: INT32_MIN stands for -180 degrees, which
  // no latitude can reach but a longitude can.
  if (p[0] != NO_POSN) add(b, p[0], p[1]);
}
void send_box(cdp_fld_map_state* st, rte_ext_box* b) { ch(st, 1, b); }

void ref_pt(cdp_fld_map_state* st, bool on, int32_t lat, int32_t lon) {
  // Packs 12 bytes: the on flag twice, two zero bytes, then latitude at offset 4 and longitude at
  // offset 8. The offsets are part of the request's layout.
  uint8_t rec[12] = {static_cast<uint8_t>(on), static_cast<uint8_t>(on), 0, 0};
  memcpy(rec + 4, &lat, 4);
  memcpy(rec + 8, &lon, 4);
  ch(st, 2, rec);
}
void centre_on(cdp_fld_map_state* st, uint32_t id) {
  int32_t p[2];
  adb_wpt_get_posn_int(id, p);
  ref_pt(st, true, p[0], p[1]);
}

// The airport's runways (both ends of each, or of runway r alone); with_apt starts at its position.
void rwy_box(uint32_t apt, uint8_t r, rte_ext_box* b) {
  const uint32_t n = adb_apt_get_rnwy_cnt(apt);
  adb_rnwy_ends e;
  // A single runway is used only if its index is in range and its ends are marked valid. Otherwise
  // the code falls through to the airport's position plus all runways, so a bad index still gives
  // a useful box.
  if (r != NONE && r < n && adb_apt_get_rnwy_ends(apt, r, &e) && e.valid) {
    add(b, e.near_lat, e.near_lon);
    add(b, e.far_lat, e.far_lon);
    return;
  }
  add_wpt(b, apt);
  for (uint32_t j = 0; j < n; ++j)
    if (adb_apt_get_rnwy_ends(apt, j, &e)) {
      add(b, e.near_lat, e.near_lon);
      add(b, e.far_lat, e.far_lon);
    }
}

void fit_apt(cdp_fld_map_state* st, uint32_t apt, uint8_t r) {
  // Without runways there is nothing to span, so a fixed range index is set instead of sending a
  // box around a single point.
  if (adb_apt_get_rnwy_cnt(apt) == 0) {
    ch_u8(st, 60, RNG_NO_RWY);
    return;
  }
  rte_ext_box b = empty_box();
  rwy_box(apt, r, &b);
  send_box(st, &b);
}

// ---- focus ----

struct focus18 {
  uint32_t word, id, prm[3];
};
void send_focus(cdp_fld_map_state* st, uint32_t word, uint32_t id) {
  // The three focus parameters come from the state, but the word and id are the caller's and are
  // not stored here; callers that want them remembered must do so themselves.
  focus18 f{word, id, {st->focus_prm[0], st->focus_prm[1], st->focus_prm[2]}};
  ch(st, 18, &f);
}
void focus_wpt(cdp_fld_map_state* st, uint32_t word, uint32_t id) {
  if (id != NO_ID) {
    centre_on(st, id);
  } else {
    // With no waypoint the low byte of the word is cleared unless it is 4: 0x1207 becomes 0x1200,
    // while 0x1204 stays. The upper bytes are kept in both cases.
    if ((word & 0xFF) != 4) word &= ~0xFFu;
    ref_pt(st, false, NO_POSN, NO_POSN);
  }
  send_focus(st, word, id);
}
void focus_id(cdp_fld_map_state* st, uint32_t id) {
  if (id == NO_ID) {
    // Unlike the waypoint focus, this changes the stored word itself, so the cleared low byte also
    // applies to later focus requests.
    st->focus_word &= ~0xFFu;
    cdp_fld_map_focus_mode(st, 0);
  } else {
    double p[2];
    adb_wpt_get_posn(0, id, p);
    ch(st, 66, p);
    cdp_fld_map_focus_mode(st, 7);
  }
  send_focus(st, st->focus_word, id);
}

void marker_update(cdp_fld_map_state* st) {
  ch_u8(st, 38, st->marker_on);
  ch(st, 39, st->marker);
}

// ---- route parts ----

void save_rng(cdp_fld_map_state* st) {
  // The range is saved only on the way from no fit to a fit. During a chain of fits the range in
  // use was set by the previous fit, and saving it would lose the one to return to.
  if (cdp_fld_map_g.fit_active) return;
  uint8_t r = 0;
  if (cdp_fld_map_prop(st, 19, &r)) cdp_fld_map_g.saved_rng = r;
}
void restore_rng(cdp_fld_map_state* st) {
  const cdp_fld_map_view* v = st->view;
  // The saved range is global, so it is used only by a view with exactly this pair of layers and
  // detail; other views get the default range. A saved value of 0 means none was saved, and the
  // range is then left alone.
  if (v->lyrs == LYRS_SAVED_RNG && v->detail == DETAIL_SAVED_RNG) {
    if (cdp_fld_map_g.saved_rng) ch_u8(st, 60, cdp_fld_map_g.saved_rng);
  } else {
    ch_u8(st, 60, RNG_DFLT);
  }
}

void leg_posn(const cdp_fld_map_state* st, uint8_t d, uint8_t j, int32_t* out) {
  const uint32_t id = udb_intf_get_rte_wpt(d, j);
  // The option selects the stored position lookup. It lasts for one display of a route part,
  // because show_rte_part clears it at its end.
  if (st->rte_part_opt)
    adb_wpt_get_posn_int_stored(id, out);
  else
    adb_wpt_get_posn_int(id, out);
}

// Spans waypoints g to last. Leg i runs from waypoint i-1 to waypoint i, so g=2 and last=4 start
// at waypoint 2 and add legs 3 and 4. The geometry call receives the box as well, and each end
// point becomes the start of the next leg.
void box_legs(cdp_fld_map_state* st, uint8_t d, uint8_t g, uint8_t last) {
  rte_ext_box b = empty_box();
  int32_t prev[2];
  leg_posn(st, d, g, prev);
  add(&b, prev[0], prev[1]);
  for (uint32_t i = g + 1u; i <= last && i < RTE_LEG_CNT_MAX; ++i) {
    int32_t end[2];
    leg_posn(st, d, static_cast<uint8_t>(i), end);
    uint8_t leg[RTE_LEG_SIZE];
    udb_intf_get_rte_leg(d, static_cast<uint8_t>(i), leg);
    rte_leg_calc_geom(d, prev, end, leg, &b, 1);
    add(&b, end[0], end[1]);
    memcpy(prev, end, sizeof prev);
  }
  send_box(st, &b);
}

// Part t selects what is fitted and b is its leg or segment index. Each case either sets an
// inclusive waypoint span g to last, or centres directly; whatever yields neither falls through to
// restoring the range.
void show_rte_part(cdp_fld_map_state* st, uint8_t d, uint8_t t, uint8_t b) {
  const uint8_t n = udb_intf_get_rte_leg_cnt(d);
  bool fit = false, legs = false;
  int32_t g = 0, last = 0;
  if (n > 0 && t != 9) {
    switch (t) {
      case 0:
        // The span is the one leg that ends at b: b=3 gives waypoints 2 to 3. The first waypoint
        // has no leg leading to it, so b=0 shows 0 to 1 if the route has more than one entry.
        if (b > 0) g = b - 1, last = b, legs = true;
        else if (n != 1) g = 0, last = 1, legs = true;
        break;
      case 1: {
        const uint8_t h = udb_intf_get_rte_seg_start(d, b);
        if (h != NONE) {
          // The span begins one waypoint before the segment so that its first leg is drawn whole:
          // start 4 with 3 legs gives 3 to 6. A segment starting at 0 has no earlier waypoint.
          last = h + udb_intf_get_rte_seg_leg_cnt(d, b) - 1;
          g = h > 0 ? h - 1 : 0;
          legs = last >= g;
        }
        break;
      }
      case 2:
        centre_on(st, udb_intf_get_rte_wpt(d, b));
        fit = true;
        break;
      case 4:
        g = 0, last = n - 1, legs = true;
        break;
      case 5:
      case 6:
      case 7: {
        uint8_t f[RTE_SEG_CLASSES], l[RTE_SEG_CLASSES], c = 0;
        udb_intf_get_rte_seg_summary(d, f, l, &c);
        // Parts 5, 6 and 7 map to segment classes 1, 2 and 3; a class that is absent or covers a
        // single entry is not fitted.
        const uint32_t k = t == 5 ? 1 : t == 6 ? 2 : 3;
        if (f[k] != NONE && f[k] < l[k]) g = f[k], last = l[k], legs = true;
        break;
      }
      case 8: {
        uint8_t f[RTE_SEG_CLASSES], l[RTE_SEG_CLASSES], c = 0;
        udb_intf_get_rte_seg_summary(d, f, l, &c);
        if (f[0] != NONE && l[0] >= f[0]) {
          // Class 0 is widened by one waypoint at each end and clamped to the route: first 3, last
          // 5 in a route of 10 gives 2 to 6.
          last = l[0] + 1 < n - 1 ? l[0] + 1 : n - 1;
          g = f[0] < 2 ? 0 : f[0] - 1;
          legs = g < last;
        }
        break;
      }
      case 10: {
        const uint32_t dest = udb_intf_get_rte_dest(d);
        if (dest != NO_ID) {
          centre_on(st, dest);
          // The range must be saved before the next line overwrites it.
          save_rng(st);
          ch_u8(st, 60, RNG_DFLT);
          fit = true;
        }
        break;
      }
      default:
        break;
    }
  }
  if (legs) {
    save_rng(st);
    box_legs(st, d, static_cast<uint8_t>(g), static_cast<uint8_t>(last));
    fit = true;
  }
  // Part 2 is left out because it only centres and never changes the range, so there is nothing to
  // restore even when the route is empty.
  if (!fit && t != 2) {
    restore_rng(st);
    ch(st, 9, nullptr);
  }
  // Set after both save_rng and restore_rng have run, since save_rng must still see whether the
  // previous part was fitted.
  cdp_fld_map_g.fit_active = fit;
  // The highlight is sent whether or not anything was fitted. It reads rte_part_opt, so that
  // option may be cleared only after this.
  uint8_t hl[3] = {static_cast<uint8_t>(d == 0 && st->rte_part_opt == 0 ? 2 : 1), d,
                   static_cast<uint8_t>(t == 1 || t == 2)};
  ch(st, 44, hl);
  st->rte_part_opt = 0;
}

// ---- procedures ----

// Extends the box by one decoded leg: its fix, and the point a course-to-fix leg comes from or a
// fix-to-distance leg goes to.
void add_leg(rte_ext_box* b, const uint8_t* leg) {
  const uint32_t fix = adb_rec_get_wpt_id(leg);
  // Fixes of the leg class are skipped together with their extra point.
  if (fix == NO_ID || adb_wpt_get_cls(fix) == ADB_CLS_LEG) return;
  add_wpt(b, fix);
  int32_t p[2];
  if (cdp_fld_map_leg_pt(leg, p)) add(b, p[0], p[1]);
}

// Adds the legs of one segment from index from onwards and returns how many were counted, which
// lets the caller tell an empty procedure. The budget is shared between segments, so a procedure's
// total decoding stays bounded at MAX_LEGS.
uint32_t add_seg_legs(rte_ext_box* b, uint32_t apt, const adb_trans_rec& tr, uint32_t from, uint32_t* budget) {
  uint32_t ofst = tr.leg_ofst, n = 0;
  // 0xFFFFFF marks a segment without legs.
  if (ofst == 0xFFFFFF) return 0;
  for (uint32_t i = 0; i < tr.leg_cnt && *budget > 0; ++i, --*budget) {
    uint8_t leg[RTE_LEG_SIZE];
    adb_appr_get_leg(apt, &ofst, leg);
    // Decoding moves the offset on to the next leg, so skipped legs must still be decoded; they
    // use up the budget too.
    if (i < from) continue;
    add_leg(b, leg);
    ++n;
  }
  return n;
}

// The position of the first leg of type 2 in a segment, counted from 1; 0 without one.
uint32_t first_cd(uint32_t apt, const adb_trans_rec& tr) {
  uint32_t ofst = tr.leg_ofst;
  if (ofst == 0xFFFFFF) return 0;
  for (uint32_t i = 0; i < tr.leg_cnt && i < MAX_LEGS; ++i) {
    uint8_t leg[RTE_LEG_SIZE];
    adb_appr_get_leg(apt, &ofst, leg);
    if (leg[RTE_LEG_OFS_TYPE] == RTE_LEG_CD) return i + 1;
  }
  return 0;
}

// Chooses where the approach begins, then adds that part and the final segment, whose index is the
// transition count. Returning 0 makes the caller fall back to centring on the airport.
uint32_t appr_legs(rte_ext_box* b, uint32_t apt, const uint8_t* rec) {
  adb_appr_info info;
  if (adb_appr_get_info(apt, rec[12], &info) != 0 || info.trans_cnt == NONE) return 0;
  const uint32_t last = info.trans_cnt;
  uint32_t s = last, k = 0, budget = MAX_LEGS;
  adb_trans_rec fin;
  if (!adb_appr_get_trans_name(apt, rec[12], last, &fin)) return 0;
  // With 255 the final segment starts at its first type 2 leg: position 3 gives k=2, skipping two
  // legs; without such a leg it starts at 0. With 254 the whole final segment is used. Other
  // values name a transition that supplies both the segment and the starting leg.
  if (rec[13] == 255) {
    const uint32_t p = first_cd(apt, fin);
    k = p > 0 ? p - 1 : 0;
  } else if (rec[13] != 254) {
    uint8_t leg = 0, seg = 0;
    adb_appr_get_trans_info(apt, rec[12], rec[13], &leg, &seg);
    if (seg == 254 || seg == 255) return 0;
    s = seg, k = leg;
  }
  uint32_t n = 0;
  adb_trans_rec tr;
  if (s != last && adb_appr_get_trans_name(apt, rec[12], s, &tr)) n += add_seg_legs(b, apt, tr, k, &budget);
  // The starting leg applies to the final segment only when the procedure begins there; after a
  // transition the final segment is added from its first leg.
  n += add_seg_legs(b, apt, fin, s == last ? k : 0, &budget);
  return n;
}

uint32_t list_legs(rte_ext_box* b, uint32_t apt, const uint8_t* rec, bool first_list) {
  // The two kinds walk the parts in opposite orders, but part 2 always goes with rec[8] and part 0
  // with rec[9]. Parts that cannot be found are skipped, and the order decides which legs are
  // dropped if the budget runs out.
  const uint32_t parts[3] = {first_list ? 2u : 0u, 1u, first_list ? 0u : 2u};
  const uint8_t trans[3] = {first_list ? rec[8] : rec[9], 0, first_list ? rec[9] : rec[8]};
  uint32_t n = 0, budget = MAX_LEGS;
  for (int i = 0; i < 3; ++i) {
    adb_trans_rec tr;
    const bool ok = first_list ? adb_apt_get_proc_trans_name(apt, rec[12], parts[i], trans[i], &tr)
                               : adb_apt_get_dprt_trans_name(apt, rec[12], parts[i], trans[i], &tr);
    if (ok) n += add_seg_legs(b, apt, tr, 0, &budget);
  }
  return n;
}

}  // namespace

bool cdp_fld_map_leg_pt(const uint8_t* leg, int32_t* out) {
  const uint32_t fix = adb_rec_get_wpt_id(leg);
  const uint8_t type = leg[RTE_LEG_OFS_TYPE];
  if (fix == NO_ID || (type != RTE_LEG_CF && type != RTE_LEG_FC)) return false;
  const float dist = rte_get_f32(leg, RTE_LEG_OFS_32), crs = rte_get_f32(leg, RTE_LEG_OFS_28);
  // Written as negated range tests so that NaN is rejected too, along with zero or negative
  // distances and absurdly large values.
  if (!(dist > 0.0f && dist < 1e24f) || !(crs > -100.0f && crs < 100.0f)) return false;
  double c = crs;
  if (type == RTE_LEG_CF) {
    // Turns the course round to get from the fix back to the leg's start: 1.0 rad becomes -2.14,
    // then 4.14 after adding a full turn.
    c -= PI;
    if (c < 0) c += 2 * PI;
  }
  double p[2], q[2];
  adb_wpt_get_posn(0, fix, p);
  // Latitude is in radians and cannot exceed about 1.57, so 4.0 or more, or NaN, cannot be a real
  // position.
  if (!(p[0] < 4.0)) return false;  // no position
  nav_posn_project(p, dist, static_cast<float>(c), 1, q);
  out[0] = static_cast<int32_t>(std::lround(q[0] * RAD_TO_SCIR));
  out[1] = static_cast<int32_t>(std::lround(q[1] * RAD_TO_SCIR));
  return true;
}

// Shows the record in the state, so callers store it first. Byte 0 equal to 0 is handled as an
// approach, 1 and other values as the two list kinds. The box starts with the runways, so the
// airport stays in view along with the legs.
void cdp_fld_map_show_proc(cdp_fld_map_state* st) {
  uint8_t* rec = st->proc_rec;
  uint32_t apt;
  memcpy(&apt, rec + 4, 4);
  const bool valid = apt != NO_ID && adb_wpt_get_cls(apt) == ADB_CLS_APT;
  if (valid) {
    rte_ext_box b = empty_box();
    rwy_box(apt, NONE, &b);
    const uint32_t n = rec[0] == 0 ? appr_legs(&b, apt, rec) : list_legs(&b, apt, rec, rec[0] == 1);
    if (n > 0) {
      ch(st, 40, rec);
      send_box(st, &b);
      return;
    }
  }
  // This writes to the stored record, not a copy. The same record passed to set_proc again then
  // usually compares as different and is shown again.
  if (!valid) rec[0] = PROC_NOTHING;
  ch(st, 40, rec);
  if (valid) {
    centre_on(st, apt);
  } else {
    // Starts at 0, 0 so that the reference point is defined whatever the position call writes.
    double p[2] = {0, 0};
    pvt_intf_get_posn(0, p);
    ref_pt(st, true, static_cast<int32_t>(p[0] * RAD_TO_SCIR), static_cast<int32_t>(p[1] * RAD_TO_SCIR));
  }
  ch_u8(st, 60, RNG_NO_RWY);
}

// Replays stored content without any comparison, since a view being set up has none of it yet.
// Requires st->view to be set. Several flags may be present, and later steps can override the
// centre or focus set by earlier ones.
void cdp_fld_map_apply_content(cdp_ctx*, cdp_fld_map_state* st) {
  const uint32_t l = st->view->lyrs;
  if (l & LYR_APT_FIT) fit_apt(st, st->wpt_id, st->rnwy);
  if (l & LYR_FOCUS_WPT) focus_wpt(st, st->focus_word, st->wpt_id);
  if (l & LYR_FOCUS_ID) focus_id(st, st->wpt_id);
  if (l & LYR_RTE_DISP) {
    uint8_t mode = st->rte_mode;
    cdp_fld_map_show_rte_disp(st, st->rte_rec, mode);
  }
  if (l & LYR_PROC) cdp_fld_map_show_proc(st);
  if (l & LYR_RTE_PART) {
    show_rte_part(st, st->rte_idx, st->rte_part, st->rte_leg);
  } else {
    // Without a route part the highlight is still sent explicitly, as 3, 255, 0, or as all zeros
    // when the layer flags switch it off.
    uint8_t hl[3] = {3, 255, 0};
    if (l & LYR_RTE_HL_OFF) hl[0] = 0, hl[1] = 0;
    ch(st, 44, hl);
  }
}

void cdp_fld_map_show_rte_disp(cdp_fld_map_state* st, const uint8_t* r, uint8_t mode) {
  int16_t a24, a44;
  uint32_t w0, w28;
  memcpy(&a24, r + 24, 2);
  memcpy(&a44, r + 44, 2);
  memcpy(&w0, r, 4);
  memcpy(&w28, r + 28, 4);
  if (mode == 1) {
    // Focus mode 6 needs both a 16-bit value other than -1 and a nonzero word. Mode 1 takes them
    // from offsets 24 and 0, mode 2 from 44 and 28; other modes leave the focus untouched.
    cdp_fld_map_focus_mode(st, a24 != -1 && w0 != 0 ? 6 : 0);
    uint8_t v[2] = {r[26], r[27]};
    ch(st, 19, v);
    send_focus(st, st->focus_word, NO_ID);
  } else if (mode == 2) {
    cdp_fld_map_focus_mode(st, a44 == -1 || w28 == 0 ? 0 : 6);
    uint8_t v[2] = {r[44], r[45]};
    ch(st, 19, v);
    send_focus(st, st->focus_word, NO_ID);
  }
  ch_u8(st, 23, mode);
  // The control request takes a non-const pointer, so the caller's const record is copied first.
  uint8_t copy[48];
  memcpy(copy, r, sizeof copy);
  ch(st, 22, copy);
}

// ---- initialisers ----

extern "C" void cdp_fld_map_init_apt(cdp_fld_map_state* st, uint32_t apt, uint8_t rwy) {
  if (!st) return;
  st->kind = 0;
  st->wpt_id = apt;
  st->rnwy = rwy;
  reset_common(st);
}
extern "C" void cdp_fld_map_init_rte_disp(cdp_fld_map_state* st, const uint8_t* rte) {
  if (!st) return;
  st->kind = 5;
  if (rte) {
    // Only bytes 24-27 and 44-47 are taken over; the rest of the stored record keeps its previous
    // contents.
    memcpy(st->rte_rec + 24, rte + 24, 4);
    memcpy(st->rte_rec + 44, rte + 44, 4);
  }
  st->wpt_id = NO_ID;
  reset_common(st);
}
extern "C" void cdp_fld_map_init_nrst(cdp_fld_map_state* st) {
  if (!st) return;
  st->kind = 6;
  st->wpt_id = NO_ID;
  reset_common(st);
}
extern "C" void cdp_fld_map_init_proc(cdp_fld_map_state* st, const uint8_t* proc) {
  if (!st) return;
  st->kind = 7;
  if (proc) memcpy(st->proc_rec, proc, sizeof st->proc_rec);
  reset_common(st);
}
extern "C" void cdp_fld_map_init_rte_part(cdp_fld_map_state* st, uint8_t rte, uint8_t part, uint8_t leg) {
  if (!st) return;
  // Both values carry the 0x20 bit that copies the window into the page's cut-out; the layer
  // preset is 9 for a nonzero route index and 8 for route 0.
  st->kind = rte ? 0x29 : 0x28;
  st->rte_idx = rte;
  st->rte_part = part;
  st->rte_leg = leg;
  // Clearing the shared flag lets the first fit of this page save the range that is in use at that
  // time.
  cdp_fld_map_g.fit_active = 0;
  reset_common(st);
}
static void init_kind(cdp_fld_map_state* st, uint8_t kind) {
  if (!st) return;
  st->kind = kind;
  st->rng_idx = 3;
  reset_common(st);
}
extern "C" void cdp_fld_map_init_k10(cdp_fld_map_state* st) { init_kind(st, 10); }
extern "C" void cdp_fld_map_init_k11(cdp_fld_map_state* st) { init_kind(st, 11); }
extern "C" void cdp_fld_map_init_k12(cdp_fld_map_state* st) { init_kind(st, 12); }
extern "C" void cdp_fld_map_init_wpt(cdp_fld_map_state* st, uint32_t id) {
  if (!st) return;
  st->kind = 14;
  st->wpt_id = id;
  reset_common(st);
}
extern "C" void cdp_fld_map_init_mrkr(cdp_fld_map_state* st, uint32_t id) {
  if (!st) return;
  st->kind = 0x3D;
  st->wpt_id = id;
  // The marker starts off and without a position until set_mrkr supplies them.
  st->marker[0] = st->marker[1] = NO_POSN;
  st->marker_on = 0;
  reset_common(st);
}

// ---- content operations ----

extern "C" void cdp_fld_map_set_apt(cdp_ctx*, cdp_fld_map_state* st, uint32_t apt, uint8_t rwy) {
  if (!st || !live(st)) return;
  // Placed before the comparison, so the reference point is switched off even when the airport was
  // already none.
  if (apt == NO_ID) ref_pt(st, false, NO_POSN, NO_POSN);
  if (apt == st->wpt_id && rwy == st->rnwy) return;
  fit_apt(st, apt, rwy);
  st->wpt_id = apt;
  st->rnwy = rwy;
  send_focus(st, st->focus_word, apt);
}

extern "C" void cdp_fld_map_set_rte_part(cdp_fld_map_state* st, uint8_t rte, uint8_t part, uint8_t leg, uint8_t force) {
  if (!st || !live(st)) return;
  cdp_fld_map_view* v = st->view;
  const uint32_t wpt = udb_intf_get_rte_wpt(rte, leg), stored = udb_intf_get_rte_leg_wpt_id(rte, leg);
  if (!force && rte == st->rte_idx && part == st->rte_part &&
      (part > 2 || (leg == st->rte_leg && wpt == v->last_rte_wpt && stored == v->last_rte_leg)))
    return;
  show_rte_part(st, rte, part, leg);
  st->rte_idx = rte;
  st->rte_part = part;
  st->rte_leg = leg;
  v->last_rte_wpt = wpt;
  v->last_rte_leg = stored;
}

extern "C" void cdp_fld_map_set_ref_pt(cdp_ctx*, cdp_fld_map_state* st, int32_t lat, int32_t lon) {
  if (!st || !live(st) || (st->ref_pt[0] == lat && st->ref_pt[1] == lon)) return;
  st->ref_pt[0] = lat;
  st->ref_pt[1] = lon;
  ref_pt(st, true, lat, lon);
}

extern "C" void cdp_fld_map_set_sel_wpt(cdp_ctx*, cdp_fld_map_state* st, uint32_t id, uint8_t mrkr, uint8_t force) {
  if (!st || !live(st)) return;
  // The marker flag is compared with the global copy, because set_mrkr can change the state's flag
  // between two calls with the same id.
  if (id == st->wpt_id && cdp_fld_map_g.marker_state == st->marker_on && force != 1) return;
  // With the marker on and no waypoint, only the marker is sent, so the view keeps its reference
  // point and focus.
  if (st->marker_on == 1 && mrkr == 1 && id == NO_ID) {
    marker_update(st);
  } else {
    // Low byte 4 is put in here and survives in focus_wpt even when there is no waypoint;
    // set_focus_wpt passes 0 there instead.
    if (id != st->wpt_id || st->marker_on == 0) focus_wpt(st, (st->focus_word & ~0xFFu) | 4, id);
    if (st->marker_on == 0) marker_update(st);
  }
  cdp_fld_map_g.marker_state = st->marker_on;
  st->wpt_id = id;
}

extern "C" void cdp_fld_map_set_focus_wpt(cdp_ctx*, cdp_fld_map_state* st, uint32_t id) {
  if (!st || !live(st) || id == st->wpt_id) return;
  focus_wpt(st, st->focus_word & ~0xFFu, id);
  st->wpt_id = id;
}

extern "C" void cdp_fld_map_set_mrkr(cdp_ctx*, cdp_fld_map_state* st, const int32_t* posn, uint8_t on) {
  if (!st) return;
  // The flag is stored even without a current view, so the next setup or selection sees it; a
  // position is taken over only when the view is current.
  st->marker_on = on;
  if (!live(st)) return;
  ch_u8(st, 38, on);
  if (posn) memcpy(st->marker, posn, sizeof st->marker);
  ch(st, 39, st->marker);
}

extern "C" void cdp_fld_map_set_rte_disp(cdp_ctx*, cdp_fld_map_state* st, const uint8_t* rec48, uint8_t mode) {
  if (!st || !rec48 || !live(st)) return;
  if (mode == st->rte_mode && memcmp(rec48, st->rte_rec, sizeof st->rte_rec) == 0) return;
  cdp_fld_map_show_rte_disp(st, rec48, mode);
  memcpy(st->rte_rec, rec48, sizeof st->rte_rec);
  st->rte_mode = mode;
}

extern "C" void cdp_fld_map_set_wpt_disp(cdp_ctx*, cdp_fld_map_state* st, const uint8_t* rec140, uint8_t mode) {
  if (!st || !rec140 || !live(st)) return;
  // The mode field is shared with set_rte_disp, so it holds the mode of whichever display was set
  // last, while each keeps its own record for comparison.
  if (mode == st->rte_mode && memcmp(rec140, st->wpt_rec, sizeof st->wpt_rec) == 0) return;
  uint32_t id;
  // The waypoint id is the last four bytes of the 140-byte record; memcpy avoids an unaligned
  // read.
  memcpy(&id, rec140 + 136, 4);
  uint32_t word = st->focus_word;
  if (id == NO_ID) {
    word &= ~0xFFu;
    cdp_fld_map_focus_mode(st, 0);
  } else {
    cdp_fld_map_focus_mode(st, 7);
  }
  st->focus_word = word;
  send_focus(st, word, id);
  ch_u8(st, 23, mode);
  uint8_t copy[140];
  memcpy(copy, rec140, sizeof copy);
  ch(st, 24, copy);
  memcpy(st->wpt_rec, rec140, sizeof st->wpt_rec);
  st->rte_mode = mode;
}

extern "C" void cdp_fld_map_set_focus_id(cdp_ctx*, cdp_fld_map_state* st, uint32_t id) {
  if (!st || !live(st) || id == st->wpt_id) return;
  focus_id(st, id);
  st->wpt_id = id;
}

extern "C" void cdp_fld_map_set_proc(cdp_fld_map_state* st, const uint8_t* rec24) {
  if (!st || !rec24 || !live(st) || memcmp(rec24, st->proc_rec, sizeof st->proc_rec) == 0) return;
  // Must come before the call below, which reads the procedure from the state.
  memcpy(st->proc_rec, rec24, sizeof st->proc_rec);
  cdp_fld_map_show_proc(st);
}
