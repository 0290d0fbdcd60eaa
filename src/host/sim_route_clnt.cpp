// The route source of the route file on the client library: route 0's fix list and legs from
// the route client, the identifier, position and class of each fix from the waypoint clients.
#include "sim_route_clnt.h"

#include <algorithm>
#include <cstring>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "wpt_ident.h"

namespace {

void wpt_list(uint32_t route, sim_route_wpt_list* out) {
  udb_rte_wpt_list list{};
  udb_intf_get_rte_wpt_list(static_cast<uint8_t>(route), &list);
  out->count = std::min<uint8_t>(list.count, RTE_LEG_CNT_MAX);
  static_assert(sizeof out->ids == sizeof list.ids);
  memcpy(out->ids, list.ids, sizeof out->ids);
}

void leg(uint32_t route, uint32_t j, uint8_t* rec48) {
  udb_intf_get_rte_leg(static_cast<uint8_t>(route), static_cast<uint8_t>(j), rec48);
}

void ident(uint32_t wpt, char* text32) {
  char id[WPT_IDENT_SIZE] = {};
  adb_wpt_get_ident(wpt, id);
  id[WPT_IDENT_SIZE - 1] = 0;
  memset(text32, 0, 32);
  memcpy(text32, id, strlen(id));
}

void posn(uint32_t wpt, double* lat_lon_rad) { adb_wpt_get_posn(0, wpt, lat_lon_rad); }

int32_t cls(uint32_t wpt) { return adb_wpt_get_cls(wpt); }

const sim_route_src SRC{wpt_list, leg, ident, posn, cls};

}  // namespace

const sim_route_src* sim_route_clnt_src(void) {
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
  adb_hdr_start();
  return &SRC;
}
