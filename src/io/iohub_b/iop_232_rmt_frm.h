// The frame layer of I/O process B's RS-232 links to the remote units: frames of a start byte,
// a two-byte id, a length, data and a CRC-16, every 0x10 after the start doubled, ended by
// 0x10 0x03; a bad frame is answered with frame 0x1500.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_232_FRM_BUF = 1036,
  IOP_232_TX_BUF = 2088,
  IOP_232_PORTS = 2,
  IOP_232_FRM_BAD_ID = 0x1500,
  IOP_232_TX_SEM = 22,
};

enum : uint8_t { IOP_232_ST_IN_FRM = 0, IOP_232_ST_AFTER_DLE = 1, IOP_232_ST_HUNT = 2 };
enum : uint8_t { IOP_232_END_NONE = 0, IOP_232_END_GOOD = 2, IOP_232_END_BAD = 3 };

// A port's receive record.
struct iop_232_rx_rec {
  uint8_t buf[IOP_232_FRM_BUF];
  uint8_t state;
  uint32_t cnt;
  bool overrun;   // more bytes came than the buffer holds: the frame ends bad
};

extern "C" {
// Sends a frame (length at most what the transmit buffer holds when doubled); 1 when it went
// out, 0 when it was refused or the transmit buffers' semaphore was not had.
uint32_t iop_232_rmt_frm_send(uint32_t port, uint16_t id, const void* data, uint16_t length);
// Feeds the port's bytes to its parser; true when a good frame was completed into out.
bool iop_232_rmt_frm_poll(uint32_t port, uint8_t* out);
void iop_232_rmt_frm_rx_byte(uint8_t b, iop_232_rx_rec* rec, uint8_t* end);
// Copies data with every 0x10 doubled; the bytes written.
uint32_t iop_232_rmt_stuff(const uint8_t* data, uint32_t length, uint8_t* out);
// Back to hunting for a frame start.
void iop_232_rmt_frm_reset(iop_232_rx_rec* rec);
}
