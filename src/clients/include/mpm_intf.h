// Requests to the map task: a 16-byte record exchanged for a key, and a value asked by a key.
#pragma once
#include <cstdint>

enum : uint32_t {
  MPM_TSK = 33,
  MPM_RQST_REC = 0x800D,
  MPM_RQST_VAL = 0x800F,
  MPM_REC_SIZE = 16,
  MPM_RQST_MS = 100,
  MPM_NO_VAL = 0xFFFF,
};

extern "C" {
// Sends a and the record; the 16-byte reply replaces the record. On any failure the record
// becomes {0 (u32), -1 (i32), byte 8 = 0}.
void mpm_intf_rec_rqst(uint16_t a, uint8_t* rec16);
// The 2-byte reply to a and value; 0xFFFF on any failure.
uint16_t mpm_intf_val_rqst(uint16_t a, uint32_t value);
}
