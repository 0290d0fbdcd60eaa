// The raster chart source: scanned procedure charts indexed by the raster database in flash
// region 38, their pictures in protected archives on the data cards.
#pragma once
#include <cstdint>

#include "cht_task.h"

enum : uint32_t {
  CHT_TPC_PIC_SIZE = 4032000,
  CHT_TPC_COLORS = 6,
  CHT_TPC_FIX = 19,   // fractional bits of the picture step
};

struct cht_tpc_colors {
  uint8_t day[CHT_TPC_COLORS];
  uint8_t night[CHT_TPC_COLORS];
};

extern "C" {
// The raster operations table (installed by the selection).
const cht_ops* cht_tpc_ops(void);
// Start of the raster source: picture buffer, colours, palette; 0, or -26 without a buffer.
int32_t cht_tpc_select(void);
// The picture the source draws (the open chart's).
GFX_bm* cht_tpc_picture(void);
const cht_tpc_colors* cht_tpc_get_colors(void);
// Draws the picture scaled into the canvas's clip area from its top left corner.
void cht_tpc_draw(cht_mf_dc* dc, uint8_t mode);
// The database's end date, cycle, grace end and start date (cycle 0x7FFF, dates -1 when
// unreadable); non-zero when a read failed.
int32_t cht_tpc_dates(int32_t* end, int16_t* cycle, int32_t* grace, int32_t* start);
uint8_t cht_tpc_db_sts(void);
int32_t cht_tpc_db_info(uint8_t* info);
void cht_tpc_cycle(int16_t* cycle, int32_t* end);
uint8_t cht_tpc_files_ok(date_type chart_date);
// Whether the first status request since start asked for the archive check (the request is
// taken).
bool cht_tpc_take_chk_request(void);
}
