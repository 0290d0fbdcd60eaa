// The data link receiver's configuration text file: "WYK_12.ANTENNA" and "WYK_12.ETHERNET".
#include "iohub_cnfg_ini_file_intf.h"
#include "iop_ini_parser_utl.h"
#include "iop_wyk_cnfg.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_wyk_cnfg_ini_file_intf";

enum : uint32_t { LINE_PROD = 253, VAL_SIZE = 25, ROWS = 6 };

struct fld {
  const char* sect;
  const char* key;
  uint8_t kind;
  uint32_t ofst;
  uint32_t size;
};

// The loader writes at rec + ofst without a bounds check of its own, so ofst + size of each row
// must stay within WYK_REC_SIZE; the furthest row ends at 22 + 1 = 23 bytes.
const fld FLDS[ROWS] = {
    {"WYK_12.ANTENNA", "antenna_type", INI_KIND_U8, 0, 1},
    {"WYK_12.ANTENNA", "lower_gains", INI_KIND_F32, 8, 4},
    {"WYK_12.ANTENNA", "cable_loss", INI_KIND_F32, 12, 4},
    {"WYK_12.ETHERNET", "port2_enbl", INI_KIND_U8, 20, 1},
    {"WYK_12.ETHERNET", "port3_enbl", INI_KIND_U8, 21, 1},
    {"WYK_12.ETHERNET", "port4_enbl", INI_KIND_U8, 22, 1},
};

}  // namespace

// Lays the file's values over the caller's record: a field whose key is absent keeps what rec
// already held. On a value that does not convert, the rows before it have already been written to
// rec.
extern "C" bool iop_wyk_cnfg_ini_load(const char* file, uint32_t prod, uint32_t, uint8_t* rec, uint32_t size) {
  if (prod != WYK_PROD || size != WYK_REC_SIZE) {
    UTL_rpt_err(SRC, LINE_PROD, 0, "product");
    return false;
  }
  if (!file || !rec) return false;
  bool found = false;
  for (const fld& f : FLDS) {
    char val[VAL_SIZE];
    if (!iop_ini_parser_find_val(file, f.sect, f.key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, f.kind, rec + f.ofst, f.size)) return false;
    found = true;
  }
  return found;
}
