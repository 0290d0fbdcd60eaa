// The serial channel of a remote unit follows its data format and the display units' links.
#include "iop_232_rmt_intf.h"

#include "iohub_cnfg_unit_intf.h"

enum : uint32_t { FMT_RMT_A = 20, FMT_RMT_B = 21, LNK_RMT_A = 4, LNK_RMT_B = 5 };

extern "C" uint32_t iop_232_rmt_get_chnl(uint32_t format) {
  if (format == FMT_RMT_A) return iohub_cnfg_is_lnk_cnfgd(LNK_RMT_A) ? 2 : 0;
  if (format == FMT_RMT_B) return iohub_cnfg_is_lnk_cnfgd(LNK_RMT_B) ? 3 : 1;
  return IOP_232_RMT_NO_CHNL;
}
