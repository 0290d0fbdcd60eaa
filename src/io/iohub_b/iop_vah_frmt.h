// The attitude units' instrument messages kept per unit in "/shr_mem/iop_vah_intf.shr", and the
// glideslope receivers watched by I/O process B: their alerts, a failed receiver's packet made
// invalid, the tuned frequency sent when a receiver first reports, and each side's deviation.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

#define IOP_VAH_INTF_PATH "/shr_mem/iop_vah_intf.shr"
enum : uint32_t {
  IOP_VAH_INTF_SIZE = 216,
  IOP_VAH_REC_SIZE = 108,
  IOP_VAH_INST_CODE = 103,
  IOP_VAH_MSG_DATA = 8,
  IOP_VAH_MSG_VALID = 52,
};

extern "C" {
// Start: the region (a fatal report when it cannot be made) and the glideslope flags.
void iop_vah_frmt_init(void);
void iop_vah_rgn_init(void);
void iop_gs_init(void);
// Message 0x8008 as the task core passes it: unit at 4, key at 5, data at 8, validity at 52.
void iop_vah_data_msg_rcvd(const uint8_t* msg);
// The store's handlers: the units' instrument packets (122, 124), the glideslope data (170, 171)
// and their time-out, and the sides' glideslope deviation packets (186, 187).
void iop_vah_inst_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_gs_data_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_gs_data_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_gs_dev_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// The discrete alerts of an attitude unit from its packet 94 or 95.
void iop_vah_dscrt_alrt_updt(uint16_t pkt_id, hsdb_ctx* ctx);
}
