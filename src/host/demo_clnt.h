// The host's own build of the demo client calls: the simulated-failure record (registry tag
// 2116) read with its default, and written with a notice to the aircraft simulation. Called
// on the host-request task, inside the kernel.
#pragma once
#include <cstdint>

extern "C" {
void demo_get_2116(uint8_t* buf);
void demo_set_2116(const uint8_t* rec);
}
