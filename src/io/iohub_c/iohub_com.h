// I/O process C's packet handlers of the COM radios and the audio panels (iohub_com.cpp), with
// their start-up resets.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

extern "C" {
// Both radios send level and frequency again once they report.
void iop_com_retune(void);
// The audio panels' kept states, statuses and configuration check start afresh.
void iop_hux_reset(void);
void iohub_com_cmnd_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_com_data_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_com_data_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_hux_fail_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_hux_fail_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_hux_state_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_hux_lght_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
