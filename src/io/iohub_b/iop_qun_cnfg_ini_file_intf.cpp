// The data concentrators' configuration text file (see iop_qun_cnfg_ini_file_intf.h). The rows of
// one unit are made from the record layout: each section's keys at their offsets.
#include "iop_qun_cnfg_ini_file_intf.h"

#include <cstdio>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_ini_parser_utl.h"
#include "iop_qun_cnfg.h"
#include "utl_rpt.h"

namespace {

// Lays the values found in a text file over a record the caller has already filled, so a key
// absent from the file leaves the caller's bytes as they were. The load walks the record in layout
// order, builds each section name from the unit and the entry number, and hands load_sect the key
// table and the entry's address. The first value that fails to convert ends the load, with earlier
// values already written.
const char SRC[] = "iop_qun_cnfg_ini_file_intf";

enum : uint32_t {
  LINE_SIZE = 886,
  LINE_PROD = 947,
  PROD_QUN_1 = 25,
};

struct key_fld {
  const char* key;
  uint8_t kind;
  uint32_t ofst;   // within the entry
  uint32_t size;
};

// The offsets in these tables count from the start of an entry and follow the packed structs of
// iop_qun_cnfg.h, so a layout change there has to be repeated here.
const key_fld ARINC_KEYS[] = {{"hi_speed", INI_KIND_U8, 0, 1}, {"format", INI_KIND_U8, 1, 1}};
const key_fld DSCRT_KEYS[] = {{"inverted", INI_KIND_U8, 0, 1},
                              {"pin_func", INI_KIND_U16, 2, 2},
                              {"debounce_actv", INI_KIND_U32, 8, 4},
                              {"debounce_inactv", INI_KIND_U32, 12, 4}};
const key_fld RS485_KEYS[] = {{"in_format", INI_KIND_U8, 0, 1},  {"out_format", INI_KIND_U8, 1, 1},
                              {"baud_rate", INI_KIND_U8, 2, 1},  {"parity", INI_KIND_U8, 3, 1},
                              {"addr_bitfield", INI_KIND_U16, 4, 2}};

// One section's keys over its entry: -1 when a value does not convert, else the keys found.
int32_t load_sect(const char* file, const char* sect, const key_fld* keys, uint32_t n, uint8_t* entry) {
  int32_t found = 0;
  for (uint32_t i = 0; i < n; ++i) {
    char val[QUN_INI_VAL_SIZE];
    if (!iop_ini_parser_find_val(file, sect, keys[i].key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, keys[i].kind, entry + keys[i].ofst, keys[i].size)) return -1;
    ++found;
  }
  return found;
}

// The name of ARINC input n (1..40): the 24th and the 40th are ARINC 717 inputs.
void arinc_sect(char* out, uint32_t size, const char* unit, uint32_t n) {
  // The 717 inputs keep their places in the count, so input 25 is still A429_25 and the name
  // A429_24 is never looked up.
  if (n == 24 || n == 40)
    snprintf(out, size, "%s.A717_%u", unit, n == 24 ? 1u : 2u);
  else
    snprintf(out, size, "%s.A429_%u", unit, n);
}

}  // namespace

extern "C" bool iop_qun_cnfg_ini_load(const char* file, uint8_t prod, uint8_t* rec, uint32_t size) {
  if (size != QUN_REC_SIZE) {
    UTL_rpt_err(SRC, LINE_SIZE, UTL_RPT_FATAL, "size");
    return false;
  }
  if (prod != PROD_QUN_1 && prod != PROD_QUN_1 + 1) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  if (!file || !rec) return false;
  const char* unit = prod == PROD_QUN_1 ? "QUN_1" : "QUN_2";
  char sect[40];
  int32_t found = 0;
  // A count of zero passes, since a section may be absent; only the -1 of load_sect stops the
  // load.
  auto add = [&found](int32_t n) {
    if (n < 0) return false;
    found += n;
    return true;
  };
  for (uint32_t n = 1; n <= QUN_ARINC_INS; ++n) {
    arinc_sect(sect, sizeof sect, unit, n);
    if (!add(load_sect(file, sect, ARINC_KEYS, 2, rec + QUN_OFS_ARINC + 4 * (n - 1)))) return false;
  }
  for (uint32_t n = 1; n <= QUN_DSCRT_MAIN; ++n) {
    snprintf(sect, sizeof sect, "%s.DIS_IN_%u", unit, n);
    if (!add(load_sect(file, sect, DSCRT_KEYS, 4, rec + QUN_OFS_DSCRT + 16 * (n - 1)))) return false;
  }
  for (uint32_t n = 1; n <= QUN_DSCRT_INS - QUN_DSCRT_MAIN; ++n) {
    snprintf(sect, sizeof sect, "%s.DIS_IN_%uA", unit, n);
    // The A inputs follow the 24 main ones: DIS_IN_1A lies at 160 + 16 * 24 = 544, and DIS_IN_21A
    // ends at 880, where the RS-485 ports begin.
    if (!add(load_sect(file, sect, DSCRT_KEYS, 4, rec + QUN_OFS_DSCRT + 16 * (QUN_DSCRT_MAIN + n - 1)))) return false;
  }
  for (uint32_t n = 1; n <= QUN_RS485_PORTS; ++n) {
    snprintf(sect, sizeof sect, "%s.RS485_%u", unit, n);
    if (!add(load_sect(file, sect, RS485_KEYS, 5, rec + QUN_OFS_RS485 + 8 * (n - 1)))) return false;
  }
  static const key_fld FUEL = {"fuel_type", INI_KIND_U8, 0, 1};
  // This section name has no unit prefix, so both products read the same key.
  if (!add(load_sect(file, "ARFRM.FUEL", &FUEL, 1, rec + QUN_OFS_FUEL))) return false;
  return found > 0;
}
