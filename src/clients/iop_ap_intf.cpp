// The autopilot interface: the autopilot source of this installation, the coupled side and the
// channel whose annunciations and command references are believed, and the pilot's selections
// (heading, altitude, course, barometric setting) with the side-dependent registry tags.
#include "iop_ap_intf.h"

#include <cmath>
#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_nav_intf.h"
#include "iop_rec_chk.h"
#include "iop_sensor_select.h"
#include "iop_vld_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_ap_intf";
// Angles are signed 32-bit fractions of a turn, with 2^32 as 360 degrees: 0x20000000 is one
// eighth, 45 degrees. The ANN_ offsets count from the start of the record, so ANN_CPLD_SIDE (6) is
// byte 2 of the block that starts at ANN_BLK.
enum : uint32_t {
  LINE_BAD_KIND = 789,
  PROD_AP_A = 4,
  PROD_AP_B = 7,
  LRU_COPILOT = 2,
  CMD_REF_30_DEG = 0x15555555,
  CMD_REF_45_DEG = 0x20000000,
  CMD_REF_15_DEG = 0x0AAAAAAA,
  ANNUNC_WORD_MAX = 0x15555555,
  // Annunciation record fields.
  ANN_KIND = 0, ANN_BLK = 4, ANN_CPLD_SIDE = 6, ANN_CHNL_SIDE = 14,
};
constexpr float STD_PA = 101325.0f;

uint8_t g_kind = IOP_AP_KIND_NONE;
// The side last seen by iop_ap_intf_get_cpld_side; iop_ap_annunc_valid compares against it.
uint8_t g_cpld_side = 0;
uint32_t g_cpld_change_ms = 0;   // 0: never changed

// Side tags: this side's tag (first column, or the second on the copilot's display) and the
// other side's.
const uint32_t SIDE_TAGS[IOP_SIDE_TAG_KINDS][2] = {{2015, 2101}, {9127, 9128}, {9006, 9007}, {9012, 9013}};

// A whole packet of store C, when the store describes it with the expected size and it is valid
// and fresh; the size check keeps a store of another layout from writing past the caller's record.
bool read_c_pkt(uint16_t id, void* out, uint32_t size) {
  iohub_pkt_desc d;
  if (!iohub_c_pkt_get_info(id, &d) || d.size != size) return false;
  return iohub_c_pkt_get(id, out) == 1;
}

bool is_copilot_display() { return SYS_get_this_lru() == LRU_COPILOT; }

// Mode-code limits of the annunciation block: {offset, limit (exclusive)}.
struct code_limit {
  uint8_t at, below;
};
// Byte 2, the coupled side, may thus be 0 to 2; iop_ap_annunc_valid also requires it to match the
// current side.
const code_limit ANNUNC_CODES[] = {{0, 8},   {1, 4},   {2, 3},   {3, 13},  {4, 13},  {5, 5},   {6, 6},  {7, 13},
                                   {8, 13},  {9, 8},   {10, 3},  {11, 17}, {12, 13}, {24, 13}, {25, 13}, {26, 13}};

// An annunciation record as read: present, valid by its record check.
struct annunc {
  uint8_t rec[IOP_AP_ANNUNC_SIZE];
  bool avail;
};

// The record may be filled even when its check fails, so callers must test avail before looking at
// rec.
void read_annunc(uint16_t id, annunc* a) {
  a->avail = read_c_pkt(id, a->rec, sizeof a->rec) && iop_afcs_mode_annunc_chk(a->rec) == 0;
}

bool take_annunc(const annunc& a, void* out) {
  memcpy(out, a.rec, sizeof a.rec);
  return true;
}

int32_t clamp_ang(int32_t v, int32_t lim) { return v > lim ? lim : v < -lim ? -lim : v; }

// Clamps a little-endian signed angle in place to +-lim.
void clamp_at(uint8_t* rec, uint32_t at, int32_t lim) {
  int32_t v = static_cast<int32_t>(utl_get_le32(rec + at));
  utl_put_le32(rec + at, static_cast<uint32_t>(clamp_ang(v, lim)));
}

// Decides whether iop_set_side_tag also writes the other side's tag; kinds up to IOP_SIDE_TAG_1
// follow one setting, the later kinds another.
bool sync_set(uint32_t kind) { return (kind <= IOP_SIDE_TAG_1 ? usr_set_get_reg3191() : usr_set_get_reg3190()) != 0; }

// The course tag of a course source; 0 for another source.
uint32_t crs_tag(uint8_t src) {
  switch (src) {
    case 0: return IOP_TAG_CRS_GPS;
    case 1: return IOP_TAG_CRS_NAV1;
    case 2: return IOP_TAG_CRS_NAV2;
    default: return 0;
  }
}

}  // namespace

// ---- autopilot source and coupled side ----

extern "C" void iop_ap_intf_init(void) {
  g_cpld_change_ms = 0;
  g_cpld_side = 0;
  // PROD_AP_A wins when both types are connected.
  if (iohub_cnfg_is_unit_type_cnctd(PROD_AP_A))
    g_kind = IOP_AP_KIND_A;
  else if (iohub_cnfg_is_unit_type_cnctd(PROD_AP_B))
    g_kind = IOP_AP_KIND_B;
  else
    g_kind = IOP_AP_KIND_NONE;
}

extern "C" uint8_t iop_ap_intf_get_kind(void) {
  // IOP_AP_KIND_NONE is the highest accepted value; a larger one is reported and treated as no
  // autopilot.
  if (g_kind > IOP_AP_KIND_NONE) {
    UTL_rpt_err(SRC, LINE_BAD_KIND, 0, nullptr);
    return IOP_AP_KIND_NONE;
  }
  return g_kind;
}

// Reading the side also updates the stored side and the time of its change. A packet that is
// missing or fails its check counts as side 0, so losing it while side 1 or 2 is coupled is a
// change too.
extern "C" uint8_t iop_ap_intf_get_cpld_side(void) {
  uint8_t p[IOP_AP_CPLD_SIDE_SIZE] = {};
  uint8_t side = 0;
  if (read_c_pkt(IOP_AP_PKT_CPLD_SIDE, p, sizeof p) && iop_vld_byte03(p) == 0) side = p[0];
  if (side != g_cpld_side) {
    g_cpld_side = side;
    uint32_t now = tsk_usr_get_timer();
    // Since 0 means never changed, a timer reading of 0 is stored as 1.
    g_cpld_change_ms = now ? now : 1;
  }
  return side;
}

// True until a first change is recorded after init; after that, more than IOP_AP_SETTLE_MS must
// have passed since the latest change.
extern "C" bool iop_ap_intf_cpld_settled(void) {
  return g_cpld_change_ms == 0 || tsk_usr_get_timer() - g_cpld_change_ms > IOP_AP_SETTLE_MS;
}

extern "C" bool iop_ap_get_status(uint32_t side, void* out) {
  if (side > 1 || !out) return false;
  return read_c_pkt(side == 0 ? IOP_AP_PKT_STATUS0 : IOP_AP_PKT_STATUS1, out, IOP_AP_STATUS_SIZE);
}

// ---- annunciations ----

extern "C" bool iop_ap_annunc_valid(const uint8_t* blk) {
  if (!blk) return false;
  for (const code_limit& c : ANNUNC_CODES)
    if (blk[c.at] >= c.below) return false;
  if (blk[2] != g_cpld_side) return false;
  float f;
  // Copied out bytewise because blk need not be aligned for a float.
  memcpy(&f, blk + 16, sizeof f);
  if (!std::isfinite(f)) return false;
  return utl_get_le32(blk + 20) <= ANNUNC_WORD_MAX;
}

// Picks the annunciation record to believe and copies it to out; out stays untouched when none
// qualifies.
extern "C" bool IOP_get_afcs_annunc_data(void* out) {
  if (!out) return false;
  const uint8_t kind = iop_ap_intf_get_kind();
  // Must run before the records are judged: it refreshes the side that iop_ap_annunc_valid tests
  // against.
  const uint8_t side = iop_ap_intf_get_cpld_side();
  annunc a51, a50;
  read_annunc(IOP_AP_PKT_ANNUNC2, &a51);
  read_annunc(IOP_AP_PKT_ANNUNC1, &a50);
  const annunc* first = nullptr;
  // At least one available record must carry the installed kind, whichever record is taken later;
  // ANNUNC2 is looked at first.
  if (a51.avail && a51.rec[ANN_KIND] == kind)
    first = &a51;
  else if (a50.avail && a50.rec[ANN_KIND] == kind)
    first = &a50;
  if (!first) return false;

  if (kind == IOP_AP_KIND_A) {
    if (side == 1 || side == 2) {
      // Side 1 prefers ANNUNC1 and side 2 prefers ANNUNC2; the other record is the fallback.
      const annunc& row = side == 1 ? a50 : a51;
      const annunc& fb = side == 1 ? a51 : a50;
      const uint8_t fb_side = side == 1 ? 2 : 1;
      if (row.avail && row.rec[ANN_CHNL_SIDE] == side && iop_ap_annunc_valid(row.rec + ANN_BLK)) return take_annunc(row, out);
      // The fallback comes from the other channel, so it is taken only once the coupled side has
      // settled. With side 1 coupled, ANNUNC2 must name channel side 2, while its block must still
      // give 1 as the coupled side.
      if (fb.avail && iop_ap_intf_cpld_settled() && fb.rec[ANN_CHNL_SIDE] == fb_side &&
          iop_ap_annunc_valid(fb.rec + ANN_BLK))
        return take_annunc(fb, out);
      return false;
    }
  } else if (kind != IOP_AP_KIND_B) {
    return false;
  }
  // Reached by kind B with any side, and by kind A when neither side is coupled.
  if (first->rec[ANN_CPLD_SIDE] == side && iop_ap_annunc_valid(first->rec + ANN_BLK)) return take_annunc(*first, out);
  return false;
}

// ---- command references ----

extern "C" bool iop_ap_norm_cmd_ref(uint8_t* rec) {
  if (!rec) return false;
  clamp_at(rec, IOP_CMD_REF_ANG1, rec[1] ? CMD_REF_30_DEG : CMD_REF_45_DEG);
  clamp_at(rec, IOP_CMD_REF_ANG2, rec[2] ? CMD_REF_45_DEG : CMD_REF_15_DEG);
  return rec[0] == 0 && (utl_get_le32(rec + IOP_CMD_REF_MASK) & SYS_get_this_lru()) != 0;
}

extern "C" bool iop_ap_get_cmd_ref(void* out) {
  if (!out) return false;
  uint8_t* rec = static_cast<uint8_t*>(out);
  switch (iop_ap_intf_get_kind()) {
    case IOP_AP_KIND_B:
      // Kind B hands the packet over as read, without the clamping or the display mask test that
      // kind A gets.
      return read_c_pkt(IOP_AP_PKT_CMD_REF1, rec, IOP_AP_CMD_REF_SIZE);
    case IOP_AP_KIND_A: {
      // The coupled side chooses the packet; with no side coupled there is no reference. On a
      // later refusal out may already have been overwritten.
      const uint8_t side = iop_ap_intf_get_cpld_side();
      if (side != 1 && side != 2) return false;
      if (!read_c_pkt(side == 1 ? IOP_AP_PKT_CMD_REF1 : IOP_AP_PKT_CMD_REF2, rec, IOP_AP_CMD_REF_SIZE)) return false;
      return iop_ap_norm_cmd_ref(rec);
    }
    default:
      return false;
  }
}

// ---- selections ----

extern "C" uint32_t IOP_get_hdg_select(void) {
  const uint32_t dflt = 0;
  uint32_t v = 0;
  REG_read_or_write_dflt(IOP_TAG_HDG_SEL, &v, sizeof v, &dflt);
  return v;
}

extern "C" void IOP_set_hdg_select(uint32_t value) { REG_write(IOP_TAG_HDG_SEL, &value, sizeof value); }

extern "C" float iop_alt_sel_clamp(float m) {
  // NaN would fail both comparisons below and come back unchanged, so non-finite values become 0
  // first.
  if (!std::isfinite(m)) return 0.0f;
  return m < IOP_ALT_SEL_MIN ? IOP_ALT_SEL_MIN : m > IOP_ALT_SEL_MAX ? IOP_ALT_SEL_MAX : m;
}

extern "C" float IOP_get_alt_select(void) {
  const float dflt = IOP_ALT_SEL_NONE;
  float v = dflt;
  REG_read_or_dflt(IOP_TAG_ALT_SEL, &v, sizeof v, &dflt);
  // IOP_ALT_SEL_NONE is passed on unclamped so that callers can still recognise it.
  return v == IOP_ALT_SEL_NONE ? v : iop_alt_sel_clamp(v);
}

extern "C" void IOP_set_alt_select(float m) {
  float v = iop_alt_sel_clamp(m);
  REG_write(IOP_TAG_ALT_SEL, &v, sizeof v);
}

extern "C" float IOP_get_baro(void) {
  float pa = STD_PA;
  REG_read_or_dflt(SIDE_TAGS[IOP_SIDE_TAG_BARO][is_copilot_display() ? 1 : 0], &pa, sizeof pa, &STD_PA);
  return iop_air_clamp_baro(pa);
}

extern "C" void IOP_set_baro(float pa) {
  float p = iop_air_clamp_baro(pa);
  iop_set_side_tag(IOP_SIDE_TAG_BARO, sizeof p, &p);
  // The altitude correction of the setting against the standard atmosphere, in metres.
  float corr = static_cast<float>(-44330.77 * (1.0 - std::pow(static_cast<double>(p) / 101325.0, 0.190228)));
  sys_usr_set_var42(corr);
}

// Writes this side's tag and, when sync_set allows it, the same data to the other side's. For kind
// 0 on the copilot's display own is 1, so 2101 is written first and own ^ 1 then selects 2015.
// data must hold size bytes.
extern "C" void iop_set_side_tag(uint32_t kind, uint32_t size, const void* data) {
  if (kind >= IOP_SIDE_TAG_KINDS || !data) return;
  const uint32_t own = is_copilot_display() ? 1 : 0;
  REG_write(SIDE_TAGS[kind][own], data, size);
  if (sync_set(kind)) REG_write(SIDE_TAGS[kind][own ^ 1], data, size);
}

// Returns src whether or not it was accepted, so the result does not show a refusal; a src above 2
// stores and sends nothing. Both tags are written before iop_nav_send_stored_bytes is called.
extern "C" uint8_t IOP_set_cdi_src(uint8_t src, uint8_t second) {
  if (src > 2) return src;
  iop_set_side_tag(IOP_SIDE_TAG_CDI_SRC, 1, &src);
  iop_set_side_tag(IOP_SIDE_TAG_3, 1, &second);
  iop_nav_send_stored_bytes();
  return src;
}

extern "C" void cdp_nav_set_src(uint8_t src, uint8_t second) { (void)IOP_set_cdi_src(src, second); }

extern "C" uint32_t IOP_get_crs_select(void) { return IOP_get_crs_select_src(usr_get_side_sel()); }

// A result of 0 can also mean a source without a course tag.
extern "C" uint32_t IOP_get_crs_select_src(uint8_t src) {
  const uint32_t tag = crs_tag(src);
  if (!tag) return 0;
  const uint32_t dflt = 0;
  uint32_t v = 0;
  REG_read_or_dflt(tag, &v, sizeof v, &dflt);
  return v;
}

// Stores the course for the source that usr_get_side_sel gives now; a source without a tag drops
// the value silently.
extern "C" void IOP_set_crs_select(uint32_t value) {
  const uint32_t tag = crs_tag(usr_get_side_sel());
  if (tag) REG_write(tag, &value, sizeof value);
}
