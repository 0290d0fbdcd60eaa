// The simulated data-link weather receiver: its weather region "/shr_mem/wyk12_xm_wx_intf.shr",
// made only when no other process publishes it, holds a precipitation mosaic (product 0, with
// the coverage product 1 valid) of the simulated storm cell, issued again every 5 minutes with
// the simulated time of issue. A failed receiver (failure item 25) issues nothing and its
// products' valid bytes read 0, their last data kept.
#pragma once
#include <cstdint>

#include "iosim_rgn.h"

enum : uint32_t {
  IOSIM_FAIL_DLWX = 25,
  IOSIM_DLWX_MS = 300000,
  IOSIM_DLWX_CELL_M = 1000,    // the mosaic's cells
  IOSIM_DLWX_CELLS = 24,       // columns and rows, centred on the storm cell
};

struct iosim_dlwx {
  iosim_rgn rgn;
  double cell_lat, cell_lon;   // rad
  uint32_t issued_ms;          // the kernel's time of the last issue
  uint32_t issues;
  bool issuing;                // the receiver works: its products are valid
};

extern "C" {
// The receiver at its start, the storm cell's centre at (cell_lat, cell_lon); the first issue at
// the first step.
void iosim_dlwx_start(iosim_dlwx* w, double cell_lat, double cell_lon, uint32_t now);
// The precipitation code of the mosaic's cell (row r from the north, column c from the west):
// 0 none, 1 to 7 rain from light to heavy.
uint8_t iosim_dlwx_code(const iosim_dlwx* w, uint16_t r, uint16_t c);
// Every step: issues the products every 5 minutes (utc: seconds since 1970), or marks them not
// valid while the receiver has failed.
void iosim_put_dlwx(iosim_dlwx* w, const uint8_t* fail, double utc, uint32_t now);
}
