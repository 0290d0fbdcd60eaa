// The transmit preparation of the packets a display computes itself: this side's barometric
// setting and the altitude correction, the airspeed of each air data computer as each display
// reads it, and the vertical navigation record copied from the active route's header with its
// vertical-path value advanced to now.
#include "iohub_b_data_tx.h"

#include <cstring>

#include "iohub_b_fltr.h"
#include "iohub_b_nav.h"
#include "iohub_b_sw_chk.h"
#include "iop_air_intf.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  PKT_PIL_BARO = 22,
  PKT_COPIL_BARO = 23,
  PKT_PIL_CRCTN = 26,
  PKT_COPIL_CRCTN = 27,
  PKT_FLTR_FIRST = 197,
  PKT_FLTR_LAST = 202,
  PKT_PIL_VNAV = 166,
  PKT_COPIL_VNAV = 167,
  ITEM_IAS = 0,
  SNS_BUF = 256,
  PKT_LANDING_ELEV = 4,
  PKT_SWS = 230,
  PKT_PIL_VDEV = 168,
  PKT_COPIL_VDEV = 169,
  // An exclusive bound: quality 3 still gives an invalid packet, 4 a valid one.
  NAV_QUAL_MIN = 3,
  LRU_PFD1 = 1,
  STATE_REVERSION = 1,
};

// Kept between calls and shared by packets 166 and 167; only iohub_b_data_init resets it.
iohub_b_vpath_st g_vpath;
uint8_t g_rte[NAV_ACTV_RTE_SIZE];

uint32_t now_ms() { return tsk_usr_get_timer(); }

void put_f32(hsdb_ctx* ctx, uint16_t id, uint8_t valid, float v) {
  uint8_t b[4];
  memcpy(b, &v, sizeof v);
  iop_hsdb_put(ctx, id, valid, b, now_ms());
}

}  // namespace

extern "C" void iohub_b_data_init(void) {
  g_vpath = iohub_b_vpath_st{};
  iohub_b_sw_chk_init();
}

// The value does not depend on the side in the id: 22 and 23 send the same setting, 26 and 27 the
// same correction. Other ids send nothing.
extern "C" void iohub_b_baro_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id == PKT_PIL_BARO || pkt_id == PKT_COPIL_BARO)
    put_f32(ctx, pkt_id, 1, iop_air_get_baro_set());
  else if (pkt_id == PKT_PIL_CRCTN || pkt_id == PKT_COPIL_CRCTN)
    put_f32(ctx, pkt_id, 1, SYS_get_alt_crctn());
}

extern "C" void iohub_b_fltr_ias_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id < PKT_FLTR_FIRST || pkt_id > PKT_FLTR_LAST) return;
  // The ids alternate between the sources: 197 gives 0, 198 gives 1, and so on to 202, which gives
  // 1.
  const uint32_t src = (pkt_id - PKT_FLTR_FIRST) % 2;
  uint8_t b[SNS_BUF] = {};
  const uint8_t valid = iohub_b_sns_get(ITEM_IAS, src, b);
  iop_hsdb_put(ctx, pkt_id, valid, b, now_ms());
}

extern "C" void iohub_b_fltr_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) { iohub_b_fltr_ias_tx(pkt_id, ctx); }

extern "C" void iohub_b_fms_vnav_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_PIL_VNAV && pkt_id != PKT_COPIL_VNAV) return;
  nav_intf_get_actv_rte(g_rte);
  const uint8_t* h = g_rte;
  uint8_t r[IOHUB_B_VNAV_SIZE] = {};
  r[0] = h[2];
  r[1] = h[5];
  r[2] = h[6];
  r[3] = h[7];
  r[4] = h[112];
  // Byte 5 stays zero, which puts the 2-byte field at offset 6 and the 4-byte fields from offset 8
  // on multiples of four.
  memcpy(r + 6, h + 12, 2);
  memcpy(r + 8, h + 20, 4);
  // The fields do not follow the header's order: offset 36 is copied before offset 28.
  memcpy(r + 12, h + 36, 4);
  memcpy(r + 16, h + 28, 4);
  memcpy(r + 20, h + 48, 4);
  memcpy(r + 24, h + 52, 4);
  float vpath;
  memcpy(&vpath, h + 72, sizeof vpath);
  // Takes the header's value in vpath and may replace it in place, so the copy into the record has
  // to come after this call.
  iohub_b_vpath_extrap(h, &g_vpath, &vpath);
  memcpy(r + 28, &vpath, sizeof vpath);
  iop_hsdb_put(ctx, pkt_id, 1, r, now_ms());
}

extern "C" void iohub_b_landing_elev_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_LANDING_ELEV) return;
  uint8_t v[4] = {};
  // On failure the packet is still sent, marked invalid.
  const bool ok = iohub_b_landing_elev_get(v);
  iop_hsdb_put(ctx, pkt_id, ok ? 1 : 0, v, now_ms());
}

extern "C" void iohub_b_sws_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_SWS) return;
  uint8_t v[4] = {};
  const uint8_t valid = iohub_b_sws_get(v);
  iop_hsdb_put(ctx, pkt_id, valid, v, now_ms());
}

extern "C" void iohub_b_waas_vdev_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_PIL_VDEV && pkt_id != PKT_COPIL_VDEV) return;
  // Packet 169 always qualifies; 168 does so only on unit 1 or in the reversion state.
  const bool mine = pkt_id == PKT_COPIL_VDEV || SYS_get_this_lru() == LRU_PFD1 || SYS_get_state() == STATE_REVERSION;
  uint8_t r[IOHUB_B_VDEV_SIZE] = {};
  uint8_t valid = 0;
  // The deviation is fetched only once the side selection is 0 and the packet qualifies.
  if (usr_get_side_sel() == 0 && mine && iohub_b_waas_vdev_get(r)) {
    valid = iohub_b_nav_qual() > NAV_QUAL_MIN ? 1 : 0;
  }
  // The record may already be filled when the quality proves too low; clearing it keeps an invalid
  // packet all zeros.
  if (!valid) memset(r, 0, sizeof r);
  iop_hsdb_put(ctx, pkt_id, valid, r, now_ms());
}
