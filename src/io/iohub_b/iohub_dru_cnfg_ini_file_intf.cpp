// The weather radar's configuration file: the section "DRU" with the display-owned values.
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_dru_cnfg.h"
#include "iop_ini_parser_utl.h"
#include "utl_rpt.h"

namespace {

// Copies the radar's values from a text file into a record by a table of section, key, number kind
// and offset.
const char SRC[] = "iohub_dru_cnfg_ini_file_intf";

enum : uint32_t { LINE_PROD = 248, VAL_SIZE = 25, KEYS = 3 };

struct key_row {
  char sect[30];
  char key[30];
  uint8_t kind;
  uint8_t pad[3];
  int32_t ofst;
  uint32_t size;
};
// 30 + 30 + 1 + 3 puts `ofst` at byte 64, and two 4-byte fields end the row at 72 without hidden
// padding.
static_assert(sizeof(key_row) == 72);

const key_row KEYS_TBL[KEYS] = {
    {"DRU", "return_bins", INI_KIND_U16, {}, 2, 2},
    {"DRU", "pitch_trim", INI_KIND_S16, {}, 4, 2},
    {"DRU", "roll_trim", INI_KIND_S16, {}, 6, 2},
};

struct prod_row {
  uint16_t prod;
  uint16_t count;
  const key_row* keys;
};
const prod_row PRODS[] = {{DRU_CNFG_PROD, KEYS, KEYS_TBL}};

}  // namespace

extern "C" bool iohub_dru_cnfg_ini_load(const char* file, uint32_t prod, uint32_t, uint8_t* rec, uint32_t size) {
  const prod_row* row = nullptr;
  for (const prod_row& p : PRODS)
    if (p.prod == prod) row = &p;
  if (!row) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  if (!file || !rec) return false;
  bool found = false;
  for (uint32_t i = 0; i < row->count; ++i) {
    const key_row& k = row->keys[i];
    // A key that does not fit is skipped and is no error: with a size of 7, roll_trim (6 + 2 = 8)
    // is left out.
    if (static_cast<uint32_t>(k.ofst) + k.size > size) continue;
    char val[VAL_SIZE];
    if (!iop_ini_parser_find_val(file, k.sect, k.key, val, sizeof val)) continue;
    // Keys converted before this one are already in `rec`, so the caller must drop the record on
    // false.
    if (!iohub_cnvt_ini_data_str_to_val(val, k.kind, rec + k.ofst, k.size)) return false;
    found = true;
  }
  return found;
}
