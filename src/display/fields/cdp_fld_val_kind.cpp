// The value field (type 20): a value of one of the 36 value kinds converted to its display unit
// and printed by the kind's format record (one format, or for distances seven rows whose decimals
// follow the magnitude) with the unit's glyph or the state's own unit text; and the number format
// of each value kind.
#include <cmath>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld_vec.h"
#include "cdp_unit_txt.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint8_t NO_UNIT = CDP_UNIT_NONE;

// The number format of each value kind.
constexpr const char* KIND_FMT[CDP_FLD_VAL_KINDS] = {
    nullptr, "%.1f", nullptr, nullptr, "%.1f", "%.0f",
    "%.1f", "%.0f", "%.1f", "%.0f", "%.1f", "%.0f",
    "%.1f", "%.2f", "%.0f", "%.1f", "%.0f", "%.1f",
    "%.0f", "%+.0f", "%.1f", "%.0f", "%.0f", "%.0f",
    "%.1f", "%.0f", "%.1f", "%.0f", "%.1f", "%.1f",
    "%.0f", "%.0f", "%06.1f", "%.0f", "%.0f", "%.0f",
};

// One single-format record: the format, the invalid text and the glyph text.
struct one_fmt {
  const char* fmt;
  const char* inv;
  const char* glyph;
};

const char* sym(uint8_t unit) { return cdp_cnvt_unit_sym_text(unit); }

void copy_text(char* dst, size_t size, const char* src) {
  const size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  dst[n] = 0;
}

void set_one(cdp_fld_val_desc* d, const one_fmt& f) {
  memset(d, 0, sizeof *d);
  d->n = 1;
  copy_text(d->inv, sizeof d->inv, f.inv);
  copy_text(d->sfx, sizeof d->sfx, f.glyph);
  d->ent[0].bound = INVALID;
  copy_text(d->ent[0].fmt, sizeof d->ent[0].fmt, f.fmt);
}

// The distance record: the decimals follow the magnitude.
void set_distance(cdp_fld_val_desc* d, uint8_t unit) {
  *d = cdp_fld_val_desc_dflt;
  copy_text(d->sfx, sizeof d->sfx, sym(unit == CDP_UNIT_KM ? CDP_UNIT_KM : CDP_UNIT_NM));
}

// Quantity (fuel) and flow: the unit among those shown, litres otherwise.
uint8_t fuel_unit(uint8_t unit) {
  switch (unit) {
    case CDP_UNIT_GAL: case CDP_UNIT_IMP_GAL: case CDP_UNIT_KG: case CDP_UNIT_LB: return unit;
    default: return CDP_UNIT_LTR;
  }
}
uint8_t flow_unit(uint8_t unit) {
  switch (unit) {
    case CDP_UNIT_GPH: case CDP_UNIT_IMP_GPH: case CDP_UNIT_KG_HR: case CDP_UNIT_LB_HR: return unit;
    default: return CDP_UNIT_LTR_HR;
  }
}
// Altitude-like values: feet, kilometres, nautical miles, metres otherwise.
uint8_t alt_unit(uint8_t unit) {
  switch (unit) {
    case CDP_UNIT_FT: case CDP_UNIT_KM: case CDP_UNIT_NM: return unit;
    default: return CDP_UNIT_M;
  }
}

// The single-format record of a kind in a unit; false for a kind without one.
bool one_of(uint32_t kind, uint8_t unit, one_fmt* f) {
  const bool bar = unit == CDP_UNIT_BAR, fahr = unit == CDP_UNIT_DEG_F;
  const char* psi = bar ? "" : sym(CDP_UNIT_PSI);
  switch (kind) {
    case 1: *f = {"%.1f", "___._", sym(CDP_UNIT_DEG_ANG)}; return true;
    case 4: *f = {"%.1f", "__._", sym(CDP_UNIT_INHG)}; return true;
    case 5: case 9: case 30: *f = {"%.0f", "____", ""}; return true;
    case 6: case 10: case 29: *f = {"%.1f", "__._", ""}; return true;
    case 7: *f = {"%.0f", "___", sym(CDP_UNIT_PCT)}; return true;
    case 8: *f = {"%.1f", "__._", sym(CDP_UNIT_PCT)}; return true;
    case 11: *f = {"%.0f", "____", psi}; return true;
    case 12: *f = {"%.1f", bar ? "__._" : "_._", psi}; return true;
    case 13: *f = {"%.2f", "_.__", psi}; return true;
    case 14: *f = {"%.0f", "___", sym(fahr ? CDP_UNIT_DEG_F : CDP_UNIT_DEG_C)}; return true;
    case 15: *f = {"%.1f", "__._", sym(fahr ? CDP_UNIT_DEG_F : CDP_UNIT_DEG_C)}; return true;
    case 16: *f = {"%.0f", "___", sym(CDP_UNIT_VOLT)}; return true;
    case 17: *f = {"%.1f", "__._", sym(CDP_UNIT_VOLT)}; return true;
    case 18: *f = {"%.0f", "___", sym(CDP_UNIT_AMP)}; return true;
    case 19: *f = {"%+.0f", "___", sym(CDP_UNIT_AMP)}; return true;
    case 20: *f = {"%.1f", "__._", sym(CDP_UNIT_AMP)}; return true;
    case 21: case 31: *f = {"%.0f", "____", sym(alt_unit(unit))}; return true;
    case 22: *f = {"%.0f", "____", sym(unit == CDP_UNIT_MPM ? CDP_UNIT_MPM : CDP_UNIT_FPM)}; return true;
    case 23: {
      const uint8_t u = fuel_unit(unit);
      // Masses run to four digits, volumes to three.
      *f = {"%.0f", u == CDP_UNIT_KG || u == CDP_UNIT_LB ? "____" : "___", sym(u)};
      return true;
    }
    case 24: *f = {"%.1f", "__._", sym(fuel_unit(unit))}; return true;
    case 25: *f = {"%.0f", "___", sym(flow_unit(unit))}; return true;
    case 26: *f = {"%.1f", "__._", sym(flow_unit(unit))}; return true;
    case 27: *f = {"%.0f", "___", "\xB2"}; return true;
    case 28: *f = {"%.1f", "__._", "\xB2"}; return true;
    case 32: *f = {"%06.1f", "__:__", ""}; return true;
    case 33: *f = {"%.0f", "____", ""}; return true;
    case 34: *f = {"%.0f", "___", sym(CDP_UNIT_KT)}; return true;
    case 35: *f = {"%.0f", "___", sym(CDP_UNIT_DEG_ANG)}; return true;
    default: return false;
  }
}

// Values of magnitude 1e25 or more, infinities and NaN are invalid.
bool usable_value(float v) { return std::isfinite(v) && std::fabs(v) < 1e25f; }

}  // namespace

extern "C" const char* cdp_fld_val_kind_fmt(uint32_t kind) {
  return kind < CDP_FLD_VAL_KINDS ? KIND_FMT[kind] : nullptr;
}

extern "C" bool cdp_fld_val_kind_desc(uint32_t kind, uint8_t unit, cdp_fld_val_desc* out) {
  if (!out) return false;
  if (kind == 0) {
    set_distance(out, unit);
    return true;
  }
  one_fmt f;
  if (!one_of(kind, unit, &f)) return false;
  set_one(out, f);
  return true;
}

extern "C" uint32_t cdp_fld_val_draw_at(cdp_ctx* ctx, cdp_fld_val_state* s, float x, float y, uint16_t op) {
  if (!ctx || !s) return CDP_FLD_NOT_TAKEN;
  if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE && op != CDP_FLD_EV_MEASURE) return CDP_FLD_NOT_TAKEN;
  uint8_t unit = NO_UNIT;
  const float stored = usable_value(s->value) ? s->value : INVALID;
  const float shown = cdp_cnvt_to_dspl(stored, static_cast<uint8_t>(s->kind), s->cnvt_opt, &unit);
  cdp_fld_val_desc desc;
  if (s->kind > 0xFF || !cdp_fld_val_kind_desc(s->kind, unit, &desc)) return CDP_FLD_NOT_TAKEN;
  if (s->unit_txt) {
    memset(desc.sfx, 0, sizeof desc.sfx);
    copy_text(desc.sfx, CDP_FLD_VAL_UNIT_TXT_MAX + 1, s->unit_txt);
  }
  // More underscores than the text holds fill it.
  const uint32_t inv = s->inv_width < CDP_FLD_VAL_TXT_SIZE - 1 ? s->inv_width : CDP_FLD_VAL_TXT_SIZE - 1;
  const cdp_fld_val_rec rec{usable_value(shown) ? shown : INVALID, &desc, s->text, static_cast<uint8_t>(inv),
                            CDP_FLD_VAL_TXT_SIZE};
  cdp_fld_fmt_val(&rec);
  const gdi_text_plc plc = cdp_fld_vtxt_plc(s->txt, x, y);
  if (op == CDP_FLD_EV_MEASURE)
    gdi_measure_text_in_box(ctx, s->text, &plc);
  else
    gdi_draw_fld_text_box(ctx, s->text, &plc);
  return CDP_FLD_TAKEN;
}

extern "C" uint32_t cdp_fld_val_evnt(cdp_ctx* ctx, const void*, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (!pos) return CDP_FLD_NOT_TAKEN;
  return cdp_fld_val_draw_at(ctx, static_cast<cdp_fld_val_state*>(state), cdp_fld_pos_x(pos), cdp_fld_pos_y(pos),
                             cdp_fld_msg_op(msg));
}
