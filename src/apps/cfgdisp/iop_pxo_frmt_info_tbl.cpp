// The format information of the serial ports that the configuration pages show: for each
// RS-232 and RS-485 format of an integrated unit its direction kind (0 input only, 1 output
// only, 2 and 3 both, 4 and above none), and the row of a data concentrator's RS-485 format. A
// format beyond its table is a fatal report.
#include "cfgdisp_tbls.h"
#include "utl_rpt.h"

namespace {

const char PXO_SRC[] = "iop_pxo_frmt_info_tbl";
const char QUN_SRC[] = "iop_qun_frmt_info_tbl";

enum : uint32_t { LINE_RS232 = 6107, LINE_RS485 = 6263, LINE_QUN = 2205, QUN_FRMTS = 7 };

constexpr uint8_t RS232_KIND[CFG_FRMT_RS232_CNT] = {3, 3, 2, 2, 2, 3, 3, 3, 3, 2, 2, 3,
                                                      3, 3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0};
constexpr uint8_t RS485_KIND[CFG_FRMT_RS485_CNT] = {3, 2, 2, 2, 2, 3, 3, 2, 3, 3, 3, 3, 3, 2};

uint8_t kind_of(const uint8_t* kinds, uint32_t count, uint32_t code, uint32_t line) {
  if (code < count) return kinds[code];
  UTL_rpt_err(PXO_SRC, line, UTL_RPT_FATAL, "format");
  return CFG_FRMT_KIND_NONE;
}

}  // namespace

extern "C" uint8_t iop_pxo_frmt_c(uint32_t code) { return kind_of(RS232_KIND, CFG_FRMT_RS232_CNT, code, LINE_RS232); }

extern "C" uint8_t iop_pxo_frmt_d(uint32_t code) { return kind_of(RS485_KIND, CFG_FRMT_RS485_CNT, code, LINE_RS485); }

extern "C" uint32_t iop_qun_frmt_idx(uint32_t code) {
  if (code < QUN_FRMTS) return code;
  UTL_rpt_err(QUN_SRC, LINE_QUN, UTL_RPT_FATAL, "format");
  return QUN_FRMTS;
}
