// The GPS receivers of the integrated units (GPS 1 in PXO 1, GPS 2 in PXO 2) as I/O process C's
// packet handlers see them: a receiver's status raises its failure or service alert, its position
// message its service alert; every state chooses the receiver of this display's side by a figure
// of merit (at most one switch in 1.5 s) and runs the position test; only the selected receiver's
// state and RAIM results go on to the position task.
#include "iop_gps.h"

#include <cmath>
#include <cstring>

#include "gps_pvt.h"
#include "iohub_c.h"
#include "iohub_c_alrt.h"
#include "iop_sensor_select.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_gps";

enum : uint32_t {
  LINE_HNDLR = 509,
  LINE_SEL_ROWS = 659,
  LINE_RCVR = 756,
  FRESH_SLACK_MS = 12,
  VAR_INIT_DONE = 21,
  STATE_SIZE = GPS_PVT_STATE_SIZE,
  // The state's fields.
  STATE_BYTE_A = 3,
  STATE_BYTE_B = 4,
  STATE_SOLN_KIND = 32,
  STATE_WORD = 34,
  // Status byte 0.
  STS_FAIL_BITS = 0x19,
  STS_SERVICE_BIT = 0x04,
};

constexpr double MAX_ANGLE = 6.2831853071796;

const uint16_t PAIRS[IOP_GPS_KINDS][2] = {{552, 557}, {1, 2},     {211, 228}, {214, 231}, {215, 232},
                                          {216, 233}, {219, 236}, {220, 237}, {221, 238}};

// Solution kinds in the order of their worth (a kind's row is its share of the figure of merit).
const uint16_t SOLN_KINDS[] = {0, 1, 2, 4, 3, 5};

const uint32_t STATE_FLOATS[] = {36, 40, 44, 56, 60, 64, 68, 72};
const uint32_t STATE_ANGLES[] = {108, 116, 124, 132};

const iohub_c_alrt FAIL[GPS_PVT_RCVRS] = {{2026, "GPS1 FAIL", "GPS1 is inoperative."},
                                          {2028, "GPS2 FAIL", "GPS2 is inoperative."}};
const iohub_c_alrt SERVICE[GPS_PVT_RCVRS] = {{2027, "GPS1 SERVICE", "GPS1 needs service. Return unit for repair."},
                                             {2029, "GPS2 SERVICE", "GPS2 needs service. Return unit for repair."}};

uint32_t g_switch_ms = 0;

uint32_t now_ms() { return tsk_usr_get_timer(); }

// The packet's validity with its value, 0 for a packet never stored (read without the store's
// size report).
uint8_t get_stored(hsdb_ctx* ctx, uint16_t id, uint8_t* out) {
  const uint16_t row = iop_hsdb_lut(ctx, id);
  if (row == HSDB_NO_ROW || ctx->sts[row].size != ctx->tbl[row].size) return 0;
  return iop_hsdb_get(ctx, id, out);
}

// Index of the packet in the kind's pair: 0, 1, or 2 when it is not there.
uint8_t pos_in_pair(uint32_t kind, uint16_t pkt_id) {
  for (uint8_t pos = 0; pos < 2; ++pos)
    if (iop_gps_pair_id(kind, pos) == pkt_id) return pos;
  return IOP_GPS_NO_RCVR;
}

uint8_t this_side_rcvr() {
  return iop_sensor_select_get_selected(IOP_GPS_SNSR_KIND, iop_utl_get_side(), 0);
}

// The 12-byte record of the position test: the state word, the rest zero.
bool agrees(uint8_t rcvr, const uint8_t* state) {
  uint8_t rec[GPS_PVT_AGREE_REC_SIZE] = {};
  memcpy(rec, state + STATE_WORD, 2);
  return gps_pvt_agrees(rcvr, rec);
}

uint32_t soln_row(uint16_t kind) {
  for (uint32_t i = sizeof SOLN_KINDS / sizeof SOLN_KINDS[0]; i-- > 0;)
    if (SOLN_KINDS[i] == kind) return i;
  return 0;
}

// A receiver's figure of merit: 0 unless its state is valid and was stored within half its
// time-out (and a little slack).
uint32_t figure_of_merit(hsdb_ctx* ctx, uint8_t rcvr) {
  const uint16_t id = iop_gps_pair_id(IOP_GPS_KIND_STATE, rcvr);
  const uint16_t row = iop_hsdb_lut(ctx, id);
  uint8_t s[STATE_SIZE];
  if (get_stored(ctx, id, s) == 0) return 0;
  const uint32_t stored = ctx->sts[row].time, tmo = ctx->tbl[row].timeout;
  if (static_cast<int32_t>(now_ms() - (stored + tmo / 2 + FRESH_SLACK_MS)) > 0) return 0;
  const uint32_t d = agrees(rcvr, s) ? 1 : 0;
  const uint32_t c = soln_row(utl_get_le16(s + STATE_SOLN_KIND));
  return d + 2 * c + (s[STATE_BYTE_B] == 1 ? 32 : 0) + (s[STATE_BYTE_A] == 0 ? 64 : 0);
}

void select_rcvr(hsdb_ctx* ctx) {
  const uint16_t ids[2] = {iop_gps_pair_id(IOP_GPS_KIND_STATE, 0), iop_gps_pair_id(IOP_GPS_KIND_STATE, 1)};
  for (uint16_t id : ids)
    if (iop_hsdb_lut(ctx, id) == HSDB_NO_ROW) {
      UTL_rpt_err(SRC, LINE_SEL_ROWS, 0, nullptr);
      return;
    }
  const uint8_t side = iop_utl_get_side();
  const uint32_t fom0 = figure_of_merit(ctx, 0), fom1 = figure_of_merit(ctx, 1);
  const uint8_t better = fom0 == fom1 ? side : (fom0 > fom1 ? 0 : 1);
  if (now_ms() - g_switch_ms < IOP_GPS_SWITCH_MS) return;
  if (iop_sensor_select_get_selected(IOP_GPS_SNSR_KIND, side, 0) == better) return;
  g_switch_ms = now_ms();
  iop_sensor_select_set_src(IOP_GPS_SNSR_KIND, side, better);
}

bool angle_ok(double v) { return std::isfinite(v) && v >= -MAX_ANGLE && v <= MAX_ANGLE; }

// The state's values the position task relies on are numbers and its angles in range.
bool state_usable(const uint8_t* s) {
  for (uint32_t at : STATE_ANGLES) {
    double v;
    memcpy(&v, s + at, sizeof v);
    if (!angle_ok(v)) return false;
  }
  for (uint32_t at : STATE_FLOATS) {
    float v;
    memcpy(&v, s + at, sizeof v);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

void state_rx(uint16_t pkt_id, hsdb_ctx* ctx) {
  select_rcvr(ctx);
  uint8_t s[STATE_SIZE];
  const bool valid = get_stored(ctx, pkt_id, s) != 0;
  const uint8_t rcvr = iop_gps_rcvr_of(pkt_id);
  if (valid && rcvr < GPS_PVT_RCVRS && !agrees(rcvr, s)) gps_pvt_send_sel_rcvr(rcvr);
  if (valid && iop_gps_is_selected(IOP_GPS_KIND_STATE, pkt_id) && state_usable(s)) gps_pvt_send_state(s);
}

void status_rx(uint16_t pkt_id, hsdb_ctx* ctx) {
  uint8_t s[4];
  if (get_stored(ctx, pkt_id, s) == 0) return;
  const uint8_t rcvr = iop_gps_rcvr_of(pkt_id);
  if (rcvr >= GPS_PVT_RCVRS) return;
  if (s[0] & STS_FAIL_BITS) {
    iohub_c_alrt_set(&FAIL[rcvr]);
    iohub_c_alrt_clr(&SERVICE[rcvr]);
    uint8_t init_done = 0;
    sys_usr_var_ctrl(VAR_INIT_DONE, &init_done);
    if (init_done != 0 && iop_gps_is_selected(IOP_GPS_KIND_STATUS, pkt_id)) gps_pvt_send_rcvr_fail();
  } else if (s[0] & STS_SERVICE_BIT) {
    iohub_c_alrt_set(&SERVICE[rcvr]);
  }
}

void pvt_msg_rx(uint16_t pkt_id, hsdb_ctx* ctx) {
  uint8_t m[8];
  if (get_stored(ctx, pkt_id, m) == 0 || m[3] == 0) return;
  const uint8_t rcvr = iop_gps_rcvr_of(pkt_id);
  if (rcvr < GPS_PVT_RCVRS) iohub_c_alrt_set(&SERVICE[rcvr]);
}

void raim_rx(uint16_t pkt_id, hsdb_ctx* ctx) {
  uint8_t r[4];
  if (!iop_gps_is_selected(IOP_GPS_KIND_RAIM_RSLT, pkt_id) || get_stored(ctx, pkt_id, r) == 0) return;
  gps_pvt_send_raim_rslt(utl_get_le32(r));
}

}  // namespace

extern "C" uint16_t iop_gps_pair_id(uint32_t kind, uint32_t pos) {
  if (kind >= IOP_GPS_KINDS || pos > 1) return IOP_GPS_NO_PKT;
  return PAIRS[kind][pos];
}

extern "C" uint8_t iop_gps_rcvr_of(uint16_t pkt_id) {
  switch (pkt_id) {
    case 214: case 219: case 220: return 0;
    case 231: case 236: case 237: return 1;
    default:
      UTL_rpt_err(SRC, LINE_RCVR, 0, nullptr);
      return IOP_GPS_NO_RCVR;
  }
}

extern "C" bool iop_gps_is_selected(uint32_t kind, uint16_t pkt_id) {
  return pos_in_pair(kind, pkt_id) == this_side_rcvr();
}

extern "C" void iop_gps_reset(void) {
  g_switch_ms = now_ms();
  for (const iohub_c_alrt& a : SERVICE) iohub_c_alrt_clr(&a);
}

extern "C" void iop_gps_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  switch (pkt_id) {
    case 214: case 231: pvt_msg_rx(pkt_id, ctx); break;
    case 216: case 233: raim_rx(pkt_id, ctx); break;
    case 219: case 236: state_rx(pkt_id, ctx); break;
    case 220: case 237: status_rx(pkt_id, ctx); break;
    default: UTL_rpt_err(SRC, LINE_HNDLR, 0, nullptr); break;
  }
}
