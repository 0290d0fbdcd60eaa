// Waypoint symbols: the symbol bitmap identifier of a waypoint on lists and maps, chosen by its
// class and, for airports, by the airport's type, runways and services, the display's size
// variant and the map's rotation; the symbol of any waypoint id, user waypoints included.
#pragma once
#include <cstdint>

extern "C" {
// The bitmap identifier of the waypoint's symbol on a map rotated by the given degrees.
uint16_t dbm_smbl_get_wpt_smbl(uint32_t id, int32_t rotation);
// The symbol of any waypoint id: a user waypoint's is its record's kind (5, -1 when it does not
// exist), the present position, the locked waypoint and no waypoint have none (-1), the others
// the database symbol (kind handed on as the second argument of dbm_smbl_get_wpt_smbl).
void dbm_smbl_get_sym(uint32_t id, int32_t kind, int16_t* out);
}
