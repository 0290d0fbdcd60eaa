// The configuration application's field type table.
#pragma once
#include <cstdint>

#include "cdp_fld_utl.h"

enum : uint32_t { CFG_FLD_TYPES = 41 };

extern "C" const cdp_fld_type_row cfg_fld_type_tbl[CFG_FLD_TYPES];
