// The data bus's configuration text file reader (see iop_hsdb_cnfg_ini_file_intf.h).
#include "iop_hsdb_cnfg_ini_file_intf.h"

#include <cstddef>

#include "iohub_cnfg_ini_file_intf.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_hsdb_cnfg_ini_file_intf";
enum : uint32_t { LINE_BAD_ARGS = 230 };

const iohub_ini_row ROWS[] = {
    {"SYSTEM", "lrus_exclude", INI_KIND_U32, offsetof(iop_hsdb_cnfg_rec, excluded), 4},
    {"SYSTEM", "lrus_include", INI_KIND_U32, offsetof(iop_hsdb_cnfg_rec, included), 4},
    {"SYSTEM", "lrus_present", INI_KIND_U32, offsetof(iop_hsdb_cnfg_rec, present), 4},
};

}  // namespace

extern "C" bool iop_hsdb_cnfg_ini_read(const char* path, uint32_t flag, void* rec, uint32_t size) {
  if (flag != 1 || size != sizeof(iop_hsdb_cnfg_rec) || !rec) {
    UTL_rpt_err(SRC, LINE_BAD_ARGS, 0, nullptr);
    return false;
  }
  return iohub_cnfg_ini_load(path, ROWS, sizeof ROWS / sizeof ROWS[0], rec);
}
