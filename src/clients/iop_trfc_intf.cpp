// The traffic-mode client of the map pages: the one-byte traffic mode of the traffic region and
// the selection message to I/O process D.
#include <cstring>

#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"

namespace {

enum : uint32_t { OFS_MODE = 2 };

void* g_trfc = nullptr;

}  // namespace

extern "C" const mem_usr_share_desc iop_trfc_intf_desc = {IOP_TRFC_INTF_PATH, MEM_USR_SHARE_READER, IOP_TRFC_INTF_SIZE,
                                                          0, &g_trfc};

extern "C" void iop_trfc_reset_map(void) { g_trfc = nullptr; }
extern "C" bool iop_trfc_attach(void) { return mem_usr_share_attach(&iop_trfc_intf_desc); }

extern "C" uint8_t iop_trfc_intf_get_mode(void) {
  if (!iop_trfc_attach()) return IOP_TRFC_MODE_NONE;
  const uint8_t v = static_cast<const uint8_t*>(g_trfc)[OFS_MODE];
  return v < IOP_TRFC_MODE_NONE ? v : static_cast<uint8_t>(IOP_TRFC_MODE_NONE);
}

extern "C" uint32_t iop_trfc_send_8025(uint8_t value) {
  uint8_t m[8] = {};
  const uint16_t code = IOP_TRFC_MSG_SEL;
  memcpy(m, &code, 2);
  m[4] = value;
  return iohub_d_send_msg(m);
}
