// The packets this display publishes through I/O process C and the receive callbacks of the
// discretes and status packets it reacts to (iohub_c_dspl_pkts.cpp).
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

extern "C" {
// Start-up: warnings, counters and flags reset, the published altitude set to the selected one,
// the version block started afresh and filled as far as its sources answer, and this display's
// status packet built once.
void iohub_c_dspl_pkts_init(void);
// The 112-byte version block as far as it is filled.
void iohub_c_ver_block_get(uint8_t* out);
// Transmit callbacks: the status records (246 to 248), the active selections and the airframe flags.
void iohub_c_sts_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_c_sel_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_c_flag_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// Receive callbacks: another display's status, the stall and gear warnings, the timer switches.
void iohub_c_sts_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_c_warn_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_c_timer_sw_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// The go-around buttons of the integrated units (311, 312): pressed with an approach that can be
// flown, the navigation task is asked for the missed approach and the NAV receivers' mode reset.
void iohub_c_ga_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
