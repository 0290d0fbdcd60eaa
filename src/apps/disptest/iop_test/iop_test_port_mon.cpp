// The port monitor screen: the port configuration and port status look-ups of the two data
// concentrators (units 25 and 26), each one step outside a port range, and the fuel type of the
// unit index one past the last, read at every refresh. Each line shows 0 while the look-ups
// refuse what lies outside their ranges.
#include "iop_port_sts.h"
#include "iop_qun_cnfg_intf.h"
#include "iop_test.h"

namespace {

enum : uint32_t { QUN1 = 25, QUN2 = 26, KIND_RS485 = 1, KIND_A429 = 2, KIND_DSCRT = 3, QUN_DATA_CNT = 2 };
enum : int16_t { TITLE_X = 120, TITLE_Y = 100, LINE_X = 0 };

struct cnfg_line {
  uint32_t unit, kind, port;
  int16_t y;
  const char* fmt;
};
const cnfg_line CNFG_LINES[] = {
    {QUN1, KIND_A429, 16, 140, "QUN1, A429, -1: %d"},   {QUN1, KIND_A429, 42, 160, "QUN1, A429, +1: %d"},
    {QUN1, KIND_RS485, 16, 180, "QUN1, RS485, +1: %d"}, {QUN2, KIND_DSCRT, 1, 200, "QUN2, DSCRT: %d"},
    {QUN2, KIND_A429, 56, 220, "QUN2, DSCRT: %d"},
};
const cnfg_line STATUS_LINES[] = {
    {QUN1, KIND_A429, 0, 260, "IOP_get_port_status:  QUN1, A429, IOP_FIRST_QUN_RS485_PORT: %d %d"},
    {QUN1, KIND_A429, 57, 280, "IOP_get_port_status:  QUN1, A429, IOP_QUN_PORT_ARNC_TX_LAST: %d %d"},
    {QUN1, KIND_RS485, 17, 320, "IOP_get_port_status:  QUN1, RS485, IOP_FIRST_QUN_ARNC_PORT: %d %d"},
};

}  // namespace

// The format strings come from the tables above, each with the arguments given here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
extern "C" void iop_test_scrn_port_mon(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(1));
  for (const cnfg_line& l : CNFG_LINES) iop_test_line(c, font, LINE_X, l.y, l.fmt, iop_port_sts_get(l.unit, l.kind, l.port));
  for (const cnfg_line& l : STATUS_LINES) {
    uint8_t status = 0;
    const bool read = IOP_get_port_status(l.unit, l.kind, l.port, &status);
    iop_test_line(c, font, LINE_X, l.y, l.fmt, read ? 1 : 0, status);
  }
  iop_test_line(c, font, LINE_X, 360, "IOP_get_qun_fuel_type:  IOP_NUM_QUN_DATA: %d", IOP_get_qun_fuel_type(QUN_DATA_CNT));
}
#pragma GCC diagnostic pop
