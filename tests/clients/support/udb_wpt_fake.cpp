// The test's own user-waypoint readers (see udb_wpt_fake.h); linked before the client library,
// they stand in for its least forms.
#include "udb_wpt_fake.h"

#include <cmath>
#include <cstring>

#include "udb_wpt_stand_ins.h"

namespace {
std::vector<udbf::wpt> g_w;
constexpr uint32_t NONE = 0x3FFFF;
}  // namespace

void udbf::set(const std::vector<wpt>& w) { g_w = w; }

extern "C" void udb_intf_wpt_get_cnt(uint16_t* count, uint32_t* first) {
  if (count) *count = static_cast<uint16_t>(g_w.size());
  if (first) *first = g_w.empty() ? NONE : 0;
}

extern "C" void udb_intf_wpt_get_ident(uint32_t id, char* out) {
  strcpy(out, id < g_w.size() ? g_w[id].ident.c_str() : "______");
}

extern "C" void udb_intf_wpt_get_posn(uint32_t id, double* out) {
  if (id >= g_w.size()) {
    out[0] = out[1] = 2 * M_PI;
    return;
  }
  out[0] = g_w[id].lat * M_PI / 2147483648.0;
  out[1] = g_w[id].lon * M_PI / 2147483648.0;
}

extern "C" void udb_intf_wpt_get_posn_int(uint32_t id, int32_t* out) {
  out[0] = id < g_w.size() ? g_w[id].lat : INT32_MIN;
  out[1] = id < g_w.size() ? g_w[id].lon : INT32_MIN;
}

extern "C" uint32_t udb_intf_wpt_find(const char* ident) {
  for (uint32_t i = 0; i < g_w.size(); ++i)
    if (g_w[i].ident == ident) return i;
  return NONE;
}

extern "C" uint32_t udb_intf_wpt_find_prefix(const char* text) {
  uint32_t best = NONE;
  for (uint32_t i = 0; i < g_w.size(); ++i)
    if (g_w[i].ident.compare(0, strlen(text), text) == 0 && (best == NONE || g_w[i].ident < g_w[best].ident)) best = i;
  return best;
}
