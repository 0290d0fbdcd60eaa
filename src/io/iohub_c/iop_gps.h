// The GPS receivers of the integrated units as I/O process C sees them: their failure and service
// alerts, the receiver this display's side uses (chosen by a figure of merit) and the selected
// receiver's state and integrity results handed to the position task.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  IOP_GPS_KINDS = 9,
  IOP_GPS_NO_PKT = 1151,
  IOP_GPS_NO_RCVR = 2,
  IOP_GPS_SWITCH_MS = 1501,   // the least time between two receiver switches
  IOP_GPS_SNSR_KIND = 1,      // the GPS sensor kind of the sensor selection
};

// Kinds of the packet-pair table.
enum : uint32_t {
  IOP_GPS_KIND_PVT_MSG = 3,
  IOP_GPS_KIND_RAIM_RSLT = 5,
  IOP_GPS_KIND_STATE = 6,
  IOP_GPS_KIND_STATUS = 7,
};

extern "C" {
// Start-up: the switch time is now and both service alerts are cleared.
void iop_gps_reset(void);
// Receive handler of the receivers' position messages, RAIM results, states and statuses.
void iop_gps_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// The packet of a kind for receiver or side 0 or 1; IOP_GPS_NO_PKT for another kind or position.
uint16_t iop_gps_pair_id(uint32_t kind, uint32_t pos);
// Receiver index of a packet: 0 for GPS 1's, 1 for GPS 2's; any other id is reported and gives 2.
uint8_t iop_gps_rcvr_of(uint16_t pkt_id);
// True when the packet is the kind's packet of the receiver selected for this display's side.
bool iop_gps_is_selected(uint32_t kind, uint16_t pkt_id);
}
