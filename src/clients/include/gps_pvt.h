// The GPS receivers' side of the position task (task 40): the requests that hand it the selected
// receiver's data, and the position test that compares a receiver with the task's present fix.
#pragma once
#include <cstdint>

enum : uint32_t {
  GPS_PVT_RCVRS = 2,
  GPS_PVT_STATE_SIZE = 156,
  GPS_PVT_RAIM_REC_SIZE = 52,
  GPS_PVT_INTEG_SIZE = 40,
  GPS_PVT_PVT_SIZE = 60,
  GPS_PVT_AGREE_REC_SIZE = 12,
};

extern "C" {
// Each request's result is the kernel's result of the send (reported when it failed).
uint32_t gps_pvt_send_state(const uint8_t* state);           // 0x8001, the 156-byte state
uint32_t gps_pvt_send_raim_rslt(uint32_t result);            // 0x8003 {0, 3 bytes, result}
uint32_t gps_pvt_send_raim_rec(const uint8_t* rec);          // 0x8003 {1, 3 bytes, 52-byte record}
uint32_t gps_pvt_send_sel_rcvr(uint8_t rcvr);                // 0x8004 {receiver index}
uint32_t gps_pvt_send_rcvr_fail(void);                       // 0x8007
uint32_t gps_pvt_send_integ(const uint8_t* rec);             // 0x8009, the 40-byte integrity record
uint32_t gps_pvt_send_pvt(const uint8_t* rec);               // 0x800A, the 60-byte position record
uint32_t gps_pvt_send_rcvr_sts(const uint8_t* sts);          // 0x800B, 2 status bytes

// The position test of receiver 0 or 1. rec: u16 fix type of the receiver, 2 bytes, float
// latitude and float longitude (radians; both 0 when the caller has no position). Under semaphore
// 44 the receiver's fix type must equal the position task's; while the task's integrity
// prediction is valid a given position must also lie within 0.5 of the task's in latitude and in
// longitude. False for another receiver, and, with a report, when the region cannot be read.
bool gps_pvt_agrees(uint8_t rcvr, const uint8_t* rec);
// Forgets this module's mapping of the position task's region.
void gps_pvt_reset_mapping(void);
}
