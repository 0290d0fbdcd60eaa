// The transponders' configuration text file: sections "RBN_1." (transponder 0) or "RBN_2."
// (transponder 1) with the 24 keys of the record; the VFR code check and the product's unit.
#include <cstdio>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_ini_parser_utl.h"
#include "iop_xpdr_cnfg.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_xpdr_cnfg_ini_file_intf";

enum : uint32_t { LINE_PROD = 310, VAL_SIZE = 25 };

struct key_row {
  char sect[30];
  char key[30];
  uint8_t kind;
  uint8_t pad[3];
  int32_t ofst;
  uint32_t size;
};
// 30 + 30 + 1 + 3 + 4 + 4 bytes: pad brings ofst to offset 64, so the compiler adds no padding.
static_assert(sizeof(key_row) == 72);

// Offsets are those of iop_xpdr_cnfg_rec. Input n of the ARINC 429 entries starts at 24 + 4 * (n -
// 1) with its format one byte on, so A429_4 has 24 + 12 + 1 = 37. Byte 13 has no key and keeps the
// value the caller put there.
#define XPDR_KEYS(ADDR_KEY)                                                                                  \
  {                                                                                                          \
    {"VFR_CODE", "vfr_code", INI_KIND_U16, {}, 0, 2}, {"FLIGHT_ID", "flight_id", INI_KIND_TEXT, {}, 2, 9},  \
        {"AIRCRAFT", "aircraft_weight", INI_KIND_U8, {}, 12, 1}, {"AIRCRAFT", "airspeed", INI_KIND_U8, {}, 14, 1}, \
        {"FLIGHT_ID", "flt_id_type", INI_KIND_U8, {}, 15, 1}, {"ADDRESS", ADDR_KEY, INI_KIND_U8, {}, 16, 1},  \
        {"ADDRESS", "address", INI_KIND_U32, {}, 20, 4},                                                      \
        {"A429_1", "hi_speed", INI_KIND_U8, {}, 24, 1}, {"A429_1", "format", INI_KIND_U8, {}, 25, 1},         \
        {"A429_2", "hi_speed", INI_KIND_U8, {}, 28, 1}, {"A429_2", "format", INI_KIND_U8, {}, 29, 1},         \
        {"A429_3", "hi_speed", INI_KIND_U8, {}, 32, 1}, {"A429_3", "format", INI_KIND_U8, {}, 33, 1},         \
        {"A429_4", "format", INI_KIND_U8, {}, 37, 1}, {"A429_5", "format", INI_KIND_U8, {}, 41, 1},           \
        {"A429_6", "format", INI_KIND_U8, {}, 45, 1},                                                         \
        {"RS232_1", "in_format", INI_KIND_U8, {}, 48, 1}, {"RS232_1", "out_format", INI_KIND_U8, {}, 49, 1},  \
        {"RS232_1", "baud_rate", INI_KIND_U8, {}, 50, 1}, {"RS232_1", "parity", INI_KIND_U8, {}, 51, 1},      \
        {"RS232_2", "in_format", INI_KIND_U8, {}, 52, 1}, {"RS232_2", "out_format", INI_KIND_U8, {}, 53, 1},  \
        {"RS232_2", "baud_rate", INI_KIND_U8, {}, 54, 1}, {"RS232_2", "parity", INI_KIND_U8, {}, 55, 1},      \
  }

// The two products differ in one key name only, the one for record byte 16, so both tables come
// from the same macro.
const key_row KEYS_0[XPDR_INI_KEYS] = XPDR_KEYS("addr_type");
const key_row KEYS_1[XPDR_INI_KEYS] = XPDR_KEYS("address_type");

struct prod_row {
  uint16_t prod;
  uint16_t count;
  const key_row* keys;
};
// Indexed by the result of iop_xpdr_cnfg_prod_unit, so the rows must stay in product order.
const prod_row PRODS[XPDR_UNITS] = {{XPDR_PROD_0, XPDR_INI_KEYS, KEYS_0}, {XPDR_PROD_0 + 1, XPDR_INI_KEYS, KEYS_1}};

}  // namespace

// Any other product gives XPDR_UNITS without a report; callers must test for it before they index
// with the result.
extern "C" uint32_t iop_xpdr_cnfg_prod_unit(uint32_t prod) {
  return prod == XPDR_PROD_0 || prod == XPDR_PROD_0 + 1 ? prod - XPDR_PROD_0 : uint32_t{XPDR_UNITS};
}

extern "C" bool iop_xpdr_cnfg_is_code(uint32_t code) {
  // The loop below looks at four digits only; without this limit 17777 would pass.
  if (code > 7777) return false;
  // Takes the digits from the right: 1280 passes with 0 and is refused at 8.
  for (uint32_t n = 0; n < 4; ++n, code /= 10)
    if (code % 10 >= 8) return false;
  return true;
}

// Lays the file's values over rec, so keys that are absent leave their bytes as they were. A
// failed conversion returns after earlier keys were written; iop_xpdr_load therefore passes a
// local copy and drops it on false.
extern "C" bool iop_xpdr_cnfg_ini_load(const char* file, uint32_t prod, uint8_t* rec, uint32_t size) {
  const uint32_t unit = iop_xpdr_cnfg_prod_unit(prod);
  if (unit >= XPDR_UNITS || size != XPDR_REC_SIZE) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  if (!file || !rec) return false;
  const prod_row& row = PRODS[unit];
  bool found = false;
  for (uint32_t i = 0; i < row.count; ++i) {
    const key_row& k = row.keys[i];
    char sect[40];
    // Unit 0 with "A429_1" gives "RBN_1.A429_1". With a one-digit unit the longest result is 6 +
    // 29 characters and the terminator, 36 of the 40 bytes.
    snprintf(sect, sizeof sect, "RBN_%u.%.29s", unit + 1, k.sect);
    char val[VAL_SIZE];
    if (!iop_ini_parser_find_val(file, sect, k.key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, k.kind, rec + k.ofst, k.size)) return false;
    found = true;
  }
  return found;
}
