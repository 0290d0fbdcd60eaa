// The engine hour meter and the fuel totaliser of I/O process C (iop_eng_time.cpp).
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

extern "C" {
// Start-up: the engine time (on PFD 1, its main copy checked against the backup) and the fuel
// totaliser's slot, totals and reset request.
void iop_eng_time_load(void);
// Engine time in seconds as the meter counts it now (PFD 1).
float iop_eng_time_get(void);
// Receive callbacks of "EAU_ENG_1_TACH" (engine-time step) and "EAU_ENG_1_FFLOW" (fuel step).
void iop_eng_time_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_fuel_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
