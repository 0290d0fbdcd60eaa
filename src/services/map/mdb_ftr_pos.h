// The position of a database-waypoint reference of the map task: a map-database feature (kind 2,
// its 16-byte feature reference from the fourth byte) asks the map database's feature request,
// any other kind reads the aviation database's position of the waypoint index there.
#pragma once
#include <cstdint>

constexpr uint32_t MDB_WPT_REF_SIZE = 20;
constexpr int32_t MDB_POS_NONE = INT32_MIN;   // the latitude of an invalid position

// pos = {latitude, longitude} in semicircles; false, with latitude MDB_POS_NONE, when the
// reference has no position.
bool mdb_ftr_get_pos(const uint8_t* ref, int32_t* pos);
