// Value text of the data fields: the value's range entry chooses its printf format, and a value
// whose printed digits differ from the entry's lower bound takes the next entry's format, so that
// a value rounding up into the next range prints as that range does. An invalid value shows
// underscores or the descriptor's invalid text; the unit suffix follows every text.
#include "cdp_fld_val.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float INVALID = 9.9e24f;

// Digits after the format's last '.', 0 without one.
int32_t frac_digits(const char* fmt) {
  const char* dot = strrchr(fmt, '.');
  return dot ? atoi(dot + 1) : 0;
}

// The value as the format prints it, scaled by its digits and truncated toward zero.
double scaled(double v, int32_t d) { return std::trunc(v * std::pow(10.0, d)); }

void print(char* out, uint32_t size, const char* fmt, float v) {
  char f[CDP_FLD_VAL_FMT_SIZE + 1];
  memcpy(f, fmt, CDP_FLD_VAL_FMT_SIZE);
  f[CDP_FLD_VAL_FMT_SIZE] = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(out, size, f, static_cast<double>(v));
#pragma GCC diagnostic pop
}

void append(char* out, uint32_t size, const char* txt, uint32_t max) {
  size_t k = strlen(out);
  size_t n = strnlen(txt, max);
  if (k + n >= size) n = size - 1 - k;
  memcpy(out + k, txt, n);
  out[k + n] = 0;
}

}  // namespace

const cdp_fld_val_desc cdp_fld_val_desc_dflt = {
    7, "_.__", "",
    {{-9999.0f, "%4.0f"}, {-100.0f, "%4.0f"}, {-10.0f, "%4.1f"}, {0.0f, "%4.2f"},
     {9.99f, "%4.2f"}, {99.9f, "%4.1f"}, {9999.0f, "%4.0f"}},
    {}};

extern "C" void cdp_fld_fmt_val(const cdp_fld_val_rec* rec) {
  if (!rec || !rec->desc || !rec->out || rec->out_size == 0) return;
  const cdp_fld_val_desc& d = *rec->desc;
  char* out = rec->out;
  const uint32_t size = rec->out_size;
  const float v = rec->value;
  const uint32_t n = d.n > CDP_FLD_VAL_ENTRIES ? uint32_t{CDP_FLD_VAL_ENTRIES} : d.n;
  out[0] = 0;
  bool invalid = v == INVALID || std::isnan(v) || (n >= 2 && (v < d.ent[0].bound || v >= d.ent[n - 1].bound));
  if (invalid) {
    if (rec->inv_width) {
      uint32_t k = rec->inv_width < size ? rec->inv_width : size - 1;
      memset(out, '_', k);
      out[k] = 0;
    } else {
      append(out, size, d.inv, CDP_FLD_VAL_INV_SIZE);
    }
  } else if (n <= 1) {
    print(out, size, d.ent[0].fmt, v);
  } else {
    uint32_t i = 0;
    while (i + 2 < n && v >= d.ent[i + 1].bound) ++i;
    uint32_t first = v < 0.0f ? i + 1 : i;
    print(out, size, d.ent[first].fmt, v);
    int32_t digits = frac_digits(d.ent[first].fmt);
    bool same = scaled(strtod(out, nullptr), digits) == scaled(d.ent[i].bound, digits);
    print(out, size, d.ent[same ? i : i + 1].fmt, v);
  }
  append(out, size, d.sfx, CDP_FLD_VAL_SFX_SIZE);
  if (strcmp(out, "-0") == 0) strcpy(out, "0");
}
