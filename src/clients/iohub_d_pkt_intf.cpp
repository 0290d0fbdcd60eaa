// Packet store D of I/O process D (task 28, semaphore 19). I/O process D is not part of this
// system: nothing creates the store, so its reads fail and its sends do nothing.
#include "iohub_pkt_store.h"

#include <cstring>

namespace {
void* g_data = nullptr;
const char SRC[] = "iohub_d_pkt_intf";
}  // namespace

const mem_usr_share_desc iohub_d_pkt_intf_desc = {IOHUB_D_PKT_PATH, MEM_USR_SHARE_READER, IOHUB_D_PKT_SIZE, 0, &g_data};

namespace {
const iohub_pkt_store STORE = {SRC, &iohub_d_pkt_intf_desc, IOHUB_D_PKT_LAYOUT, IOHUB_D_PKT_SMPHR, IOP_TSK_D};
}  // namespace

extern "C" void iohub_d_pkt_reset_mapping(void) { iohub_pkt_store_reset(STORE); }

IOHUB_PKT_STORE_ENTRIES(d, get_part, STORE)

namespace {
// A float of I/O process D's packet 26 when the packet reads valid.
bool pkt26_float(uint32_t at, float* out) {
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  if (!out || iohub_d_pkt_get(26, buf) != 1) return false;
  memcpy(out, buf + at, sizeof *out);
  return true;
}
}  // namespace

extern "C" bool iohub_d_pkt26_val0(float* out) { return pkt26_float(0, out); }
extern "C" bool iohub_d_pkt26_val1(float* out) { return pkt26_float(4, out); }

extern "C" void iohub_d_send_pkt336(void) {
  constexpr uint16_t PKT = 336;
  constexpr uint32_t DST_MASK = 0xc0ffff;
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX] = {1};
  iohub_d_pkt_send(PKT, buf, 0, 1, 1);
  iohub_d_pkt_rqst(PKT, DST_MASK);
}
