// Unit network addresses: the simulated IPv4 address of every unit of the cockpit system on
// each of its Ethernet ports.
#pragma once
#include <cstdint>

extern "C" {
// The unit's IPv4 address on the port, its bytes in network order as stored; 0 when the unit bit
// is not in the table or the unit has no address on that port.
uint32_t HWM_get_lru_ip4_addr(uint32_t unit_bit, uint32_t port);
}
