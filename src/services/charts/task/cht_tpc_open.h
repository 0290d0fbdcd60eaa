// The raster source's chart open from the archives on the data cards.
#pragma once
#include <cstdint>

#include "fil_zip.h"

enum : uint32_t { CHT_TPC_CARDS = 2 };

extern "C" {
// The archive's path in the charts folder of card `prefix`; empty when it does not fit.
void cht_tpc_arch_path(uint32_t prefix, const char* arch, char* out, uint32_t size);
// Opens the archive with the archive password, on the card that last held one first; ERR_OK or
// the last open's error (ERR_INVAL for a name that leaves the charts folder).
int32_t cht_tpc_arch_open(const char* arch, fil_zip_arch* a);
// Operation 16: 1 with the picture loaded, -1 with nothing open.
int32_t cht_tpc_open_chrt(const char* name, const uint8_t* date4, uint8_t sts);
// The card index the archives are looked for on first.
uint32_t cht_tpc_last_card(void);
// Closes the picture and starts again from card 0 (a process start).
void cht_tpc_open_reset(void);
}
