// Discrete inputs and outputs routed through I/O processes B, C and D, and the decisions made
// from them and the sensors: on the ground, engine running.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_DSCRT_B_END = 233,
  IOHUB_DSCRT_C_END = 1151,
  IOHUB_DSCRT_D_END = 354,
};

extern "C" {
// The discrete input's packet (one byte, 0 or 1) on this display's side.
bool iohub_dscrt_data_get_in(uint32_t dscrt, uint8_t* out);
// The packet that the discrete table names for the side, read whole and accepted when valid and
// its byte is 0 or 1.
bool iohub_dscrt_data_read(uint32_t dscrt, uint8_t* out, uint8_t side);
// The same reader as the test application links it.
bool iohub_dscrt_data_read2(uint32_t dscrt, uint8_t* out, uint8_t side);
// The state (0 or 1) of the discrete output (annunciator data type) on this display's side, as
// the packet that carries it reports it; false while that packet is not valid or the output has
// no packet on this side.
bool iohub_dscrt_out_get_state(uint32_t dscrt, uint8_t* out);
// The discrete has a packet of store C on side 0 or 1 that is enabled in this installation.
bool iohub_dscrt_data_is_avail(uint32_t dscrt);
// Sends the discrete output's one-byte packet to its store's I/O process; an id out of range is
// reported and nothing is sent.
void iohub_dscrt_data_set_out(uint32_t dscrt, uint8_t data);
}
