// Value texts of the unit configuration text files converted into typed record fields, and the
// table-driven load of a record over the parser.
#include "iohub_cnfg_ini_file_intf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "iop_ini_parser_utl.h"
#include "utl_rpt.h"

static const char SRC[] = "iohub_cnfg_ini_file_intf";

enum : uint32_t {
  LINE_NULL_ARG = 185,
  LINE_REFUSED = 402,
  S8_TEXT_MAX = 4,
  S16_TEXT_MAX = 6,
  HEX_TEXT_MAX = 8,
};

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal scan as the formatted input of a 32-bit C library reads it: leading blanks, an
// optional sign, at least one digit, anything after the digits ignored. The magnitude is kept
// whole (saturated beyond 64 bits) so that the kinds can refuse what does not fit 32 bits.
struct dec_scan {
  bool ok;
  bool neg;
  uint64_t mag;
};

dec_scan scan_dec(const char* s) {
  dec_scan r = {false, false, 0};
  while (is_blank(*s)) ++s;
  if (*s == '+' || *s == '-') r.neg = *s++ == '-';
  for (; *s >= '0' && *s <= '9'; ++s) {
    r.ok = true;
    if (r.mag < (UINT64_C(1) << 40)) r.mag = r.mag * 10 + static_cast<uint64_t>(*s - '0');
  }
  return r;
}

// "%lu": the value modulo 2^32 as a 32-bit library gives it ("-1" is 4294967295); false when
// no number stands there or the magnitude does not fit 32 bits.
bool scan_lu(const char* s, uint32_t* v) {
  dec_scan d = scan_dec(s);
  if (!d.ok || d.mag > UINT32_MAX) return false;
  uint32_t m = static_cast<uint32_t>(d.mag);
  *v = d.neg ? 0u - m : m;
  return true;
}

// "%lu" of a value that must not be negative: the first character is no "-" and the scan
// carries no minus sign either.
bool scan_lu_unsigned(const char* s, uint32_t* v) {
  if (s[0] == '-') return false;
  dec_scan d = scan_dec(s);
  if (!d.ok || d.neg || d.mag > UINT32_MAX) return false;
  *v = static_cast<uint32_t>(d.mag);
  return true;
}

// "%ld" in lo..hi.
bool scan_ld(const char* s, int64_t lo, int64_t hi, int32_t* v) {
  dec_scan d = scan_dec(s);
  if (!d.ok) return false;
  int64_t x = d.neg ? -static_cast<int64_t>(d.mag) : static_cast<int64_t>(d.mag);
  if (x < lo || x > hi) return false;
  *v = static_cast<int32_t>(x);
  return true;
}

bool scan_hex(const char* s, uint32_t* v) {
  size_t n = strlen(s);
  if (n < 1 || n > HEX_TEXT_MAX) return false;
  uint32_t x = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else
      return false;
    x = x << 4 | d;
  }
  *v = x;
  return true;
}

bool scan_f(const char* s, float* v) {
  errno = 0;
  char* end = nullptr;
  float x = strtof(s, &end);
  if (end == s) return false;
  *v = x;
  return true;
}

void put_le(void* field, uint32_t v, uint32_t width) {
  uint8_t* b = static_cast<uint8_t*>(field);
  for (uint32_t i = 0; i < width; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_le32(const void* field) {
  const uint8_t* b = static_cast<const uint8_t*>(field);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

// Converts by the kind's row; false (field unchanged) when the text or size is refused.
bool convert(const char* t, uint8_t kind, void* field, uint32_t size) {
  uint32_t u = 0;
  int32_t s = 0;
  switch (kind) {
    case INI_KIND_U8:
      if (size < 1 || !scan_lu(t, &u) || u > UINT8_MAX) return false;
      put_le(field, u, 1);
      return true;
    case INI_KIND_U16:
      if (size < 2 || !scan_lu(t, &u) || u > UINT16_MAX) return false;
      put_le(field, u, 2);
      return true;
    case INI_KIND_U32:
      if (size < 4 || !scan_lu_unsigned(t, &u)) return false;
      put_le(field, u, 4);
      return true;
    case INI_KIND_S8:
      if (size < 1 || strlen(t) > S8_TEXT_MAX || !scan_ld(t, INT8_MIN, INT8_MAX, &s)) return false;
      put_le(field, static_cast<uint32_t>(s), 1);
      return true;
    case INI_KIND_S16:
      if (size < 2 || strlen(t) > S16_TEXT_MAX || !scan_ld(t, INT16_MIN, INT16_MAX, &s)) return false;
      put_le(field, static_cast<uint32_t>(s), 2);
      return true;
    case INI_KIND_S32:
      if (size < 4 || !scan_ld(t, INT32_MIN, INT32_MAX, &s)) return false;
      if ((s < 0) != (t[0] == '-')) return false;
      put_le(field, static_cast<uint32_t>(s), 4);
      return true;
    case INI_KIND_F32: {
      float f;
      if (size < 4 || !scan_f(t, &f)) return false;
      memcpy(field, &f, 4);
      return true;
    }
    case INI_KIND_TEXT: {
      size_t n = strlen(t);
      if (size == 0 || n >= size) return false;
      memcpy(field, t, n + 1);
      return true;
    }
    case INI_KIND_HEX32:
      if (size < 4 || !scan_hex(t, &u)) return false;
      put_le(field, u, 4);
      return true;
    case INI_KIND_BITS32:
      if (size < 4 || !scan_lu_unsigned(t, &u)) return false;
      put_le(field, u == 0 ? 0 : get_le32(field) | u, 4);
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" bool iohub_cnvt_ini_data_str_to_val(const char* text, uint8_t kind, void* field, uint32_t size) {
  if (!text || !field) {
    UTL_rpt_err(SRC, LINE_NULL_ARG, 0, "null value text or field");
    return false;
  }
  if (!convert(text, kind, field, size)) {
    UTL_rpt_err(SRC, LINE_REFUSED, 0, text);
    return false;
  }
  return true;
}

extern "C" bool iohub_cnfg_ini_load(const char* path, const iohub_ini_row* rows, uint32_t count, void* rec) {
  if (!path || !rows || !rec) return false;
  char val[INI_VAL_BUF_SIZE];
  bool any = false;
  for (uint32_t i = 0; i < count; ++i) {
    const iohub_ini_row& r = rows[i];
    char sect[INI_ROW_NAME_SIZE + 1], key[INI_ROW_NAME_SIZE + 1];
    memcpy(sect, r.sect, INI_ROW_NAME_SIZE);
    memcpy(key, r.key, INI_ROW_NAME_SIZE);
    sect[INI_ROW_NAME_SIZE] = key[INI_ROW_NAME_SIZE] = 0;
    if (!iop_ini_parser_find_val(path, sect, key, val, sizeof val)) continue;
    any = true;
    if (!iohub_cnvt_ini_data_str_to_val(val, r.kind, static_cast<uint8_t*>(rec) + r.ofst, r.size)) return false;
  }
  return any;
}
