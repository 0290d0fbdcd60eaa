// I/O process B's filtered air-data outputs: five second-order low-pass filters (filtered
// airspeed, its trend, Mach, true airspeed and vertical speed) per sensor source, each starting
// only from a window of valid samples, published with their validity in the process's region,
// and the airspeed band that chooses the airspeed filters' time constant.
#include "iohub_b_fltr.h"

#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "mem_usr_share.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_b_fltr_data";

enum : uint32_t {
  LINE_SEM = 352,
  LINE_OUTPUT = 358,
  LINE_GET = 423,
  LINE_RGN = 657,
  SEM_TMO_MS = 10,
  VAL_OFST = 0,
  SIZE_OFST = 40,
  VLD_OFST = 50,
  VAL_SIZE = 4,
  TAG_T_BAND0 = 6269,
  TAG_T_BAND1 = 6167,
  TAG_T2 = 6168,
  TAG_SPD_UPPER = 6270,
  TAG_SPD_LOWER = 6271,
};

const float T_DFLT = 0.152f;
const float T2_DFLT = 1.35f;
const float SPD_DFLT = 513.9417724609375f;

enum coef_set : uint8_t { SET_A, SET_B, SET_C, SETS };

// The filtered outputs: input item, start variant (long start for the trend) and coefficient set.
struct fltr_row {
  uint8_t output;
  uint8_t item;
  bool long_start;
  coef_set set;
};
const fltr_row ROWS[IOHUB_B_FLTR_CNT] = {
    {29, 0, false, SET_A}, {30, 29, true, SET_B}, {31, 1, false, SET_A},
    {32, 3, false, SET_A}, {33, 5, false, SET_C},
};

struct fltr_vars {
  iohub_b_fltr_coef coef[SETS] = {};
  iohub_b_fltr_state st[IOHUB_B_FLTR_CNT][2] = {};
  uint32_t band = 1;
  float prev_ias = 0.0f;
  uint8_t* rgn = nullptr;
};
fltr_vars g;

void* g_slot;
const mem_usr_share_desc RGN_DESC = {IOHUB_B_FLTR_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL,
                                     IOHUB_B_FLTR_RGN_SIZE, 0, &g_slot};

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

// A 4-byte float setting; its default when it cannot be read or is not a finite number.
float reg_float(uint32_t tag, float dflt) {
  float v = 0.0f;
  if (REG_read(tag, &v, sizeof v) != 0 || !std::isfinite(v)) return dflt;
  return v;
}

// A time constant in seconds: the default unless positive and finite.
float time_const(uint32_t tag, float dflt) {
  float t = reg_float(tag, dflt);
  return t > 0.0f ? t : dflt;
}

void clear_state(iohub_b_fltr_state* st) { *st = iohub_b_fltr_state{}; }

// The short start: a window of five samples that filters from three valid ones on, its first two
// priming the inputs and outputs.
enum : uint32_t { SHORT_WINDOW = 4, SHORT_START = 3 };

void prime_short(iohub_b_fltr_state* st, uint32_t c, double x) {
  if (c == 1) {
    st->x2 = x;
    st->y2 = x;
  } else if (c == 2) {
    st->x1 = x;
    st->y1 = (st->x2 + x) * 0.5;
  }
}

const fltr_row* row_of(uint32_t output) {
  for (const fltr_row& r : ROWS)
    if (r.output == output) return &r;
  return nullptr;
}

// One source of one output under the region's semaphore.
void calc_src(const fltr_row& r, uint32_t k, uint32_t src) {
  float in = 0.0f;
  const bool valid = iohub_b_sns_get(r.item, src, &in) == 1;
  if (tsk_usr_reserve_smphr(IOHUB_B_FLTR_SEM, SEM_TMO_MS) != TSK_OK) {
    UTL_rpt_err(SRC, LINE_SEM, 0, nullptr);
    return;
  }
  bool ok = false;
  const double y = iohub_b_fltr_run(&g.coef[r.set], &g.st[k][src], r.long_start, valid, in, &ok);
  uint8_t* vld = g.rgn + VLD_OFST + 2 * k + src;
  *vld = ok ? 1 : 0;
  if (*vld != 0) {
    const float f = static_cast<float>(y);
    memcpy(g.rgn + VAL_OFST + 8 * k + VAL_SIZE * src, &f, sizeof f);
  }
  tsk_usr_release_smphr(IOHUB_B_FLTR_SEM);
}

}  // namespace

bool iohub_b_fltr_coef_a(float t, iohub_b_fltr_coef* out) {
  if (!out || !std::isfinite(t) || t <= 0.0f) return false;
  const double w = 1.414213562 / t;
  const double f = w * 2.828427124 / 0.08, gg = w * w, m = f + 625.0 + gg;
  *out = {(2.0 * gg - 1250.0) / m, (gg + 625.0 - f) / m, gg / m, 2.0 * gg / m, gg / m,
          static_cast<uint32_t>(3.68888 / w / 0.707106781) * 1000u, tsk_usr_get_timer};
  return true;
}

bool iohub_b_fltr_coef_c(float t2, iohub_b_fltr_coef* out) {
  if (!out || !std::isfinite(t2) || t2 <= 0.0f) return false;
  const double w = 2.0 / t2;
  const double f = w * 4.0 / 0.04, gg = w * w, m = f + 2500.0 + gg;
  *out = {(2.0 * gg - 5000.0) / m, (gg + 2500.0 - f) / m, gg / m, 2.0 * gg / m, gg / m,
          static_cast<uint32_t>(3.68888 / w) * 1000u, tsk_usr_get_timer};
  return true;
}

iohub_b_fltr_coef iohub_b_fltr_coef_b(void) {
  return {-1.9731391482239684, 0.973361130438747, 0.0044398129994074565, 0.0, -0.0044398129994074565, 7000,
          tsk_usr_get_timer};
}

double iohub_b_fltr_run(const iohub_b_fltr_coef* coef, iohub_b_fltr_state* st, bool long_start, bool valid, double x,
                        bool* ok) {
  // A sample that is not a finite number is no sample.
  valid = valid && std::isfinite(x);
  if (long_start) {
    // Before the fourth valid sample the step writes no output: the last one stands.
    double y = st->y1;
    utl_iir2_step(valid, x, coef, st, ok, &y);
    return y;
  }
  const uint32_t c = utl_iir2_hist(st, valid, SHORT_WINDOW);
  if (valid) prime_short(st, c, x);
  const double y = utl_iir2_core(coef, st, valid, valid ? x : 0.0, SHORT_WINDOW, SHORT_START);
  if (ok) {
    const uint32_t now = coef->timer ? coef->timer() : 0;
    *ok = st->settled && (coef->warm_ms == 0 || now - st->settle_ms >= coef->warm_ms);
  }
  return y;
}

extern "C" void iohub_b_fltr_calc(uint32_t output) {
  const fltr_row* r = row_of(output);
  if (!r) {
    UTL_rpt_err(SRC, LINE_OUTPUT, 0, nullptr);
    return;
  }
  if (!g.rgn) return;
  const uint32_t k = output - IOHUB_B_FLTR_FIRST;
  for (uint32_t src = 0; src < 2; ++src) calc_src(*r, k, src);
}

bool iohub_b_fltr_get(uint32_t output, uint32_t src, float* out) {
  if (output < IOHUB_B_FLTR_FIRST || output >= IOHUB_B_FLTR_FIRST + IOHUB_B_FLTR_CNT || src > 1 || !out || !g.rgn) {
    UTL_rpt_err(SRC, LINE_GET, 0, nullptr);
    return false;
  }
  if (tsk_usr_reserve_smphr(IOHUB_B_FLTR_SEM, SEM_TMO_MS) != TSK_OK) {
    UTL_rpt_err(SRC, LINE_GET, 0, nullptr);
    return false;
  }
  const uint32_t k = output - IOHUB_B_FLTR_FIRST;
  const bool ok = g.rgn[VLD_OFST + 2 * k + src] != 0;
  if (ok) memcpy(out, g.rgn + VAL_OFST + 8 * k + VAL_SIZE * src, sizeof *out);
  tsk_usr_release_smphr(IOHUB_B_FLTR_SEM);
  return ok;
}

extern "C" void iohub_b_fltr_set_band(uint32_t band) {
  g.band = band == 0 ? 0 : 1;
  const float t = time_const(g.band == 0 ? TAG_T_BAND0 : TAG_T_BAND1, T_DFLT);
  iohub_b_fltr_coef_a(t, &g.coef[SET_A]);
  g.coef[SET_B] = iohub_b_fltr_coef_b();
  iohub_b_fltr_coef_c(time_const(TAG_T2, T2_DFLT), &g.coef[SET_C]);
}

extern "C" uint32_t iohub_b_fltr_band(void) { return g.band; }

extern "C" void iohub_b_fltr_init(void) {
  for (auto& row : g.st)
    for (iohub_b_fltr_state& st : row) clear_state(&st);
  iohub_b_fltr_set_band(1);
  g_slot = nullptr;
  g.rgn = nullptr;
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!is_mapped(p)) {
    UTL_rpt_err(SRC, LINE_RGN, UTL_RPT_FATAL, nullptr);
    return;
  }
  g.rgn = static_cast<uint8_t*>(p);
  for (uint32_t k = 0; k < IOHUB_B_FLTR_CNT; ++k) {
    const uint16_t size = VAL_SIZE;
    memcpy(g.rgn + SIZE_OFST + 2 * k, &size, sizeof size);
  }
  mem_usr_share_is_valid(&RGN_DESC);
}

extern "C" void iohub_b_fltr_clr_inputs(void) { g.prev_ias = 0.0f; }

extern "C" void iohub_b_ias_band_chk(void) {
  const float upper = reg_float(TAG_SPD_UPPER, SPD_DFLT);
  const float lower = reg_float(TAG_SPD_LOWER, SPD_DFLT);
  float ias = 0.0f;
  if (!iop_air_get_ias(&ias) || !std::isfinite(ias)) return;
  if (g.prev_ias < upper && ias >= upper)
    iohub_b_fltr_set_band(0);
  else if (g.prev_ias > lower && ias <= lower)
    iohub_b_fltr_set_band(1);
  g.prev_ias = ias;
}

extern "C" void iohub_b_fltr_out(uint32_t n) { iohub_b_fltr_calc(n); }
extern "C" void iohub_b_fltr_spd_band_chk(void) { iohub_b_ias_band_chk(); }
