// The test's own user-waypoint readers (see udb_wpt_fake.h); linked before the client library,
// they stand in for every reader of udb_intf_wpt.cpp (so that the library's is never linked).
#include "udb_wpt_fake.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_txt.h"
#include "udb_intf_wpt.h"

namespace {
// A waypoint's id is its index here, so setting a new list gives the ids new meanings.
std::vector<udbf::wpt> g_w;
constexpr uint32_t NONE = 0x3FFFF;
}  // namespace

void udbf::set(const std::vector<wpt>& w) { g_w = w; }
// Refers to the live list, so a later set changes what an earlier caller sees.
const std::vector<udbf::wpt>& udbf::get() { return g_w; }

extern "C" void udb_intf_wpt_get_cnt(uint16_t* count, uint32_t* first) {
  if (count) *count = static_cast<uint16_t>(g_w.size());
  if (first) *first = g_w.empty() ? NONE : 0;
}

extern "C" void udb_intf_wpt_get_ident(uint32_t id, char* out) {
  // The buffer must hold the whole identifier and its terminator; an unknown id needs 7 bytes for
  // the underscores.
  strcpy(out, id < g_w.size() ? g_w[id].ident.c_str() : "______");
}

extern "C" void udb_intf_wpt_get_posn(uint32_t id, double* out) {
  if (id >= g_w.size()) {
    // Two pi lies outside every latitude and longitude, so it cannot be taken for a position.
    out[0] = out[1] = 2 * M_PI;
    return;
  }
  // 2^31 semicircles make pi radians: 1073741824 becomes pi / 2, or 90 degrees.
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
  // Keeps the smallest matching identifier whatever the list order: "AB" over ABD, ABC finds ABC.
  // An empty text matches every waypoint.
  for (uint32_t i = 0; i < g_w.size(); ++i)
    if (g_w[i].ident.compare(0, strlen(text), text) == 0 && (best == NONE || g_w[i].ident < g_w[best].ident)) best = i;
  return best;
}

extern "C" uint32_t udb_intf_wpt_get_by_idx(uint32_t i) { return i < g_w.size() ? i : NONE; }

extern "C" void udb_intf_wpt_get_rec(uint32_t id, udb_wpt_rec* out) {
  // Clearing first leaves an unknown id with an empty comment; its identifier and position come
  // from the failure values of the two readers called below.
  memset(out, 0, sizeof *out);
  out->kind = id < g_w.size() ? UDB_WPT_KIND_USR : UDB_WPT_KIND_NONE;
  out->ref1 = id < g_w.size() ? g_w[id].ref1 : NONE;
  out->ref2 = id < g_w.size() ? g_w[id].ref2 : NONE;
  if (id < g_w.size()) snprintf(out->cmnt, sizeof out->cmnt, "%s", g_w[id].cmnt.c_str());
  udb_intf_wpt_get_ident(id, out->ident);
  double p[2];
  udb_intf_wpt_get_posn(id, p);
  out->lat = p[0];
  out->lon = p[1];
}

// The position in the list of the first waypoint whose key is not below key.
extern "C" bool udb_intf_wpt_find_key(const uint8_t* key, uint32_t* pos) {
  uint32_t p = 0;
  for (; p < g_w.size(); ++p) {
    uint8_t k[ADB_KEY_SIZE];
    adb_key_encode(g_w[p].ident.c_str(), k);
    // Both pointers are to the last key byte, because the comparison runs downwards from there.
    int32_t c = adb_key_cmp(key + ADB_KEY_SIZE - 1, k + ADB_KEY_SIZE - 1, ADB_KEY_SIZE);
    // Stopping at the first key not below is right only for a sorted list: in A, C a search for B
    // stops at C with position 1 and false.
    if (c <= 0) {
      if (pos) *pos = p;
      return c == 0;
    }
  }
  // Every key was below, so the position is the list's size, where the new key would be appended;
  // for an empty list that is 0.
  if (pos) *pos = p;
  return false;
}
