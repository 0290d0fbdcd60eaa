// The waypoint reference keys of the aviation-database codecs, which the planning settings store
// and look up, in their least form until the codecs are part of this library
// (wpt_ref_key_stand_ins.cpp).
#pragma once
#include <cstdint>

extern "C" {
// The waypoint id of an 8-byte key; false (no waypoint) for every key until the searches exist.
bool wpt_ref_key_find(const void* key, uint32_t* id);
// The 8-byte key of a waypoint id; false (no key made) until the waypoint records exist.
bool wpt_ref_key_of_id(uint32_t id, void* key);
}
