// The navigation records this display publishes through I/O process C (iohub_c_nav_pkts.cpp).
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

extern "C" {
// Transmit callback of the pilot's and copilot's GPS navigation (14, 15), tuned VHF station
// (20, 21), navigation sensor (26, 27), position (30, 31) and VHF navigation (38, 39) records.
void iohub_c_nav_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
