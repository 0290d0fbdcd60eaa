// Configuration product 1 "SYSTEM" of the data bus: the mask of the bus units installed, read
// from the configuration file's section "SYSTEM" and kept in registry item 6005.
#pragma once
#include <cstdint>

extern "C" {
// Load: the registry's mask, with the file's excluded units taken out and its included units
// added, becomes the data of a SEND of the whole configuration; FAILED when the file gives none.
uint8_t iop_hsdb_cnfg_load(uint8_t prod, const char* file);
// Send: the 4-byte mask is stored in registry item 6005 and given to the data bus; DONE.
uint8_t iop_hsdb_cnfg_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel,
                           const uint8_t* data, uint32_t len);
}
