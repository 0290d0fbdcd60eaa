// The route and flight-plan client: typed getters over the route records of the user database,
// read in place while semaphore 47 is held (a reservation that times out gives the defaults and
// releases nothing); the leg names and the course and distance of a leg are computed on a copy
// of the route, outside the semaphore.
#include "rte_intf.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "mth.h"
#include "nav_geo.h"
#include "nav_intf_rqst.h"
#include "rte_intf_rec.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_str_num.h"
#include "wpt_ident.h"

namespace {

using namespace rte_rec;

constexpr float NM_M = 1852.0f;
constexpr float PT_DST_MIN = 3703.978f;   // procedure turn: at least 2 NM out
constexpr float QUARTER_PI = 0.78539816f;
constexpr float NM_WIDE = 9.95f;          // distances from here on take four characters
constexpr uint8_t UNIT_FT = 0x80;         // unit mark of feet in the resource fonts

// Semaphore 47 for one read of the route store.
struct rte_lock {
  // Reserved on construction and released by the destructor, so every early return in a reader
  // gives the semaphore back.
  bool held = tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) == 0;
  ~rte_lock() {
    if (held) tsk_usr_release_smphr(UDB_RTE_SMPHR);
  }
  // The pointer leads into the live store and may be used only while this lock object exists. It
  // is null when the reservation failed, so one null test covers both cases.
  const uint8_t* rte(uint32_t n) const { return held ? udb_intf_rte_mem_get_rte(n) : nullptr; }
};

// A route's fields read under the semaphore: f(record) when the route exists, else dflt.
template <typename T, typename F>
T read(uint32_t n, T dflt, F f) {
  // The lock lives until f has returned, so f must copy out what it needs instead of returning a
  // pointer into the record. Calling another getter from f would reserve the same semaphore a
  // second time.
  rte_lock l;
  const uint8_t* r = l.rte(n);
  return r ? f(r) : dflt;
}

// The first leg of the route whose slot passes the test; 255 when none.
template <typename F>
uint8_t first_leg(uint8_t n, F test) {
  return read<uint8_t>(n, RTE_NONE, [&](const uint8_t* r) {
    for (uint32_t j = 0; j < cnt(r); ++j)
      if (test(slot(r, j))) return static_cast<uint8_t>(j);
    return uint8_t{RTE_NONE};
  });
}

void unpack_trim(char* out, const uint8_t* field, uint32_t size, uint32_t nchars) {
  adb_sixbit_decode(out, field, size, nchars);
  utl_str_trim_end(out, 0);
}

// The three names of a procedure, 16 packed characters: name (6), transitions (5, 5).
void proc_names(const uint8_t* field, char* name, char* t1, char* t2) {
  // The fields have fixed positions: "KIRBY2BOSOXRW04R" splits into "KIRBY2", "BOSOX" and "RW04R".
  // The outputs need 7, 6 and 6 bytes, and a null output is skipped.
  char all[RTE_REC_PROC_NAMES_LEN + 1];
  adb_sixbit_decode(all, field, RTE_REC_PROC_NAMES_SIZE, RTE_REC_PROC_NAMES_LEN);
  if (name) {
    memcpy(name, all, 6);
    name[6] = 0;
    utl_str_trim_end(name, 0);
  }
  if (t1) {
    memcpy(t1, all + 6, 5);
    t1[5] = 0;
    utl_str_trim_end(t1, 0);
  }
  if (t2) {
    memcpy(t2, all + 11, 5);
    t2[5] = 0;
    utl_str_trim_end(t2, 0);
  }
}

void set_empty(char* s) {
  if (s) s[0] = 0;
}

// "%d" feet of an altitude in metres, then the unit mark.
void name_alt(const uint8_t* leg, char* out) {
  // Adding 0.5 before truncating rounds to the nearest foot: 1000 m is about 3280.84 ft, and
  // 3281.34 truncates to 3281.
  int32_t ft = static_cast<int32_t>(std::trunc(rte_get_f32(leg, RTE_LEG_OFS_ALT) * RTE_FT_PER_M + 0.5f));
  int k = snprintf(out, RTE_LEG_NAME_SIZE - 1, "%d", static_cast<int>(ft));
  // snprintf returns the length it wanted, not the length written, so k is limited here. The unit
  // mark then lands at the second last byte at the latest, leaving the last for the terminator.
  if (k < 0 || k > static_cast<int>(RTE_LEG_NAME_SIZE) - 2) k = RTE_LEG_NAME_SIZE - 2;
  out[k] = static_cast<char>(UNIT_FT);
  out[k + 1] = 0;
}

// A distance in NM with one decimal, three characters below 9.95 NM, else four.
void put_nm(float m, char* at) {
  // 9260 m is 5.0 NM and takes three characters; 18520 m is 10.0 NM and takes four. The target
  // therefore needs room for five bytes with the terminator.
  float nm = m / NM_M;
  int32_t w = nm < NM_WIDE ? 3 : 4;
  if (!utl_flt_to_str(nm, w, 1, at)) {
    // A value that cannot be converted shows as dashes of the same width, so the name keeps its
    // length.
    memset(at, '-', w);
  }
  at[w] = 0;
}

// The identifier of a leg's reference navaid. A route-leg point is never a navaid: its name
// would be another leg's, so it is shown as no identifier.
void navaid_ident(uint32_t id, char* out7) {
  if (adb_wpt_get_cls(id) == ADB_CLS_LEG)
    strcpy(out7, "______");
  else
    adb_wpt_get_ident(id, out7);
}

// The distance overwrites the identifier's terminator, with no blank between. Six identifier
// characters, four of distance and the terminator take 11 bytes of the name buffer.
void name_dme(const uint8_t* leg, char* out) {
  navaid_ident(utl_get_le32(leg + RTE_LEG_OFS_32), out);
  put_nm(rte_get_f32(leg, RTE_LEG_OFS_36), out + strlen(out));
}

void name_radial(const uint8_t* leg, char* out) {
  uint32_t nav = utl_get_le32(leg + RTE_LEG_OFS_32);
  navaid_ident(nav, out);
  // Subtracting the navaid's own variation turns the stored radial into a magnetic one: 90 degrees
  // with a variation of 15 reads 075.
  float rad = rte_get_f32(leg, RTE_LEG_OFS_36) - adb_wpt_get_mag_var(nav);
  int32_t deg = mth_rad_to_deg_i(rad);
  // North is written 360, not 000.
  if (deg == 0) deg = 360;
  size_t k = strlen(out);
  snprintf(out + k, RTE_LEG_NAME_SIZE - k, "%03i", static_cast<int>(deg));
}

// Builds the display name from the leg type in a buffer of RTE_LEG_NAME_SIZE bytes. The buffer is
// cleared first, so types without a name yield an empty string, and a locked fix is tested before
// the type because it overrides any other name.
void leg_name_of(const uint8_t* leg, char* out) {
  memset(out, 0, RTE_LEG_NAME_SIZE);
  if (utl_get_le32(leg + RTE_LEG_OFS_WPT) == ADB_WPT_LOCKED) {
    strcpy(out, "lockd");
    return;
  }
  switch (leg[RTE_LEG_OFS_TYPE]) {
    case RTE_LEG_AF: strcpy(out, "DME ARC"); break;
    case RTE_LEG_CA:
    case RTE_LEG_FA:
    case RTE_LEG_VA: name_alt(leg, out); break;
    case RTE_LEG_CD:
    case RTE_LEG_FD:
    case RTE_LEG_VD: name_dme(leg, out); break;
    case RTE_LEG_CI:
    case RTE_LEG_VI: strcpy(out, "INTRCPT "); break;
    case RTE_LEG_CR:
    case RTE_LEG_VR: name_radial(leg, out); break;
    case RTE_LEG_FC:
      // 12964 m is 7.0 NM, so the name becomes "D7.0".
      out[0] = 'D';
      put_nm(rte_get_f32(leg, RTE_LEG_OFS_32), out + 1);
      break;
    case RTE_LEG_FM:
    case RTE_LEG_VM: strcpy(out, "MANSEQ"); break;
    case RTE_LEG_HA:
    case RTE_LEG_HF:
    case RTE_LEG_HM: strcpy(out, "HOLD"); break;
    case RTE_LEG_PI: strcpy(out, "PROC. TURN"); break;
    case RTE_LEG_RF: strcpy(out, "ARC"); break;
    default: break;   // CF, DF, IF, TF and no leg: empty
  }
  out[RTE_LEG_NAME_SIZE - 1] = 0;
}

// Both markers stand in the id field without naming a waypoint, so callers test this before asking
// for a position.
bool fix_valid(uint32_t id) { return id != ADB_WPT_NO_ID && id != ADB_WPT_LOCKED; }

// A waypoint's position; false when it has none (2 pi, or anything off the earth).
bool posn_of(uint32_t id, double* p) {
  adb_wpt_get_posn(0, id, p);
  // The slack of 1e-6 rad, about 6 m on the ground, keeps points at a pole or on the 180 degree
  // meridian from failing through rounding. NaN fails both comparisons and so counts as no
  // position.
  return std::fabs(p[0]) <= M_PI / 2 + 1e-6 && std::fabs(p[1]) <= M_PI + 1e-6;
}

// Where a leg from a fix ends: an FC leg at its distance along its course, an FD leg where its
// course meets the DME circle, any other leg at its fix. False when there is no such point.
bool leg_end_posn(const uint8_t* leg, double* p) {
  // p first receives the fix's position and is then replaced for FC and FD legs. When an FD leg
  // has no solution p still holds the fix, so callers must go by the result.
  uint32_t fix = adb_rec_get_wpt_id(leg);
  if (!fix_valid(fix) || !posn_of(fix, p)) return false;
  uint8_t t = leg[RTE_LEG_OFS_TYPE];
  float crs = rte_get_f32(leg, RTE_LEG_OFS_28);
  if (t == RTE_LEG_FC) {
    double q[2];
    // The 1 marks the course as true. The result goes to q because p is still the input of the
    // projection.
    NAV_lat_lon_ofst(p, rte_get_f32(leg, RTE_LEG_OFS_32), crs, 1, q);
    p[0] = q[0];
    p[1] = q[1];
  } else if (t == RTE_LEG_FD) {
    double c[2], q[2];
    if (!posn_of(rte_leg_ref_navaid(leg), c) || !NAV_calc_fd_posn(c, rte_get_f32(leg, RTE_LEG_OFS_36), p, crs, q))
      return false;
    p[0] = q[0];
    p[1] = q[1];
  }
  return true;
}

}  // namespace

namespace rte_rec {

// The departure airport takes precedence over the first leg's fix, provided a departure is set and
// its airport id is present. A route with fewer than two legs has no origin, although dest still
// gives an answer for a single leg.
uint32_t orig(const uint8_t* r) {
  if (cnt(r) < 2) return ADB_WPT_NO_ID;
  uint32_t apt = utl_get_le32(r + RTE_REC_DPRT_APT);
  if (kinds_set(r, RTE_REC_DPRT_KIND1) && apt != ADB_WPT_NO_ID) return apt;
  return fix(r, 0);
}

// Tries the approach airport, then the arrival airport, then the fix of the last leg. The test for
// an empty route comes first because cnt(r) - 1 below would have no leg to point at.
uint32_t dest(const uint8_t* r) {
  if (cnt(r) == 0) return ADB_WPT_NO_ID;
  uint32_t apt = utl_get_le32(r + RTE_REC_APPR_APT);
  if (r[RTE_REC_APPR_LOADED] != RTE_NONE && apt != ADB_WPT_NO_ID) return apt;
  apt = utl_get_le32(r + RTE_REC_ARVL_APT);
  if (kinds_set(r, RTE_REC_ARVL_KIND1) && apt != ADB_WPT_NO_ID) return apt;
  return fix(r, cnt(r) - 1);
}

// Like the other helpers on a bare record, this takes no lock: the caller either holds the
// semaphore or passes its own copy.
uint8_t first_flag(const uint8_t* r, uint8_t flag) {
  for (uint32_t j = 0; j < cnt(r); ++j)
    if (slot(r, j)[RTE_SLOT_FLAGS] & flag) return static_cast<uint8_t>(j);
  return RTE_NONE;
}

// Passing the same kind twice searches for a single kind.
uint8_t first_kind(const uint8_t* r, uint8_t k1, uint8_t k2) {
  for (uint32_t j = 0; j < cnt(r); ++j) {
    uint8_t k = leg(r, j)[RTE_LEG_OFS_KIND];
    if (k == k1 || k == k2) return static_cast<uint8_t>(j);
  }
  return RTE_NONE;
}

}  // namespace rte_rec

extern "C" {

uint8_t udb_intf_get_rte_leg_cnt(uint8_t n) {
  return read<uint8_t>(n, 0, [](const uint8_t* r) { return static_cast<uint8_t>(cnt(r)); });
}

void udb_intf_get_rte_leg(uint8_t n, uint8_t j, uint8_t* out) {
  if (!out) return;
  bool got = read<bool>(n, false, [&](const uint8_t* r) {
    if (j >= cnt(r)) return false;
    memcpy(out, leg(r, j), RTE_LEG_SIZE);
    return true;
  });
  // On failure the caller gets a zeroed leg of type RTE_LEG_EMPTY, so the type byte alone tells
  // whether there is a leg.
  if (!got) {
    memset(out, 0, RTE_LEG_SIZE);
    out[RTE_LEG_OFS_TYPE] = RTE_LEG_EMPTY;
  }
}

uint32_t udb_intf_get_rte_wpt(uint8_t n, uint8_t j) {
  return read<uint32_t>(n, ADB_WPT_NO_ID, [&](const uint8_t* r) { return j < cnt(r) ? fix(r, j) : ADB_WPT_NO_ID; });
}

// Gives the id stored in the slot itself, whereas udb_intf_get_rte_wpt takes its id from fix();
// the segment functions below test this stored id.
uint32_t udb_intf_get_rte_leg_wpt_id(uint8_t n, uint8_t j) {
  return read<uint32_t>(n, ADB_WPT_NO_ID, [&](const uint8_t* r) {
    return j < cnt(r) ? utl_get_le32(slot(r, j) + RTE_SLOT_WPT) : uint32_t{ADB_WPT_NO_ID};
  });
}

void udb_intf_get_rte_wpt_list(uint8_t n, udb_rte_wpt_list* out) {
  if (!out) return;
  out->count = 0;
  // All entries are preset, so those past the count read as no waypoint, and an unreadable route
  // looks like an empty one.
  for (uint32_t& id : out->ids) id = ADB_WPT_NO_ID;
  read<bool>(n, false, [&](const uint8_t* r) {
    out->count = static_cast<uint8_t>(cnt(r));
    for (uint32_t j = 0; j < cnt(r); ++j) out->ids[j] = fix(r, j);
    return true;
  });
}

bool udb_intf_get_rte_leg_seg_ref(uint8_t n, uint8_t j, uint8_t* out) {
  if (!out) return false;
  return read<bool>(n, false, [&](const uint8_t* r) {
    if (j >= cnt(r)) return false;
    memcpy(out, slot(r, j) + RTE_SLOT_SEG_REF, RTE_SLOT_SEG_REF_SIZE);
    return true;
  });
}

uint8_t udb_intf_get_rte_leg_kind(uint8_t n, uint8_t j) {
  return read<uint8_t>(n, 0, [&](const uint8_t* r) { return j < cnt(r) ? leg(r, j)[RTE_LEG_OFS_KIND] : uint8_t{0}; });
}

uint8_t udb_intf_get_rte_leg_flags(uint8_t n, uint8_t j) {
  return read<uint8_t>(n, 0, [&](const uint8_t* r) { return j < cnt(r) ? slot(r, j)[RTE_SLOT_FLAGS] : uint8_t{0}; });
}

// Read without the count: the slot's bits as they are, within the record's 100 slots.
uint8_t udb_intf_get_rte_leg_turn(uint8_t n, uint8_t j) {
  return read<uint8_t>(n, 0, [&](const uint8_t* r) {
    return j < RTE_LEG_CNT_MAX ? static_cast<uint8_t>(slot(r, j)[RTE_SLOT_FLAGS] & RTE_LEG_TURN_MASK) : uint8_t{0};
  });
}

uint32_t udb_intf_get_rte_orig(uint8_t n) { return read<uint32_t>(n, ADB_WPT_NO_ID, orig); }

uint32_t udb_intf_get_rte_dest(uint8_t n) { return read<uint32_t>(n, ADB_WPT_NO_ID, dest); }

// Unlike the origin, this does not fall back to the first fix when no departure is set.
uint32_t udb_intf_get_rte_dprt_apt(uint8_t n) {
  return read<uint32_t>(n, ADB_WPT_NO_ID, [](const uint8_t* r) {
    return kinds_set(r, RTE_REC_DPRT_KIND1) ? utl_get_le32(r + RTE_REC_DPRT_APT) : uint32_t{ADB_WPT_NO_ID};
  });
}

uint32_t udb_intf_get_rte_arvl_apt(uint8_t n) {
  return read<uint32_t>(n, ADB_WPT_NO_ID, [](const uint8_t* r) {
    return kinds_set(r, RTE_REC_ARVL_KIND1) ? utl_get_le32(r + RTE_REC_ARVL_APT) : uint32_t{ADB_WPT_NO_ID};
  });
}

// Requires an airport id before giving the index; udb_intf_get_rte_appr_apt makes the opposite
// check and requires the index before giving the airport.
uint8_t udb_intf_get_rte_appr_idx(uint8_t n) {
  return read<uint8_t>(n, RTE_NONE, [](const uint8_t* r) {
    return utl_get_le32(r + RTE_REC_APPR_APT) != ADB_WPT_NO_ID ? r[RTE_REC_APPR_IDX] : uint8_t{RTE_NONE};
  });
}

void udb_intf_get_rte_name(uint8_t n, char* out) {
  if (!out) return;
  bool got = read<bool>(n, false, [&](const uint8_t* r) {
    unpack_trim(out, r + RTE_REC_NAME, RTE_REC_NAME_SIZE, RTE_REC_NAME_LEN);
    return true;
  });
  if (!got) {
    // An unreadable route yields a full width of blanks, not an empty string, so out needs
    // RTE_REC_NAME_LEN + 1 bytes either way.
    memset(out, ' ', RTE_REC_NAME_LEN);
    out[RTE_REC_NAME_LEN] = 0;
  }
}

void udb_intf_get_rte_dprt_info(uint8_t n, char* name, uint8_t* kind1, char* trans1, uint32_t* word48,
                                uint8_t* kind2, char* trans2) {
  // Outputs are preset before the lock is taken, so a failed reservation, an absent route and a
  // route without a departure all look the same to the caller. Every output pointer may be null.
  set_empty(name);
  set_empty(trans1);
  set_empty(trans2);
  if (kind1) *kind1 = RTE_KIND_NONE;
  if (kind2) *kind2 = RTE_KIND_NONE;
  if (word48) *word48 = ADB_WPT_NO_ID;
  read<bool>(n, false, [&](const uint8_t* r) {
    if (!kinds_set(r, RTE_REC_DPRT_KIND1)) return false;
    proc_names(r + RTE_REC_DPRT_NAMES, name, trans1, trans2);
    if (kind1) *kind1 = r[RTE_REC_DPRT_KIND1];
    if (kind2) *kind2 = r[RTE_REC_DPRT_KIND1 + 1];
    if (word48) *word48 = utl_get_le32(r + RTE_REC_DPRT_WORD);
    return true;
  });
}

void udb_intf_get_rte_arvl_info(uint8_t n, char* name, uint8_t* kind1, char* trans1, uint8_t* kind2, char* trans2) {
  set_empty(name);
  set_empty(trans1);
  set_empty(trans2);
  if (kind1) *kind1 = RTE_KIND_NONE;
  if (kind2) *kind2 = RTE_KIND_NONE;
  read<bool>(n, false, [&](const uint8_t* r) {
    if (!kinds_set(r, RTE_REC_ARVL_KIND1)) return false;
    proc_names(r + RTE_REC_ARVL_NAMES, name, trans1, trans2);
    if (kind1) *kind1 = r[RTE_REC_ARVL_KIND1];
    if (kind2) *kind2 = r[RTE_REC_ARVL_KIND1 + 1];
    return true;
  });
}

void udb_intf_get_rte_appr_info(uint8_t n, char* name, uint8_t* idx, uint8_t* kind, char* apt_ident, char* trans) {
  set_empty(name);
  set_empty(trans);
  set_empty(apt_ident);
  if (idx) *idx = RTE_NONE;
  if (kind) *kind = RTE_NONE;
  read<bool>(n, false, [&](const uint8_t* r) {
    if (r[RTE_REC_APPR_LOADED] == RTE_NONE) return false;
    // Four bytes hold five characters of six bits, 30 of the 32 bits.
    if (name) unpack_trim(name, r + RTE_REC_APPR_NAME, 4, 5);
    if (trans) unpack_trim(trans, r + RTE_REC_APPR_TRANS, 4, 5);
    // This is the RTE_REC_APPR_LOADED byte, a different field from the one
    // udb_intf_get_rte_appr_idx returns.
    if (idx) *idx = r[RTE_REC_APPR_LOADED];
    if (kind) *kind = r[RTE_REC_APPR_KIND];
    if (apt_ident) {
      char rgn[3];
      uint8_t cls;
      // The parser also delivers a region and a class; they go to locals and are dropped.
      wpt_ref_key_parse(r + RTE_REC_APPR_APT_KEY, apt_ident, rgn, &cls);
    }
    return true;
  });
}

// A procedure counts when it is set and both of its flag bytes are nonzero; one such procedure of
// the three is enough.
bool udb_intf_rte_has_proc(uint8_t n) {
  return read<bool>(n, false, [](const uint8_t* r) {
    bool appr = r[RTE_REC_APPR_LOADED] != RTE_NONE && r[RTE_REC_APPR_FLAGS] && r[RTE_REC_APPR_FLAGS + 1];
    bool dprt = kinds_set(r, RTE_REC_DPRT_KIND1) && r[RTE_REC_DPRT_FLAGS] && r[RTE_REC_DPRT_FLAGS + 1];
    bool arvl = kinds_set(r, RTE_REC_ARVL_KIND1) && r[RTE_REC_ARVL_FLAGS] && r[RTE_REC_ARVL_FLAGS + 1];
    return appr || dprt || arvl;
  });
}

// Whether leg j may follow the leg before it as it is: a direct-to-fix leg not after a leg that
// ends without a fix, an initial or track-to-fix leg not first and not after a leg with flag 0x08.
bool udb_intf_rte_leg_type_test(uint8_t n, uint8_t j) {
  return read<bool>(n, false, [&](const uint8_t* r) {
    // j equal to the count is accepted, so the slot just behind the last leg can be tested too;
    // the second condition keeps it within the record.
    if (j > cnt(r) || j >= RTE_LEG_CNT_MAX) return false;
    uint8_t t = leg(r, j)[RTE_LEG_OFS_TYPE];
    if (t == RTE_LEG_DF) {
      // A direct-to-fix leg in first place has no leg before it, and j - 1 below would leave the
      // record.
      if (j == 0) return false;
      switch (leg(r, j - 1)[RTE_LEG_OFS_TYPE]) {
        case RTE_LEG_CA: case RTE_LEG_CD: case RTE_LEG_CI: case RTE_LEG_CR: case RTE_LEG_FA: case RTE_LEG_FM:
        case RTE_LEG_VA: case RTE_LEG_VD: case RTE_LEG_VI: case RTE_LEG_VM: case RTE_LEG_VR:
          return false;
        default:
          return true;
      }
    }
    if (t == RTE_LEG_IF || t == RTE_LEG_TF) return j > 0 && !(leg(r, j - 1)[RTE_LEG_OFS_FLAGS] & RTE_LEG_FLAG_08);
    return true;
  });
}

uint8_t udb_intf_get_rte_appr_1st_leg(uint8_t n) {
  return read<uint8_t>(n, RTE_NONE, [](const uint8_t* r) { return first_kind(r, 2, 8); });
}

uint8_t udb_intf_get_rte_kind3_leg(uint8_t n) {
  return read<uint8_t>(n, RTE_NONE, [](const uint8_t* r) { return first_kind(r, 3, 3); });
}

uint8_t udb_intf_get_rte_flag1_leg(uint8_t n) {
  return first_leg(n, [](const uint8_t* s) { return (s[RTE_SLOT_FLAGS] & RTE_SLOT_APPR) != 0; });
}
uint8_t udb_intf_get_rte_flag2_leg(uint8_t n) {
  return first_leg(n, [](const uint8_t* s) { return (s[RTE_SLOT_FLAGS] & RTE_SLOT_DPRT) != 0; });
}
uint8_t udb_intf_get_rte_flag4_leg(uint8_t n) {
  return first_leg(n, [](const uint8_t* s) { return (s[RTE_SLOT_FLAGS] & RTE_SLOT_ARVL) != 0; });
}

uint8_t udb_intf_get_rte_last_flag2_leg(uint8_t n) {
  return read<uint8_t>(n, RTE_NONE, [](const uint8_t* r) {
    // Testing before decrementing lets the unsigned index reach 0 without wrapping, and an empty
    // route skips the loop.
    for (uint32_t j = cnt(r); j-- > 0;)
      if (slot(r, j)[RTE_SLOT_FLAGS] & RTE_SLOT_DPRT) return static_cast<uint8_t>(j);
    return uint8_t{RTE_NONE};
  });
}

uint8_t udb_intf_get_rte_last_flag10_leg(uint8_t n, uint8_t j) {
  return read<uint8_t>(n, RTE_NONE, [&](const uint8_t* r) {
    if (cnt(r) == 0) return uint8_t{RTE_NONE};
    // An index past the end starts from the last leg: with 5 legs, j = 9 starts at 4.
    uint32_t from = j < cnt(r) ? j : cnt(r) - 1;
    // The search ends at leg 1, so leg 0 is not examined even when it carries the flag.
    for (uint32_t i = from; i >= 1; --i)
      if (slot(r, i)[RTE_SLOT_FLAGS] & RTE_SLOT_SEG) return static_cast<uint8_t>(i);
    return uint8_t{RTE_NONE};
  });
}

// Consecutive legs from j on one airway or procedure segment: while the slots hold a stored id,
// up to the first whose segment reference differs from slot j's.
uint8_t udb_rte_seg_leg_cnt(const uint8_t* r, uint32_t j) {
  if (!r) return 0;
  const uint32_t c = cnt(r);
  if (j >= c) return 0;
  const uint8_t* ref = slot(r, j) + RTE_SLOT_SEG_REF;
  uint32_t i = 0;
  // With references A, A, B the count from leg 0 is 2. If slot j itself has no stored id the
  // result is 0, because the test starts with i = 0.
  while (j + i < c && utl_get_le32(slot(r, j + i) + RTE_SLOT_WPT) != ADB_WPT_NO_ID &&
         memcmp(slot(r, j + i) + RTE_SLOT_SEG_REF, ref, RTE_SLOT_SEG_REF_SIZE) == 0)
    ++i;
  return static_cast<uint8_t>(i);
}

uint8_t udb_intf_get_rte_seg_leg_cnt(uint8_t n, uint8_t j) {
  return read<uint8_t>(n, 0, [&](const uint8_t* r) { return udb_rte_seg_leg_cnt(r, j); });
}

uint8_t udb_rte_find_leg_type3(uint8_t n) {
  return first_leg(n, [](const uint8_t* s) { return s[static_cast<uint32_t>(RTE_SLOT_LEG) + static_cast<uint32_t>(RTE_LEG_OFS_TYPE)] == RTE_LEG_CF; });
}

uint32_t udb_intf_get_rte_appr_apt(uint8_t n) {
  return read<uint32_t>(n, ADB_WPT_NO_ID, [](const uint8_t* r) {
    return r[RTE_REC_APPR_IDX] == RTE_NONE ? uint32_t{ADB_WPT_NO_ID} : utl_get_le32(r + RTE_REC_APPR_APT);
  });
}

uint8_t udb_intf_get_rte_seg_start(uint8_t n, uint8_t j) {
  return read<uint8_t>(n, RTE_NONE, [&](const uint8_t* r) {
    const uint32_t c = cnt(r);
    if (j >= c) return uint8_t{RTE_NONE};
    const uint8_t* ref = slot(r, j) + RTE_SLOT_SEG_REF;
    uint32_t h = j;
    // Walks back while the previous slot has the same reference and a stored id: with references
    // A, B, B, B, leg 3 gives 1. Slot j's own stored id is not tested, so the result is at least
    // defined as j itself.
    while (h > 0 && memcmp(slot(r, h - 1) + RTE_SLOT_SEG_REF, ref, RTE_SLOT_SEG_REF_SIZE) == 0 &&
           utl_get_le32(slot(r, h - 1) + RTE_SLOT_WPT) != ADB_WPT_NO_ID)
      --h;
    return static_cast<uint8_t>(h);
  });
}

// Fills, per class, the first and last leg index, RTE_NONE where the class has no leg. With four
// legs of which the middle two are departure legs, first begins 0, 255, 1, 255 and last 3, 255, 2,
// 255. The arrays passed in need RTE_SEG_CLASSES bytes each.
void udb_intf_get_rte_seg_summary(uint8_t n, uint8_t* first, uint8_t* last, uint8_t* count) {
  uint8_t f[RTE_SEG_CLASSES], l[RTE_SEG_CLASSES];
  memset(f, RTE_NONE, sizeof f);
  memset(l, RTE_NONE, sizeof l);
  const uint8_t c = read<uint8_t>(n, 0, [&](const uint8_t* r) {
    const uint32_t legs = cnt(r);
    for (uint32_t j = 0; j < legs; ++j) {
      const uint8_t flags = slot(r, j)[RTE_SLOT_FLAGS];
      static const uint8_t BITS[RTE_SEG_CLASSES] = {0, RTE_SLOT_APPR, RTE_SLOT_DPRT, RTE_SLOT_ARVL};
      for (uint32_t k = 0; k < RTE_SEG_CLASSES; ++k) {
        // Class 0 collects the legs with none of the three procedure flags. A leg with two flags
        // counts in both classes.
        const bool in = k == 0 ? (flags & (RTE_SLOT_APPR | RTE_SLOT_DPRT | RTE_SLOT_ARVL)) == 0 : (flags & BITS[k]) != 0;
        if (!in) continue;
        if (f[k] == RTE_NONE) f[k] = static_cast<uint8_t>(j);
        l[k] = static_cast<uint8_t>(j);
      }
    }
    return static_cast<uint8_t>(legs);
  });
  if (first) memcpy(first, f, sizeof f);
  if (last) memcpy(last, l, sizeof l);
  if (count) *count = c;
}

uint8_t udb_intf_find_wpt_rte(uint32_t id) {
  // One lock spans the whole search, so all routes are compared in the same state. If it is not
  // held, every record is null and the result is RTE_NONE.
  rte_lock l;
  for (uint32_t n = 0; n < RTE_STORED_MAX; ++n) {
    const uint8_t* r = l.rte(n);
    if (!r) continue;
    for (uint32_t j = 0; j < cnt(r); ++j)
      if (fix(r, j) == id) return static_cast<uint8_t>(n);
  }
  return RTE_NONE;
}

uint8_t udb_intf_find_wpt_leg(uint8_t n, uint32_t id) {
  return read<uint8_t>(n, RTE_NONE, [&](const uint8_t* r) {
    for (uint32_t j = 0; j < cnt(r); ++j)
      if (fix(r, j) == id) return static_cast<uint8_t>(j);
    return uint8_t{RTE_NONE};
  });
}

uint8_t udb_intf_find_free_rte(void) {
  rte_lock l;
  // This test is needed because a null record counts as free below; without it a timed-out
  // reservation would report route 1 as free.
  if (!l.held) return RTE_NONE;
  // Route 0 is left out of the search.
  for (uint32_t n = 1; n < RTE_STORED_MAX; ++n) {
    const uint8_t* r = l.rte(n);
    if (!r || cnt(r) == 0) return static_cast<uint8_t>(n);
  }
  return RTE_NONE;
}

uint8_t udb_intf_get_rte_leg_alt(uint8_t n, uint8_t j, float* m) {
  return read<uint8_t>(n, 0, [&](const uint8_t* r) {
    // The last leg is excluded: with 4 legs, j may be 0 to 2. The count is tested first so that
    // subtracting 1 cannot wrap. On this path m is left as it was.
    if (cnt(r) <= 1 || j >= cnt(r) - 1) return uint8_t{0};
    const uint8_t* s = slot(r, j);
    if (m) *m = rte_alt_from_hft(utl_get_le16(s + RTE_SLOT_ALT));
    return s[RTE_SLOT_ALT_KIND];
  });
}

// Every leg but the last needs a constraint with an altitude.
bool udb_intf_get_rte_max_alt(uint8_t n, float* m) {
  return read<bool>(n, false, [&](const uint8_t* r) {
    if (cnt(r) < 2) return false;
    float hi = 0.0f;
    for (uint32_t j = 0; j + 1 < cnt(r); ++j) {
      const uint8_t* s = slot(r, j);
      uint16_t v = utl_get_le16(s + RTE_SLOT_ALT);
      // One leg without a constraint or altitude fails the whole route, and m is then not written.
      if (!s[RTE_SLOT_ALT_KIND] || v == RTE_ALT_NONE_HFT) return false;
      float a = rte_alt_from_hft(v);
      // The first leg sets the value whatever its sign, so the starting 0 does not take part:
      // altitudes of -20 and -10 give -10.
      if (j == 0 || a > hi) hi = a;
    }
    if (m) *m = hi;
    return true;
  });
}

// Computes distance in metres and course in radians by leg type. RTE_NO_VALUE remains in both when
// the route or leg does not exist, and for types that need a previous leg when there is none.
void udb_intf_calc_rte_leg_crs_dst(uint8_t n, uint8_t j, float* dst, float* crs) {
  float d = RTE_NO_VALUE, c = RTE_NO_VALUE;
  uint8_t r[RTE_REC_SIZE];
  udb_intf_rte_mem_copy(n, r);
  // The copy counts only if it carries the requested route number, which is checked before its leg
  // count is used.
  if (n < UDB_RTE_CNT && r[RTE_REC_NMBR] == n && j < cnt(r)) {
    const uint8_t* l = leg(r, j);
    const uint8_t* prev = j > 0 ? leg(r, j - 1) : nullptr;
    float c28 = rte_get_f32(l, RTE_LEG_OFS_28);
    uint32_t fx = adb_rec_get_wpt_id(l);
    switch (l[RTE_LEG_OFS_TYPE]) {
      case RTE_LEG_AF:
      case RTE_LEG_RF:
        // The arguments are the start radial, end radial, radius and turn direction; the course
        // comes back through the first pointer and the length through the last.
        rte_leg_arc_len(&c, rte_get_f32(l, RTE_LEG_OFS_36), rte_get_f32(l, RTE_LEG_OFS_40),
                        rte_get_f32(l, RTE_LEG_OFS_32), l[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK, &d);
        break;
      case RTE_LEG_CF:
      case RTE_LEG_FC:
        d = rte_get_f32(l, RTE_LEG_OFS_32);
        c = c28;
        break;
      case RTE_LEG_FA: {
        uint8_t f2 = first_flag(r, RTE_SLOT_DPRT), f4 = first_flag(r, RTE_SLOT_ARVL);
        // A leg from the first departure leg up to the first arrival leg uses the origin, any
        // other the destination. Absent groups give 255: departure at 0 with no arrival makes leg
        // 3 use the origin, while no departure at all leads to the destination.
        uint32_t apt = f2 <= j && j < f4 ? orig(r) : dest(r);
        if (apt != ADB_WPT_NO_ID && prev) {
          d = rte_leg_fa_dst(prev, l, apt);
          c = c28;
        }
        break;
      }
      case RTE_LEG_FD: {
        double from[2], p[2];
        // An FD leg whose end cannot be computed reports 0, not RTE_NO_VALUE, and keeps its stored
        // course.
        d = 0.0f;
        if (fix_valid(fx) && posn_of(fx, from) && leg_end_posn(l, p)) {
          float dd, cc;
          NAV_geodesic(from, p, 1, &dd, &cc);
          d = dd;
        }
        c = c28;
        break;
      }
      case RTE_LEG_FM:
      case RTE_LEG_HA:
      case RTE_LEG_HF:
      case RTE_LEG_HM:
        d = 0.0f;
        c = c28;
        break;
      case RTE_LEG_PI: {
        // 2 NM are taken off the stored distance and the result is held to at least 2 NM: 18520 m
        // gives 14816 m, while 5556 m would give 1852 m and is raised to 3704 m.
        float v = rte_get_f32(l, RTE_LEG_OFS_32) - PT_DST_MIN;
        d = v > PT_DST_MIN ? v : PT_DST_MIN;
        bool left = (l[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK) == RTE_LEG_TURN_LEFT;
        // The course is turned 45 degrees to the leg's turn side: 90 degrees becomes 45 for a left
        // turn and 135 otherwise.
        c = left ? c28 - QUARTER_PI : c28 + QUARTER_PI;
        break;
      }
      default: {
        double from[2], to[2];
        // Measured from where the previous leg ends, which for an FC or FD leg is a computed point
        // and not its fix.
        if (fix_valid(fx) && prev && leg_end_posn(prev, from) && posn_of(fx, to)) {
          float dd, cc;
          NAV_geodesic(from, to, 1, &dd, &cc);
          d = dd;
          uint8_t t = l[RTE_LEG_OFS_TYPE];
          // DF, IF and TF legs take the course of the geodesic; the other types reaching this case
          // keep the stored one.
          c = t == RTE_LEG_DF || t == RTE_LEG_IF || t == RTE_LEG_TF ? cc : c28;
        }
        break;
      }
    }
  }
  if (dst) *dst = d;
  if (crs) *crs = c;
}

void udb_intf_get_rte_leg_name(uint8_t n, uint8_t j, char* out) {
  if (!out) return;
  uint8_t l[RTE_LEG_SIZE];
  bool got = read<bool>(n, false, [&](const uint8_t* r) {
    if (j >= cnt(r)) return false;
    // The leg is copied so that the waypoint lookups behind the name run after the semaphore is
    // released.
    memcpy(l, leg(r, j), RTE_LEG_SIZE);
    return true;
  });
  if (!got) {
    memset(out, 0, RTE_LEG_NAME_SIZE);
    return;
  }
  leg_name_of(l, out);
}

// Compares the route's change byte with the caller's last seen value and updates that value on a
// difference: with 7 stored and 6 in copy, the first call returns true and the next false. Each
// observer needs its own copy byte.
bool udb_intf_rte_changed(uint8_t n, uint8_t* copy) {
  if (!copy) return false;
  if (!udb_intf_is_attached() || n >= UDB_RTE_CNT) {
    *copy = 0;
    return false;
  }
  // A single byte is read straight from the attached data, without taking semaphore 47, so polling
  // does not wait for it.
  uint8_t v = static_cast<const uint8_t*>(udb_intf_data)[UDB_RTE_OFST + UDB_RTE_SIZE * n + RTE_REC_CHG];
  if (v == *copy) return false;
  *copy = v;
  return true;
}

}  // extern "C"
