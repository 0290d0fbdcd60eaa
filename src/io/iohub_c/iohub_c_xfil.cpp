// Registry sharing as I/O process C sees it: the exchange itself is served by I/O process B
// (announcing, requests, items and the cross-talk alert), so store C's sharing rows only carry
// what the bus brings, and a task's request to share a changed item is handed on to process B.
#include <cstdint>
#include <cstring>

#include "iohub_c_modules.h"
#include "iohub_pkt_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint16_t {
  MSG_XFIL_ITEM = 0x0002,   // uint32 registry item at 4, uint32 size at 8
};

enum : uint32_t {
  B_MSG_SIZE = 1316,   // process B's queue takes messages of this size
  SEND_MS = 10,
};

}  // namespace

extern "C" {

// Nothing to set up: the shared table and its cycle live in process B.
void iohub_c_xfil_init(void) {}

// A task changed a shared item: process B sends it to the other displays.
void iohub_c_xfil_send_item(uint32_t item, uint32_t size) {
  uint8_t m[B_MSG_SIZE] = {};
  utl_put_le16(m, MSG_XFIL_ITEM);
  utl_put_le32(m + 4, item);
  utl_put_le32(m + 8, size);
  tsk_usr_send_msg(IOP_TSK_B, m, SEND_MS, 1);
}

// The rows' handlers: the store keeps what arrives; requests, items and missing tables are
// answered and watched on process B's own rows.
void iohub_c_xfil_rx_hndlr(uint16_t, hsdb_ctx*) {}
void iohub_c_xfil_tmo_hndlr(uint16_t, hsdb_ctx*) {}
void iohub_c_xfil_tx_hndlr(uint16_t, hsdb_ctx*) {}
}
