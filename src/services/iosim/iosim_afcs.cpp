// The simulated autopilot's packets in I/O process C's store: 43 the coupled side, 50 the
// annunciation record {kind 0; from byte 4 the AP and YD states, the coupled side, the pitch and
// roll modes with their colour states, the channel's side, the system status and the vertical
// reference}, 52 the command references {kind 0, no limits, pitch and roll in semicircles, the
// displays' mask} and 289 the status {valid, system status 0}.
#include "iosim_afcs.h"

#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iop_ap_intf.h"
#include "utl_bytes.h"

namespace {

// Offsets in the annunciation record (the body from 4).
enum : uint32_t {
  AN_KIND = 0, AN_AP = 4, AN_YD = 5, AN_CPLD_SIDE = 6, AN_PITCH_MODE = 7, AN_ROLL_MODE = 11, AN_SIDE = 14,
  AN_VERT_REF = 20,
};
enum : uint32_t { CMD_PITCH = 4, CMD_ROLL = 8, STS_VALID = 0 };

void put_cmd_ref(iosim_puts* p, const iosim_fdm* f) {
  uint8_t r[IOP_AP_CMD_REF_SIZE] = {};
  utl_put_le32(r + CMD_PITCH, iosim_bam(f->gamma));
  utl_put_le32(r + CMD_ROLL, iosim_bam(f->phi));
  utl_put_le32(r + IOP_CMD_REF_MASK, IOSIM_AFCS_LRU_MASK);
  iosim_put_c(p, IOP_AP_PKT_CMD_REF1, r);
}

}  // namespace

extern "C" void iosim_afcs_start(iosim_afcs* a, uint32_t now) {
  *a = iosim_afcs{};
  a->look_ms = now - IOSIM_AFCS_LOOK_MS;
  a->sent_ms = now - IOSIM_AFCS_MS;
}

extern "C" void iosim_afcs_engage(iosim_afcs* a, bool on, const iosim_fdm* f, uint32_t now) {
  if (on == a->engaged) return;
  a->engaged = on;
  if (on) {
    a->alt_hold = f->alt;
    a->was_engaged = true;
  } else {
    a->disc_ms = now;
  }
}

extern "C" uint8_t iosim_afcs_ap_state(const iosim_afcs* a, uint32_t now) {
  if (a->engaged) return IOSIM_AFCS_AP_ON;
  const uint32_t since = now - a->disc_ms;
  if (!a->was_engaged || since >= IOSIM_AFCS_DISC_MS) return IOSIM_AFCS_AP_OFF;
  return (since / IOSIM_AFCS_FLASH_MS) % 2 == 0 ? IOSIM_AFCS_AP_DISC_ON : IOSIM_AFCS_AP_DISC_OFF;
}

extern "C" void iosim_afcs_annunc(const iosim_afcs* a, uint32_t now, uint8_t out[36]) {
  memset(out, 0, IOP_AP_ANNUNC_SIZE);
  out[AN_KIND] = IOP_AP_KIND_A;
  out[AN_AP] = iosim_afcs_ap_state(a, now);
  out[AN_CPLD_SIDE] = IOSIM_AFCS_SIDE;
  out[AN_SIDE] = IOSIM_AFCS_SIDE;
  if (!a->engaged) return;
  const bool alt = a->vs == 0;
  out[AN_PITCH_MODE] = alt ? IOSIM_AFCS_PITCH_ALT : IOSIM_AFCS_PITCH_VS;
  out[AN_ROLL_MODE] = IOSIM_AFCS_ROLL_HDG;
  const float ref = static_cast<float>(alt ? a->alt_hold : a->vs);
  memcpy(out + AN_VERT_REF, &ref, sizeof ref);
}

extern "C" void iosim_put_afcs(iosim_puts* p, iosim_afcs* a, const iosim_fdm* f, double vs, const uint8_t* fail,
                               uint32_t now) {
  // While a vertical speed is flown, the altitude to hold is the one reached when it ends.
  a->vs = vs;
  if (vs != 0) a->alt_hold = f->alt;
  if (now - a->look_ms >= IOSIM_AFCS_LOOK_MS) {
    a->look_ms = now;
    a->cnfgd = iohub_cnfg_is_unit_type_cnctd(IOSIM_AFCS_UNIT_TYPE);
  }
  if (now - a->sent_ms < IOSIM_AFCS_MS) return;
  a->sent_ms = now;
  if (!a->cnfgd || !iosim_works(fail, IOSIM_FAIL_AFCS)) return;
  const uint8_t side = IOSIM_AFCS_SIDE;
  iosim_put_c(p, IOP_AP_PKT_CPLD_SIDE, &side);
  uint8_t an[IOP_AP_ANNUNC_SIZE];
  iosim_afcs_annunc(a, now, an);
  iosim_put_c(p, IOP_AP_PKT_ANNUNC1, an);
  put_cmd_ref(p, f);
  uint8_t sts[IOP_AP_STATUS_SIZE] = {};
  sts[STS_VALID] = 1;
  iosim_put_c(p, IOP_AP_PKT_STATUS0, sts);
}
