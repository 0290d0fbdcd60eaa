// The glide-slope records of the navigation receivers 2 and 3 from I/O process B's store.
#include "iop_gs_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "iop_gs_intf";
enum : uint32_t { LINE_KIND = 153, KIND_FIRST = 2 };
}  // namespace

extern "C" bool iop_gs_get_pkt(uint32_t kind, void* out) {
  if (kind != 2 && kind != 3) {
    UTL_rpt_err(SRC, LINE_KIND, 0, nullptr);
    return false;
  }
  if (!out) return false;
  // Read into room for any packet, so that a store whose packet is larger cannot overrun out.
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  if (iohub_b_pkt_get(static_cast<uint16_t>(IOP_GS_PKT_RCVR2 + (kind - KIND_FIRST)), buf) != 1) return false;
  memcpy(out, buf, IOP_GS_PKT_SIZE);
  return true;
}

extern "C" bool iop_gs_intf_get(uint32_t id, void* out) { return iop_gs_get_pkt(id, out); }
