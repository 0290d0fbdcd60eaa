// The PT6A engine model, the limit-table interpolation, hold timers and sample rings of the
// turbine build's pages.
#include "cdp_pt6a.h"

#include <cmath>
#include <cstring>

#include "iohub_dscrt_data_intf.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pt6a";

enum : uint32_t {
  LINE_DIMS = 678,
  FTR_NG_IDLE = 68,
  FTR_NG_RUN = 69,
  FTR_NG_OFF = 70,
  FTR_ITT_OFF = 71,
  FTR_ITT_LIT = 72,
  TREND_EVERY = 8,   // updates: once a second
};

// Assumes one cdp_pt6a_eng_updt call every 125 ms; a ring's time window is its size times this, so
// a different call rate would scale the computed ng rate wrongly.
constexpr float TICK_S = 0.125f;
constexpr float RATE_RISING = 0.5f;
constexpr float TREND_NG = 90.0f;
// Torque in ft-lb is horsepower times 5252 divided by rpm; the constant is 33000 / (2 pi).
constexpr float HP_RPM_TO_FTLB = 5252.0f;

// The low half holds the primary input and the high half the fallback, with 0 meaning no fallback:
// pack(5, 9) gives 0x00090005. A bare input number is therefore also a valid selector.
uint32_t pack(uint16_t primary, uint16_t fallback) { return primary | (uint32_t{fallback} << 16); }

// The primary input, or its fallback when the primary is missing and there is one.
float read_sel(uint32_t sel) {
  const float v = iop_zok_get_anlg_in_or_inv(sel & 0xFFFFu);
  if (cdp_pt6a_valid(v) || (sel >> 16) == 0) return v;
  // The fallback's value is returned unchecked, so callers still have to test the result with
  // cdp_pt6a_valid.
  return iop_zok_get_anlg_in_or_inv(sel >> 16);
}

void select_inputs(cdp_pt6a_eng* e) {
  if (e->eng_sel == 2) {
    e->sel_trq = CDP_PT6A_IN_ENG_2_TORQUE;
    e->sel_itt = CDP_PT6A_IN_ENG_2_ITT;
    e->sel_np = CDP_PT6A_IN_ENG_2_NP;
    e->sel_ng = CDP_PT6A_IN_ENG_2_NG;
    e->sel_oil_temp = CDP_PT6A_IN_ENG_2_OT;
    e->sel_oil_pres = CDP_PT6A_IN_ENG_2_OP;
    e->sel_fuel_pres = CDP_PT6A_IN_ENG_2_FUEL_PRESS;
    return;
  }
  // Taken before eng_sel is overwritten below, since after that a selection other than 1 or 2 can
  // no longer be told from engine 1. Only torque, ITT, Np and Ng get engine 2 as fallback; oil and
  // fuel pressure inputs do not.
  const bool with_fallback = e->eng_sel != 1;
  e->sel_trq = pack(CDP_PT6A_IN_ENG_1_TORQUE, with_fallback ? CDP_PT6A_IN_ENG_2_TORQUE : 0);
  e->sel_itt = pack(CDP_PT6A_IN_ENG_1_ITT, with_fallback ? CDP_PT6A_IN_ENG_2_ITT : 0);
  e->sel_np = pack(CDP_PT6A_IN_ENG_1_NP, with_fallback ? CDP_PT6A_IN_ENG_2_NP : 0);
  e->sel_ng = pack(CDP_PT6A_IN_ENG_1_NG, with_fallback ? CDP_PT6A_IN_ENG_2_NG : 0);
  e->sel_oil_temp = CDP_PT6A_IN_ENG_1_OT;
  e->sel_oil_pres = CDP_PT6A_IN_ENG_1_OP;
  e->sel_fuel_pres = CDP_PT6A_IN_ENG_1_FUEL_PRESS;
  e->eng_sel = 1;
}

void read_inputs(cdp_pt6a_eng* e) {
  e->trq = read_sel(e->sel_trq);
  e->itt = read_sel(e->sel_itt);
  e->np = read_sel(e->sel_np);
  e->ng = read_sel(e->sel_ng);
  e->oil_temp = iop_zok_get_anlg_in_or_inv(e->sel_oil_temp);
  e->oil_pres = iop_zok_get_anlg_in_or_inv(e->sel_oil_pres);
  e->fuel_pres = iop_zok_get_anlg_in_or_inv(e->sel_fuel_pres);
  float ff = CDP_PT6A_INVALID;
  const bool ok = e->eng_sel == 2 ? iop_eis_get_eng2_fflow(&ff) : iop_eis_get_eng1_fflow(&ff);
  // A failed read and an unusable value both end up as CDP_PT6A_INVALID, so users of fflow need
  // only the one validity test.
  e->fflow = ok && cdp_pt6a_valid(ff) ? ff : CDP_PT6A_INVALID;
}

void put_byte(uint32_t tag, uint8_t v) { REG_write(tag, &v, sizeof v); }

// The five thresholds of the start/run state; false when one cannot be read.
struct thresholds {
  float ng_idle, ng_run, ng_off, itt_off, itt_lit;
};
bool read_thresholds(thresholds* t) {
  return sys_usr_ftr_get_f32(FTR_NG_IDLE, &t->ng_idle) && sys_usr_ftr_get_f32(FTR_NG_RUN, &t->ng_run) &&
         sys_usr_ftr_get_f32(FTR_NG_OFF, &t->ng_off) && sys_usr_ftr_get_f32(FTR_ITT_OFF, &t->itt_off) &&
         sys_usr_ftr_get_f32(FTR_ITT_LIT, &t->itt_lit);
}

// Running is tested first, so an engine that already meets the running conditions skips or leaves
// the starting state at once. A running engine can only go to off, and a state value outside the
// enumeration is treated as running.
uint8_t next_state(uint8_t state, bool to_running, bool to_off, bool start_cue) {
  switch (state) {
    case CDP_PT6A_OFF:
      return to_running ? CDP_PT6A_RUNNING : start_cue ? CDP_PT6A_STARTING : CDP_PT6A_OFF;
    case CDP_PT6A_STARTING:
      return to_running ? CDP_PT6A_RUNNING : to_off ? CDP_PT6A_OFF : CDP_PT6A_STARTING;
    default:
      return to_off ? CDP_PT6A_OFF : CDP_PT6A_RUNNING;
  }
}

void updt_state(cdp_pt6a_eng* e, bool rising, bool stable) {
  thresholds t;
  // With any threshold unreadable the state is held, rather than judged against a partly filled
  // record.
  if (!read_thresholds(&t)) return;
  uint8_t starter = 0;
  // The starter input decides whenever it can be read, even when it says off; a rising ng is the
  // cue only without it.
  const bool start_cue = iohub_dscrt_data_get_in(CDP_PT6A_DSCRT_STARTER_ON, &starter) ? starter != 0 : rising;
  // Above the idle threshold ng must also have been steady for the hold time, while above the run
  // threshold it counts at once. Both ways need an ITT above the lit threshold.
  const bool to_running = ((e->ng > t.ng_idle && stable) || e->ng > t.ng_run) && e->itt > t.itt_lit;
  // The start cue blocks the change to off, because a cold engine being cranked has the same low
  // ng and ITT as one that is stopped.
  const bool to_off = ((e->ng < t.ng_off && e->itt < t.itt_lit) || e->itt < t.itt_off) && !start_cue;
  const uint8_t s = next_state(e->state, to_running, to_off, start_cue);
  if (s == e->state) return;
  e->state = s;
  put_byte(CDP_PT6A_TAG_START, s);
}

// Divides by np, so np must not be zero; the update passes at least np_min. For example, 850 hp at
// 1700 rpm is 2626 ft-lb before the conversion to Nm.
float torque_limit(float hp, float np) { return hp * HP_RPM_TO_FTLB / np * CDP_PT6A_NM_PER_FTLB; }

void copy3(float* to, const float* from) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// The cell of q on an axis: the i whose nodes first + i step and first + (i + 1) step enclose it
// (negative coordinates and axes included); false when the step is no number or the cell lies
// outside the axis.
bool cell_of(float q, float first, float step, int32_t cnt, int32_t* i) {
  if (!std::isfinite(q) || !std::isfinite(first) || !std::isfinite(step) || step == 0.0f) return false;
  // Floor, not truncation, so that a point just before the first node gives -1 and not cell 0.
  // With first -40, step 10 and 5 nodes, q = -15 gives 2.5, hence cell 2 between -20 and -10.
  const double c = std::floor((static_cast<double>(q) - first) / step);
  // Node i + 1 must exist too, so q exactly on the last node counts as outside. The test is made
  // on the double, before the cast, so a huge quotient never reaches the integer conversion.
  if (c < 0.0 || c + 1.0 >= static_cast<double>(cnt)) return false;
  *i = static_cast<int32_t>(c);
  return true;
}

// Interpolates over dimension d and those after it, with v at the start of the sub-table chosen by
// the earlier dimensions. Each level blends two results of the next, so four dimensions read 16
// values.
float interp_dim(const cdp_pt6a_tbl* t, const float* v, int32_t d) {
  int32_t i = 0;
  if (!cell_of(t->q[d], t->first[d], t->step[d], t->cnt[d], &i)) return CDP_PT6A_INVALID;
  float lo, hi;
  if (d >= t->dims - 1) {
    lo = v[i];
    hi = v[i + 1];
  } else {
    int64_t stride = 1;
    // The last dimension varies fastest. With counts 2, 3, 4, 5 one step of dimension 0 skips 60
    // values, of dimension 1 skips 20 and of dimension 2 skips 5.
    for (int32_t k = d + 1; k < t->dims; ++k) stride *= t->cnt[k];
    lo = interp_dim(t, v + i * stride, d + 1);
    hi = interp_dim(t, v + (i + 1) * stride, d + 1);
  }
  // One invalid corner makes the whole result invalid, even where its weight would be zero.
  if (!cdp_pt6a_valid(lo) || !cdp_pt6a_valid(hi)) return CDP_PT6A_INVALID;
  return cdp_pt6a_lerp(t->q[d], static_cast<float>(i) * t->step[d] + t->first[d],
                       t->first[d] + t->step[d] * static_cast<float>(i + 1), lo, hi);
}

uint32_t u32_at(const uint8_t* b, uint32_t at) {
  uint32_t v;
  // Copied rather than cast, because the offset in the byte buffer need not be aligned for the
  // type.
  memcpy(&v, b + at, sizeof v);
  return v;
}
float f32_at(const uint8_t* b, uint32_t at) {
  float v;
  memcpy(&v, b + at, sizeof v);
  return v;
}

enum : uint32_t {
  TBL_DIMS_AT = 4,
  TBL_CNT_AT = 8,
  TBL_FIRST_AT = 24,
  TBL_STEP_AT = 40,
  // The value bytes past which a table continues in the next item.
  TBL_FIRST_ITEM_VALUES = 952,
};

// The header's counts and axes: false when a count is 0, the values do not fit the blob, or an
// axis is not a finite number. *bytes: the value bytes.
bool read_header(const uint8_t* blob, cdp_pt6a_tbl* t, uint64_t* bytes) {
  uint64_t n = 1;
  for (uint32_t d = 0; d < CDP_PT6A_DIMS; ++d) {
    const uint32_t c = u32_at(blob, TBL_CNT_AT + 4 * d);
    t->first[d] = f32_at(blob, TBL_FIRST_AT + 4 * d);
    t->step[d] = f32_at(blob, TBL_STEP_AT + 4 * d);
    if (c == 0 || !std::isfinite(t->first[d]) || !std::isfinite(t->step[d])) return false;
    n *= c;
    // Tested after each factor: n is then small enough that multiplying it by the next 32-bit
    // count cannot overflow 64 bits. A zero step passes here and is refused by cell_of at lookup.
    if (n * sizeof(float) > CDP_PT6A_TBL_BLOB - CDP_PT6A_TBL_HDR) return false;
    t->cnt[d] = static_cast<int32_t>(c);
  }
  t->dims = CDP_PT6A_DIMS;
  *bytes = n * sizeof(float);
  return true;
}

}  // namespace

extern "C" {

// Reads the first item, checks its header, then appends the following items until all values are
// in. *t is cleared at the start and filled only on success, so a failed load leaves an empty
// table, although blob may hold partial data. The clearing includes q, so the lookup point must be
// set after loading.
cdp_pt6a_tbl_load_t cdp_pt6a_tbl_load(uint32_t tag, uint8_t arfrm, uint8_t* blob, cdp_pt6a_tbl* t, uint32_t* items) {
  if (items) *items = 0;
  if (!blob || !t) return CDP_PT6A_TBL_NONE;
  *t = cdp_pt6a_tbl{};
  memset(blob, 0, CDP_PT6A_TBL_BLOB);
  if (REG_read(tag, blob, CDP_PT6A_TBL_ITEM_SIZE) != 0) return CDP_PT6A_TBL_NONE;
  if (blob[0] != arfrm) return CDP_PT6A_TBL_FOREIGN;
  if (u32_at(blob, TBL_DIMS_AT) != CDP_PT6A_DIMS) return CDP_PT6A_TBL_BAD_DIMS;
  cdp_pt6a_tbl h{};
  uint64_t bytes = 0;
  if (!read_header(blob, &h, &bytes)) return CDP_PT6A_TBL_DROPPED;
  const uint32_t last_tag = CDP_PT6A_TBL_TAG + CDP_PT6A_TBL_ITEMS - 1;
  uint32_t k = 0;
  // The signed arithmetic lets a small table go negative instead of wrapping. 238 values are 952
  // bytes and need no second item; 239 values are 956 bytes and do.
  while (static_cast<int64_t>(bytes) - TBL_FIRST_ITEM_VALUES - int64_t{CDP_PT6A_TBL_ITEM_SIZE} * k > 0) {
    ++k;
    // Checked before the read, which writes at k items into the blob. The tag test also stops a
    // table that starts at a later tag from running past the last table item.
    if (k >= CDP_PT6A_TBL_ITEMS || tag + k > last_tag) return CDP_PT6A_TBL_DROPPED;
    if (REG_read(tag + k, blob + CDP_PT6A_TBL_ITEM_SIZE * k, CDP_PT6A_TBL_ITEM_SIZE) != 0) return CDP_PT6A_TBL_DROPPED;
  }
  *t = h;
  if (items) *items = k + 1;
  return CDP_PT6A_TBL_OK;
}

// Points into the blob, which must outlive the pointer and be aligned so that the values fall on
// float boundaries.
const float* cdp_pt6a_tbl_values(const uint8_t* blob) {
  return reinterpret_cast<const float*>(blob + CDP_PT6A_TBL_HDR);
}

bool cdp_pt6a_valid(float v) { return std::isfinite(v) && std::fabs(v) < CDP_PT6A_INVALID; }

// The caller must set eng_sel first, as the inputs are selected from it here. The ratings, np_min
// and the ITT limit sets are not touched and must be filled in before the first update.
void cdp_pt6a_eng_init(cdp_pt6a_eng* e) {
  if (!e) return;
  select_inputs(e);
  for (float& f : e->spare) f = 0.0f;
  e->state = CDP_PT6A_OFF;
  e->stabilised = 0;
  e->updts = 0;
  // Marks the ITT limits as not yet known; the first update with a valid ITT fills them.
  e->itt_lim[0] = CDP_PT6A_INVALID;
  cdp_pt6a_ring_init(&e->ng_ring, e->ng_store, CDP_PT6A_NG_RING);
  cdp_pt6a_ring_init(&e->trend_ring, e->trend_store, CDP_PT6A_TREND_RING);
  cdp_pt6a_tmr_init(&e->trend_tmr, CDP_PT6A_TREND_MS);
  cdp_pt6a_tmr_init(&e->stable_tmr, CDP_PT6A_STABLE_MS);
  put_byte(CDP_PT6A_TAG_START, 0);
  put_byte(CDP_PT6A_TAG_STABLE, 0);
  read_inputs(e);
}

// The order matters: the ng ring gives the rate, the rate feeds the state, and the state picks the
// ITT limits, so a state change takes effect on the limits in the same update.
void cdp_pt6a_eng_updt(cdp_pt6a_eng* e) {
  if (!e) return;
  read_inputs(e);
  bool rising = false, stable = false;
  if (cdp_pt6a_valid(e->ng)) {
    cdp_pt6a_ring_push(&e->ng_ring, e->ng);
    const float rate = cdp_pt6a_ring_rate(&e->ng_ring);
    rising = rate > RATE_RISING;
    stable = cdp_pt6a_tmr_check(&e->stable_tmr, rate >= -RATE_RISING && rate <= RATE_RISING);
  }
  if (cdp_pt6a_valid(e->ng) && cdp_pt6a_valid(e->itt)) updt_state(e, rising, stable);
  const float np = cdp_pt6a_valid(e->np) && e->np > e->np_min ? e->np : e->np_min;
  e->trq_lim_a = torque_limit(e->rated_hp_a, np);
  e->trq_lim_b = torque_limit(e->rated_hp_b, np);
  // Off uses the starting limits as well. Without a valid ITT the previous limits stay.
  if (cdp_pt6a_valid(e->itt)) copy3(e->itt_lim, e->state == CDP_PT6A_RUNNING ? e->itt_run : e->itt_start);
  if (cdp_pt6a_valid(e->itt) && cdp_pt6a_valid(e->trq) && e->updts % TREND_EVERY == 0) {
    cdp_pt6a_ring_push(&e->trend_ring, cdp_pt6a_ring_mean(&e->ng_ring));
    const bool trend = stable && e->ng > TREND_NG;
    // The timer is checked first so that it runs on every trend pass. Once set, stabilised stays
    // set until the next init, and its registry item is written only once.
    if (cdp_pt6a_tmr_check(&e->trend_tmr, trend) && e->stabilised == 0) {
      e->stabilised = 1;
      put_byte(CDP_PT6A_TAG_STABLE, 1);
    }
  }
  ++e->updts;
}

// x1 must differ from x0. Nothing is clamped, so x outside the pair extrapolates.
float cdp_pt6a_lerp(float x, float x0, float x1, float y0, float y1) { return y0 + (x - x0) / (x1 - x0) * (y1 - y0); }

float cdp_pt6a_interp(const cdp_pt6a_tbl* t, const float* values) {
  if (!t || !values || t->dims < 1) return CDP_PT6A_INVALID;
  if (t->dims > static_cast<int32_t>(CDP_PT6A_DIMS)) {
    // The header holds four dimensions: a deeper table cannot be walked.
    UTL_rpt_err(SRC, LINE_DIMS, 0, nullptr);
    return CDP_PT6A_INVALID;
  }
  return interp_dim(t, values, 0);
}

void cdp_pt6a_tmr_init(cdp_pt6a_tmr* t, uint32_t dur_ms) {
  t->start = 0;
  t->dur_ms = dur_ms;
}

// Has to be polled: the first true call only starts the timer, a false one resets it, and true is
// returned once more than dur_ms has passed. The unsigned difference survives a counter wrap:
// start 0xFFFFFF00 and now 0x100 give 512 ms.
bool cdp_pt6a_tmr_check(cdp_pt6a_tmr* t, bool cond) {
  if (!cond) {
    t->start = 0;
    return false;
  }
  const uint32_t now = tsk_usr_get_timer();
  if (t->start == 0) {
    t->start = now != 0 ? now : 1;   // 0 is the stopped timer
    return false;
  }
  return now - t->start > t->dur_ms;
}

// The ring borrows store, which must hold size floats and outlive it.
void cdp_pt6a_ring_init(cdp_pt6a_ring* r, float* store, int32_t size) {
  *r = cdp_pt6a_ring{static_cast<float>(size) * TICK_S, 0.0f, 0, store, size, 0, 0};
}

void cdp_pt6a_ring_push(cdp_pt6a_ring* r, float x) {
  if (!r->store || r->size <= 0) return;
  if (r->count < r->size) {
    r->newest = (r->oldest + r->count) % r->size;
    ++r->count;
  } else {
    // A full ring overwrites its oldest slot: with size 4, the fifth sample goes into slot 0 and
    // slot 1 becomes the oldest.
    r->newest = r->oldest;
    r->oldest = (r->oldest + 1) % r->size;
  }
  r->store[r->newest] = x;
  // Summed anew, so that no rounding accumulates over the samples that left the ring.
  float sum = 0.0f;
  for (int32_t k = 0; k < r->count; ++k) sum += r->store[(r->oldest + k) % r->size];
  r->sum = sum;
}

float cdp_pt6a_ring_mean(const cdp_pt6a_ring* r) { return r->count > 0 ? r->sum / static_cast<float>(r->count) : 0.0f; }

float cdp_pt6a_ring_rate(const cdp_pt6a_ring* r) {
  // Too few samples give a rate of 0, which the engine update takes as steady, not as missing.
  if (r->count < 2 || r->window_s <= 0.0f) return 0.0f;
  return (r->store[r->newest] - r->store[r->oldest]) / r->window_s;
}

}  // extern "C"
