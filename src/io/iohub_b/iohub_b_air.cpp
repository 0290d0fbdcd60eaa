// I/O process B's computed air-data packets: the sensor each side uses for attitude and air
// data (packets 18 to 21) and the overspeed and underspeed warnings (125, 126), from the
// filtered airspeed, the Mach number and pressure altitude of each side's selected sources and
// the airframe's speed limits.
#include <cmath>
#include <cstring>

#include "iohub_b.h"
#include "iohub_b_data_tx.h"
#include "iohub_b_fltr.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_hsdb.h"
#include "iop_sensor_select.h"
#include "mth.h"
#include "nav_air_data.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC_AHRS[] = "iop_ahrs_data";
const char SRC_AIR[] = "iop_air_data";

enum : uint32_t {
  LINE_AHRS_ID = 208,
  LINE_AIR_ID = 233,
  LINE_OVSP_DATA = 317,
  PKT_PIL_AHRS_SEL = 18,
  PKT_COPIL_AHRS_SEL = 19,
  PKT_PIL_ADC_SEL = 20,
  PKT_COPIL_ADC_SEL = 21,
  PKT_OVERSPEED = 125,
  PKT_PIL_BARO = 22,
  PKT_LANDING_ELEV = 4,
  PKT_SWS = 230,
  PKT_COPIL_BARO = 23,
  PKT_UNDERSPEED = 126,
  KIND_AIR = 0,
  KIND_ATT = 1,
  DSCRT_OVERSPEED = 140,
  TAG_SEL_PIL = 9102,
  TAG_SEL_COPIL = 9103,
  SEL_REC_SIZE = 36,
  ITEM_MACH = 1,
  ITEM_PALT = 7,
  ITEM_IAS_FLTR = 29,
  // Airframe configuration: Mmo, the Mach and airspeed margins, 30 speed-limit records.
  ARFRM_MMO = 6580,
  ARFRM_MACH_MRGN = 6588,
  ARFRM_IAS_MRGN = 6592,
  ARFRM_SPD_RECS = 1688,
  SPD_REC_SIZE = 68,
  SPD_RECS = 30,
  SPD_REC_IAS = 12,
  SPD_REC_MACH_IAS = 20,
  SPD_REC_FLAGS = 28,
  SPD_REC_OVSP_FLAG = 0x200,
};

const float INVALID_F = 9.9e24f;
const float UNDER_LOW = 66.87931f;
const float UNDER_HIGH = 69.45159f;
const float MPS_TO_KT = 1.9438f;
const double KT_TO_MPS = 0.5144562197756971;

// Each side's rounded Mach number and airspeed (knots) of the overspeed test.
struct ovsp_mem {
  float mach = 0.0f;
  float ias_kt = 0.0f;
};
ovsp_mem g_mem[2];

float cnfg_f32(uint32_t ofst) {
  float v;
  memcpy(&v, iop_arfrm_cnfg + ofst, sizeof v);
  return v;
}

// The first speed-limit record that carries the overspeed flag; null when none does.
const uint8_t* ovsp_rec() {
  for (uint32_t n = 0; n < SPD_RECS; ++n) {
    const uint8_t* r = iop_arfrm_cnfg + ARFRM_SPD_RECS + SPD_REC_SIZE * n;
    uint32_t flags;
    memcpy(&flags, r + SPD_REC_FLAGS, sizeof flags);
    if (flags & SPD_REC_OVSP_FLAG) return r;
  }
  return nullptr;
}

float rec_f32(const uint8_t* r, uint32_t ofst) {
  float v;
  memcpy(&v, r + ofst, sizeof v);
  return v;
}

// A float item of a side's selected source; only a valid, finite value counts.
bool side_item(const uint8_t* sel, uint32_t item, float* out) {
  float v = 0.0f;
  if (iohub_b_sns_get(item, sel[item] > 1 ? 0 : sel[item], &v) != 1 || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The overspeed test of one side: Mach-limited above the altitude where the record's speed
// exceeds the airspeed that Mmo gives, else airspeed-limited. *had tells whether data was valid.
bool ovsp_side(uint32_t side, float mmo, const uint8_t* rec, bool* had) {
  uint8_t sel[SEL_REC_SIZE];
  if (REG_read(side == 0 ? TAG_SEL_PIL : TAG_SEL_COPIL, sel, sizeof sel) != 0) memset(sel, side, sizeof sel);
  ovsp_mem& mem = g_mem[side];
  float mach = 0.0f, palt = 0.0f, ias = 0.0f;
  if (side_item(sel, ITEM_MACH, &mach)) {
    mem.mach = utl_round_hyst(mach, mem.mach, 40.0f, 0.001f);
    if (side_item(sel, ITEM_PALT, &palt)) {
      float mmo_ias = 0.0f;
      utl_mach_to_ias(mmo, palt, &mmo_ias);
      if (rec_f32(rec, SPD_REC_MACH_IAS) > mmo_ias) {
        *had = true;
        return mem.mach >= mmo + cnfg_f32(ARFRM_MACH_MRGN);
      }
    }
  }
  if (!side_item(sel, ITEM_IAS_FLTR, &ias)) return false;
  *had = true;
  mem.ias_kt = utl_round_hyst(ias * MPS_TO_KT, mem.ias_kt, 40.0f, 1.0f);
  return mem.ias_kt * KT_TO_MPS >= rec_f32(rec, SPD_REC_IAS) + cnfg_f32(ARFRM_IAS_MRGN);
}

void put_byte(hsdb_ctx* ctx, uint16_t id, uint8_t valid, uint8_t v) { iop_hsdb_put(ctx, id, valid, &v, tsk_usr_get_timer()); }

void underspeed_tx(hsdb_ctx* ctx, float ias) {
  uint8_t prev = 0;
  if (iop_hsdb_get(ctx, PKT_UNDERSPEED, &prev) != 1) prev = 0;
  const bool warn = ias < UNDER_LOW || (prev == 1 && !(ias > UNDER_HIGH));
  put_byte(ctx, PKT_UNDERSPEED, 1, warn ? 1 : 0);
}

void overspeed_tx(hsdb_ctx* ctx) {
  const float mmo = iop_arfrm_cnfg ? cnfg_f32(ARFRM_MMO) : INVALID_F;
  const uint8_t* rec = iop_arfrm_cnfg ? ovsp_rec() : nullptr;
  if (mmo == INVALID_F || !std::isfinite(mmo) || !rec) {
    UTL_rpt_err(SRC_AIR, LINE_OVSP_DATA, 0, nullptr);
    put_byte(ctx, PKT_OVERSPEED, 0, 0);
    return;
  }
  uint8_t dscrt = 0;
  if (iohub_dscrt_data_get_in(DSCRT_OVERSPEED, &dscrt) && dscrt) {
    put_byte(ctx, PKT_OVERSPEED, 1, 1);
    return;
  }
  bool had = false;
  bool warn = ovsp_side(0, mmo, rec, &had);
  if (!warn) warn = ovsp_side(1, mmo, rec, &had);
  put_byte(ctx, PKT_OVERSPEED, had ? 1 : 0, warn ? 1 : 0);
}

}  // namespace

extern "C" void iohub_b_ahrs_sel_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_PIL_AHRS_SEL && pkt_id != PKT_COPIL_AHRS_SEL) {
    UTL_rpt_err(SRC_AHRS, LINE_AHRS_ID, UTL_RPT_FATAL, nullptr);
    return;
  }
  put_byte(ctx, pkt_id, 1, iop_sensor_select_get_selected(KIND_ATT, iop_utl_get_side(), 0));
}

extern "C" void iohub_b_adc_sel_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_PIL_ADC_SEL && pkt_id != PKT_COPIL_ADC_SEL) {
    UTL_rpt_err(SRC_AIR, LINE_AIR_ID, UTL_RPT_FATAL, nullptr);
    return;
  }
  put_byte(ctx, pkt_id, 1, iop_sensor_select_get_selected(KIND_AIR, iop_utl_get_side(), 0));
}

extern "C" void iohub_b_spd_warn_tx(uint16_t pkt_id, hsdb_ctx* ctx) {
  float ias = 0.0f;
  const bool ias_ok = iop_air_get_ias(&ias) && std::isfinite(ias);
  if (pkt_id == PKT_UNDERSPEED) {
    if (ias_ok)
      underspeed_tx(ctx, ias);
    else
      put_byte(ctx, PKT_UNDERSPEED, 0, 0);
  } else if (pkt_id == PKT_OVERSPEED) {
    if (ias_ok)
      overspeed_tx(ctx);
    else
      put_byte(ctx, PKT_OVERSPEED, 0, 0);
  } else {
    UTL_rpt_err(SRC_AIR, LINE_AIR_ID, UTL_RPT_FATAL, nullptr);
  }
}

// The packet table's transmit handlers of the sensor selection packets and of the warnings.
extern "C" void iohub_b_sensor_sel_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id == PKT_PIL_AHRS_SEL || pkt_id == PKT_COPIL_AHRS_SEL)
    iohub_b_ahrs_sel_tx(pkt_id, ctx);
  else
    iohub_b_adc_sel_tx(pkt_id, ctx);
}

// The table's handler of the packets a display computes: the speed warnings here, the
// barometric settings, landing elevation and stall warning by the computed-packet module.
extern "C" void iohub_b_aud_msg_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id == PKT_OVERSPEED || pkt_id == PKT_UNDERSPEED) iohub_b_spd_warn_tx(pkt_id, ctx);
  if (pkt_id == PKT_PIL_BARO || pkt_id == PKT_COPIL_BARO) iohub_b_baro_tx(pkt_id, ctx);
  if (pkt_id == PKT_LANDING_ELEV) iohub_b_landing_elev_tx(pkt_id, ctx);
  if (pkt_id == PKT_SWS) iohub_b_sws_tx(pkt_id, ctx);
}
