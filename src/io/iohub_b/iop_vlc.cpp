// The VHF navigation receivers in I/O process B: a tuning request stores its channel in the
// region "/shr_mem/iop_vlc_intf.shr" and goes to the receiver at once; a receiver's remote command
// swaps its frequencies or raises and clears its remote-transfer alert; its first data after a
// start or a silence brings the setting and the frequency again, and its status raises or clears
// its service alert. Each side's active localizer and VOR packets come from the NAV receiver the
// side steers by.
#include "iop_vlc.h"

#include <cmath>
#include <cstring>

#include "cdp_freq_intf.h"
#include "iohub_b.h"
#include "iohub_b_alrt.h"
#include "iop_ap_intf.h"
#include "iop_nav_gs_src.h"
#include "iop_nav_intf.h"
#include "iop_sensor_select.h"
#include "iop_waas.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_vlc";

enum : uint32_t {
  LINE_RGN = 1395,
  RADIOS = 2,
  ROW_SIZE = 20,
  // A receiver's packets from its first (172 for NAV1, 179 for NAV2).
  PKT_ASYNC_TX = 1,
  PKT_CMND_RX = 2,
  PKT_CMND_TX = 3,
  PKT_DATA = 4,
  PKT_TUNE_FREQ = 6,
  PKTS_PER_RADIO = 7,
  // The active packets of the two sides.
  PKT_LOC_DEVTN = 188,
  PKT_VOR_BRG = 190,
  PKT_VOR_DEVTN = 192,
  // Command byte.
  CMND_SWAP = 0x27,
  CMND_XFR_CLR = 0x2C,
  CMND_XFR_SET = 0x2D,
  CMND_AFTER_SRVC_1 = 35,
  CMND_AFTER_SRVC_2 = 43,
  // Status record.
  STS_HEALTH = 0x3,
  STS_HEALTH_OK = 0xC,
  STS_INVALID = 0x100,
  STS_VOR = 0x200,
  STS_FREQ = 4,
  STS_DEV = 10,
  ASYNC_HDR = 32,
  ASYNC_CNT = 1,
  VAR_MODE = 28,
  MODE_TEST = 8,
};

constexpr float LOC_DEV_SCALE = 0.000012207031f;

const uint16_t FIRST_PKT[RADIOS] = {172, 179};
const uint32_t ACTV_TAG[RADIOS] = {3034, 3035};
const uint32_t STBY_TAG[RADIOS] = {3038, 3039};
const uint32_t ASYNC_TAG[RADIOS] = {2012, 2013};

const iohub_b_alrt SERVICE[RADIOS] = {{2030, "NAV1 SERVICE", "NAV1 needs service. Return unit for repair."},
                                     {2031, "NAV2 SERVICE", "NAV2 needs service. Return unit for repair."}};
const iohub_b_alrt RMT_XFR[RADIOS] = {{2032, "NAV1 RMT XFR", "NAV1 remote transfer key is stuck."},
                                     {2033, "NAV2 RMT XFR", "NAV2 remote transfer key is stuck."}};

struct vlc_state {
  uint8_t first_data[RADIOS];
  uint8_t* rgn;
};
vlc_state g;
void* g_slot = nullptr;
const mem_usr_share_desc RGN_DESC = {IOP_VLC_INTF_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, IOP_VLC_INTF_SIZE,
                                     0, &g_slot};

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

uint32_t now_ms() { return tsk_usr_get_timer(); }

bool radio_ok(uint32_t radio) { return radio == IOP_VLC_RADIO_NAV1 || radio == IOP_VLC_RADIO_NAV2; }
uint32_t idx_of(uint32_t radio) { return radio - IOP_VLC_RADIO_NAV1; }
uint16_t pkt_of(uint32_t idx, uint32_t which) { return static_cast<uint16_t>(FIRST_PKT[idx] + which); }

// The receiver (index 0 or 1) a packet belongs to and its place among the receiver's packets;
// false for another packet.
bool radio_pkt(uint16_t id, uint32_t* idx, uint32_t* which) {
  for (uint32_t i = 0; i < RADIOS; ++i)
    if (id >= FIRST_PKT[i] && id < FIRST_PKT[i] + PKTS_PER_RADIO) {
      *idx = i;
      *which = id - FIRST_PKT[i];
      return true;
    }
  return false;
}

// Puts a value into a row of the receiver and sends it at once to every unit.
void send_now(uint16_t id, const uint8_t* data, uint32_t size) {
  hsdb_ctx* ctx = iohub_b_ctx();
  uint8_t row[ROW_SIZE] = {};
  memcpy(row, data, size);
  iop_hsdb_put(ctx, id, 1, row, now_ms());
  iop_hsdb_send_now(ctx, id, IOP_VLC_TX_MASK);
}

void send_freq(uint32_t idx, uint32_t khz) {
  uint8_t f[4];
  utl_put_le32(f, khz);
  send_now(pkt_of(idx, PKT_TUNE_FREQ), f, sizeof f);
}

bool read_u32(uint32_t tag, uint32_t* v) {
  uint8_t b[4];
  if (REG_read(tag, b, sizeof b) != 0) return false;
  *v = utl_get_le32(b);
  return true;
}

void write_u32(uint32_t tag, uint32_t v) {
  uint8_t b[4];
  utl_put_le32(b, v);
  REG_write(tag, b, sizeof b);
}

bool test_mode() {
  uint8_t mode = 0;
  sys_usr_var_ctrl(VAR_MODE, &mode);
  return mode == MODE_TEST;
}

void cmnd_rx(uint32_t idx, hsdb_ctx* ctx) {
  const uint16_t id = pkt_of(idx, PKT_CMND_RX);
  uint8_t c[ROW_SIZE] = {};
  if (iop_hsdb_get(ctx, id, c) == 0) return;
  const uint8_t cmnd = c[0];
  if ((cmnd & CMND_SWAP) == CMND_SWAP) {
    uint32_t actv = 0, stby = 0;
    if (read_u32(ACTV_TAG[idx], &actv) && read_u32(STBY_TAG[idx], &stby)) {
      write_u32(ACTV_TAG[idx], stby);
      write_u32(STBY_TAG[idx], actv);
      iop_nav_tune(idx + IOP_VLC_RADIO_NAV1, stby);
    }
  }
  if ((cmnd & CMND_XFR_CLR) == CMND_XFR_CLR) iohub_b_alrt_clr(&RMT_XFR[idx]);
  if ((cmnd & CMND_XFR_SET) == CMND_XFR_SET) iohub_b_alrt_set(&RMT_XFR[idx]);
  iop_hsdb_put(ctx, id, 0, c, now_ms());   // consumed
}

void send_cmnd(uint32_t idx, uint8_t cmnd) { send_now(pkt_of(idx, PKT_CMND_TX), &cmnd, 1); }

// After a start or a silence: the receiver's setting and its frequency again.
void first_data(uint32_t idx) {
  const uint8_t dflt = IOP_VLC_ASYNC_DFLT;
  uint8_t v = dflt;
  REG_read_or_dflt(ASYNC_TAG[idx], &v, sizeof v, &dflt);
  iop_vlc_set_async(idx + IOP_VLC_RADIO_NAV1, v);
  iop_vlc_send_tuned(idx + IOP_VLC_RADIO_NAV1);
}

void data_rx(uint32_t idx, hsdb_ctx* ctx) {
  const uint16_t id = pkt_of(idx, PKT_DATA);
  uint8_t d[ROW_SIZE] = {};
  if (iop_hsdb_get(ctx, id, d) == 0) return;
  if (g.first_data[idx]) {
    g.first_data[idx] = 0;
    first_data(idx);
  }
  const uint16_t f = utl_get_le16(d);
  if ((f & STS_HEALTH) == STS_HEALTH) {
    if ((f & STS_HEALTH_OK) != STS_HEALTH_OK) iohub_b_alrt_set(&SERVICE[idx]);
    return;
  }
  if (!g.rgn || g.rgn[IOP_VLC_RGN_SRVC + idx]) return;
  g.rgn[IOP_VLC_RGN_SRVC + idx] = 1;
  iohub_b_alrt_clr(&SERVICE[idx]);
  if (!test_mode()) {
    send_cmnd(idx, CMND_AFTER_SRVC_1);
    send_cmnd(idx, CMND_AFTER_SRVC_2);
  }
  iop_hsdb_put(ctx, id, 0, d, now_ms());
}

// The value of an active packet from the receiver's status record; false when it is not valid.
bool dev_value(uint16_t kind, const uint8_t* sts, uint8_t* out) {
  const uint16_t flags = utl_get_le16(sts);
  const bool vor = (flags & STS_VOR) != 0, loc = nav_freq_is_loc(utl_get_le32(sts + STS_FREQ));
  const int16_t dev = static_cast<int16_t>(utl_get_le16(sts + STS_DEV));
  if (kind == PKT_LOC_DEVTN) {
    if (vor || !loc) return false;
    const float v = static_cast<float>(dev) * LOC_DEV_SCALE;
    memcpy(out, &v, sizeof v);
    return true;
  }
  if (!vor || loc) return false;
  uint32_t v;
  if (kind == PKT_VOR_DEVTN)
    v = (static_cast<uint32_t>(static_cast<uint16_t>(dev)) << 16) - IOP_get_crs_select() - 0x80000000u;
  else
    v = static_cast<uint32_t>(static_cast<uint16_t>(dev) - 0x8000u) << 16;
  utl_put_le32(out, v);
  return true;
}

}  // namespace

extern "C" void iop_vlc_init(void) {
  g = vlc_state{};
  g_slot = nullptr;
  iop_waas_init();
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!is_mapped(p)) {
    UTL_rpt_err(SRC, LINE_RGN, UTL_RPT_FATAL, nullptr);
    return;
  }
  g.rgn = static_cast<uint8_t*>(p);
  g.rgn[IOP_VLC_RGN_SRVC] = g.rgn[IOP_VLC_RGN_SRVC + 1] = 0;
  for (uint8_t& f : g.first_data) f = 1;
  mem_usr_share_is_valid(&RGN_DESC);   // published
}

extern "C" void iop_vlc_send_tuned(uint32_t radio) {
  if (!radio_ok(radio)) return;
  const uint32_t idx = idx_of(radio);
  send_freq(idx, cdp_freq_get_radio_freq(idx == 0 ? CDP_RADIO_NAV1 : CDP_RADIO_NAV2, 1));
}

extern "C" void iop_vlc_tune(uint32_t radio, uint32_t khz) {
  if (!radio_ok(radio) || khz < IOP_VLC_KHZ_MIN || khz > IOP_VLC_KHZ_MAX) return;
  if (g.rgn) utl_put_le16(g.rgn + IOP_VLC_RGN_CHNL, static_cast<uint16_t>((khz - IOP_VLC_KHZ_MIN) / IOP_VLC_KHZ_STEP));
  send_freq(idx_of(radio), khz);
}

extern "C" void iop_vlc_set_async(uint32_t radio, uint8_t value) {
  if (!radio_ok(radio) || value > IOP_VLC_ASYNC_MAX) return;
  const uint32_t idx = idx_of(radio);
  const uint8_t rec[3] = {ASYNC_HDR, ASYNC_CNT, value};
  uint8_t row[ROW_SIZE] = {};
  memcpy(row, rec, sizeof rec);
  hsdb_ctx* ctx = iohub_b_ctx();
  const uint16_t id = pkt_of(idx, PKT_ASYNC_TX);
  iop_hsdb_put(ctx, id, 1, row, now_ms());
  REG_write(ASYNC_TAG[idx], &value, sizeof value);
  if (!iop_nav_sep_same_freq()) iop_hsdb_send_now(ctx, id, IOP_VLC_TX_MASK);
}

// The main loop's names of the two messages.
extern "C" void iop_vlc_rqst(uint32_t radio, uint32_t khz) { iop_vlc_tune(radio, khz); }
extern "C" void iop_vlc_msg(uint8_t radio, uint8_t value) { iop_vlc_set_async(radio, value); }

extern "C" void iohub_b_vlc_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  uint32_t idx = 0, which = 0;
  if (!radio_pkt(pkt_id, &idx, &which)) return;
  if (which == PKT_CMND_RX) cmnd_rx(idx, ctx);
  if (which == PKT_DATA) data_rx(idx, ctx);
}

extern "C" void iohub_b_vlc_tmo_hndlr(uint16_t pkt_id, hsdb_ctx*) {
  uint32_t idx = 0, which = 0;
  if (radio_pkt(pkt_id, &idx, &which) && which == PKT_DATA) g.first_data[idx] = 1;
}

extern "C" void iohub_b_vlc_dev_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id < PKT_LOC_DEVTN || pkt_id > PKT_VOR_DEVTN + 1) return;
  const uint16_t kind = static_cast<uint16_t>(PKT_LOC_DEVTN + (pkt_id - PKT_LOC_DEVTN) / 2 * 2);
  const uint8_t side = static_cast<uint8_t>((pkt_id - PKT_LOC_DEVTN) % 2);
  const uint8_t src = iop_nav_gs_src(side);
  uint8_t out[4] = {};
  bool valid = false;
  if (src == IOP_NAV_SRC_NAV1 || src == IOP_NAV_SRC_NAV2) {
    uint8_t sts[ROW_SIZE] = {};
    const uint16_t data_id = pkt_of(src - 1, PKT_DATA);
    if (iop_hsdb_get(ctx, data_id, sts) != 0 && !(utl_get_le16(sts) & STS_INVALID)) valid = dev_value(kind, sts, out);
    if (!valid) memset(out, 0, sizeof out);
  }
  iop_hsdb_put(ctx, pkt_id, valid ? 1 : 0, out, now_ms());
}
