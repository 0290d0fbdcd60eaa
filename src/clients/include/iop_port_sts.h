// The port-status bytes of the connected units from the port configuration (registry tag 6286).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_PORT_CNFG_TAG = 6286,
  IOP_PORT_CNFG_SIZE = 170,
};

extern "C" {
// A byte of the port configuration by unit type (3..5 display units, 6 and 7 integrated units,
// 25 and 26 data concentrators), kind and selector; any other combination gives 0.
uint8_t iop_port_sts_get(uint32_t type, uint32_t kind, uint32_t selector);
// The same byte as a port's status: true with the byte when the unit has that port, false with
// 0 otherwise.
bool IOP_get_port_status(uint32_t type, uint32_t kind, uint32_t selector, uint8_t* status);
}
