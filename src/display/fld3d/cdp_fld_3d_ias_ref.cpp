// The airspeed tape's speed references: lists and bands from the 30 speed-bug records of the
// airframe cache, the per-frame limits and the colour rules of the readout.
#include "cdp_fld_3d_ias_ref.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "iop_arfrm_cnfg.h"
#include "mon_main_intf.h"
#include "nav_air_data.h"
#include "sys_ref_bug.h"
#include "sys_usr_alrt.h"
#include "utl_iir_fltr.h"

namespace {

// Creation sorts the bug records into bands and two lists, one for the air and one for the ground,
// and keeps the limits they carry. On each draw the limits are reset from the single bugs, then
// the bands are recomputed and may lower the first red speed and move the caution and warning
// tops. The red and yellow rules read what those two steps left behind, so they must come last.
// Limits kept from the records are in metres per second, while bands, tops and the first red speed
// are in knots. NO_LIMIT is 999 knots in metres per second.
constexpr float KT = 1.9438f, NONE = 9.9e24f, NO_LIMIT = 513.9418f, FIRST_RED = 999.0f, UNSET_TOP = -1e25f;
// FL180 is 18000 feet in metres.
constexpr float FL180 = 5486.4f, TAU = 0.25f, DT = 0.04f;
constexpr uint32_t GROUND_HOLD_MS = 2000, UNREAD = 0xCCCCCCCCu, TEX_BARBER = 10;
constexpr uint32_t TAG_VNE_ALT = 6231, TAG_VNE_SLOPE = 6232, TAG_VNO_ALT = 6233, TAG_VNO_SLOPE = 6234, TAG_MMO = 6242;

// A float item of the airframe cache; false when it could not be read or is no number.
bool cache_float(uint32_t tag, float* out) {
  uint32_t w = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(tag, &w);
  if (!f || w < 4) return false;
  uint32_t bits;
  memcpy(&bits, f, 4);
  memcpy(out, f, 4);
  // The UNREAD pattern would pass as a finite float, so its bits are tested separately.
  return bits != UNREAD && std::isfinite(*out);
}

bool alert(const char* fmt, uint32_t n) {
  char name[32];
  snprintf(name, sizeof name, fmt, n);
  return sys_usr_alrt_is_set_text(name);
}

// Each of the three flags is tied to the alert with the same number, and an alert counts only for
// records that carry its flag.
bool force_red(uint32_t flags) {
  const uint32_t bits[3] = {SYS_REF_BUG_FORCE_RED_1, SYS_REF_BUG_FORCE_RED_2, SYS_REF_BUG_FORCE_RED_3};
  for (uint32_t k = 0; k < 3; ++k)
    if ((flags & bits[k]) && alert("_ref_force_red_%" PRIu32, k + 1)) return true;
  return false;
}

bool usable(float v) { return std::isfinite(v) && v != NONE; }

int32_t by_abbr_len(const void* a, const void* b) {
  SYS_bug_type ra, rb;
  sys_get_bug(static_cast<const cdp_ias_bug_ent*>(a)->index, &ra);
  sys_get_bug(static_cast<const cdp_ias_bug_ent*>(b)->index, &rb);
  // Longer abbreviations sort first and are therefore drawn first, so that shorter tags lie on top
  // where they overlap.
  return static_cast<int32_t>(cdp_fld_3d_ias_abbr_len(&rb)) - static_cast<int32_t>(cdp_fld_3d_ias_abbr_len(&ra));
}

int32_t whole_kt(float mps) { return static_cast<int32_t>(mps * KT + 0.5f); }

int32_t by_ground_order(const void* a, const void* b) {
  const auto* x = static_cast<const cdp_ias_bug_ent*>(a);
  const auto* y = static_cast<const cdp_ias_bug_ent*>(b);
  const int32_t kx = whole_kt(x->cur_spd), ky = whole_kt(y->cur_spd);
  // Comparing whole knots makes speeds that print the same number count as equal, and the default
  // speed then settles their order.
  if (kx != ky) return kx < ky ? -1 : 1;
  return x->dflt_spd < y->dflt_spd ? -1 : x->dflt_spd > y->dflt_spd ? 1 : 0;
}

// A record whose name is terminated within its 12 bytes, and which exists.
bool get_bug(uint32_t i, SYS_bug_type* b) {
  return sys_get_bug(i, b) && strnlen(b->name, SYS_BUG_NAME_SIZE) < SYS_BUG_NAME_SIZE;
}

void add_band(cdp_fld_3d_ias_refs* r, const SYS_bug_type& b) {
  // The stored limits keep the record's metres per second, because later steps convert them. If
  // several bands carry the same flag, the last one sets the limit.
  cdp_ias_band& d = r->band[r->band_cnt++];
  d = {b.min_speed * KT, b.max_speed * KT, b.graphic_color, b.abbr_color,
       (b.general_flags & SYS_REF_BUG_USE_BARBER_TEXTURE) ? TEX_BARBER : CDP_IAS_NO_TEX, b.general_flags};
  const uint32_t f = b.general_flags;
  if (f & SYS_REF_BUG_VMO_FLAG) r->vmo = b.min_speed;
  if (f & SYS_REF_BUG_USE_VNE_OFFSET) r->vne = b.min_speed;
  if (f & SYS_REF_BUG_USE_VNO_OFFSET) r->vno = b.min_speed;
  if (f & SYS_REF_BUG_MON_OVERSPEED_INPUT) r->ovrspd = b.min_speed;
  if (f & SYS_REF_BUG_LOW_AS_CAUT_FLAG) r->caut_top = b.max_speed * KT;
  if (f & SYS_REF_BUG_LOW_AS_WARN_FLAG) r->warn_top = b.max_speed * KT;
}

// A band's lower edge reduced with altitude from its limit.
float reduced(float v, float ref_alt, float slope, const cdp_fld_3d_ias_in* in) {
  // Without a valid altitude or reference the limit is returned unreduced.
  if (!in->alt_valid || !std::isfinite(in->press_alt) || !std::isfinite(ref_alt) || !std::isfinite(slope))
    return v * KT;
  // Below the reference altitude nothing changes. With a limit of 100 m/s, a reference of 3000 m
  // and a slope of -0.005, an altitude of 5000 m gives 100 - 10 = 90 m/s, or 174.9 knots.
  const float above = in->press_alt - ref_alt;
  return (v + slope * (above > 0.0f ? above : 0.0f)) * KT;
}

}  // namespace

extern "C" uint32_t cdp_fld_3d_ias_abbr_len(const SYS_bug_type* b) {
  const size_t n = strnlen(b->abbr, SYS_BUG_ABBR_SIZE);
  // Seven is the limit that callers' 8-byte buffers and the table of tag widths rely on.
  return static_cast<uint32_t>(n > 7 ? 7 : n);
}

// All earlier contents are wiped, so this belongs at creation and not in a draw. Defaults are set
// before the records are read, since the bands overwrite some of them.
extern "C" void cdp_fld_3d_ias_ref_create(cdp_fld_3d_ias_refs* r) {
  memset(r, 0, sizeof *r);
  utl_iir_fltr_init(&r->warn_fltr, 0.0f, TAU, DT);
  utl_iir_fltr_init(&r->stall_fltr, 0.0f, TAU, DT);
  r->vmo = NONE;
  r->vne = r->vno = r->ovrspd = NO_LIMIT;
  r->first_red = FIRST_RED;
  // No speed lies at or below this value, so an unset top cannot trigger a low-speed colour.
  r->caut_top = r->warn_top = UNSET_TOP;
  // Altitude and slope are useful only as a pair. If either is missing both become zero, and a
  // zero slope leaves the limit as it is.
  if (!cache_float(TAG_VNE_ALT, &r->vne_ref_alt) || !cache_float(TAG_VNE_SLOPE, &r->vne_slope))
    r->vne_ref_alt = r->vne_slope = 0.0f;
  if (!cache_float(TAG_VNO_ALT, &r->vno_ref_alt) || !cache_float(TAG_VNO_SLOPE, &r->vno_slope))
    r->vno_ref_alt = r->vno_slope = 0.0f;
  // Zero means there is no Mach limit, and the later rules test for it.
  if (!cache_float(TAG_MMO, &r->mmo) || r->mmo <= 0.0f) r->mmo = 0.0f;
  for (uint32_t i = 0; i < CDP_IAS_BUGS; ++i) {
    SYS_bug_type b;
    if (!get_bug(i, &b) || b.graphic == SYS_BUG_DSPL_NONE) continue;
    if (b.graphic == SYS_BUG_DSPL_BAND) {
      add_band(r, b);
      continue;
    }
    const cdp_ias_bug_ent e = {static_cast<uint8_t>(i), b.dflt_speed, b.dflt_speed};
    // One record can enter both lists, since each list has its own inhibit flags.
    if (!(b.general_flags & SYS_REF_BUG_AIR_INHIBIT)) r->air[r->air_cnt++] = e;
    if (!(b.general_flags & (SYS_REF_BUG_GROUND_INHIBIT | SYS_REF_BUG_GROUND_PLUS_2_INHIBIT))) r->gnd[r->gnd_cnt++] = e;
  }
  sys_ovrspd_alrt_load();
  // Abbreviation lengths come from the records, so one sort at creation serves the air list. The
  // ground list depends on speeds and is sorted at each draw.
  utl_shell_sort(r->air, r->air_cnt, sizeof r->air[0], by_abbr_len);
}

// Each call on the ground renews the time, so the hold is counted from the last moment on the
// ground.
extern "C" void cdp_fld_3d_ias_ref_ground(cdp_fld_3d_ias_refs* r, bool on_ground, uint32_t now_ms) {
  if (!on_ground) return;
  r->ground_ms = now_ms;
  r->ground_seen = 1;
}

extern "C" bool cdp_fld_3d_ias_hidden(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in, uint32_t f) {
  // The displayed speed resting on the floor stands for being on the ground here.
  const bool at_floor = in->ias_kt == in->floor_kt;
  if ((f & SYS_REF_BUG_GROUND_INHIBIT) && at_floor) return true;
  // Unsigned subtraction stays right when the timer wraps: a ground time 500 ms before the wrap
  // and a present time of 500 give 1000. The seen flag keeps a start in the air from counting as a
  // recent departure.
  if ((f & SYS_REF_BUG_GROUND_PLUS_2_INHIBIT) && r->ground_seen && in->now_ms - r->ground_ms <= GROUND_HOLD_MS)
    return true;
  if ((f & SYS_REF_BUG_AIR_INHIBIT) && !at_floor) return true;
  if ((f & SYS_REF_BUG_FL180_DCLTR) && in->baro_valid && std::isfinite(in->baro_alt) && in->baro_alt > FL180)
    return true;
  const uint32_t inhibit[3] = {SYS_REF_BUG_IAS_INHIBIT_1, SYS_REF_BUG_IAS_INHIBIT_2, SYS_REF_BUG_IAS_INHIBIT_3};
  for (uint32_t k = 0; k < 3; ++k)
    if ((f & inhibit[k]) && alert("_ias_inhibit_%" PRIu32, k + 1)) return true;
  return false;
}

extern "C" void cdp_fld_3d_ias_ref_limits(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in) {
  // Starting again from 999 lets the first red speed rise when a bug is switched off or hidden.
  r->first_red = FIRST_RED;
  for (uint32_t i = 0; i < CDP_IAS_BUGS; ++i) {
    SYS_bug_type b;
    if (!get_bug(i, &b) || b.graphic == SYS_BUG_DSPL_BAND || b.graphic == SYS_BUG_DSPL_NONE) continue;
    if (!sys_ref_bug_is_on(i) || cdp_fld_3d_ias_hidden(r, in, b.general_flags)) continue;
    const bool stall = (b.general_flags & SYS_REF_BUG_MON_STALL_CIRCLE_INPUT) && r->stall_valid;
    // The filter holds tenths of a knot, while the bug's own speed is in metres per second. The
    // bugs are drawn after this step, so the stall value is the one from the previous draw.
    const float spd = stall ? r->stall_fltr.value / 10.0f : sys_ref_bug_get_spd(i) * KT;
    if (!std::isfinite(spd)) continue;
    if ((b.general_flags & SYS_REF_BUG_VNE_FLAG) || force_red(b.general_flags))
      r->first_red = spd < r->first_red ? spd : r->first_red;
  }
}

// Recomputed edges are written back into the stored bands, so an edge that builds on itself must
// be reset first. The output may be null, in which case only the shared limits are updated and the
// count returned.
extern "C" uint32_t cdp_fld_3d_ias_ref_bands(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in, cdp_ias_band* out) {
  uint32_t n = 0;
  float warn_ratio = NONE, caut_margin = NONE;
  for (uint32_t i = 0; i < r->band_cnt; ++i) {
    cdp_ias_band& b = r->band[i];
    const uint32_t f = b.flags;
    if (cdp_fld_3d_ias_hidden(r, in, f)) {
      // A hidden band must not go on colouring the readout, so its top is withdrawn too.
      if (f & SYS_REF_BUG_LOW_AS_CAUT_FLAG) r->caut_top = UNSET_TOP;
      if (f & SYS_REF_BUG_LOW_AS_WARN_FLAG) r->warn_top = UNSET_TOP;
      continue;
    }
    // The alert limit applied further down is stored back into this edge, so each pass has to
    // start again from the record's own value.
    if (f & SYS_REF_BUG_MON_OVERSPEED_INPUT) b.lo = r->ovrspd * KT;
    uint8_t warn_ok = 1;
    if (f & SYS_REF_BUG_MON_LOW_AS_WARN_INPUT) {
      // The caution band is recognised only when it directly follows the warning band in record
      // order.
      cdp_ias_band* next = i + 1 < r->band_cnt && (r->band[i + 1].flags & SYS_REF_BUG_MON_LOW_AS_CAUT_INPUT)
                               ? &r->band[i + 1] : nullptr;
      // Both bands collapse to zero height first, so they stay empty if the monitor gives no
      // usable value.
      b.hi = b.lo;
      if (next) next->hi = next->lo;
      warn_ok = mon_get_low_as_warn_ratio(&warn_ratio);
      const uint8_t caut_ok = mon_get_low_as_caut_margin(&caut_margin);
      if (warn_ok && usable(warn_ratio) && std::isfinite(in->ias_kt)) {
        utl_iir_fltr_step(&r->warn_fltr, static_cast<int32_t>(warn_ratio * in->ias_kt * 10.0f));
        // With a settled filter, a ratio of 0.8 at 100 knots puts the warning top at 80 knots, and
        // a margin of 5 m/s then stretches the caution band from there to 89.7.
        b.hi = r->warn_fltr.value / 10.0f;
        if (next && caut_ok && usable(caut_margin)) {
          next->lo = b.hi;
          next->hi = b.hi + caut_margin * KT;
        }
      }
      // The caution band after it goes by these validities.
      r->warn_ratio_ok_for_caut = warn_ok && !(usable(warn_ratio) && !caut_ok);
    }
    if ((f & SYS_REF_BUG_VMO_FLAG) && r->vmo != NONE && r->mmo > 0.0f) {
      b.lo = r->vmo * KT;
      // Above the crossover altitude the Mach limit is the lower one, so the edge follows its
      // equivalent airspeed instead of VMO.
      if (cdp_fld_3d_ias_xover(r, in)) {
        float ias = 0.0f;
        utl_mach_to_ias(r->mmo, in->press_alt, &ias);
        b.lo = ias * KT;
      }
    }
    if (f & SYS_REF_BUG_USE_VNE_OFFSET) b.lo = reduced(r->vne, r->vne_ref_alt, r->vne_slope, in);
    if (f & SYS_REF_BUG_USE_VNO_OFFSET) b.lo = reduced(r->vno, r->vno_ref_alt, r->vno_slope, in);
    if (f & SYS_REF_BUG_MON_OVERSPEED_INPUT) b.lo = sys_ovrspd_alrt_lmt(b.lo);
    // This uses the lower edge after every adjustment above, so it has to stay below them.
    if ((f & SYS_REF_BUG_VNE_FLAG) || force_red(f)) r->first_red = b.lo < r->first_red ? b.lo : r->first_red;
    if (f & SYS_REF_BUG_LOW_AS_CAUT_FLAG)
      r->caut_top = (f & SYS_REF_BUG_MON_LOW_AS_CAUT_INPUT) && !r->warn_ratio_ok_for_caut ? UNSET_TOP : b.hi;
    if (f & SYS_REF_BUG_LOW_AS_WARN_FLAG)
      r->warn_top = (f & SYS_REF_BUG_MON_LOW_AS_WARN_INPUT) && !warn_ok ? UNSET_TOP : b.hi;
    // The copy is made after the edges are final. A caution band comes later in the loop than the
    // warning band that sets it, so it is copied with its new edges.
    if (out) out[n] = b;
    ++n;
  }
  return n;
}

extern "C" bool cdp_fld_3d_ias_red(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in) {
  // Red goes by the rounded speed, so the colour does not flicker at the limit, while yellow uses
  // the unrounded one.
  const float v = in->hyst_kt;
  if (std::isfinite(v) && v >= r->first_red) return true;
  // A speed on the floor is left out, which keeps the low-speed red away on the ground.
  if (std::isfinite(v) && v > in->floor_kt && v <= r->warn_top) return true;
  if (in->mach_valid && r->mmo > 0.0f && std::isfinite(in->mach) && in->mach >= r->mmo + 0.001f) return true;
  return sys_usr_alrt_is_set_text("_ias_force_red");
}

extern "C" bool cdp_fld_3d_ias_yel(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in) {
  const float v = in->ias_kt;
  // Yellow looks six seconds ahead: 240 knots with a trend of 2 knots per second gives 252, which
  // already reaches a first red speed of 250.
  const float ahead = std::isfinite(in->trend) ? roundf(v + 6.0f * in->trend) : v;
  if (std::isfinite(v)) {
    if (ahead >= r->first_red) return true;
    if (v > in->floor_kt && (v <= r->caut_top || ahead <= r->warn_top)) return true;
  }
  return sys_usr_alrt_is_set_text("_ias_force_yel");
}

extern "C" bool cdp_fld_3d_ias_xover(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in) {
  if (!in->alt_valid || !std::isfinite(in->press_alt) || r->mmo <= 0.0f || r->vmo == NONE) return false;
  float ias = 0.0f;
  utl_mach_to_ias(r->mmo, in->press_alt, &ias);
  // Both sides are in metres per second. The Mach limit governs once its airspeed at this altitude
  // falls below VMO.
  return ias < r->vmo;
}

extern "C" void cdp_fld_3d_ias_ref_gnd_order(cdp_fld_3d_ias_refs* r) {
  // Every entry is refreshed before sorting, because the comparison reads the stored speeds.
  for (uint32_t i = 0; i < r->gnd_cnt; ++i) r->gnd[i].cur_spd = sys_ref_bug_get_spd(r->gnd[i].index);
  utl_shell_sort(r->gnd, r->gnd_cnt, sizeof r->gnd[0], by_ground_order);
}
