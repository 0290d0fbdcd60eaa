// What the display units publish about themselves: the status record of each display in I/O
// process C's store, and the port-status bytes of a display's serial ports in I/O process D's.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_DSPL_STS_SIZE = 144,
  IOHUB_PORT_STS_SIZE = 4,
  IOHUB_PORT_STS_TALKING = 2,   // the unit on the port is talking
};

extern "C" {
// The 144-byte status record of display 0 MFD 1, 1 PFD 1, 2 PFD 2 (packets 247, 246, 248); false
// when it cannot be read or a field is out of its range.
bool iohub_c_dspl_sts_get(uint32_t dspl, uint8_t* out);
// True when every byte of a 4-byte port-status record is at most 3.
bool iohub_port_sts_valid(const uint8_t* rec);
// The port-status byte of a serial port (0..3) of display unit id 3 MFD 1, 4 PFD 1, 5 PFD 2
// (I/O process D's packets 82, 81, 83); false when the record cannot be read or is invalid.
bool iohub_unit_port_sts(uint32_t unit_id, uint32_t port, uint8_t* out);
}
