// The WAAS receivers in I/O process B: every position or integrity record chooses this side's
// receiver by a figure of merit (the better one, this side's own on a tie, at most one switch a
// second); only the selected receiver's usable records go on to the position task, and a
// receiver's status word raises its service alert.
#include "iop_waas.h"

#include <cmath>
#include <cstring>

#include "gps_pvt.h"
#include "iohub_b_alrt.h"
#include "iop_sensor_select.h"
#include "iop_vld_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_waas";

enum : uint32_t {
  LINE_PKT = 291,
  LINE_ROWS = 491,
  LINE_RCVR = 592,
  FRESH_SLACK_MS = 12,
  BUF = 256,
  GPS_KIND = 1,   // the GPS sensor kind of the sensor selection
  PKT_RAIM = 142,
  PKT_PVT = 148,
  PKT_INTEG = 150,
  PKT_STS = 156,
  // Position record.
  PVT_FIX = 0,
  PVT_STS = 2,
  PVT_LAT = 8,
  PVT_ALT = 24,
  PVT_VEL = 28,
  PVT_TRK = 40,
  // Integrity record.
  INTEG_STS = 1,
  INTEG_HPL = 4,
  INTEG_VPL = 8,
  // Receiver status.
  STS_BYTES = 2,
  STS_WORD = 8,
  STS_SERVICE = 0x107,
};

constexpr double MAX_ANGLE = 6.2831853071796;
constexpr float ALT_MIN = -1500.0f, ALT_MAX = 60000.0f, VEL_MAX = 2000.0f, PROT_MAX = 1.0e5f;

const iohub_b_alrt SERVICE[IOP_WAAS_RCVRS] = {{2027, "GPS1 SERVICE", "GPS1 needs service. Return unit for repair."},
                                              {2029, "GPS2 SERVICE", "GPS2 needs service. Return unit for repair."}};

uint32_t g_switch_ms = 0;

uint32_t now_ms() { return tsk_usr_get_timer(); }

float f32_at(const uint8_t* p, uint32_t at) {
  float v;
  memcpy(&v, p + at, sizeof v);
  return v;
}

// The packet's value into buf (room for BUF bytes) with its validity; 0 for a packet without a
// row, larger than buf or never stored.
uint8_t get(hsdb_ctx* ctx, uint16_t id, uint8_t* buf) {
  const uint16_t row = iop_hsdb_lut(ctx, id);
  if (row == HSDB_NO_ROW || ctx->tbl[row].size > BUF || ctx->sts[row].size != ctx->tbl[row].size) return 0;
  return iop_hsdb_get(ctx, id, buf);
}

// Valid and stored within half its time-out (and a little slack).
bool fresh(hsdb_ctx* ctx, uint16_t id, uint8_t* buf) {
  if (get(ctx, id, buf) == 0) return false;
  const uint16_t row = iop_hsdb_lut(ctx, id);
  const uint32_t due = ctx->sts[row].time + ctx->tbl[row].timeout / 2 + FRESH_SLACK_MS;
  return static_cast<int32_t>(now_ms() - due) <= 0;
}

uint8_t side_rcvr() { return iop_sensor_select_get_selected(GPS_KIND, iop_utl_get_side(), 0); }

// The position test of the receiver with its position record: fix type and position.
bool agrees(uint32_t rcvr, const uint8_t* pvt) {
  uint8_t rec[GPS_PVT_AGREE_REC_SIZE] = {};
  memcpy(rec, pvt + PVT_FIX, 2);
  double lat, lon;
  memcpy(&lat, pvt + PVT_LAT, sizeof lat);
  memcpy(&lon, pvt + PVT_LAT + 8, sizeof lon);
  const float f[2] = {static_cast<float>(lat), static_cast<float>(lon)};
  memcpy(rec + 4, f, sizeof f);
  return gps_pvt_agrees(static_cast<uint8_t>(rcvr), rec);
}

bool none_of(uint8_t v, uint8_t mask) { return (v & mask) == 0; }

void choose_rcvr(hsdb_ctx* ctx) {
  for (uint32_t r = 0; r < IOP_WAAS_RCVRS; ++r)
    if (iop_hsdb_lut(ctx, PKT_PVT + r) == HSDB_NO_ROW || iop_hsdb_lut(ctx, PKT_INTEG + r) == HSDB_NO_ROW) {
      UTL_rpt_err(SRC, LINE_ROWS, 0, nullptr);
      return;
    }
  const uint8_t side = iop_utl_get_side();
  const uint32_t fom0 = iop_waas_fom(ctx, 0), fom1 = iop_waas_fom(ctx, 1);
  const uint8_t better = fom0 == fom1 ? side : (fom0 > fom1 ? 0 : 1);
  if (better == side_rcvr() || now_ms() - g_switch_ms <= IOP_WAAS_SWITCH_MS) return;
  g_switch_ms = now_ms();
  iop_sensor_select_set_src(GPS_KIND, side, better);
}

bool pvt_usable(const uint8_t* p) {
  if (iop_vld_posn_dbl(p + PVT_LAT) != 0) return false;
  const float alt = f32_at(p, PVT_ALT), trk = f32_at(p, PVT_TRK);
  if (!(alt >= ALT_MIN && alt <= ALT_MAX) || !(trk >= -MAX_ANGLE && trk <= MAX_ANGLE)) return false;
  for (uint32_t i = 0; i < 3; ++i) {
    const float v = f32_at(p, PVT_VEL + 4 * i);
    if (!(std::fabs(v) <= VEL_MAX)) return false;
  }
  return true;
}

bool integ_usable(const uint8_t* p) {
  for (uint32_t at : {uint32_t{INTEG_HPL}, uint32_t{INTEG_VPL}}) {
    const float v = f32_at(p, at);
    if (!(v >= 0.0f && v <= PROT_MAX)) return false;
  }
  return true;
}

void raim_rx(hsdb_ctx* ctx, uint32_t r) {
  uint8_t b[BUF] = {};
  if (get(ctx, static_cast<uint16_t>(PKT_RAIM + r), b) != 0 && side_rcvr() == r) gps_pvt_send_raim_rec(b);
}

void pvt_rx(hsdb_ctx* ctx, uint32_t r) {
  choose_rcvr(ctx);
  uint8_t b[BUF] = {};
  if (get(ctx, static_cast<uint16_t>(PKT_PVT + r), b) != 0 && side_rcvr() == r && pvt_usable(b)) gps_pvt_send_pvt(b);
}

void integ_rx(hsdb_ctx* ctx, uint32_t r) {
  choose_rcvr(ctx);
  uint8_t pvt[BUF] = {}, b[BUF] = {};
  if (get(ctx, static_cast<uint16_t>(PKT_PVT + r), pvt) != 0 && !agrees(r, pvt))
    gps_pvt_send_sel_rcvr(static_cast<uint8_t>(r));
  if (get(ctx, static_cast<uint16_t>(PKT_INTEG + r), b) != 0 && side_rcvr() == r && integ_usable(b)) gps_pvt_send_integ(b);
}

void sts_rx(hsdb_ctx* ctx, uint32_t r) {
  uint8_t b[BUF] = {};
  if (get(ctx, static_cast<uint16_t>(PKT_STS + r), b) == 0) return;
  if (utl_get_le16(b + STS_WORD) & STS_SERVICE) iohub_b_alrt_set(&SERVICE[r]);
  if (side_rcvr() == r) gps_pvt_send_rcvr_sts(b + STS_BYTES);
}

}  // namespace

extern "C" uint32_t iop_waas_fom(hsdb_ctx* ctx, uint32_t rcvr) {
  if (rcvr >= IOP_WAAS_RCVRS) return 0;
  uint8_t pvt[BUF] = {}, integ[BUF] = {};
  if (!fresh(ctx, static_cast<uint16_t>(PKT_PVT + rcvr), pvt) || !fresh(ctx, static_cast<uint16_t>(PKT_INTEG + rcvr), integ))
    return 0;
  const uint8_t i = integ[INTEG_STS], p = pvt[PVT_STS];
  const bool bits[7] = {none_of(i, 0x04), none_of(i, 0x08), none_of(i, 0x02), none_of(p, 0x20),
                        none_of(p, 0x01), agrees(rcvr, pvt),  none_of(i, 0x10)};
  uint32_t fom = 0;
  for (bool b : bits) fom = (fom << 1) | (b ? 1u : 0u);
  return fom;
}

extern "C" void iop_waas_init(void) { g_switch_ms = now_ms(); }

extern "C" void iohub_b_waas_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  switch (pkt_id) {
    case 142: case 143: raim_rx(ctx, pkt_id - PKT_RAIM); break;
    case 148: case 149: pvt_rx(ctx, pkt_id - PKT_PVT); break;
    case 150: case 151: integ_rx(ctx, pkt_id - PKT_INTEG); break;
    case 156: case 157: sts_rx(ctx, pkt_id - PKT_STS); break;
    default: UTL_rpt_err(SRC, LINE_PKT, 0, nullptr); break;
  }
}
