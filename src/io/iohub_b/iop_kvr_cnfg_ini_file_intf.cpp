// The display units' configuration text file (see iop_kvr_cnfg_ini_file_intf.h).
#include "iop_kvr_cnfg_ini_file_intf.h"

#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_ini_parser_utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_kvr_cnfg_ini_file_intf";
enum : uint32_t { LINE_PROD = 520, UNITS = 3, FIRST_PROD = 3 };

// One key of a section below the unit's prefix, by its offset in the record.
struct fld {
  const char* sect;   // after the unit's prefix
  const char* key;
  uint8_t kind;
  uint32_t ofst;
};

// The offsets are explicit because the record has gaps: bytes 1 to 3, 6, 7, 10, 11 and 20 have no
// key and are left alone. The rows need not be in offset order, as the last two show.
const fld CNFG_FLDS[KVR_INI_CNFG_ROWS] = {
    {"SDI", "sdi", INI_KIND_U8, 0},
    {"A429_1", "hi_speed", INI_KIND_U8, 4},     {"A429_1", "format", INI_KIND_U8, 5},
    {"A429_2", "hi_speed", INI_KIND_U8, 8},     {"A429_2", "format", INI_KIND_U8, 9},
    {"RS232_1", "in_format", INI_KIND_U8, 12},  {"RS232_1", "out_format", INI_KIND_U8, 13},
    {"RS232_1", "baud_rate", INI_KIND_U8, 14},  {"RS232_1", "parity", INI_KIND_U8, 15},
    {"RS232_2", "in_format", INI_KIND_U8, 16},  {"RS232_2", "out_format", INI_KIND_U8, 17},
    {"RS232_2", "baud_rate", INI_KIND_U8, 18},  {"RS232_2", "parity", INI_KIND_U8, 19},
    {"DSCRT_1", "data_type", INI_KIND_U16, 22}, {"DSCRT_1", "inverted", INI_KIND_U8, 21},
};

// x and y alternate in the order of their bytes in the record, so the index is the offset within a
// curve.
const char* const CURVE_KEYS[8] = {"x_1", "y_1", "x_2", "y_2", "x_3", "y_3", "x_4", "y_4"};

// The 20 rows of one light (main at 0, key at 24): its control section, then its photocell.
uint32_t light_flds(const char* light, const char* photo, uint32_t base, fld* out) {
  // From base the layout is: min at 0, the light's curve at 2 to 9, resp_time at 10, source at 11,
  // the photocell's curve at 12 to 19, override at 20. The key light's photocell "y_2" is thus at
  // 24 + 12 + 3 = 39.
  uint32_t n = 0;
  out[n++] = {light, "min", INI_KIND_U16, base};
  out[n++] = {light, "resp_time", INI_KIND_U8, base + 10};
  out[n++] = {light, "source", INI_KIND_U8, base + 11};
  for (uint32_t i = 0; i < 8; ++i) out[n++] = {light, CURVE_KEYS[i], INI_KIND_U8, base + 2 + i};
  out[n++] = {photo, "override", INI_KIND_S16, base + 20};
  for (uint32_t i = 0; i < 8; ++i) out[n++] = {photo, CURVE_KEYS[i], INI_KIND_U8, base + 12 + i};
  return n;
}

uint32_t fld_size(uint8_t kind) { return kind == INI_KIND_U8 || kind == INI_KIND_S8 ? 1 : 2; }

}  // namespace

// Lays the values found over dst and leaves the bytes of missing keys alone. Any kind other than
// KVR_KIND_BKLT selects the configuration keys.
extern "C" bool iop_kvr_cnfg_ini_load(const char* path, uint32_t prod, uint32_t kind, void* dst, uint32_t size,
                                      uint8_t* err) {
  static const char* const PREFIX[UNITS] = {"MFD_1.", "PFD_1.", "PFD_2."};
  if (err) *err = 0;
  if (prod < FIRST_PROD || prod >= FIRST_PROD + UNITS) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  if (!path || !dst) return false;
  fld bklt[KVR_INI_BKLT_ROWS];
  const fld* rows = CNFG_FLDS;
  uint32_t count = KVR_INI_CNFG_ROWS;
  if (kind == KVR_KIND_BKLT) {
    count = light_flds("MAIN_LIGHT", "MAIN_LIGHT.PHOTO", 0, bklt);
    // The second light's rows follow the first's, and count grows by the number added.
    count += light_flds("KEY_LIGHT", "KEY_LIGHT.PHOTO", 24, bklt + count);
    rows = bklt;
  }
  bool found = false;
  for (uint32_t i = 0; i < count; ++i) {
    const fld& f = rows[i];
    // Skips a row that would run past the caller's record; the key light's override at 44 needs 46
    // bytes.
    if (f.ofst + fld_size(f.kind) > size) continue;
    char sect[INI_ROW_NAME_SIZE + 8];
    // Product 4 with "KEY_LIGHT.PHOTO" looks in "PFD_1.KEY_LIGHT.PHOTO".
    snprintf(sect, sizeof sect, "%s%s", PREFIX[prod - FIRST_PROD], f.sect);
    char val[KVR_INI_VAL_SIZE];
    if (!iop_ini_parser_find_val(path, sect, f.key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, f.kind, static_cast<uint8_t*>(dst) + f.ofst, fld_size(f.kind))) {
      // Fields converted earlier in the loop are already in dst, so err tells the caller that the
      // record is only partly updated.
      if (err) *err = 1;
      return false;
    }
    found = true;
  }
  return found;
}
