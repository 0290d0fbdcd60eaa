// One trigger of the engine: reading its source, the spread and filter histories, the value hold,
// the set and clear comparisons, and the qualification by minimum and maximum time.
#include <cmath>
#include <cstring>

#include "mon_alrt_trgr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mon_alrt_trgr.c";
enum : uint32_t { LINE_SPREAD_TYPE = 489, LINE_FILTER_TYPE = 525 };
const uint32_t NO_DATA = 0xFFFFFFFFu;

float as_f32(uint32_t bits) {
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

uint32_t f32_bits(float f) {
  uint32_t b;
  memcpy(&b, &f, 4);
  return b;
}

template <typename T>
bool compare(T v, T t, uint8_t code, bool dflt) {
  switch (code) {
    case 0: return v < t;
    case 1: return v <= t;
    case 2: return v > t;
    case 3: return v >= t;
    case 4: return v == t;
    case 5: return v != t;
    default: return dflt;
  }
}

// Spread mode: the range of the samples of the last three buckets and the current one.
uint32_t spread_value(mon_trgr_hist& h, float v, uint32_t win_ms, uint32_t now) {
  h.w[2] = std::fmax(h.w[2], v);
  h.w[6] = std::fmin(h.w[6], v);
  h.w[0] = std::fmax(h.w[0], h.w[2]);
  h.w[1] = std::fmin(h.w[1], h.w[6]);
  if (now > h.shift_ms + win_ms / 3) {
    h.w[5] = h.w[4];
    h.w[4] = h.w[3];
    h.w[3] = h.w[2];
    h.w[9] = h.w[8];
    h.w[8] = h.w[7];
    h.w[7] = h.w[6];
    h.w[0] = std::fmax(h.w[3], std::fmax(h.w[4], h.w[5]));
    h.w[1] = std::fmin(h.w[7], std::fmin(h.w[8], h.w[9]));
    h.w[2] = h.w[6] = v;
    h.shift_ms = now;
  }
  return f32_bits(std::fabs(h.w[0] - h.w[1]));
}

// Filter mode: the lowest or highest sample while the node stays qualified.
uint32_t filter_value(mon_trgr_hist& h, float v, uint8_t qualified, bool max) {
  if (qualified == 0) h.w[0] = h.w[1] = h.w[2] = h.w[6] = v;
  h.w[2] = std::fmax(h.w[2], v);
  h.w[6] = std::fmin(h.w[6], v);
  h.w[0] = std::fmax(h.w[0], h.w[2]);
  h.w[1] = std::fmin(h.w[1], h.w[6]);
  return f32_bits(max ? h.w[0] : h.w[1]);
}

bool value_in_range(uint8_t type, uint32_t v) {
  if (type != MON_T_F32) return true;   // the narrower types hold nothing out of their range
  const float f = as_f32(v);
  return std::isfinite(f) && f >= -1e25f && f <= 1e25f;
}

}  // namespace

extern "C" bool mon_trgr_cmp(bool dflt, uint8_t type, uint32_t v, uint32_t t, uint8_t code) {
  if (code == 7) return (v & t) != 0;
  if (code == 8) return (v & t) == 0;
  switch (type) {
    case MON_T_U8: return compare<uint8_t>(static_cast<uint8_t>(v), static_cast<uint8_t>(t), code, dflt);
    case MON_T_S16: return compare<int16_t>(static_cast<int16_t>(v), static_cast<int16_t>(t), code, dflt);
    case MON_T_F32: return compare<float>(as_f32(v), as_f32(t), code, dflt);
    default: return compare<uint32_t>(v, t, code, dflt);
  }
}

extern "C" uint8_t mon_alrt_trgr_eval(mon_engine* e, uint16_t row, bool hold_open, mon_node_state* ns, uint32_t now) {
  static const uint8_t NO_ROW[MON_TRGR_DEF_SIZE] = {};
  const bool has_row = row < MON_ROWS;
  const uint8_t* td = has_row ? e->trgr[row] : NO_ROW;
  const uint32_t flags = utl_get_le32(td + MON_TD_FLAGS);
  const uint8_t type = td[MON_TD_TYPE];
  const uint32_t min_ms = utl_get_le32(td + MON_TD_MIN_MS);
  const uint32_t max_ms = utl_get_le32(td + MON_TD_MAX_MS);
  const bool spread = flags & MON_TF_SPREAD;
  const bool filter = flags & (MON_TF_MIN | MON_TF_MAX);

  uint32_t v = 0;
  const bool valid = has_row && mon_src_read(td, &v) && value_in_range(type, v);
  if ((spread || filter) && type != MON_T_F32)
    UTL_rpt_err(SRC, spread ? LINE_SPREAD_TYPE : LINE_FILTER_TYPE, 0, "spread or filter on a value that is not a float");

  if (valid) {
    if (spread) ns->value = spread_value(e->hist[row], as_f32(v), min_ms, now);
    else if (filter) ns->value = filter_value(e->hist[row], as_f32(v), ns->result, flags & MON_TF_MAX);
    else if (!(flags & MON_TF_HELD) || hold_open) ns->value = v;
  } else if (!filter) {
    ns->value = NO_DATA;
  }

  uint8_t raw = 0;
  if (valid) {
    if (ns->result == 1)
      raw = !mon_trgr_cmp(true, type, ns->value, utl_get_le32(td + MON_TD_CLR_THR), td[MON_TD_CLR_CMP]);
    else
      raw = mon_trgr_cmp(false, type, ns->value, utl_get_le32(td + MON_TD_SET_THR), td[MON_TD_SET_CMP]);
  } else {
    raw = (flags & MON_TF_MISSING_MET) ? 1 : 0;
  }
  if (raw == 1 && ns->raw != 1) ns->start_ms = now;
  ns->raw = raw;

  uint8_t q = raw;
  if (q == 1 && !spread) {
    const uint32_t held = now - ns->start_ms;
    if (held < min_ms || (max_ms != 0 && held > max_ms)) q = 0;
  }
  if (q != 1 && !valid) q = 2;
  ns->result = q;
  return q;
}
