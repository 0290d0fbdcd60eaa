// The packets a display computes itself in I/O process B: the barometric setting and altitude
// correction, the airspeed each display reads from each air data computer, and the vertical
// navigation record of the active route.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t { IOHUB_B_VNAV_SIZE = 32, IOHUB_B_VDEV_SIZE = 12 };

extern "C" {
// Start: the extrapolation state is cleared and the software checks start.
void iohub_b_data_init(void);
// Transmit preparation: the barometric setting (22, 23) or the altitude correction (26, 27).
void iohub_b_baro_tx(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 197..202: the airspeed (sensor item 0) of source 0 for the odd ids,
// of source 1 for the even ones, with its validity.
void iohub_b_fltr_ias_tx(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_fltr_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 166, 167: the 32-byte vertical navigation record.
void iohub_b_fms_vnav_tx(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 4: the landing elevation, valid when the service gives it.
void iohub_b_landing_elev_tx(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 230: the impending-stall byte with the service's validity.
void iohub_b_sws_tx(uint16_t pkt_id, hsdb_ctx* ctx);
// Transmit preparation of 168, 169: the 12-byte WAAS vertical deviation, valid only while this
// side steers by GPS, the packet is this display's and the navigation quality is above 3.
void iohub_b_waas_vdev_tx(uint16_t pkt_id, hsdb_ctx* ctx);

// The services these read: the landing elevation (4 bytes; false when none), the stall warning
// (1 byte; its validity byte) and the WAAS vertical deviation record (12 bytes; false when none).
bool iohub_b_landing_elev_get(uint8_t* out);
uint8_t iohub_b_sws_get(uint8_t* out);
bool iohub_b_waas_vdev_get(uint8_t* out);
}
