// The 8-byte control packets that a display unit sends to I/O process C: packet 42 from the
// multi-function display, 6 and 7 from primary displays 1 and 2; byte 4 a value, bytes 5, 6 and
// 7 selector fields, bytes 0..3 an optional word.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_CDU_PKT_SIZE = 8,
  IOHUB_CDU_PKT_NONE = 0xFFFF,
  IOHUB_CDU_PKT_RATE = 0xC0FFFF,
};

extern "C" {
// The packet id of this display unit; 0xFFFF when the unit is none of the three.
uint16_t iohub_cdu_pkt_id(void);
// Sends the 8 bytes whole as this unit's packet, then asks I/O process C for it at rate 0xC0FFFF.
void iohub_cdu_send_pkt(const uint8_t* pkt8);
// A packet with the field (byte 6, byte 5, byte 7, or the word at 0 when use is 1) and byte 4.
void iohub_cdu_send_b6(uint8_t a, uint8_t v);
void iohub_cdu_send_u32(uint32_t a, uint8_t use, uint8_t v);
void iohub_cdu_send_b5(uint8_t a, uint8_t v);
void iohub_cdu_send_b7(uint8_t a, uint8_t v);
}
