// The change notifications of the user database: a new waypoint is shown on every map view
// (control channel 63), changed and deleted waypoints and changed or cleared routes refresh their
// map layers and tell the display tasks; a change of the active flight plan also tells the
// proximity task and recomputes the navigation extension data.
#include "udb_ntfy.h"

#include "mpm_intf.h"
#include "nav_ext_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  CTRL_NEW_WPT = 63,
  EVERY_VIEW = 254,
  LAYER_WPT_CHNG = 10,
  LAYER_WPT_DEL = 11,
  LAYER_RTE_CHNG = 6,
  LAYER_RTE_CLR = 7,
  EVNT_WPT = 0x100000,
  EVNT_RTE = 0x10000,
  EVNT_PRX_ACTV_RTE = 0x200,
  PRX_TSK = 38,
  PRIMARY_LRUS = 0x23,
  PFD_TSK = 1,
  INSET_TSK = 6,
  MFD_TSK = 9,
  RTE_SHOWN = 100,     // routes below this are drawn on maps
};

// The display tasks that take the user database's events on this unit.
void send_to_displays(uint32_t bits) {
  if ((SYS_get_this_lru() & PRIMARY_LRUS) != 0 || SYS_get_state() == 1) {
    tsk_usr_send_evnt(PFD_TSK, bits);
    tsk_usr_send_evnt(INSET_TSK, bits);
  } else {
    tsk_usr_send_evnt(MFD_TSK, bits);
  }
}

void route_changed(uint32_t kind, const uint32_t* arg) {
  const uint32_t r = arg ? *arg : RTE_SHOWN;
  if (r < RTE_SHOWN) mpm_intf_rqst_refresh(kind == UDB_NTFY_RTE_CHNG ? LAYER_RTE_CHNG : LAYER_RTE_CLR);
  send_to_displays(EVNT_RTE);
  if (r != 0) return;
  if (kind == UDB_NTFY_RTE_CHNG) tsk_usr_send_evnt(PRX_TSK, EVNT_PRX_ACTV_RTE);
  nav_ext_build();
}

}  // namespace

void udb_ntfy_chng(uint32_t kind, const uint32_t* arg) {
  switch (kind) {
    case UDB_NTFY_WPT_NEW: {
      // The channel's reply comes back over its argument bytes: room for the largest.
      uint8_t args[MPM_CTRL_ARGS_MAX] = {};
      utl_put_le32(args, arg ? *arg : 0x3FFFF);
      mpm_intf_send_ctrl(CTRL_NEW_WPT, EVERY_VIEW, args);
      send_to_displays(EVNT_WPT);
      break;
    }
    case UDB_NTFY_WPT_CHNG:
    case UDB_NTFY_WPT_DEL:
      mpm_intf_rqst_refresh(kind == UDB_NTFY_WPT_CHNG ? LAYER_WPT_CHNG : LAYER_WPT_DEL);
      send_to_displays(EVNT_WPT);
      break;
    case UDB_NTFY_RTE_CHNG:
    case UDB_NTFY_RTE_CLR:
      route_changed(kind, arg);
      break;
    default:
      break;
  }
}
