// The page modes of the turbine build's engine pages: mode 0 the engine page, mode 1 the
// airframe's second page (item 2022), and the request that asks the display owning the engine
// softkeys to return to mode 0 when a new abnormal condition arises.
#pragma once
#include <cstdint>

enum : uint8_t { EIS_PG_MODE_ENGN = 0, EIS_PG_MODE_SECOND = 1 };
enum : uint16_t { EIS_OP_PG_MODE_REVERT = 0x8031 };
enum : uint32_t { EIS_PG_MODE_REVERT_SIZE = 12, EIS_PG_MODE_REVERT_VIEW = 5 };

extern "C" {
// Sends {0x8031, 0, 0, 5, 0, 0, 0} to task 14 in system state 1, else to task 9, without waiting
// for room in its queue; false when it was refused.
bool eis_pg_mode_revert(void);
// The conditions of this update against the remembered ones: one revert request for each that is
// raised now and was not at the last update, when the page mode is not 0; a refused request is
// not repeated (the next new condition asks again). The conditions are remembered; the answer is
// the number of requests sent.
uint32_t eis_pg_mode_revert_new(uint8_t* remembered, const uint8_t* now, uint32_t n, uint8_t pg_mode);
}
