// Route queries of the navigation external data: the legs between the approach start and the
// missed approach point, the destination runway, the end of the departure's runway transition,
// the first final leg and a slot byte of the active flight plan, each read from the stored route
// under semaphore 47 (udb_rte_qry.cpp). A route that cannot be read gives the "none" values.
#pragma once
#include <cstdint>

extern "C" {
// Legs strictly between the approach start (kind 2 or 8) and the missed approach point (kind 3);
// 0 when they are adjacent or either is missing.
uint8_t UDB_faf_map_cnt(uint8_t n);
// The runway end the route ends at; 0x3FFFF none.
uint32_t UDB_get_rte_dest_rnwy(uint8_t n);
// The leg after the departure's runway transition; 255 none.
uint8_t udb_rte_rnwy_trans_leg(uint8_t n);
// The first leg of kind 1 or 8 at or after the first approach leg; 255 none.
uint8_t udb_rte_first_final_leg(uint8_t n);
// Byte 3 of leg slot j of route 0; 0 when there is no such leg.
uint8_t udb_rte_leg_byte(uint8_t j);
// The airport of route n's approach; 0x3FFFF none.
uint32_t udb_rte_appr_apt(uint8_t n);
}
