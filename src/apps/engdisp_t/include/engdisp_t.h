// The engine indication application of turbine aircraft (and of the PA-46-350P, which shares the
// PA-46 page): the engine indication core with this build's airframe table, field types and
// pages. Process 4 runs it when the configured airframe is one of the table's eight.
#pragma once
#include <cstdint>

#include "engdisp_p.h"

enum : uint32_t {
  EIS_T_ARFRMS = 8,
  EIS_T_FLD_TYPES = 29,
  EIS_T_DATA = 0x60180000u,
};

// The airframe ids of this build's table.
enum : uint8_t {
  EIS_T_CESSNA_MUSTANG = 0x16,
  EIS_T_QUEST_KODIAK_100 = 0x1A,
  EIS_T_RAYTHEON_C90 = 0x1C,
  EIS_T_SOCATA_TBM850 = 0x1D,
  EIS_T_EMBRAER_VLJ = 0x1F,
  EIS_T_PIPER_PA46_500TP = 0x20,
  EIS_T_PIPER_PA46_350PF = 0x21,
  EIS_T_CESSNA_208 = 0x22,
};
