// Discrete inputs and outputs: the packet that the discrete tables name for a side, read from or
// sent to the store of I/O process B, C or D.
#include "iohub_dscrt_data_intf.h"

#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_sensor_select.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_dscrt_data_intf";

// The store's end id (one past its highest), or 0 for a store number without a store.
uint16_t end_of(uint8_t store) {
  switch (store) {
    case IOHUB_DSCRT_STORE_B: return IOHUB_DSCRT_B_END;
    case IOHUB_DSCRT_STORE_C: return IOHUB_DSCRT_C_END;
    case IOHUB_DSCRT_STORE_D: return IOHUB_DSCRT_D_END;
    default: return 0;
  }
}

// The first byte of a discrete's packet when the packet is valid and the byte is 0 or 1.
bool read_state_byte(uint8_t store, uint16_t id, uint8_t* out) {
  if (id >= end_of(store)) return false;
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  uint8_t state = store == IOHUB_DSCRT_STORE_B   ? iohub_b_pkt_get(id, buf)
                  : store == IOHUB_DSCRT_STORE_C ? iohub_c_pkt_get(id, buf)
                                                 : iohub_d_pkt_get(id, buf);
  if (state != 1 || buf[0] > 1) return false;
  *out = buf[0];
  return true;
}

}  // namespace

extern "C" bool iohub_dscrt_data_read(uint32_t dscrt, uint8_t* out, uint8_t side) {
  uint8_t store;
  uint16_t id;
  if (!out || !iohub_dscrt_data_get_in_src(dscrt, side, &store, &id)) return false;
  return read_state_byte(store, id, out);
}

extern "C" bool iohub_dscrt_out_get_state(uint32_t dscrt, uint8_t* out) {
  uint8_t store;
  uint16_t id;
  if (!out || !iohub_dscrt_data_get_out_src(dscrt, iop_utl_get_side(), &store, &id)) return false;
  return read_state_byte(store, id, out);
}

extern "C" bool iohub_dscrt_data_read2(uint32_t dscrt, uint8_t* out, uint8_t side) {
  return iohub_dscrt_data_read(dscrt, out, side);
}

extern "C" bool iohub_dscrt_data_get_in(uint32_t dscrt, uint8_t* out) {
  return iohub_dscrt_data_read(dscrt, out, iop_utl_get_side());
}

extern "C" bool iohub_dscrt_data_is_avail(uint32_t dscrt) {
  for (uint8_t side = 0; side < 2; ++side) {
    uint8_t store;
    uint16_t id;
    if (!iohub_dscrt_data_get_in_src(dscrt, side, &store, &id)) return false;
    if (store != IOHUB_DSCRT_STORE_C || id >= IOHUB_DSCRT_C_END) continue;
    uint8_t en = 0;
    if (iohub_c_pkt_is_enabled(id, &en) && en == store) return true;
  }
  return false;
}

extern "C" void iohub_dscrt_data_set_out(uint32_t dscrt, uint8_t data) {
  uint8_t store;
  uint16_t id;
  if (!iohub_dscrt_data_get_out_src(dscrt, iop_utl_get_side(), &store, &id)) return;
  if (id >= end_of(store)) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return;
  }
  // A fixed-size send copies the packet's stored size from the data: the byte goes out first in
  // a packet-sized buffer of zeros, so that a packet wider than one byte never reads past it.
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX] = {data};
  switch (store) {
    case IOHUB_DSCRT_STORE_B: iohub_b_pkt_send(id, buf, 0, 1, 1); break;
    case IOHUB_DSCRT_STORE_C: iohub_c_pkt_send(id, buf, 0, 1, 1); break;
    default: iohub_d_pkt_send(id, buf, 0, 1, 1); break;
  }
}
