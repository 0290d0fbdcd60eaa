// The engine data client: fuel flows from the flow inputs and their coefficients, tank quantities
// from the fuel-quantity sensors through the stored calibration tables (or their calibrated
// inputs), alternate quantities, totals and the fuel remaining by the totaliser.
#include "iop_eis_intf.h"

#include <cstring>

#include "iop_zok_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "utl_rpt.h"
#include "utl_val_rdr.h"

namespace {

const char SRC[] = "iop_eis_intf";
constexpr float INVALID_F = 9.9e24f;

enum : uint32_t {
  IN_FFLOW_1 = 20, IN_FFLOW_2 = 45, IN_ALT_L = 152, IN_ALT_R = 153, IN_ITEM4 = 4, IN_ITEM5 = 5,
  IN_CAL_FIRST = 58, IN_CAL_LAST = 69,
};

const uint32_t LEFT_INS[] = {60, 61, 62, 63, 64};
const uint32_t CNTR_INS[] = {58, 59};
const uint32_t RIGHT_INS[] = {65, 66, 67, 68, 69};

// A registry read that is reported when it fails; the buffer then holds zeros.
void read_or_zero(uint32_t tag, void* buf, uint32_t size) {
  if (REG_read(tag, buf, size) == 0) return;
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  memset(buf, 0, size);
}

// The sensor's {upper, lower} limits from its tank's tag.
void sensor_limits(uint32_t input, float* upper, float* lower) {
  const uint32_t tag = input <= 59 ? 6091 : input <= 64 ? 6090 : 6092;
  const uint32_t first = input <= 59 ? 58 : input <= 64 ? 60 : 65;
  const uint32_t n = input <= 59 ? 2 : 5;
  float l[10];
  read_or_zero(tag, l, 8 * n);
  *upper = l[2 * (input - first)];
  *lower = l[2 * (input - first) + 1];
}

bool has_cal(const iop_eis_fuel_cal_tbl* cal) {
  if (!cal || cal->count == 0) return false;
  return !(cal->count == 1 && cal->pts[0].qty == 0.0f);
}

// The line {slope, intercept} through the table at sensor sum x; beyond either end the end
// point's quantity.
void cal_line(const iop_eis_fuel_cal_tbl* cal, float x, float* slope, float* icpt) {
  const uint32_t n = cal->count > uint32_t{IOP_EIS_CAL_PTS} ? uint32_t{IOP_EIS_CAL_PTS} : uint32_t{cal->count};
  const auto& first = cal->pts[0];
  const auto& last = cal->pts[n - 1];
  const auto& top = first.snsr > last.snsr ? first : last;
  const auto& bot = first.snsr > last.snsr ? last : first;
  *slope = 0.0f;
  *icpt = 0.0f;
  if (x > top.snsr || x < bot.snsr) {
    const float q = x > top.snsr ? top.qty : bot.qty;
    *slope = x == 0.0f ? 0.0f : q / x;
    return;
  }
  for (uint32_t i = 1; i < n; ++i) {
    const auto& a = cal->pts[i - 1];
    const auto& b = cal->pts[i];
    const auto& lo = a.snsr <= b.snsr ? a : b;
    const auto& hi = a.snsr <= b.snsr ? b : a;
    if (!(lo.snsr <= x && x < hi.snsr)) continue;
    *slope = (hi.qty - lo.qty) / (hi.snsr - lo.snsr);
    *icpt = lo.qty - *slope * lo.snsr;
    return;
  }
  // x equals the top's sensor value: its quantity.
  *slope = x == 0.0f ? 0.0f : top.qty / x;
}

// Sum of the valid components; false when none is.
bool sum_valid(bool (*const* get)(float*), uint32_t n, float* out) {
  bool any = false;
  float sum = 0.0f;
  for (uint32_t i = 0; i < n; ++i) {
    float v;
    if (!get[i](&v)) continue;
    sum = any ? sum + v : v;
    any = true;
  }
  if (any) *out = sum;
  return any;
}

bool read_cal_tbl(uint32_t tag, iop_eis_fuel_cal_tbl* t) {
  if (REG_read(tag, t, sizeof *t) == 0) return true;
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return false;
}

bool tank_qty(const uint32_t* ins, uint32_t n, uint32_t tag, float* out) {
  iop_eis_fuel_cal_tbl t;
  if (!read_cal_tbl(tag, &t)) memset(&t, 0, sizeof t);
  return iop_eis_calc_fuel_qty(ins, &t, out, n);
}

}  // namespace

extern "C" bool iop_eis_get_eng_fflow(uint32_t input, float* out, uint32_t eng) {
  float coeff[4];
  read_or_zero(IOP_EIS_TAG_FFLOW_COEFF, coeff, sizeof coeff);
  float clamp = 0.0f;
  if (REG_read_w_tag_dflt(IOP_EIS_TAG_FFLOW_CLAMP, &clamp, sizeof clamp) != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    clamp = 0.0f;
  }
  float raw;
  if (eng > 1 || !iop_zok_cnfg_is_cnfgd(input) || !iop_zok_get_anlg_in(input, &raw)) return false;
  const float flow = raw * coeff[2 * eng];
  *out = flow < clamp ? 0.0f : flow;
  return true;
}

extern "C" bool iop_eis_get_eng1_fflow(float* out) { return iop_eis_get_eng_fflow(IN_FFLOW_1, out, 0); }
extern "C" bool iop_eis_get_eng2_fflow(float* out) { return iop_eis_get_eng_fflow(IN_FFLOW_2, out, 1); }

extern "C" bool iop_eis_get_ttl_fflow(float* out) {
  static bool (*const GET[])(float*) = {iop_eis_get_eng1_fflow, iop_eis_get_eng2_fflow};
  return sum_valid(GET, 2, out);
}

extern "C" bool iop_eis_calc_fuel_qty(const uint32_t* inputs, const iop_eis_fuel_cal_tbl* cal, float* out,
                                      uint32_t count) {
  *out = -1.0f;
  uint32_t cnfgd = 0, valid = 0;
  float sum = 0.0f;
  if (!has_cal(cal)) {
    for (uint32_t i = 0; i < count; ++i) {
      if (iop_zok_cnfg_is_cnfgd(inputs[i])) ++cnfgd;
      float v;
      if (!iop_zok_get_cal_anlg_in(inputs[i], &v)) continue;
      ++valid;
      sum += v;
    }
    if (cnfgd != valid) return false;
    *out = sum;
    return cnfgd > 0;
  }
  for (uint32_t i = 0; i < count; ++i)
    if (inputs[i] < IN_CAL_FIRST || inputs[i] > IN_CAL_LAST) return false;
  for (uint32_t i = 0; i < count; ++i) {
    float upper, lower;
    sensor_limits(inputs[i], &upper, &lower);
    if (iop_zok_cnfg_is_cnfgd(inputs[i])) ++cnfgd;
    float v;
    if (!iop_zok_get_anlg_in(inputs[i], &v)) continue;
    if (v < lower) v = lower;
    if (v > upper) v = upper;
    ++valid;
    sum += v;
  }
  float slope, icpt;
  cal_line(cal, sum, &slope, &icpt);
  if (cnfgd != valid) return false;
  *out = slope * sum + icpt;
  return cnfgd > 0;
}

extern "C" bool iop_eis_get_left_fuel_qty(float* out) { return tank_qty(LEFT_INS, 5, IOP_EIS_TAG_CAL_LEFT, out); }
extern "C" bool iop_eis_get_cntr_fuel_qty(float* out) { return tank_qty(CNTR_INS, 2, IOP_EIS_TAG_CAL_CNTR, out); }
extern "C" bool iop_eis_get_right_fuel_qty(float* out) { return tank_qty(RIGHT_INS, 5, IOP_EIS_TAG_CAL_RIGHT, out); }

extern "C" bool iop_eis_get_alt_left_fuel_qty(float* out) {
  const uint32_t in = IN_ALT_L;
  return iop_eis_calc_fuel_qty(&in, nullptr, out, 1);
}
extern "C" bool iop_eis_get_alt_right_fuel_qty(float* out) {
  const uint32_t in = IN_ALT_R;
  return iop_eis_calc_fuel_qty(&in, nullptr, out, 1);
}

extern "C" bool iop_eis_get_alt_ttl_fuel_qty(float* out) {
  static bool (*const GET[])(float*) = {iop_eis_get_alt_left_fuel_qty, iop_eis_get_alt_right_fuel_qty};
  return sum_valid(GET, 2, out);
}

extern "C" bool iop_eis_get_ttl_fuel_qty(float* out) {
  static bool (*const GET[])(float*) = {iop_eis_get_left_fuel_qty, iop_eis_get_cntr_fuel_qty,
                                        iop_eis_get_right_fuel_qty};
  return sum_valid(GET, 3, out);
}

extern "C" float iop_eis_get_fuel_rmng(void) {
  float start;
  if (REG_read(IOP_EIS_TAG_FUEL_START, &start, sizeof start) != 0) return INVALID_F;
  const float left = start - iop_eis_get_fuel_used();
  return left < 0.0f ? 0.0f : left;
}

extern "C" bool iop_eis_get_item4(float* out) { return iop_zok_get_anlg_in(IN_ITEM4, out); }
extern "C" bool iop_eis_get_item5(float* out) { return iop_zok_get_anlg_in(IN_ITEM5, out); }
