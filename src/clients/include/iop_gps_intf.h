// The GPS and SBAS packets of the two receivers.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
// Fault-detection status of a receiver (8 bytes).
struct IOP_gps_pvt_fde_status_type {
  float hpl;
  float vpl;
};
#pragma pack(pop)
static_assert(sizeof(IOP_gps_pvt_fde_status_type) == 8);

enum : uint32_t {
  IOP_GPS_FDE_PKT_1 = 205, IOP_GPS_FDE_PKT_2 = 222,
  IOP_GPS_STATE_PKT_1 = 219, IOP_GPS_STATE_PKT_2 = 236,
  IOP_GPS_RCV_STATE_PKT_1 = 217, IOP_GPS_RCV_STATE_PKT_2 = 234,
  IOP_GPS_STATUS_PKT_1 = 220, IOP_GPS_STATUS_PKT_2 = 237,
};

extern "C" {
// Receiver 0 or 1; another receiver is reported and false. Out is written only on success.
bool iop_gps_get_fde_status(uint32_t rcvr, IOP_gps_pvt_fde_status_type* out);
bool iop_gps_get_state(uint32_t rcvr, void* out);       // 156 bytes
bool iop_gps_get_rcv_state(uint32_t rcvr, void* out);   // 160 bytes
// The channel byte at 20 + i of the state record for the first i whose byte at 8 + i is the key;
// 0 when not found, unreadable or the key is 0xFF.
uint8_t iop_gps_get_chnl_byte(uint32_t rcvr, uint8_t key);
// Whole-packet reads of store B (the read's state); receiver 1 reads the second receiver's
// packet, any other value the first's.
uint8_t iop_waas_get_pvt(uint32_t rcvr, void* out);        // 60 bytes
uint8_t iop_waas_get_integ(uint32_t rcvr, void* out);      // 40
uint8_t iop_waas_get_sat_vis(uint32_t rcvr, void* out);    // 92
uint8_t iop_waas_get_chnl_stat(uint32_t rcvr, void* out);  // 132
uint8_t iop_waas_get_rcvr_stat(uint32_t rcvr, void* out);  // 12
// Solution code of a flags word: 1 with bit 0x4, else 3 with bit 0x10, else 5.
uint8_t iop_gps_sol_from_flags(uint32_t flags);
// The 4-byte GPS status word of a receiver (0/1): out gets it when read, and the result is true
// when the copy is at most 4000 ms old. Unless the copy is 1000 to 4000 ms old the integrated
// unit is asked for a new one. Another receiver gives false and sends nothing.
bool iop_gps_get_status(uint32_t rcvr, uint32_t* out);
}
