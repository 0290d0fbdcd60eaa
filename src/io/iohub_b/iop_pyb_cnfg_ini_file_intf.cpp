// The air data computers' configuration text file: the sections "PYB_PIL." (product 15) or
// "PYB_COPIL." (product 16) with the aircraft and outside-air-temperature keys of the record.
#include <cstdio>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_ini_parser_utl.h"
#include "iop_pyb_cnfg.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_pyb_cnfg_ini_file_intf";

enum : uint32_t { LINE_PROD = 280, VAL_SIZE = 25, ROWS = 8, PROD_PIL = 15 };

// One key, by the section after the unit's prefix and its place in the record.
struct fld {
  const char* sect;
  const char* key;
  uint8_t kind;
  uint32_t ofst;
  uint32_t size;
};

const fld FLDS[ROWS] = {
    {"AIRCRAFT", "num_aircraft", INI_KIND_U16, 0, 2},
    {"AIRCRAFT", "sel_aircraft", INI_KIND_U16, 2, 2},
    {"AIRCRAFT", "this_aircraft", INI_KIND_TEXT, 4, 32},
    {"AIRCRAFT", "air_spd_fltr_tc", INI_KIND_F32, 36, 4},
    {"AIRCRAFT", "vert_spd_fltr_tc", INI_KIND_F32, 40, 4},
    {"OAT", "num_oats", INI_KIND_U16, 84, 2},
    {"OAT", "sel_oat", INI_KIND_U16, 86, 2},
    {"OAT", "this_oat", INI_KIND_TEXT, 88, 32},
};

}  // namespace

extern "C" bool iop_pyb_cnfg_ini_load(const char* file, uint32_t prod, uint8_t* rec, uint32_t size) {
  if ((prod != PROD_PIL && prod != PROD_PIL + 1) || size != PYB_REC_SIZE) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  if (!file || !rec) return false;
  const char* prefix = prod == PROD_PIL ? "PYB_PIL." : "PYB_COPIL.";
  bool found = false;
  for (const fld& f : FLDS) {
    char sect[32];
    snprintf(sect, sizeof sect, "%s%s", prefix, f.sect);
    char val[VAL_SIZE];
    if (!iop_ini_parser_find_val(file, sect, f.key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, f.kind, rec + f.ofst, f.size)) return false;
    found = true;
  }
  return found;
}
