// Accessors of I/O process C's packet store inside the process: the row of an id, a row's enable
// byte and state under the store's semaphore, the local send, get and send-now on the bus
// context, and the freshness and receive time of a packet.
#include <cstring>

#include "iohub_c.h"
#include "iohub_pkt_intf.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "iohub_c_pkt_intf";
enum : uint32_t { LINE_BAD_ID = 1628 };

// The row of an id with the store's semaphore held (10 ms); HSDB_NO_ROW and nothing held otherwise.
uint16_t reserve_row(uint32_t pkt_id) {
  uint16_t row = iohub_c_pkt_intf_lut(pkt_id);
  if (row == HSDB_NO_ROW || !iohub_c_store()) return HSDB_NO_ROW;
  if (tsk_usr_reserve_smphr(IOHUB_C_PKT_SMPHR, IOP_PKT_SMPHR_TIMEOUT_MS) != TSK_OK) return HSDB_NO_ROW;
  return row;
}
}  // namespace

extern "C" uint16_t iohub_c_pkt_intf_lut(uint32_t pkt_id) {
  if (pkt_id >= IOHUB_C_PKT_MAX_ID + 1) {
    UTL_rpt_err(SRC, LINE_BAD_ID, 0, nullptr);
    return HSDB_NO_ROW;
  }
  hsdb_ctx* c = iohub_c_ctx();
  return c && c->id_tbl ? iop_hsdb_lut(c, pkt_id) : static_cast<uint16_t>(HSDB_NO_ROW);
}

extern "C" bool iohub_c_pkt_intf_get_enbl(uint32_t pkt_id, uint8_t* out) {
  uint16_t row = reserve_row(pkt_id);
  if (row == HSDB_NO_ROW) return false;
  *out = iohub_c_ctx()->enabled[row];
  tsk_usr_release_smphr(IOHUB_C_PKT_SMPHR);
  return true;
}

extern "C" bool iohub_c_pkt_intf_get_sts(uint32_t pkt_id, pkt_sts* out) {
  uint16_t row = reserve_row(pkt_id);
  if (row == HSDB_NO_ROW) return false;
  memcpy(out, &iohub_c_ctx()->sts[row], sizeof *out);
  tsk_usr_release_smphr(IOHUB_C_PKT_SMPHR);
  return true;
}

extern "C" void iohub_c_pkt_intf_send(uint32_t pkt_id, const void* data, uint8_t var, uint32_t, uint8_t valid) {
  if (var) return;
  iop_hsdb_put(iohub_c_ctx(), pkt_id, valid, data, tsk_usr_get_timer());
}

extern "C" uint8_t iohub_c_pkt_intf_get(uint32_t pkt_id, void* out) { return iop_hsdb_get(iohub_c_ctx(), pkt_id, out); }

extern "C" uint8_t iohub_c_pkt_intf_get_var(uint32_t pkt_id, void* out, uint16_t* out_size) {
  return iop_hsdb_get_var(iohub_c_ctx(), pkt_id, out, out_size);
}

extern "C" uint32_t iohub_c_pkt_intf_send_now(uint32_t pkt_id, uint32_t dst) {
  return iop_hsdb_send_now(iohub_c_ctx(), pkt_id, dst);
}

extern "C" bool iohub_c_pkt_intf_is_fresh(uint32_t pkt_id) { return iop_hsdb_is_fresh(iohub_c_ctx(), pkt_id); }

extern "C" uint32_t iohub_c_pkt_intf_rx_time(uint32_t pkt_id) { return iop_hsdb_rx_time(iohub_c_ctx(), pkt_id); }
