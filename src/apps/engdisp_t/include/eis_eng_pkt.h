// The engine units' packets in I/O process C's store that the turbine pages read, each of one
// engine (0 or 1) read whole and checked before it is used, the two value packets the pages send
// to the engine units, and the take-off data record of item 9124.
#pragma once
#include <cstdint>

enum : uint16_t {
  EIS_ENG_PKT_CHNL = 347,     // engine control channel, engine 0; engine 1 the next
  EIS_ENG_PKT_MODE = 373,     // engine mode flags
  EIS_ENG_PKT_SERIAL = 16,    // engine unit serial number
  EIS_ENG_PKT_DETENT = 375,   // thrust lever detent
  EIS_ENG_PKT_TEMP_A = 937,   // the engine units' outside air temperatures
  EIS_ENG_PKT_TEMP_B = 938,
  EIS_ENG_PKT_942 = 942,
  EIS_ENG_PKT_943 = 943,
};
enum : uint32_t { EIS_ENG_TAG_9124 = 9124 };

extern "C" {
// The readers answer true with the value; false (the output untouched) for another engine index,
// a packet that is missing, stale, too short for its field, or whose field fails its check.
bool eis_eng_pkt_get_chnl(uint8_t eng, uint8_t* out);      // 0 to 3 (1 channel A, 2 channel B)
bool eis_eng_pkt_get_bit0(uint8_t eng, uint8_t* out);      // bit 0, 1 or 3 of the mode flags
bool eis_eng_pkt_get_bit1(uint8_t eng, uint8_t* out);
bool eis_eng_pkt_get_bit3(uint8_t eng, uint8_t* out);
bool eis_eng_pkt_get_u32(uint8_t eng, uint32_t* out);      // any word
bool eis_eng_pkt_get_detent(uint8_t eng, uint8_t* out);    // 1 take-off, 2 climb, 3 cruise
// The outside air temperature (degrees C) from packets 937 and 938: each counts only as a finite
// value from -100 to 70; the mean of both when both count.
bool eis_eng_pkt_get_temp(float* out);
// Sends the 4-byte value as packet 942 or 943 to I/O process C and requests it from every unit.
void eis_eng_pkt_put_942(float value);
void eis_eng_pkt_put_943(float value);
// Item 9124 = {b, 0, 0, 0, x}; true once written.
bool eis_reg_put_9124(float x, uint8_t b);
}
