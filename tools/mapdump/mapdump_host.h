// mapdump's stand-ins for the kernel services of the map reader (see mapdump_host.cpp).
#pragma once
#include <cstdint>
#include <vector>

// Loads the image file as the content of flash region rgn (7 or 25): false when unreadable.
bool mapdump_load_region(const char* path, uint32_t rgn);
// Fault reports made so far.
uint32_t mapdump_fault_cnt();
