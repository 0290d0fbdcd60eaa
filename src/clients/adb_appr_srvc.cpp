// Service levels of an approach: the approach summary's highest level, lowered to the fall-back
// level when the SBAS provider or the approach's final approach segment record does not support
// it while the position task's prediction is valid.
#include "adb_appr_srvc.h"

#include <cstring>

#include "adb_wpt.h"
#include "pvt_io_prj.h"
#include "wpt_ident.h"

namespace {

enum : uint8_t {
  LVL_NONE = ADB_LVL_NONE,
  LVL_LNAV_VNAV = 1,
  LVL_LP = 2,
  LVL_LPV = 3,
  SBAS_PRVDR = 15,
  LVL_SLOTS = 4,
};
constexpr float PRDCTN_H_LIM = 556.0f;
constexpr float PRDCTN_V_LIM = 100.0f;

bool digit(char c) { return c >= '0' && c <= '9'; }

// The approach's level 3 is flown only on its own, matching, decodable and vertically guided
// final approach segment record from a provider in use.
bool lpv_supported(uint32_t apt, const adb_appr_info& s) {
  uint8_t rec[ADB_FAS_REC_READ];
  adb_fas_blk fas;
  if (!adb_appr_get_sbas_rec(apt, s.fas_idx, rec)) return false;
  if (!adb_appr_decode_fas_blk(rec, &fas)) return false;
  return adb_sbas_prvdr_is_on(fas.prvdr_id) && adb_appr_fas_matches(&fas, apt, &s) && fas.val != 0.0f;
}

}  // namespace

extern "C" {

uint8_t adb_appr_max_srvc_lvl_rec(const adb_appr_lvl_rec* r, uint8_t restrict_flag) {
  if (!r || r->has_lvls == 0) return LVL_NONE;
  const bool restricted = restrict_flag && r->restrict_;
  uint8_t hi = LVL_NONE;
  for (uint32_t i = 0; i < LVL_SLOTS && r->lvl[i] != LVL_NONE; ++i) {
    const uint8_t v = r->lvl[i];
    if (restricted && v > LVL_LNAV_VNAV) continue;
    if (hi == LVL_NONE || v > hi) hi = v;
  }
  return hi;
}

uint8_t adb_appr_max_srvc_lvl(const adb_appr_info* a, uint8_t restrict_flag) {
  if (!a) return LVL_NONE;
  adb_appr_lvl_rec r;
  r.has_lvls = 1;
  r.restrict_ = 0;
  memcpy(r.lvl, a->lvl, sizeof r.lvl);
  return adb_appr_max_srvc_lvl_rec(&r, restrict_flag);
}

bool adb_appr_fas_matches(const adb_fas_blk* fas, uint32_t apt, const adb_appr_info* a) {
  if (!fas || !a) return false;
  char id[7];
  adb_wpt_get_ident(apt, id);
  char arpt[5];
  memcpy(arpt, fas->arpt, 4);
  arpt[4] = 0;
  for (int i = 3; i >= 0 && arpt[i] == ' '; --i) arpt[i] = 0;
  if (strcmp(arpt, id) != 0) return false;
  // The runway of the approach's name: two digits at 2 and 3, then its letter or nothing.
  const char* n = a->name;
  if (!digit(n[2]) || !digit(n[3])) return false;
  if ((n[2] - '0') * 10 + (n[3] - '0') != fas->rwy_nmbr) return false;
  char ltr = n[4] == 'L' || n[4] == 'R' || n[4] == 'C' ? n[4] : ' ';
  return ltr == fas->rwy_ltr;
}

void adb_appr_get_srvc_lvls(uint32_t apt, uint32_t j, uint8_t* lvl_out, uint8_t* avail_out, uint8_t* fb_out) {
  uint8_t lvl = LVL_NONE, avail = LVL_NONE, fb = LVL_NONE;
  adb_appr_info s;
  if (adb_appr_get_info(apt, j, &s) == 0 && s.lvl[0] != 0) {
    lvl = adb_appr_max_srvc_lvl(&s, 1);
    for (uint8_t v : s.lvl_val)
      if (v == 0) fb = 0;
    if (lvl == LVL_NONE) lvl = fb = 0;
    if (pvt_intf_is_prdctn_valid()) {
      if ((lvl == LVL_LNAV_VNAV || lvl == LVL_LP) && !adb_sbas_prvdr_is_on(SBAS_PRVDR)) lvl = fb;
      else if (lvl == LVL_LPV && !lpv_supported(apt, s)) lvl = fb;
    } else {
      lvl = fb;
    }
    avail = lvl != LVL_LPV && !pvt_intf_chk_prdctn_lmts(PRDCTN_H_LIM, PRDCTN_V_LIM) ? fb : lvl;
  }
  if (lvl_out) *lvl_out = lvl;
  if (avail_out) *avail_out = avail;
  if (fb_out) *fb_out = fb;
}

}  // extern "C"
