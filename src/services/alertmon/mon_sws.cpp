// The stall warning: either the direct reading of a lift transducer, or the computed mode that
// corrects the mean of two angle sensors for the aircraft's motion and compares it with
// flap-dependent limits from the airframe's stall-warning tables. The block it publishes lies
// behind the engine block of the monitor region.
#include <cmath>
#include <cstring>

#include "alertmon.h"
#include "iohub_b_data.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_aud_msg_intf.h"
#include "iop_utl.h"
#include "iop_zok_intf.h"
#include "mon_chk.h"
#include "reg_pvg.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  FTR_SWS_MODE = 88,
  MODE_DIRECT = 1,
  MODE_COMPUTED = 2,
  ANLG_LIFT = 154,
  DSCRT_LIFT_OFF = 143,
  ANLG_FLAP_1 = 190,
  ANLG_FLAP_2 = 191,
  ANLG_AOA_FIRST = 186,
  INPUT_GRACE_MS = 200,
  DISAGREE_MS = 200,
  GND_DEADLINE_MS = 30000,
  CORR_RAMP_MS = 1000,
};

const double DEG = 0.017453292519943334;
const float SEMICIRCLE_BIT = 1.4629181e-9f;
const float LIFT_RATIO = 1.1180000305175781f;
// One knot in metres per second, the floor of the divisor in motion_corr.
const float V_MIN = 0.5144562125205994f;
const float G = 9.7976432222f;

// Holds the three tables, whether they were accepted, and the time of the last aural.
// mon_sws_tbl_load fills it and mon_sws_step hands it to mon_sws_compute.
mon_sws_state g_sws;

// ---- little-endian fields of the block and the tables ----

float f32_at(const uint8_t* b, uint32_t at) {
  float v;
  memcpy(&v, b + at, 4);
  return v;
}
void put_f32(uint8_t* b, uint32_t at, float v) { memcpy(b + at, &v, 4); }
uint32_t u32_at(const uint8_t* b, uint32_t at) { return utl_get_le32(b + at); }
void put_u32(uint8_t* b, uint32_t at, uint32_t v) { utl_put_le32(b + at, v); }
// The signed difference keeps this right across a timer wrap: now = 5 with a deadline of
// 0xFFFFFFFB gives 10 and has passed. A deadline equal to now has not passed.
bool passed(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) > 0; }

float cal(const mon_sws_state* s, uint32_t i) { return f32_at(s->cal, 4 * i); }
float tbl_f(const mon_sws_state* s, uint32_t at, uint32_t i) { return f32_at(s->tbl, at + 4 * i); }

// ---- input slots ----

struct slot {
  float v;
  bool ok;
};

slot slot_get(const uint8_t* blk, uint32_t k) {
  const uint32_t at = MON_SWS_SLOT + MON_SWS_SLOT_SIZE * k;
  return {f32_at(blk, at), blk[at + 4] != 0};
}

// Each side valid when read and within the slot's range; the value the mean, the one valid side
// or 0; valid while a side is valid and the sides have agreed within the hold time.
void slot_set(const mon_sws_state* s, uint8_t* blk, uint32_t k, const mon_sws_in* in, uint32_t now) {
  const uint8_t* row = s->snsr + IOP_SWS_SLOT_ROW * k;
  const uint16_t hold = utl_get_le16(row);
  const float max_diff = f32_at(row, 4), lo = f32_at(row, 8), hi = f32_at(row, 12);
  bool ok[2];
  for (int j = 0; j < 2; ++j) ok[j] = in->side_ok[k][j] && in->side[k][j] >= lo && in->side[k][j] <= hi;
  const float a = in->side[k][0], b = in->side[k][1];
  const float v = ok[0] && ok[1] ? (a + b) / 2 : ok[0] ? a : ok[1] ? b : 0.0f;
  const uint32_t at = MON_SWS_SLOT + MON_SWS_SLOT_SIZE * k;
  const float diff = ok[0] && ok[1] ? std::fabs(a - b) : 0.0f;
  // Agreement, or a single valid side, moves the deadline on. With a hold of 500 and the last
  // agreement at 1000, the mean of two differing sides stays valid until 1500 and gives way to 0
  // after that.
  if ((ok[0] || ok[1]) && max_diff >= diff) put_u32(blk, at + 8, now + hold);
  // With no valid side the slot is invalid at once; the hold time covers disagreement, not loss of
  // both.
  const bool valid = (ok[0] || ok[1]) && !passed(now, u32_at(blk, at + 8));
  put_f32(blk, at, valid ? v : 0.0f);
  blk[at + 4] = valid;
}

// ---- angle sensors ----

bool angle_ratio(const mon_sws_state* s, float a, bool a_ok, float b, bool b_ok, float* out) {
  // Dividing the difference by the sum cancels a scale common to both inputs: 3 and 2 give 0.2, as
  // do 6 and 4, before K0 and K1 are applied.
  const float sum = a + b;
  // The negated range test also refuses a NaN sum, and the last test prevents a division by zero.
  if (!a_ok || !b_ok || !(sum >= cal(s, IOP_SWS_VSUM_LO) && sum <= cal(s, IOP_SWS_VSUM_HI)) || sum == 0) return false;
  *out = (a - b) / sum * cal(s, IOP_SWS_K0) + cal(s, IOP_SWS_K1);
  return true;
}

void angle_chk(const mon_sws_state* s, uint8_t* blk, const mon_sws_in* in, uint32_t now) {
  float a1 = 0, a2 = 0;
  const bool ok1 = angle_ratio(s, in->anlg[0], in->anlg_ok[0], in->anlg[1], in->anlg_ok[1], &a1);
  const bool ok2 = angle_ratio(s, in->anlg[2], in->anlg_ok[2], in->anlg[3], in->anlg_ok[3], &a2);
  put_f32(blk, MON_SWS_AOA1, ok1 ? a1 : 0.0f);
  put_f32(blk, MON_SWS_AOA2, ok2 ? a2 : 0.0f);
  blk[MON_SWS_AOA1_OK] = ok1;
  blk[MON_SWS_AOA2_OK] = ok2;
  const float aoa = ok1 && ok2 ? (a1 + a2) / 2 : 0.0f;
  put_f32(blk, MON_SWS_AOA, aoa);
  // Slot 2 must already be set for this evaluation, so mon_sws_compute runs slot_set first. An
  // invalid speed counts as slow.
  const slot spd = slot_get(blk, 2);
  const bool slow = !spd.ok || spd.v < cal(s, IOP_SWS_CHK_SPD);
  // The ground limits apply just on the ground at low speed, so a fast takeoff roll is already
  // judged by the air limits.
  const bool gnd_range = in->on_gnd && slow;
  const float lo = cal(s, gnd_range ? IOP_SWS_GND_LO : IOP_SWS_AIR_LO);
  const float hi = cal(s, gnd_range ? IOP_SWS_GND_HI : IOP_SWS_AIR_HI);
  blk[MON_SWS_RANGE] = !(ok1 && ok2 && aoa > lo && aoa < hi);
  const bool apart = ok1 && ok2 && !slow && std::fabs(a1 - a2) >= cal(s, IOP_SWS_MAX_DIFF);
  // Agreement restarts the timer, so the flag below needs more than 200 ms of unbroken
  // disagreement. Low speed counts as agreement.
  if (!apart) put_u32(blk, MON_SWS_DISAGREE_MS, now);
  blk[MON_SWS_DISAGREE] = apart && now - u32_at(blk, MON_SWS_DISAGREE_MS) > DISAGREE_MS;
  blk[MON_SWS_HTG] = in->htg_fault;
  blk[MON_SWS_HEALTHY] = !blk[MON_SWS_HTG] && !blk[MON_SWS_DISAGREE] && !blk[MON_SWS_RANGE];
}

// ---- table lookups ----

struct interval {
  // Index of the breakpoint below the value; f is the share of the way to the next one.
  // Breakpoints 0, 10 and 20 with x = 15 give i = 1 and f = 0.5.
  uint32_t i;
  float f;
};

// The interval of x among n rising breakpoints and the fraction within it; at or below the first
// breakpoint interval 0 with fraction 0, at or past the last the last index with fraction 0.
interval find(const mon_sws_state* s, uint32_t at, uint32_t n, float x) {
  uint32_t i = 0;
  while (i + 1 < n && tbl_f(s, at, i + 1) < x) ++i;
  if (i + 1 >= n || !(x > tbl_f(s, at, i))) return {i, 0.0f};
  const float span = tbl_f(s, at, i + 1) - tbl_f(s, at, i);
  return {i, span > 0 ? (x - tbl_f(s, at, i)) / span : 0.0f};
}

float interp(const mon_sws_state* s, uint32_t row_at, interval v, uint32_t n) {
  if (v.i + 1 >= n) return tbl_f(s, row_at, v.i);
  return (1 - v.f) * tbl_f(s, row_at, v.i) + v.f * tbl_f(s, row_at, v.i + 1);
}

uint32_t flap_row(const mon_sws_state* s, const uint8_t* blk, uint32_t n0) {
  // Missing inputs force the last row. An invalid flap slot alone keeps the row of the previous
  // evaluation, as long as it fits the table.
  if (blk[MON_SWS_MISSING]) return n0 - 1;
  const slot flap = slot_get(blk, 0);
  if (!flap.ok) return blk[MON_SWS_FLAP] < n0 ? blk[MON_SWS_FLAP] : n0 - 1;
  // Rows are chosen, not blended: with breakpoints 0, 10 and 20 a flap value of 15 takes row 1.
  uint32_t h = 0;
  while (h + 1 < n0 && tbl_f(s, IOP_SWS_BP0, h + 1) < flap.v) ++h;
  return h;
}

// The correction of the sensed angle for the aircraft's motion: 0 without its six inputs.
float motion_corr(const uint8_t* blk) {
  static const uint32_t NEEDED[] = {3, 4, 5, 6, 7, 9};
  for (uint32_t k : NEEDED)
    if (!slot_get(blk, k).ok) return 0;
  const float aoa = f32_at(blk, MON_SWS_AOA);
  const float c = std::cos(aoa), sn = std::sin(aoa);
  const float v = std::fmax(slot_get(blk, 3).v, V_MIN);
  // With slots 4, 5, 7 and 9 and the sensed angle at 0, p is G and q is 1, so p - q * G vanishes
  // and slot 6 comes back unchanged. Otherwise the remaining acceleration over the speed is an
  // angular rate, which is subtracted from slot 6.
  const float p = (slot_get(blk, 9).v + G) * c + slot_get(blk, 7).v * sn;
  const float q = std::cos(slot_get(blk, 4).v) * std::cos(slot_get(blk, 5).v) * c + std::sin(slot_get(blk, 5).v) * sn;
  return slot_get(blk, 6).v - (p - q * G) / v;
}

// The square root of the share of the span: 1 of 4 gives 0.5, and 1.0 is reached at the limit
// itself. Negative distances and empty spans give 0, keeping the root and the division defined.
float ratio(float d, float span) { return span > 0 && d >= 0 ? std::sqrt(d / span) : 0.0f; }

// ---- reading the inputs ----

bool item_f32(uint32_t item, uint8_t src, float* out) {
  alignas(4) uint8_t b[IOP_PKT_DATA_MAX];
  if (!iop_snsr_get_data_from(item, src, b)) return false;
  memcpy(out, b, 4);
  return true;
}

bool item_angle(uint32_t item, uint8_t src, float* out) {
  alignas(4) uint8_t b[IOP_PKT_DATA_MAX];
  if (!iop_snsr_get_data_from(item, src, b)) return false;
  int32_t v;
  memcpy(&v, b, 4);
  *out = static_cast<float>(v) * SEMICIRCLE_BIT;
  return true;
}

void read_inputs(mon_sws_in* in) {
  memset(in, 0, sizeof *in);
  const uint32_t flap[2] = {ANLG_FLAP_1, ANLG_FLAP_2};
  for (int j = 0; j < 2; ++j) {
    float deg = 0;
    in->side_ok[0][j] = iop_zok_get_anlg_in(flap[j], &deg);
    in->side[0][j] = static_cast<float>(deg * DEG);
  }
  static const struct {
    uint32_t slot, item;
    bool angle;
  } ITEMS[] = {{1, 1, false},  {2, 0, false},  {3, 3, false},  {4, 12, true},  {5, 11, true},
               {6, 16, true},  {7, 13, false}, {8, 14, false}, {9, 15, false}};
  for (const auto& it : ITEMS)
    for (uint8_t j = 0; j < 2; ++j)
      in->side_ok[it.slot][j] = (it.angle ? item_angle : item_f32)(it.item, j, &in->side[it.slot][j]);
  for (uint32_t i = 0; i < 4; ++i) in->anlg_ok[i] = iop_zok_get_anlg_in(ANLG_AOA_FIRST + i, &in->anlg[i]);
  uint8_t gnd = 0;
  in->on_gnd = iop_get_on_grnd(&gnd) && gnd;
  in->htg_fault = sys_usr_alrt_is_set_text("_sws_htg_fault");
  in->gear_ext = sys_usr_alrt_is_set_text("_sws_gear_ext");
  in->ice_cond = sys_usr_alrt_is_set_text("_sws_ice_cond");
  in->anticipate = sys_usr_alrt_is_set_text("_sws_anticipate");
  in->ext_inhibit = sys_usr_alrt_is_set_text("_sws_ext_inhibit");
}

uint8_t sws_mode() {
  uint8_t m = 0;
  // A failed read gives mode 0, for which mon_sws_step does nothing.
  return sys_usr_ftr_get(FTR_SWS_MODE, &m) == 0 ? m : 0;
}

bool read_tag(uint32_t tag, uint8_t* out, uint32_t size) { return REG_read(tag, out, size) == 0; }

}  // namespace

extern "C" mon_sws_state* mon_sws_get(void) { return &g_sws; }

extern "C" void mon_sws_direct(uint8_t* blk, bool ok, float anlg154) {
  // Just the validity flag falls; the last ratios stay in the block, so they count only together
  // with the flag.
  if (!ok) {
    blk[MON_SWS_OUT_OK] = 0;
    return;
  }
  // A negative input is raised to 0 before the root. An input of 0.81 gives 0.9, and about 1.006
  // after the factor.
  const float x = std::sqrt(std::fmax(anlg154, 0.0f));
  put_f32(blk, MON_SWS_RATIO2, x);
  put_f32(blk, MON_SWS_RATIO, x * LIFT_RATIO);
  put_f32(blk, MON_SWS_F_E, 0.0f);
  blk[MON_SWS_OUT_OK] = 1;
}

// Returns true when the caller is to play the aural. The order matters: slots, angle checks, flap
// row, correction, table lookups and limits, since later steps read what earlier ones left in the
// block.
extern "C" bool mon_sws_compute(mon_sws_state* s, uint8_t* blk, const mon_sws_in* in, uint32_t now) {
  if (!s->accepted) return false;
  const uint32_t n0 = s->tbl[IOP_SWS_N0], n1 = s->tbl[IOP_SWS_N1], n2 = s->tbl[IOP_SWS_N2], n3 = s->tbl[IOP_SWS_N3];
  // The disagreement timer of a block that has not run yet starts now, not at boot.
  if (!blk[MON_SWS_RUNNING]) put_u32(blk, MON_SWS_DISAGREE_MS, now);
  blk[MON_SWS_RUNNING] = 1;
  bool all = true;
  for (uint32_t k = 0; k < IOP_SWS_SLOTS; ++k) {
    slot_set(s, blk, k, in, now);
    all = all && slot_get(blk, k).ok;
  }
  if (all) put_u32(blk, MON_SWS_IN_DEADLINE, now + INPUT_GRACE_MS);
  blk[MON_SWS_INPUTS_OK] = all || !passed(now, u32_at(blk, MON_SWS_IN_DEADLINE));
  angle_chk(s, blk, in, now);

  // Has to be set before flap_row, which answers it with the last row; the anticipate alert thus
  // forces that row even with good inputs.
  blk[MON_SWS_MISSING] = !blk[MON_SWS_INPUTS_OK] || in->anticipate;
  // The latched ground flag lags behind the sensed state. In the air the ground deadline keeps
  // moving 30 s ahead, so a touchdown at 100 s is latched after 130 s; on the ground the air
  // deadline moves ahead by the table's delay in seconds.
  if (in->on_gnd) {
    put_u32(blk, MON_SWS_AIR_DEADLINE, now + utl_get_le16(s->tbl + IOP_SWS_GND_DLY) * 1000u);
    if (passed(now, u32_at(blk, MON_SWS_GND_DEADLINE))) blk[MON_SWS_ON_GND] = 1;
  } else {
    put_u32(blk, MON_SWS_GND_DEADLINE, now + GND_DEADLINE_MS);
    if (passed(now, u32_at(blk, MON_SWS_AIR_DEADLINE))) blk[MON_SWS_ON_GND] = 0;
  }
  blk[MON_SWS_ICE] = in->ice_cond;
  blk[MON_SWS_GEAR] = in->gear_ext;

  const uint32_t h = flap_row(s, blk, n0);
  blk[MON_SWS_FLAP] = static_cast<uint8_t>(h);

  const float m = motion_corr(blk);
  float corr = 0;
  if (in->on_gnd) {
    put_u32(blk, MON_SWS_GND_SAMPLE_MS, now);
  } else {
    const uint32_t since = now - u32_at(blk, MON_SWS_GND_SAMPLE_MS);
    // The correction grows in over the first second after the last ground evaluation: at 250 ms a
    // quarter of m is used.
    corr = since < CORR_RAMP_MS ? m * static_cast<float>(since) / 1000.0f : m;
  }
  put_f32(blk, MON_SWS_CORR, corr);

  const interval v1 = find(s, IOP_SWS_BP1, n1, corr);
  const interval v2 = find(s, IOP_SWS_BP2, n2, slot_get(blk, 8).v);
  const interval v3 = find(s, IOP_SWS_BP3, n3, slot_get(blk, 1).v);
  // Rows are stored at their full width of IOP_SWS_BPS_MAX floats, however many breakpoints are in
  // use.
  const uint32_t row = 4 * IOP_SWS_BPS_MAX * h;
  const float aoa = f32_at(blk, MON_SWS_AOA);
  const float value = interp(s, IOP_SWS_T1 + row, v1, n1) + aoa + interp(s, IOP_SWS_T2 + row, v2, n2);
  put_f32(blk, MON_SWS_VALUE, value);
  const float y1 = h == 0 ? interp(s, IOP_SWS_T3A, v3, n3) : 0.0f;
  const float y2 = h == 0 ? interp(s, IOP_SWS_T3B, v3, n3) : 0.0f;
  const bool ice = blk[MON_SWS_ICE], gear = blk[MON_SWS_GEAR];
  auto per_flap = [&](uint32_t at, bool on) { return on ? tbl_f(s, at, h) : 0.0f; };

  const float set_lim = tbl_f(s, IOP_SWS_F_BASE, h) + y1 + per_flap(IOP_SWS_ICE1, ice) + per_flap(IOP_SWS_GEAR1, gear);
  const float clr_lim = set_lim - tbl_f(s, IOP_SWS_F_SUB, h);
  put_f32(blk, MON_SWS_SET_LIM, set_lim);
  put_f32(blk, MON_SWS_CLR_LIM, clr_lim);
  // Between the two limits the warning keeps its state. With a limit of 0.30 and a band of 0.02 it
  // comes on at 0.30 and goes off below 0.28.
  if (value >= set_lim) blk[MON_SWS_WARN] = 1;
  else if (value < clr_lim) blk[MON_SWS_WARN] = 0;

  // The inhibit holds back the aural but leaves MON_SWS_WARN as computed.
  blk[MON_SWS_INHIBIT] = blk[MON_SWS_ON_GND] || in->ext_inhibit || !blk[MON_SWS_HEALTHY];

  const float lower = tbl_f(s, IOP_SWS_F_C, h) + per_flap(IOP_SWS_ICE2, ice) + per_flap(IOP_SWS_GEAR2, gear);
  const float lim2 = tbl_f(s, IOP_SWS_F_D, h) + y2 + per_flap(IOP_SWS_ICE3, ice) + per_flap(IOP_SWS_GEAR3, gear);
  put_f32(blk, MON_SWS_F_C, lower);
  put_f32(blk, MON_SWS_LIMIT2, lim2);
  if (lower < aoa && lower < set_lim && lower < lim2) {
    const float d = aoa - lower;
    put_f32(blk, MON_SWS_RATIO, ratio(d, set_lim - lower));
    put_f32(blk, MON_SWS_RATIO2, ratio(d, lim2 - lower));
  } else {
    put_f32(blk, MON_SWS_RATIO, 0.0f);
    put_f32(blk, MON_SWS_RATIO2, 0.0f);
  }
  blk[MON_SWS_OUT_OK] = blk[MON_SWS_HEALTHY];
  put_f32(blk, MON_SWS_F_E, tbl_f(s, IOP_SWS_F_E, h));

  if (!blk[MON_SWS_WARN] || blk[MON_SWS_INHIBIT]) return false;
  // aural_played marks that aural_ms holds a real time; without it a first warning while the timer
  // is still near 0 would be held back.
  if (s->aural_played && now - s->aural_ms < MON_SWS_AURAL_MS) return false;
  s->aural_played = true;
  s->aural_ms = now;
  return true;
}

extern "C" void mon_sws_tbl_load(void) {
  uint8_t* rgn = mon_rgn_get();
  if (rgn) memset(rgn + MON_R_SWS, 0, MON_SWS_SIZE);
  // Clearing comes before the mode check, so a reload in another mode drops the old tables. A
  // failed read or validity check leaves accepted false, and the computed mode then does not run.
  memset(&g_sws, 0, sizeof g_sws);
  if (sws_mode() != MODE_COMPUTED) return;
  const bool read = read_tag(IOP_SWS_TBL_TAG, g_sws.tbl, IOP_SWS_TBL_SIZE) &&
                    read_tag(IOP_SWS_CAL_TAG, g_sws.cal, IOP_SWS_CAL_SIZE) &&
                    read_tag(IOP_SWS_SNSR_TAG, g_sws.snsr, IOP_SWS_SNSR_SIZE);
  g_sws.accepted = read && iop_sws_tbl_is_valid(g_sws.tbl) && iop_sws_cal_is_valid(g_sws.cal) &&
                   iop_sws_snsr_is_valid(g_sws.snsr);
}

extern "C" void mon_sws_step(void) {
  uint8_t* rgn = mon_rgn_get();
  if (!rgn) return;
  uint8_t* blk = rgn + MON_R_SWS;
  const uint8_t mode = sws_mode();
  if (mode == MODE_DIRECT) {
    float lift = 0;
    // Starts at 1, so the direct reading counts just when the discrete was read as 0.
    uint8_t off = 1;
    const bool ok = iop_zok_get_anlg_in(ANLG_LIFT, &lift) && iohub_dscrt_data_get_in(DSCRT_LIFT_OFF, &off) && off == 0;
    mon_sws_direct(blk, ok, lift);
  } else if (mode == MODE_COMPUTED && g_sws.accepted) {
    mon_sws_in in;
    read_inputs(&in);
    if (mon_sws_compute(&g_sws, blk, &in, tsk_usr_get_timer())) iop_aud_msg_play_owner(MON_SWS_AURAL);
  }
}
