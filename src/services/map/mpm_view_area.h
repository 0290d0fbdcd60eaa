// The map-area list of a view: the map tile under the map pointer and up to three more tiles in
// the view that may be drawn with it, in draw order with their draw levels.
#pragma once
#include <cstdint>

#include "mpm.h"

constexpr uint32_t MPM_AREAS_MAX = 4;
enum : uint8_t { MPM_AREAS_DETAIL_OK = 0, MPM_AREAS_MORE_DETAIL = 1, MPM_AREAS_NO_TILE = 2 };

// Rebuilds the list around the position: 2 when no map tile covers it; otherwise 1 when the
// view's detail bits exceed the finest bits there plus 1, else 0.
uint8_t mpm_view_area_list(mpm_view* v, int32_t lat, int32_t lon);
