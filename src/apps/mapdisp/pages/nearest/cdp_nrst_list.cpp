// The nearest lists as the nearest pages show them: the proximity service's list read with its
// distances and courses, held to the page arrays and cut at 200 NM.
#include <cstring>

#include "cdp_pg_nrst.h"
#include "prx_intf.h"
#include "pvt_intf.h"

namespace {

constexpr uint8_t FIX_MIN = PVT_TWO_D;

void clear(cdp_nrst_list* out) {
  out->count = 0;
  for (uint32_t i = 0; i < CDP_NRST_APT_MAX; ++i) {
    out->id[i] = PRX_NO_WPT;
    out->dist[i] = out->crs[i] = PRX_NO_DIST;
  }
}

}  // namespace

extern "C" void cdp_nrst_list_read(uint32_t c, cdp_nrst_list* out) {
  if (!out) return;
  clear(out);
  if (pvt_intf_get_fix() < FIX_MIN) return;
  prx_nrst_list l{};
  float dist[PRX_LIST_MAX], crs[PRX_LIST_MAX];
  prx_intf_get_nrst_dst(c, &l, dist, crs);
  // The service's count is held to the page arrays; a distance that is not a number or lies
  // beyond the limit ends the list.
  int32_t n = l.count < 0 ? 0 : l.count > int32_t(CDP_NRST_APT_MAX) ? int32_t(CDP_NRST_APT_MAX) : l.count;
  while (n > 0 && !(dist[n - 1] <= PRX_NO_LIMIT_M)) --n;
  for (int32_t i = 0; i < n; ++i) {
    out->id[i] = l.id[i];
    out->dist[i] = dist[i];
    out->crs[i] = crs[i];
  }
  out->count = static_cast<uint8_t>(n);
}
