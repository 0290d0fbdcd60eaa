// The status box's navigation values: per kind the source, the invalid value, a cache that
// reads each source at most once a second, the en-route and minimum safe altitudes of the
// proximity service, and the text a value shows.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fuel_plan.h"
#include "iop_air_intf.h"
#include "mem_usr_share.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_intf.h"
#include "statdisp.h"
#include "tsk_usr.h"
#include "mth.h"

namespace {

// Turns a navigation field kind into display text in two steps: cdp_fld_sts_nav_get fills a value
// from the caller's cache, refreshing it through read_src when it is stale, and sts_fmt_val
// renders it. Values keep the unit of their source, such as radians or metres, until sts_fmt_val
// converts them. Failure travels both as the valid flag and as sentinel values, and fmt_invalid
// tests for both. A cache must pass through cdp_fld_sts_nav_reset before its first use, because a
// zero refresh time means "never read".
enum : uint32_t {
  PRX_ESA_OFS = 12,
  PRX_SMPHR = 42,
  PRX_SMPHR_MS = 60000,
  MSA_RQST = 0x8002,
  MSA_RQST_SIZE = 36,
  MSA_REPLY_SIZE = 4,
  MSA_MS = 400,
};

constexpr float ALT_MIN = -500.0f;
constexpr float ALT_MAX = 30480.066f;
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float M_TO_NM = 1.0f / 1852.0f;
constexpr float MPS_TO_KT = 1.9438445f;
constexpr float M_TO_FT = 3.2808399f;

// Indexed by kind, so the order must follow the STS_BRG to STS_XTK enumeration: entry 9 is "GS"
// because STS_GS is 9.
const char* const LABELS[STS_KINDS] = {"BRG", "DIS", "DTK", "END", "ESA", "ETA", "ETE", "FOB",
                                       "FOD", "GS",  "MSA", "TAS", "TKE", "TRK", "VSR", "XTK"};

// The limits are in metres, the upper one about 100,000 ft. NaN needs its own test because it
// compares false against both limits.
float alt_checked(float v) {
  if (v == STS_ALT_INVALID) return v;
  if (std::isnan(v) || v < ALT_MIN || v > ALT_MAX) return STS_ALT_INVALID;
  return v;
}

float read_esa() {
  if (!prx_intf_is_attached() || !*prx_intf_desc.slot) return STS_ALT_INVALID;
  float v = STS_ALT_INVALID;
  // Without the semaphore nothing is copied and nothing may be released. The range check waits
  // until after the release, since it works on the local copy.
  if (tsk_usr_reserve_smphr(PRX_SMPHR, PRX_SMPHR_MS) != 0) return v;
  memcpy(&v, static_cast<const uint8_t*>(*prx_intf_desc.slot) + PRX_ESA_OFS, sizeof v);
  tsk_usr_release_smphr(PRX_SMPHR);
  return alt_checked(v);
}

// A reply of another size than the altitude's reads invalid.
float read_msa() {
  double posn[2] = {};
  if (!pvt_intf_get_posn(0, posn)) return STS_INVALID;
  // The request id goes in low byte first (0x02, 0x80) and the two position doubles fill bytes 4
  // to 19; the other bytes stay zero.
  uint8_t m[MSA_RQST_SIZE] = {};
  m[0] = MSA_RQST & 0xFF;
  m[1] = MSA_RQST >> 8;
  memcpy(m + 4, posn, sizeof posn);
  uint8_t reply[MSA_REPLY_SIZE * 2] = {};
  tsk_reply_type rp = {reply, sizeof reply, -1};
  tsk_rqst_type rq = {m, sizeof m, &rp, MSA_MS, TSK_MODE_RQST};
  if (tsk_usr_send_msg_ex(PRX_TSK, &rq) != 0 || rp.result != 0 || rp.size != MSA_REPLY_SIZE) return STS_ALT_INVALID;
  float v = STS_ALT_INVALID;
  memcpy(&v, reply, sizeof v);
  return alt_checked(v);
}

// Reads the kind's source; false when it fails (the value is then the kind's invalid value).
bool read_src(uint8_t kind, float* value, int32_t* secs) {
  *secs = INT_MAX;
  float f = STS_INVALID;
  bool ok = false;
  switch (kind) {
    case STS_BRG:
    case STS_DTK:
      ok = NAV_get_angle(kind == STS_BRG ? 0 : 1, NAV_hdg_ref(), &f) != 0;
      break;
    case STS_TKE:
      ok = NAV_get_angle(2, 1, &f) != 0;
      break;
    case STS_DIS:
    case STS_ETA:
    case STS_ETE: {
      int32_t s = INT_MAX;
      ok = nav_intf_get_rte_wpt_dst(NAV_get_actv_rte_wpt(), &f, &s);
      if (kind != STS_DIS) *secs = ok ? s : INT_MAX;
      // One call gives both distance and time. A missing time fails ETA and ETE but leaves DIS
      // valid.
      if (kind != STS_DIS && s == INT_MAX) ok = false;
      break;
    }
    // The endurance, ESA and fuel cases return true whatever they read, so a failure there shows
    // only in the value or the seconds, which fmt_invalid inspects.
    case STS_END:
      *secs = fuel_calc_endurance();
      return true;
    case STS_ESA:
      *value = read_esa();
      return true;
    case STS_FOB:
      *value = fuel_get_rmng();
      return true;
    case STS_FOD:
      *value = fuel_calc_at_dest();
      return true;
    case STS_GS:
      ok = pvt_intf_get_gs(&f);
      break;
    case STS_MSA:
      f = read_msa();
      // f keeps its sentinel on failure, so the final assignment can still tell an invalid
      // altitude from a missing position.
      ok = f != STS_INVALID && f != STS_ALT_INVALID;
      break;
    case STS_TAS:
      ok = iop_air_get_tas(&f);
      break;
    case STS_TRK:
      ok = pvt_intf_get_trk(&f);
      // Subtracting the correction can leave the half-circle range, hence the wrap; sts_fmt_val
      // later maps negative angles to 1 to 360.
      if (ok) f = mth_wrap_pi_s(f - NAV_corr(NAV_hdg_ref()));
      break;
    case STS_VSR:
      // No producer of the vertical-navigation record: the value shows invalid.
      *value = STS_INVALID;
      return true;
    case STS_XTK:
    default:
      ok = NAV_get_dst(2, &f);
      break;
  }
  *value = ok ? f : (kind == STS_MSA && f == STS_ALT_INVALID ? STS_ALT_INVALID : STS_INVALID);
  return ok;
}

// Times are judged by their seconds alone, because endurance never sets a value.
bool fmt_invalid(const sts_nav_val* v) {
  if (v->kind == STS_END || v->kind == STS_ETA || v->kind == STS_ETE) return v->secs == INT_MAX || v->secs < 0;
  return !v->valid || v->value == STS_INVALID || v->value == STS_ALT_INVALID || std::isnan(v->value);
}

}  // namespace

extern "C" {

const char* sts_kind_lbl(uint8_t kind) { return LABELS[kind < STS_KINDS ? uint32_t{kind} : uint32_t{STS_XTK}]; }

void cdp_fld_sts_nav_reset(sts_val_cache* c) {
  for (uint32_t k = 0; k < STS_KINDS; ++k) {
    c->value[k] = STS_INVALID;
    c->secs[k] = INT_MAX;
    c->at[k] = 0;
    c->valid[k] = 0;
  }
  c->reads = 0;
}

bool cdp_fld_sts_nav_get(sts_val_cache* c, sts_nav_val* v, uint32_t now) {
  const uint8_t k = v->kind < STS_KINDS ? v->kind : uint8_t{STS_XTK};
  // Unsigned subtraction keeps the age right across a timer wrap: at 0xFFFFFF00 and now 0x100 give
  // 512 ms, still fresh.
  if (c->at[k] == 0 || now - c->at[k] >= STS_VAL_CACHE_MS) {
    float f = STS_INVALID;
    int32_t s = INT_MAX;
    // A failed read is cached too, so a dead source is not asked again on each update.
    c->valid[k] = read_src(k, &f, &s);
    c->value[k] = f;
    c->secs[k] = s;
    // A refresh at timer 0 is stored as 1, keeping 0 free to mean "never read".
    c->at[k] = now ? now : 1;
    ++c->reads;
  }
  v->value = c->value[k];
  v->secs = c->secs[k];
  v->valid = c->valid[k];
  return v->valid;
}

void sts_fmt_val(const sts_nav_val* v, char* out, uint32_t size) {
  if (!out || size == 0) return;
  const uint8_t k = v->kind < STS_KINDS ? v->kind : uint8_t{STS_XTK};
  const bool bad = fmt_invalid(v);
  switch (k) {
    case STS_BRG:
    case STS_DTK:
    case STS_TRK:
    case STS_TKE: {
      if (bad) {
        // \xB0 is the degree sign in code page 1252, the one the page picks its font for.
        snprintf(out, size, "___\xB0");
        break;
      }
      // Rounding comes before the wrap, so -0.1 rad becomes -6 and then 354, and north reads 360
      // instead of 000. TKE skips the wrap to keep its sign.
      int32_t deg = static_cast<int32_t>(std::lround(v->value * RAD_TO_DEG));
      if (k != STS_TKE) {
        deg = ((deg % 360) + 360) % 360;
        if (deg == 0) deg = 360;
      }
      snprintf(out, size, k == STS_TKE ? "%d\xB0" : "%03d\xB0", static_cast<int>(deg));
      break;
    }
    case STS_DIS:
    case STS_XTK:
      if (bad)
        snprintf(out, size, "____NM");
      else
        snprintf(out, size, "%.1fNM", static_cast<double>(v->value * M_TO_NM));
      break;
    case STS_GS:
    case STS_TAS:
      if (bad)
        snprintf(out, size, "___KT");
      else
        snprintf(out, size, "%dKT", static_cast<int>(std::lround(v->value * MPS_TO_KT)));
      break;
    case STS_ESA:
    case STS_MSA:
    case STS_VSR:
      if (bad)
        snprintf(out, size, "_____FT");
      else
        snprintf(out, size, "%dFT", static_cast<int>(std::lround(v->value * M_TO_FT)));
      break;
    case STS_FOB:
    case STS_FOD:
      if (bad)
        snprintf(out, size, "___GL");
      else
        snprintf(out, size, "%.0fGL", static_cast<double>(v->value));
      break;
    // Seconds are cut off, not rounded: 3725 s reads 01:02.
    default:  // END, ETA, ETE
      if (bad)
        snprintf(out, size, "__:__");
      else
        snprintf(out, size, "%02d:%02d", static_cast<int>(v->secs / 3600), static_cast<int>(v->secs / 60 % 60));
      break;
  }
}

}  // extern "C"
