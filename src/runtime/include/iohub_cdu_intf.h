// The display unit's 8-byte control packet to I/O process C (packet 42 for the multi-function
// display, 6 and 7 for the primary displays): byte 4 a value, bytes 5..7 selector fields,
// bytes 0..3 an optional word.
#pragma once
#include <cstdint>

enum : uint32_t { IOHUB_CDU_PKT_SIZE = 8 };

extern "C" {
// The packet id of this display's unit.
uint16_t iohub_cdu_pkt_id(void);
// Sends the 8 bytes as this display's packet and asks for its transmission to every unit.
void iohub_cdu_send_pkt(const uint8_t* pkt);
void iohub_cdu_send_u32(uint32_t a, uint8_t use, uint8_t v);
void iohub_cdu_send_b5(uint8_t a, uint8_t v);
void iohub_cdu_send_b6(uint8_t a, uint8_t v);
void iohub_cdu_send_b7(uint8_t a, uint8_t v);
}
