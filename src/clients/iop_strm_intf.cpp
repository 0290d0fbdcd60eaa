// The lightning detector's commands through I/O process D: command packet 9 and the time
// message that sets the detector's clock.
#include <cstring>

#include "hwm_usr.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

static const char SRC[] = "iop_strm_intf";

namespace {

enum : uint32_t {
  HW_REG = 1,
  PKT_SIZE = 8,
  LINE_BAD_CMD = 1489,
  MSG_TIME = 0x8002,
  UNIT_TYPE = 4,
};

// The interface state: the hardware register read at start-up, the detector region's slot
// (mapped by the detector's region reader) and the state word.
struct strm_state {
  int32_t hw_reg;
  void* rgn;
  int32_t state;
  bool sim_skip;   // simulated units: the made-up strike comes every other call
};
strm_state g = {0, nullptr, 0, false};

}  // namespace

extern "C" void iop_strm_intf_init(void) {
  g.hw_reg = hwm_usr_read_reg(HW_REG);
  g.rgn = nullptr;
  g.state = static_cast<int32_t>(IOP_STRM_STATE_RESET);
  g.sim_skip = false;
}

extern "C" int32_t iop_strm_intf_get_state(void) { return g.state; }
extern "C" int32_t iop_strm_intf_get_hw_reg(void) { return g.hw_reg; }

extern "C" bool iop_is_unit_type4_cnfgd(void) { return iohub_cnfg_is_unit_type_cnctd(UNIT_TYPE); }

extern "C" bool iop_strm_send_cmd(const uint8_t* data, uint8_t cmd) {
  if (cmd != 1 && cmd != 2 && cmd != 3 && cmd != 5) {
    UTL_rpt_err(SRC, LINE_BAD_CMD, UTL_RPT_FATAL, nullptr);
    return false;
  }
  uint8_t pkt[PKT_SIZE] = {};
  pkt[0] = cmd;
  if (cmd != 1 && data) pkt[4] = *data;
  iohub_d_pkt_send(IOP_STRM_PKT_CMD, pkt, 0, PKT_SIZE, 1);
  iohub_d_pkt_rqst(IOP_STRM_PKT_CMD, IOP_TX_ALL_UNITS);
  return true;
}

extern "C" void iop_strm_send_time(void) {
  uint8_t m[8] = {};
  const uint16_t code = MSG_TIME;
  const uint32_t ms = tsk_usr_get_timer();
  memcpy(m, &code, 2);
  memcpy(m + 4, &ms, 4);
  iohub_d_send_msg(m);
}

extern "C" void iop_strm_reset(void) {
  iop_strm_send_cmd(nullptr, 1);
  iop_strm_send_time();
}

extern "C" void iop_strm_clear(void) { iop_strm_reset(); }

// ---- the detector region: configuration word and strike records ----
//
// I/O process D keeps the detector's configuration word and a ring of 90 strike records in its
// region; every read is made under semaphore 25, and nothing is read without it. With simulated
// units (hardware register 1 read as 1 at start-up) the reader makes up a configuration and a
// strike, unless a simulated detector fills the ring: a region whose newest record holds a strike
// is read as a real detector's, so that the demo mode's storm reaches the pages.

namespace {

enum : uint32_t {
  SMPHR = 25,
  SMPHR_MS = 200,
  OFS_NEWEST = 9,
  OFS_CNFG = 36,
  OFS_RECS = 40,
  REC_TIME = 20,
  RECS = 90,
  SIM_AGE_MS = 500,
  CNFG_TOP_MOUNT = 1u << 17,
  FAULT_CODE = 20,
  CMD_FAULT = 5,
};

bool simulated() { return g.hw_reg == 1; }

const uint8_t* rec_at(const uint8_t* r, uint32_t k) { return r + OFS_RECS + IOP_STRM_REC_SIZE * k; }

// A detector has filled the ring: its newest record holds a strike.
bool ring_filled(const uint8_t* r) {
  const uint32_t c = r[OFS_NEWEST];
  return c < RECS && rec_at(r, c)[0] != 0;
}

uint32_t rec_time(const uint8_t* r, uint32_t k) {
  uint32_t v;
  memcpy(&v, rec_at(r, k) + REC_TIME, 4);
  return v;
}

// Runs the read on the region under the semaphore; false when it is not attached or the
// semaphore is not obtained.
template <typename F>
bool read_rgn(F read) {
  if (!iop_strm_intf_attach()) return false;
  if (tsk_usr_reserve_smphr(SMPHR, SMPHR_MS) != TSK_OK) return false;
  read(static_cast<const uint8_t*>(g.rgn));
  tsk_usr_release_smphr(SMPHR);
  return true;
}

// Simulated units whose ring no simulated detector has filled: the reader makes up the detector.
bool made_up() {
  if (!simulated()) return false;
  bool filled = false;
  read_rgn([&](const uint8_t* r) { filled = ring_filled(r); });
  return !filled;
}

// The record to deliver for time t: the first one newer than t, or -1 when none is newer.
int32_t rec_after(const uint8_t* r, uint32_t t) {
  const uint32_t c = r[OFS_NEWEST];
  if (c >= RECS) return -1;
  auto newer = [&](uint32_t k) { return static_cast<int32_t>(t - rec_time(r, k)) < 0; };
  for (int32_t n = static_cast<int32_t>(c); n >= 0; --n) {
    if (newer(static_cast<uint32_t>(n))) continue;
    return static_cast<uint32_t>(n) == c ? -1 : n + 1;
  }
  if (c == RECS - 1) return 0;
  for (uint32_t i = RECS - 1; i > c; --i)
    if (!newer(i)) return i == RECS - 1 ? 0 : static_cast<int32_t>(i + 1);
  return static_cast<int32_t>(c + 1);
}

void make_strike(uint8_t* out) {
  const double pi = 3.14159265358979323846;
  const double lat = 39.0 * pi / 180.0, lon = -95.0 * pi / 180.0;
  const uint32_t t = tsk_usr_get_timer() - SIM_AGE_MS, w24 = 0, w28 = 30, w32 = 35;
  out[0] = 1;
  memcpy(out + 4, &lat, 8);
  memcpy(out + 12, &lon, 8);
  memcpy(out + 20, &t, 4);
  memcpy(out + 24, &w24, 4);
  memcpy(out + 28, &w28, 4);
  memcpy(out + 32, &w32, 4);
}

}  // namespace

extern "C" const mem_usr_share_desc iop_strm_intf_desc = {IOP_STRM_INTF_PATH, MEM_USR_SHARE_READER,
                                                          IOP_STRM_INTF_SIZE, 0, &g.rgn};

extern "C" bool iop_strm_intf_attach(void) { return mem_usr_share_attach(&iop_strm_intf_desc); }

extern "C" bool iop_strm_intf_get_cnfg(uint32_t* out) {
  if (!out) return false;
  uint32_t w = 0;
  bool filled = false;
  const bool read = read_rgn([&](const uint8_t* r) {
    memcpy(&w, r + OFS_CNFG, 4);
    filled = ring_filled(r);
  });
  if (simulated() && !filled) {
    // A made-up detector with its antenna at the bottom.
    *out = 80u | 65u << 8 | (0x58u | (w >> 16 & 1)) << 16 | 0x5Fu << 24;
    return true;
  }
  if (read) *out = w;
  return read;
}

extern "C" uint32_t iop_strm_get_oldest_time(void) {
  if (made_up()) return tsk_usr_get_timer() - SIM_AGE_MS;
  uint32_t t = 0;
  read_rgn([&](const uint8_t* r) {
    const uint32_t c = r[OFS_NEWEST];
    if (c < RECS) t = rec_time(r, c + 1 == RECS ? 0 : c + 1);
  });
  return t;
}

extern "C" bool iop_strm_get_rec_after(uint32_t t, uint8_t out[IOP_STRM_REC_SIZE]) {
  if (!out) return false;
  if (made_up()) {
    g.sim_skip = !g.sim_skip;
    if (g.sim_skip) return false;
    make_strike(out);
    return true;
  }
  bool found = false;
  read_rgn([&](const uint8_t* r) {
    const int32_t k = rec_after(r, t);
    if (k < 0) return;
    memcpy(out, rec_at(r, static_cast<uint32_t>(k)), IOP_STRM_REC_SIZE);
    found = true;
  });
  return found;
}

extern "C" bool iop_strm_set_fault_code(const uint8_t* rqst) {
  if (!rqst || rqst[0] != FAULT_CODE) return false;
  uint32_t w = 0;
  if (!read_rgn([&](const uint8_t* r) { memcpy(&w, r + OFS_CNFG, 4); })) return false;
  const uint8_t top = (w & CNFG_TOP_MOUNT) ? 1 : 0;
  const uint8_t data = rqst[4] ? top : static_cast<uint8_t>(!top);
  return iop_strm_send_cmd(&data, CMD_FAULT);
}
