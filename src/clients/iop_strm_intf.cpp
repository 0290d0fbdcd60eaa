// The lightning detector's commands through I/O process D: command packet 9 and the time
// message that sets the detector's clock.
#include <cstring>

#include "hwm_usr.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

static const char SRC[] = "iop_strm_intf";

namespace {

enum : uint32_t {
  HW_REG = 1,
  PKT_SIZE = 8,
  LINE_BAD_CMD = 1489,
  MSG_TIME = 0x8002,
  UNIT_TYPE = 4,
};

// The interface state: the hardware register read at start-up, the detector region's slot
// (mapped by the detector's region reader) and the state word.
struct strm_state {
  int32_t hw_reg;
  void* rgn;
  int32_t state;
};
strm_state g = {0, nullptr, 0};

}  // namespace

extern "C" void iop_strm_intf_init(void) {
  g.hw_reg = hwm_usr_read_reg(HW_REG);
  g.rgn = nullptr;
  g.state = static_cast<int32_t>(IOP_STRM_STATE_RESET);
}

extern "C" int32_t iop_strm_intf_get_state(void) { return g.state; }
extern "C" int32_t iop_strm_intf_get_hw_reg(void) { return g.hw_reg; }

extern "C" bool iop_is_unit_type4_cnfgd(void) { return iohub_cnfg_is_unit_type_cnctd(UNIT_TYPE); }

extern "C" bool iop_strm_send_cmd(const uint8_t* data, uint8_t cmd) {
  if (cmd != 1 && cmd != 2 && cmd != 3 && cmd != 5) {
    UTL_rpt_err(SRC, LINE_BAD_CMD, UTL_RPT_FATAL, nullptr);
    return false;
  }
  uint8_t pkt[PKT_SIZE] = {};
  pkt[0] = cmd;
  if (cmd != 1 && data) pkt[4] = *data;
  iohub_d_pkt_send(IOP_STRM_PKT_CMD, pkt, 0, PKT_SIZE, 1);
  iohub_d_pkt_rqst(IOP_STRM_PKT_CMD, IOP_TX_ALL_UNITS);
  return true;
}

extern "C" void iop_strm_send_time(void) {
  uint8_t m[8] = {};
  const uint16_t code = MSG_TIME;
  const uint32_t ms = tsk_usr_get_timer();
  memcpy(m, &code, 2);
  memcpy(m + 4, &ms, 4);
  iohub_d_send_msg(m);
}

extern "C" void iop_strm_reset(void) {
  iop_strm_send_cmd(nullptr, 1);
  iop_strm_send_time();
}
