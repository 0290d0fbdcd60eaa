// The serial link work of the remote keypad's and mode controller's ports (see
// iop_232_rmt_link.h). Nothing a unit sends is trusted past its field: a message is cut to the
// field it fills. All of it runs in task 26; an upload's data block waits for the unit's answer
// across ticks, so the task's other work goes on meanwhile.
#include "iop_232_rmt_link.h"

#include <cstring>

#include "iohub_b.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dspl_sts_intf.h"
#include "iohub_pkt_intf.h"
#include "hwm_uart_pvg.h"
#include "iop_232_rmt_cnfg_prod.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_key.h"
#include "iop_unit_cnfg_utl.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  CHNLS = 4,
  DATA_SIZE = 116,
  REC_SIZE = 44,
  DSPL_DATA_SIZE = 20,
  STS_SIZE = 16,
  MODE_CNFG = 2,
  MODE_TEST = 8,
  TAG_EVT = 9101,
  EVT_SMPHR = 24,
  EVT_SMPHR_MS = 10,
  EVT_IDLE = 1,
  EVT_HEARD = 2,
  LNK_OTHER = 6,
  PKT_D_DATA_FYB = 320,
  PKT_D_DATA_TRV = 321,
  PKT_D_LINK_FYB = 326,
  PKT_D_LINK_TRV = 327,
  LINK_LOST = 1,
  LINK_HEARD = 2,
  SEND_ALL = 255,
};

struct port_state {
  bool active;
  uint8_t state;          // 0 idle; 1..5 upload
  uint8_t last_mode;
  bool mode_pending;
  uint32_t t_status, t_crc, t_mode, t_heard, t_poll;
  uint8_t lnk;
};
port_state g_port[RMT_LINK_PORTS];

const uint16_t ACT_PKT[CHNLS] = {34, 38, 34, 38};
const uint16_t CRC_PKT[CHNLS] = {35, 39, 35, 39};
const uint16_t DSPL_PKT[CHNLS] = {36, 40, 36, 40};
const uint16_t STS_PKT[CHNLS] = {37, 41, 37, 41};

uint32_t now_ms() { return tsk_usr_get_timer(); }
bool due(uint32_t since, uint32_t ms) { return now_ms() - since >= ms; }

uint32_t chnl_of(uint32_t lnk) { return iop_232_rmt_chnl_of_lnk(lnk); }
bool is_fyb(uint32_t chnl) { return chnl % 2 == 0; }

void send(uint32_t port, uint16_t id, const void* data = nullptr, uint16_t len = 0) {
  iop_232_rmt_frm_send(port, id, data, len);
}

// Registry 9101: the port's last event and its time.
void evt_log(uint32_t port, uint8_t evt) {
  if (tsk_usr_reserve_smphr(EVT_SMPHR, EVT_SMPHR_MS) != TSK_OK) return;
  uint8_t r[12] = {};
  REG_read(TAG_EVT, r, sizeof r);
  r[port] = evt;
  utl_put_le32(r + 4 + 4 * port, now_ms());
  REG_write(TAG_EVT, r, sizeof r);
  tsk_usr_release_smphr(EVT_SMPHR);
}

void heard(uint32_t port) {
  g_port[port].t_heard = now_ms();
  evt_log(port, EVT_HEARD);
}

// The alert of a channel's unit (2090 + 2 x kind + 1 for FAIL).
uint16_t fail_alrt(uint32_t chnl) { return is_fyb(chnl) ? 2091 : 2093; }
uint16_t cnfg_alrt(uint32_t chnl) { return is_fyb(chnl) ? 2090 : 2092; }

void fail_rec(uint32_t chnl, uint8_t* rec) {
  static const uint8_t ATTR[14] = {0x03, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0xFF, 0xFF, 0, 0};
  memset(rec, 0, SYS_ALRT_REC_SIZE);
  utl_put_le16(rec, fail_alrt(chnl));
  strcpy(reinterpret_cast<char*>(rec + 2), is_fyb(chnl) ? "FYB FAIL" : "TRV FAIL");
  strcpy(reinterpret_cast<char*>(rec + 19), is_fyb(chnl) ? "FYB is inoperative." : "TRV is inoperative.");
  memcpy(rec + 70, ATTR, sizeof ATTR);
}

void put_link_state(uint32_t chnl, uint8_t v) {
  iohub_d_pkt_send(static_cast<uint16_t>(is_fyb(chnl) ? PKT_D_LINK_FYB : PKT_D_LINK_TRV), &v, 0, 1, 1);
}

// The unit is up somewhere: this display hears it, or another display's port status says so.
void link_chk(uint32_t port, uint32_t lnk) {
  port_state& p = g_port[port];
  const uint32_t chnl = chnl_of(lnk);
  if (chnl >= CHNLS) return;
  const bool quiet = due(p.t_heard, RMT_HEARD_MS);
  if (p.state == 0 && quiet) evt_log(port, EVT_IDLE);
  const int32_t own = iohub_cdu_unit_get_own();
  uint32_t counted = 0, up = 0;
  for (int32_t k = 0; k < IOHUB_CDU_CNT; ++k) {
    const uint32_t kp = iohub_cnfg_get_unit_lnk_idx(k, lnk);
    if (kp >= 2) continue;
    ++counted;
    uint8_t s = 0;
    if (k == own ? !quiet : iohub_unit_port_sts(iohub_cdu_unit_to_iop_id(k), kp, &s) && s == IOHUB_PORT_STS_TALKING)
      ++up;
  }
  uint8_t rec[SYS_ALRT_REC_SIZE];
  fail_rec(chnl, rec);
  if (up > 0 || counted == 0) {
    if (sys_usr_alrt_is_set(rec)) {
      sys_usr_alrt_clr(fail_alrt(chnl));
      iop_232_rmt_reset(lnk);   // the CRC is asked again
    }
    return;
  }
  sys_usr_alrt_clr(cnfg_alrt(chnl));
  if (!sys_usr_alrt_is_set(rec)) {
    sys_usr_alrt_set(rec);
    iop_232_rmt_key_msg(lnk, 0, 0, 0, 1);   // the unit's keys let go
    iop_232_rmt_link_reset(port, lnk);
  }
  put_link_state(chnl, LINK_LOST);
}

// ---- uploads from the upload manager ----

enum : uint32_t {
  PKT_RGN_ACK = 2,
  ACK_SIZE = 8,
  NOTICE_PREPARE = 0,
  BLOCK_OFST = 4,
  BLOCK_TEXT = 8,
  BLOCK_CNT = 8 + RMT_UPLD_TEXT_MAX,
  UNIT_ACKED = 8,   // last acknowledgement code after the unit's 0x0804
};

// One upload at a time, whichever port it goes to: the transfer, what the unit and the manager
// were last told, the HEX state and the manager's block whose text is being sent.
struct upld_state {
  uint16_t xfer_id;
  uint32_t ofst;
  uint8_t result;
  uint8_t last_ack;
  rmt_hex_state hex;
  char text[RMT_UPLD_TEXT_MAX];
  uint32_t text_len, text_pos;
  bool waiting;       // a data block is out, the unit's 0x0804 awaited
  uint32_t t_blk;     // when it went out
};
upld_state g_up;

// The acknowledgement to the upload manager (RGN_ACK): result, transfer id, offset taken.
void upld_ack() {
  uint8_t a[ACK_SIZE] = {g_up.result, 0};
  utl_put_le16(a + 2, g_up.xfer_id);
  utl_put_le32(a + 4, g_up.ofst);
  iohub_b_hsdb_send_pkt(PKT_RGN_ACK, a, 0, ACK_SIZE, 1);
  iohub_b_hsdb_send_now(PKT_RGN_ACK, SEND_ALL);
}

// A data block to the unit (0x0802: address, data); the unit's 0x0804 is awaited from now.
bool blk_send(uint32_t addr, const uint8_t* d, uint32_t n, void* ctx) {
  const uint32_t port = *static_cast<const uint32_t*>(ctx);
  uint8_t m[4 + RMT_BLK_MAX];
  utl_put_le32(m, addr);
  memcpy(m + 4, d, n);
  g_up.last_ack = 0;
  g_up.waiting = true;
  g_up.t_blk = now_ms();
  send(port, RMT_MSG_UPLD_BLK, m, static_cast<uint16_t>(4 + n));
  return true;
}

void upld_end(uint32_t port) {
  send(port, RMT_MSG_UPLD_END);
  upld_ack();
  g_port[port].state = RMT_PORT_IDLE;
  g_up.waiting = false;
}

// The block's text is done (or failed): the manager hears the result and sends the next.
void blk_done(uint32_t port, bool ok) {
  g_up.result = ok ? 1 : 0;
  g_up.waiting = false;
  if (!ok) {   // nothing of a failed block goes on to the next one
    g_up.hex.carry_len = 0;
    g_up.hex.fill = 0;
  }
  upld_ack();
  g_port[port].state = RMT_PORT_UPLD_XFER;
}

// Parses the block's text on from where it stands until a data block goes out (the unit's
// answer is awaited over the next ticks) or the text ends.
void blk_run(uint32_t port) {
  upld_state& u = g_up;
  uint32_t ctx = port;
  while (u.text_pos < u.text_len) {
    uint32_t used = 0;
    const bool ok = iop_232_rmt_hex_parse_part(&u.hex, u.text + u.text_pos, u.text_len - u.text_pos, &used, blk_send,
                                               &ctx);
    u.text_pos += used;
    if (!ok) {
      blk_done(port, false);
      return;
    }
    if (u.waiting) return;
    if (used == 0) break;
  }
  blk_done(port, true);
}

// A data block's answer, or its time running out, stepped by each tick.
void blk_wait_step(uint32_t port) {
  upld_state& u = g_up;
  port_state& p = g_port[port];
  if (!u.waiting || (p.state != RMT_PORT_UPLD_BLK && p.state != RMT_PORT_UPLD_END)) return;
  bool ok;
  if (u.last_ack == UNIT_ACKED) ok = u.result == 1;
  else if (due(u.t_blk, RMT_BLK_ACK_MS)) ok = false;
  else return;
  u.waiting = false;
  if (p.state == RMT_PORT_UPLD_END) {
    u.result = ok ? 1 : 0;
    upld_end(port);
  } else if (ok) {
    blk_run(port);
  } else {
    blk_done(port, false);
  }
}

// The step the unit's answers drive: into upload mode (0x0803), then the first acknowledgement.
void upld_step(uint32_t port) {
  port_state& p = g_port[port];
  if (p.state == RMT_PORT_UPLD_RQSTD) {
    uint8_t id[2];
    utl_put_le16(id, g_up.xfer_id);
    send(port, RMT_MSG_UPLD_START, id, sizeof id);
    g_up.ofst = 0;
    p.state = RMT_PORT_UPLD_START;
  } else if (p.state == RMT_PORT_UPLD_START) {
    upld_ack();
    p.state = RMT_PORT_UPLD_XFER;
  }
}

void upld_prepare(uint32_t port, const uint8_t* notice) {
  port_state& p = g_port[port];
  g_up.xfer_id = utl_get_le16(notice + 4);
  g_up.waiting = false;
  iop_232_rmt_hex_reset(&g_up.hex);
  p.state = RMT_PORT_UPLD_RQSTD;
  p.t_poll = now_ms();
  send(port, RMT_MSG_MODE_NORMAL);
}

void upld_block(uint32_t port, const uint8_t* blk) {
  uint32_t n = utl_get_le32(blk + BLOCK_CNT);
  if (n > RMT_UPLD_TEXT_MAX) n = RMT_UPLD_TEXT_MAX;
  g_up.ofst = utl_get_le32(blk + BLOCK_OFST) + n;
  memcpy(g_up.text, blk + BLOCK_TEXT, n);
  g_up.text_len = n;
  g_up.text_pos = 0;
  g_port[port].state = RMT_PORT_UPLD_BLK;
  blk_run(port);
}

// The end of the data: a block still held goes out first, then 0x0801.
void upld_finish(uint32_t port, bool complete) {
  uint32_t ctx = port;
  if (complete && g_up.hex.fill > 0) {
    g_port[port].state = RMT_PORT_UPLD_END;
    iop_232_rmt_blk_flush(&g_up.hex, blk_send, &ctx);
    return;
  }
  upld_end(port);
}

void mode_step(uint32_t port, uint8_t c) {
  port_state& p = g_port[port];
  bool more = true;
  if (c == 1) {
    if (p.state == 1) send(port, RMT_MSG_MODE_CNFG);
    else if (p.last_mode == 1 || p.last_mode == 4) more = false;
    else {
      p.mode_pending = true;
      p.t_mode = now_ms();
      send(port, RMT_MSG_MODE_CNFG);
      return;
    }
  } else if (c == 32) {
    if (p.state == RMT_PORT_UPLD_RQSTD) {
      upld_step(port);
    } else {
      p.mode_pending = true;
      p.t_mode = now_ms();
      return;
    }
  } else {
    if (p.state == 1) send(port, RMT_MSG_MODE_1);
    else if (p.last_mode == MODE_CNFG || p.last_mode == MODE_TEST) more = false;
    else {
      p.mode_pending = true;
      p.t_mode = now_ms();
      send(port, RMT_MSG_MODE_NORMAL);
      return;
    }
  }
  if (!more) p.mode_pending = false;
}

// One message of the unit: id, data and its length as received.
void rx(uint32_t port, uint32_t lnk, uint16_t id, const uint8_t* d, uint32_t len) {
  const uint32_t chnl = chnl_of(lnk);
  uint8_t buf[DATA_SIZE] = {};
  auto field = [&](uint32_t size) {
    memset(buf, 0, sizeof buf);
    memcpy(buf, d, len < size ? len : size);
    return buf;
  };
  switch (id) {
    case RMT_MSG_POLL:
      if (SYS_get_mode() == MODE_TEST && port == 0) g_port[0].active = false;
      break;
    case RMT_MSG_DATA:
      if (chnl < CHNLS)
        iohub_d_pkt_send(static_cast<uint16_t>(is_fyb(chnl) ? PKT_D_DATA_FYB : PKT_D_DATA_TRV), field(DATA_SIZE), 0,
                         DATA_SIZE, 1);
      heard(port);
      break;
    case RMT_MSG_CNFG:
      if (chnl >= CHNLS) break;
      iohub_b_hsdb_send_pkt(ACT_PKT[chnl], field(REC_SIZE), 0, REC_SIZE, 1);
      iohub_b_hsdb_send_now(ACT_PKT[chnl], SEND_ALL);
      break;
    case RMT_MSG_CRC:
      if (chnl >= CHNLS) break;
      iohub_b_hsdb_send_pkt(CRC_PKT[chnl], field(4), 0, 4, 1);
      iohub_b_hsdb_send_now(CRC_PKT[chnl], SEND_ALL);
      iop_232_rmt_cnfg_alrt_updt(CRC_PKT[chnl], chnl);
      break;
    case RMT_MSG_DSPL_DATA:
      if (chnl < CHNLS) iohub_b_hsdb_send_pkt(DSPL_PKT[chnl], field(DSPL_DATA_SIZE), 0, DSPL_DATA_SIZE, 1);
      break;
    case RMT_MSG_MODE:
      if (len >= 1) mode_step(port, d[0]);
      break;
    case RMT_MSG_UPLD_ACK:
      g_up.last_ack = UNIT_ACKED;
      g_up.result = len >= 1 && d[0] == 0 ? 1 : 0;
      if (g_port[port].state == RMT_PORT_UPLD_START) upld_step(port);
      break;
    case RMT_MSG_KEY:
      if (len >= 4) iop_232_rmt_key_hndlr(port, lnk, rmt_key{utl_get_le16(d), static_cast<int8_t>(d[2]), d[3]}, 1);
      break;
    case RMT_MSG_STATUS:
      if (chnl >= CHNLS) break;
      iohub_b_hsdb_send_pkt(STS_PKT[chnl], field(STS_SIZE), 0, STS_SIZE, 1);
      put_link_state(chnl, LINK_HEARD);
      heard(port);
      break;
    default: break;
  }
}

bool acked(uint16_t id) {
  return id != RMT_MSG_DSPL_DATA && id != RMT_MSG_STATUS && id != RMT_MSG_DATA && id != RMT_MSG_7904;
}

// ---- Intel HEX ----

int hex_val(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool hex_byte(const char* s, uint8_t* out) {
  const int h = hex_val(s[0]), l = hex_val(s[1]);
  if (h < 0 || l < 0) return false;
  *out = static_cast<uint8_t>(h << 4 | l);
  return true;
}

// One whole record ":" n(2) addr(4) type(2) data(2n) checksum(2).
bool hex_rec(rmt_hex_state* st, const char* r, uint32_t n, rmt_blk_sink sink, void* ctx) {
  uint8_t b[4 + RMT_BLK_MAX + 1];
  const uint32_t bytes = 4 + n + 1;
  uint8_t sum = 0;
  for (uint32_t i = 0; i < bytes; ++i) {
    if (!hex_byte(r + 1 + 2 * i, &b[i])) return false;
    sum = static_cast<uint8_t>(sum + b[i]);
  }
  if (sum != 0) return false;
  const uint32_t addr = static_cast<uint32_t>(b[1] << 8 | b[2]) + st->base;
  const uint8_t* data = b + 4;
  switch (b[3]) {
    case 0:
      // A block holds contiguous bytes of at most 120.
      if (st->fill > 0 && (st->fill + n > RMT_BLK_MAX || addr != st->blk_addr + st->fill))
        if (!iop_232_rmt_blk_flush(st, sink, ctx)) return false;
      if (st->fill == 0) st->blk_addr = addr;
      memcpy(st->blk + st->fill, data, n);
      st->fill += n;
      return true;
    case 1: return iop_232_rmt_blk_flush(st, sink, ctx);
    case 2:
    case 4:
      if (n < 2) return false;
      if (!iop_232_rmt_blk_flush(st, sink, ctx)) return false;
      st->base = static_cast<uint32_t>(data[0] << 8 | data[1]) * (b[3] == 2 ? 16u : 65536u);
      return true;
    case 3:
    case 5: return true;   // start addresses: nothing to load
    default: return false;
  }
}

}  // namespace

extern "C" void iop_232_rmt_hex_reset(rmt_hex_state* st) {
  if (st) memset(st, 0, sizeof *st);
}

extern "C" bool iop_232_rmt_blk_flush(rmt_hex_state* st, rmt_blk_sink sink, void* ctx) {
  if (!st || st->fill == 0) return true;
  const bool ok = !sink || sink(st->blk_addr, st->blk, st->fill, ctx);
  st->fill = 0;
  ++st->blks;
  return ok;
}

extern "C" bool iop_232_rmt_hex_parse_part(rmt_hex_state* st, const char* text, uint32_t len, uint32_t* used,
                                           rmt_blk_sink sink, void* ctx) {
  if (used) *used = 0;
  if (!st || (!text && len)) return false;
  const uint32_t blks = st->blks;
  for (uint32_t i = 0; i < len; ++i) {
    if (used) *used = i + 1;
    const char c = text[i];
    if (st->carry_len == 0) {
      if (c == ':') st->carry[st->carry_len++] = c;
      continue;   // characters between records
    }
    st->carry[st->carry_len++] = c;
    uint8_t n = 0;
    if (st->carry_len < 3) continue;
    if (!hex_byte(st->carry + 1, &n) || n > RMT_BLK_MAX) {
      st->carry_len = 0;
      return false;
    }
    if (st->carry_len < 1 + 2 * (4u + n + 1u)) continue;
    const bool ok = hex_rec(st, st->carry, n, sink, ctx);
    st->carry_len = 0;
    if (!ok) return false;
    if (used && st->blks != blks) return true;   // a block went out: the rest waits
  }
  return true;
}

extern "C" bool iop_232_rmt_hex_parse(rmt_hex_state* st, const char* text, uint32_t len, rmt_blk_sink sink, void* ctx) {
  return iop_232_rmt_hex_parse_part(st, text, len, nullptr, sink, ctx);
}

// ---- the port's link work ----

extern "C" bool iop_232_rmt_port_active(uint32_t port) { return port < RMT_LINK_PORTS && g_port[port].active; }

extern "C" uint8_t iop_232_rmt_port_state(uint32_t port) { return port < RMT_LINK_PORTS ? g_port[port].state : 0; }

extern "C" void iop_232_rmt_upld_rx(uint32_t port, uint32_t lnk, const uint8_t* msg, uint32_t len) {
  if (!iop_232_rmt_port_active(port) || g_port[port].lnk != lnk || !msg || len < 4) return;
  const uint16_t code = utl_get_le16(msg);
  const uint8_t* d = msg + 4;
  const uint32_t n = len - 4;
  port_state& p = g_port[port];
  if (code == RMT_UPLD_NOTICE && n >= 8 && d[0] == NOTICE_PREPARE) {
    upld_prepare(port, d);
  } else if (code == RMT_UPLD_BLOCK && n >= BLOCK_CNT + 4 && p.state == RMT_PORT_UPLD_XFER) {
    upld_block(port, d);
  } else if (code == RMT_UPLD_NOTICE || code == RMT_UPLD_BLOCK) {
    upld_finish(port, code == RMT_UPLD_NOTICE && n >= 1 && d[0] == 1 && p.state == RMT_PORT_UPLD_XFER);
  }
}

extern "C" void iop_232_rmt_port_start(uint32_t port, uint32_t lnk) {
  if (port >= RMT_LINK_PORTS) return;
  port_state& p = g_port[port];
  p = port_state{};
  p.active = true;
  p.lnk = static_cast<uint8_t>(lnk);
  uint8_t scratch[IOP_232_FRM_BUF];
  for (uint32_t k = 0; k < 64 && iop_232_rmt_frm_poll(port, scratch); ++k) {
  }
  iop_232_rmt_link_reset(port, lnk);
  if (lnk != LNK_OTHER) iop_232_rmt_reset(lnk);
  const uint32_t now = now_ms();
  p.mode_pending = lnk != LNK_OTHER;
  p.t_status = p.t_mode = now - RMT_STATUS_MS;
  p.t_crc = now - RMT_CRC_POLL_MS;
  p.t_poll = now - RMT_POLL_MS;
  p.t_heard = now;
  p.last_mode = 1;
  g_up = upld_state{};
  HWM_pvg_set_uart(port, 8, 4, 7);
}

extern "C" void iop_232_rmt_tick(uint32_t port, uint32_t lnk) {
  if (!iop_232_rmt_port_active(port)) return;
  port_state& p = g_port[port];
  uint8_t m[IOP_232_FRM_BUF];
  for (uint32_t k = 0; k < 64 && iop_232_rmt_frm_poll(port, m); ++k) {
    const uint16_t id = static_cast<uint16_t>(m[0] << 8 | m[1]);
    uint32_t len = utl_get_le16(m + 2);
    if (len > IOP_232_FRM_BUF - 6) len = IOP_232_FRM_BUF - 6;
    if (acked(id)) send(port, RMT_MSG_ACK, m, 2);
    rx(port, lnk, id, m + 4, len);
    if (!p.active) return;
  }
  blk_wait_step(port);
  if (lnk == LNK_OTHER) return;
  const uint8_t own_mode = iohub_b_dspl_sys_mode(static_cast<uint32_t>(iohub_cdu_unit_get_own()));
  if (own_mode != 0 && own_mode != p.last_mode) p.mode_pending = true;
  if (p.mode_pending && due(p.t_mode, RMT_STATUS_MS)) {
    p.t_mode = now_ms();
    p.last_mode = own_mode ? own_mode : SYS_get_mode();
    send(port, p.last_mode == MODE_CNFG || p.last_mode == MODE_TEST ? RMT_MSG_MODE_CNFG : RMT_MSG_MODE_NORMAL);
  }
  link_chk(port, lnk);
  if (p.state == 0) {
    if (due(p.t_poll, RMT_POLL_MS)) {
      p.t_poll = now_ms();
      send(port, RMT_MSG_POLL);
    }
    if (due(p.t_crc, RMT_CRC_POLL_MS)) {
      p.t_crc = now_ms();
      uint8_t crc[4];
      if (!iop_232_rmt_get_rprtd_crc(chnl_of(lnk), crc)) send(port, 0x0C04);
    }
    if (due(p.t_status, RMT_STATUS_MS)) {
      p.t_status = now_ms();
      iop_232_rmt_status_msg(port, lnk);
    }
  } else if (p.state == RMT_PORT_UPLD_RQSTD && due(p.t_poll, RMT_POLL_MS)) {
    p.t_poll = now_ms();
    send(port, RMT_MSG_MODE_NORMAL);
  }
}

extern "C" void iop_232_rmt_port_stop(uint32_t port) {
  if (port < RMT_LINK_PORTS) g_port[port].active = false;
}
