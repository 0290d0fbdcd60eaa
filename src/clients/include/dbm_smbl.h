// Waypoint symbols: the symbol bitmap identifier of a waypoint on lists and maps, chosen by its
// class and, for airports, by the airport's type, runways and services, the display's size
// variant and the map's rotation.
#pragma once
#include <cstdint>

extern "C" {
// The bitmap identifier of the waypoint's symbol on a map rotated by the given degrees.
uint16_t dbm_smbl_get_wpt_smbl(uint32_t id, int32_t rotation);
}
