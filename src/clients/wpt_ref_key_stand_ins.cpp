// Least forms of the waypoint reference keys (see wpt_ref_key_stand_ins.h).
#include "wpt_ref_key_stand_ins.h"

extern "C" bool wpt_ref_key_find(const void*, uint32_t*) { return false; }

extern "C" bool wpt_ref_key_of_id(uint32_t, void*) { return false; }
