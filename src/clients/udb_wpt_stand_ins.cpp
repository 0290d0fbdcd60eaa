// Least forms of the user-waypoint readers (see udb_wpt_stand_ins.h): no user waypoint exists.
#include "udb_wpt_stand_ins.h"

#include <cstring>

namespace {
// Answers each user-waypoint query as for an empty store: count 0, id 0x3FFFF, or a marker ident
// or position. Id and name arguments are ignored, and null outputs are skipped.
constexpr uint32_t NO_WPT = 0x3FFFF;
constexpr double NO_POSN = 6.283185307179586;
constexpr int32_t NO_POSN_INT = INT32_MIN;
}  // namespace

extern "C" void udb_intf_wpt_get_cnt(uint16_t* count, uint32_t* first) {
  if (count) *count = 0;
  if (first) *first = NO_WPT;
}

extern "C" void udb_intf_wpt_get_ident(uint32_t, char* out) {
  // Needs room for seven bytes, the terminator included.
  if (out) strcpy(out, "______");
}

extern "C" void udb_intf_wpt_get_posn(uint32_t, double* out) {
  if (out) out[0] = out[1] = NO_POSN;
}

extern "C" void udb_intf_wpt_get_posn_int(uint32_t, int32_t* out) {
  if (out) out[0] = out[1] = NO_POSN_INT;
}

extern "C" uint32_t udb_intf_wpt_find(const char*) { return NO_WPT; }
extern "C" uint32_t udb_intf_wpt_find_prefix(const char*) { return NO_WPT; }
