// The client side of I/O process C's packet store as the key path uses it (whole-packet reads,
// packet sends and transmit requests), and the common sender of messages to the I/O tasks.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_PKT_MSG_SIZE = 1316,     // packet message 0x8000
  IOP_PKT_DATA_MAX = 1300,
  IOP_RQST_ALL_UNITS = 0xC0FFFF,
  IOHUB_C_TASK = 27,
  IOHUB_C_SMPHR = 18,
};

extern "C" {
// Forgets this library's mapping of the store; the next access maps it afresh.
void iohub_c_pkt_reset_mapping(void);
// The slot of a packet id; 0xFFFF for an id above 1150 (reported), a store that is not mapped,
// or an id without a slot.
uint16_t iohub_c_pkt_get_slot(uint16_t id);
// Copies the whole packet when it is valid, of its descriptor's size and not stale: 1; the
// stored state when it is not 1; 0 otherwise (nothing copied).
uint8_t iohub_c_pkt_get(uint16_t id, void* buf);
// Sends the packet value to I/O process C as message 0x8000; nothing without a store or slot.
void iohub_c_pkt_send(uint16_t id, const void* data, uint8_t var, uint16_t len, uint8_t state);
// Asks I/O process C to transmit its stored copy to the units of the mask (message 0x8001).
void iohub_c_pkt_rqst(uint16_t id, uint32_t mask);
// Sends a message to I/O task 26..30 or 44 with the length its code has in the message table;
// the kernel's result, 0 (nothing sent) for another task or an unknown code.
uint32_t iop_send_msg(uint32_t task, const void* msg);
}
