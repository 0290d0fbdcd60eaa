// The upload manager of I/O process B: the transfer's states (prepare the target, send a block,
// wait for its acknowledgement, complete, restore), the notices and blocks on the data bus, the
// acknowledgements by packet RGN_ACK or message 0x8030, and the manifest's load. A request that
// cannot be served (path too long, file that does not open, mode the target does not take) ends
// FAILED with a non-fatal report, so that no request of another task stops the process.
#include "iop_upld_mngr.h"

#include <cstdio>
#include <cstring>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "hwm_hsdb_pvg.h"
#include "iohub_b.h"
#include "iohub_b_modules.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_pkt_intf.h"
#include "iohub_dru_cnfg.h"
#include "iop_cnfg_text.h"
#include "iop_pxo_cnfg.h"
#include "iop_qun_cnfg.h"
#include "iop_232_rmt_link.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_upld_mngr";

enum : uint32_t {
  LINE_STATE = 515,
  LINE_PATH = 556,
  LINE_OPEN = 758,
  LINE_RGN = 812,
  LINE_PXO_MODE = 1234,
  LINE_DSPL_MODE = 1318,
  OWNER_FLAGS = MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL,
  PKT_NOTICE = 0,
  PKT_BLOCK = 1,
  NOTICE_SIZE = 20,
  BLOCK_SIZE = 1016,
  NOTICE_PREPARE = 0,
  NOTICE_DATA_DONE = 1,
  NOTICE_END = 2,
  ACK_KIND = 1,
  WYK12_BIT = 0x800,
  DRU1_BIT = 0x400,
  DSPL_BITS = 0x7,
  C_NOTICE_DRU = 223,
  C_BLOCK_DRU = 224,
  D_NOTICE_WYK = 38,
  D_BLOCK_WYK = 39,
  MODE_NORMAL = 1,
  MODE_CONFIG = 2,
  MODE_DEMO = 4,
  MODE_UPLOAD = 16,
  PXO_1_BIT = 0x100,
  PXO_2_BIT = 0x200,
  QUN_1_BIT = 0x1000,
  QUN_2_BIT = 0x2000,
  OPEN_READ = 4,
  OPEN_FLAGS = 1792,
  MSG_START = 0x8006,
  MSG_FINISH = 0x8007,
  MSG_ACK = 0x8030,
  MANIFEST_TAG = 6120,
  MANIFEST_SIZE = 744,
  MANIFEST_PARTS = 30,
};

enum transport : uint8_t { OWN_STORE, STORE_C, STORE_D };

void* g_slot;
const mem_usr_share_desc RGN_DESC = {"/shr_mem/iop_upld_mngr_intf.shr", OWNER_FLAGS, UPLD_RGN_SIZE, 0, &g_slot};

struct upld_vars {
  upld_rgn* rgn = nullptr;
  uint8_t prev = UPLD_IDLE;
  bool acked = false, ready = false;
  uint32_t attempts = 0;
  transport via = OWN_STORE;
  uint32_t wait_ms = 0, end_ms = 0, restore_ms = 0;
};
upld_vars g;

// The prepare notice of an upload that came for this display, remembered while it goes on.
struct rmt_upld {
  bool have;
  uint8_t mode;
  uint16_t xfer_id;
  uint32_t sub_unit;
};
rmt_upld g_rmt;

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

void set_state(uint8_t s) {
  upld_rgn* r = g.rgn;
  if (r->state != UPLD_WAIT_ACK) g.acked = false;
  g.prev = r->state;
  r->state = s;
  if (s == UPLD_WAIT_ACK) g.wait_ms = tsk_usr_get_timer();
}

// A notice or block to the target by the transfer's transport.
void send_pkt(bool block, const uint8_t* data, uint16_t size) {
  const uint32_t to = g.rgn->target;
  if (g.via == STORE_C) {
    const uint16_t id = block ? C_BLOCK_DRU : C_NOTICE_DRU;
    iohub_c_pkt_send(id, data, 1, size, 1);
    iohub_c_pkt_rqst(id, to);
  } else if (g.via == STORE_D) {
    const uint16_t id = block ? D_BLOCK_WYK : D_NOTICE_WYK;
    iohub_d_pkt_send(id, data, 1, size, 1);
    iohub_d_pkt_rqst(id, to);
  } else {
    const uint16_t id = block ? PKT_BLOCK : PKT_NOTICE;
    iohub_b_hsdb_send_pkt(id, data, 0, size, 1);
    iohub_b_hsdb_send_now(id, to);
  }
}

void send_notice(uint8_t kind) {
  const upld_rgn* r = g.rgn;
  uint8_t n[NOTICE_SIZE] = {};
  n[0] = kind;
  n[1] = r->mode;
  utl_put_le16(n + 4, r->xfer_id);
  utl_put_le32(n + 8, r->sub_unit);
  utl_put_le32(n + 12, r->length);
  utl_put_le32(n + 16, SYS_get_this_lru());
  send_pkt(false, n, sizeof n);
}

// A request the target cannot take: reported, and the transfer fails.
void refuse(uint32_t line, const char* why) {
  UTL_rpt_err(SRC, line, 0, why);
  iop_upld_finish(false);
}

uint16_t dspl_status_pkt(uint32_t bit) { return bit == 0x1 ? 246 : bit == 0x2 ? 248 : 247; }

// This display's system mode as a unit takes it: demo mode runs the units in their normal mode.
uint8_t unit_sys_mode() {
  const uint32_t m = SYS_get_mode();
  return static_cast<uint8_t>(m == MODE_DEMO ? MODE_NORMAL : m);
}

// An integrated unit (0 or 1) of the target bit; 2 for none.
uint32_t pxo_of(uint32_t bit) { return bit == PXO_1_BIT ? 0 : bit == PXO_2_BIT ? 1 : 2; }
uint32_t qun_of(uint32_t bit) { return bit == QUN_1_BIT ? 0 : bit == QUN_2_BIT ? 1 : 2; }

// An integrated unit in the mode that the request asks of it: upload mode 16 for mode 0, else
// this display's mode; the module is asked to switch it while it reports another.
bool pxo_ready(uint32_t unit) {
  const upld_rgn* r = g.rgn;
  if (r->mode == 3 || r->mode > 6) {
    refuse(LINE_PXO_MODE, "upload mode the integrated unit does not take");
    return false;
  }
  const uint8_t want = r->mode == 0 ? static_cast<uint8_t>(MODE_UPLOAD) : unit_sys_mode();
  uint8_t got = 0;
  if (iop_pxo_get_mode(unit, &got) == 1 && got == want) return true;
  iop_pxo_set_mode(unit, want);
  return false;
}

// The weather radar or a data concentrator in upload mode 16, asked for it while it reports another.
bool dru_ready() {
  uint8_t got = 0;
  if (iohub_dru_cnfg_get_rprtd_mode(&got) && got == MODE_UPLOAD) return true;
  iohub_dru_cnfg_set_mode_var(MODE_UPLOAD);
  iohub_dru_cnfg_send_mode(MODE_UPLOAD);
  return false;
}

bool qun_ready(uint32_t unit) {
  uint8_t got = 0;
  if (iop_qun_get_mode(unit, &got) == 1 && got == MODE_UPLOAD) return true;
  iop_qun_set_mode(unit, MODE_UPLOAD);
  return false;
}

// Checks whether the target is in its upload mode; false while it is not (yet).
bool target_ready() {
  const upld_rgn* r = g.rgn;
  const uint32_t bit = r->target, own = SYS_get_this_lru();
  const bool online = (HWM_pvg_hsdb_get_lrus_online() & bit) != 0;
  if (bit & DSPL_BITS) {
    if (!online && bit != own) return false;
    if (r->mode != 1) {
      refuse(LINE_DSPL_MODE, "upload mode the display does not take");
      return false;
    }
    if (bit == own) return SYS_get_mode() == MODE_CONFIG;
    uint8_t sts[144];
    return iohub_c_pkt_get(dspl_status_pkt(bit), sts) == 1 && sts[12] == MODE_CONFIG;
  }
  if (bit == WYK12_BIT) return online;
  if (!online) return false;
  if (pxo_of(bit) < 2) return pxo_ready(pxo_of(bit));
  if (bit == DRU1_BIT) return dru_ready();
  if (qun_of(bit) < 2) return qun_ready(qun_of(bit));
  return false;
}

// After the transfer the target goes back to the mode it runs in: an integrated unit or a data
// concentrator to this display's mode, the weather radar too when it reports another.
void restore_target() {
  const uint32_t bit = g.rgn->target;
  if (!(HWM_pvg_hsdb_get_lrus_online() & bit)) return;
  const uint8_t mode = unit_sys_mode();
  uint8_t got = 0;
  if (pxo_of(bit) < 2) {
    if (iop_pxo_get_mode(pxo_of(bit), &got) != 1 || got != mode) iop_pxo_set_mode(pxo_of(bit), mode);
  } else if (qun_of(bit) < 2) {
    if (iop_qun_get_mode(qun_of(bit), &got) != 1 || got != mode) iop_qun_set_mode(qun_of(bit), mode);
  } else if (bit == DRU1_BIT) {
    iohub_dru_cnfg_set_mode_var(mode);
    if (!iohub_dru_cnfg_get_rprtd_mode(&got) || got != mode) iohub_dru_cnfg_send_mode(mode);
  }
}

void step_prepare() {
  if (g.ready) {
    if (g.acked) {
      set_state(UPLD_SEND);
    } else {
      set_state(UPLD_WAIT_ACK);   // first: a target on this display answers at once
      send_notice(NOTICE_PREPARE);
    }
    return;
  }
  g.ready = target_ready();
  if (g.rgn->state != UPLD_PREPARE || g.ready) return;
  if (++g.attempts > UPLD_ATTEMPTS_MAX) iop_upld_finish(false);
}

bool is_err_hndl(int32_t h) { return h == 0 || (h < 0 && h >= -60); }

void step_send() {
  upld_rgn* r = g.rgn;
  if (r->sent >= r->length) {
    set_state(UPLD_COMPLETE);
    return;
  }
  uint8_t blk[BLOCK_SIZE] = {};
  const uint32_t want = r->length - r->sent < UPLD_BLK_DATA ? r->length - r->sent : UPLD_BLK_DATA;
  const int32_t h = fil_usr_open(r->path, OPEN_READ, OPEN_FLAGS);
  if (is_err_hndl(h)) {
    refuse(LINE_OPEN, "upload file does not open");
    return;
  }
  int32_t n = -1;
  if (fil_usr_seek(h, static_cast<int32_t>(r->file_ofst + r->sent), 0) == static_cast<int64_t>(r->file_ofst + r->sent))
    n = fil_usr_read(h, blk + 8, want);
  fil_usr_close(h);
  if (n < 0) n = 0;
  const uint32_t cnt = static_cast<uint32_t>(n) < want ? static_cast<uint32_t>(n) : want;
  set_state(UPLD_WAIT_ACK);
  const uint32_t at = r->sent;
  r->sent += cnt;
  utl_put_le32(blk, r->xfer_id);
  utl_put_le32(blk + 4, at);
  utl_put_le32(blk + 8 + UPLD_BLK_DATA, cnt);
  utl_put_le32(blk + 12 + UPLD_BLK_DATA, SYS_get_this_lru());
  send_pkt(true, blk, sizeof blk);
}

void step_complete() {
  if (g.acked) {
    g.restore_ms = tsk_usr_get_timer();
    set_state(UPLD_RESTORE);
    return;
  }
  set_state(UPLD_WAIT_ACK);   // first: a target on this display answers at once
  send_notice(NOTICE_DATA_DONE);
}

}  // namespace

extern "C" upld_rgn* iop_upld_rgn(void) { return g.rgn; }

extern "C" void iop_upld_init(void) {
  g = upld_vars{};
  g_rmt = rmt_upld{};   // a notice of the process's earlier run names no transfer of this one
  g_slot = nullptr;
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!is_mapped(p)) {
    UTL_rpt_err(SRC, LINE_RGN, UTL_RPT_FATAL, "upload region");
    return;
  }
  g.rgn = static_cast<upld_rgn*>(p);
  g.rgn->state = UPLD_IDLE;
  mem_usr_share_is_valid(&RGN_DESC);
}

extern "C" void iop_upld_start(uint8_t mode, uint32_t target, uint32_t sub_unit, const char* path, uint32_t file_ofst,
                               uint32_t length, uint16_t xfer_id) {
  upld_rgn* r = g.rgn;
  if (!r || r->state != UPLD_IDLE) return;
  if (!path || strnlen(path, UPLD_PATH_SIZE) >= UPLD_PATH_SIZE) {
    UTL_rpt_err(SRC, LINE_PATH, 0, "upload path too long");
    g.end_ms = tsk_usr_get_timer();
    set_state(UPLD_FAILED);
    return;
  }
  r->mode = mode;
  r->target = target;
  r->sub_unit = sub_unit;
  memset(r->path, 0, sizeof r->path);
  strcpy(r->path, path);
  r->file_ofst = file_ofst;
  r->length = length;
  r->xfer_id = xfer_id;
  r->sent = 0;
  g.via = target == WYK12_BIT ? STORE_D : target == DRU1_BIT ? STORE_C : OWN_STORE;
  g.acked = g.ready = false;
  g.attempts = 0;
  set_state(UPLD_PREPARE);
  g.acked = false;
}

extern "C" void iop_upld_finish(bool done) {
  upld_rgn* r = g.rgn;
  if (!r) return;
  const bool under_way = r->state > UPLD_PREPARE && r->state != UPLD_DONE && r->state != UPLD_FAILED;
  if (under_way || (r->state == UPLD_DONE && g.prev > UPLD_PREPARE)) send_notice(NOTICE_END);
  g.end_ms = tsk_usr_get_timer();
  set_state(done ? UPLD_DONE : UPLD_FAILED);
}

extern "C" void iop_upld_ack(const uint8_t* a) {
  upld_rgn* r = g.rgn;
  if (!r || r->state != UPLD_WAIT_ACK) return;
  if (a[0] != ACK_KIND || utl_get_le16(a + 2) != r->xfer_id || utl_get_le32(a + 4) != r->sent) return;
  g.acked = true;
  const uint8_t back = g.prev;
  set_state(back);
  g.acked = true;
}

extern "C" void iop_upld_step(void) {
  upld_rgn* r = g.rgn;
  if (!r) return;
  const uint32_t now = tsk_usr_get_timer();
  switch (r->state) {
    case UPLD_IDLE: break;
    case UPLD_PREPARE: step_prepare(); break;
    case UPLD_SEND: step_send(); break;
    case UPLD_WAIT_ACK:
      if (now - g.wait_ms >= UPLD_ACK_MS) iop_upld_finish(false);
      break;
    case UPLD_COMPLETE: step_complete(); break;
    case UPLD_DONE:
    case UPLD_FAILED:
      if (now - g.end_ms >= UPLD_END_HOLD_MS) set_state(UPLD_IDLE);
      break;
    case UPLD_RESTORE:
      if (now - g.restore_ms >= UPLD_RESTORE_MS) {
        set_state(UPLD_IDLE);
        break;
      }
      restore_target();
      break;
    default: UTL_rpt_err(SRC, LINE_STATE, UTL_RPT_FATAL, "upload state"); break;
  }
}

extern "C" uint8_t iop_upld_manifest_load(uint8_t, const char* path) {
  uint8_t rec[MANIFEST_SIZE] = {};
  REG_read(MANIFEST_TAG, rec, sizeof rec);
  struct fld {
    char key[12];
    uint16_t at, size;
  } flds[2 + 2 * MANIFEST_PARTS] = {{"sys_part", 0, 16}, {"sys_vrsn", 16, 8}};
  for (uint32_t n = 0; n < MANIFEST_PARTS; ++n) {
    flds[2 + 2 * n] = {"", static_cast<uint16_t>(24 + 24 * n), 16};
    flds[3 + 2 * n] = {"", static_cast<uint16_t>(40 + 24 * n), 8};
    snprintf(flds[2 + 2 * n].key, sizeof flds[0].key, "part%u", n);
    snprintf(flds[3 + 2 * n].key, sizeof flds[0].key, "vrsn%u", n);
  }
  bool any = false, ok = iop_cnfg_text_read(path);
  const iop_ini_idx* idx = iop_cnfg_text_idx();
  const iop_ini_sect* sect = ok ? iop_ini_idx_find_sect(idx, "MANIFEST") : nullptr;
  char val[64];
  for (const fld& f : flds) {
    if (!ok || !sect || !iop_ini_sect_find_val(idx, sect, f.key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, INI_KIND_TEXT, rec + f.at, f.size)) {
      ok = false;
      break;
    }
    any = true;
  }
  if (!ok || !any) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  for (const fld& f : flds) rec[f.at + f.size - 1] = 0;
  REG_write_and_bkup_fwd(MANIFEST_TAG, rec, sizeof rec);
  cnfg_mngr_set_state(CNFG_ST_DONE);
  return 1;
}

// The process's entry points: start, tick, messages, and the handlers of the region packets.
extern "C" void iohub_upld_init(void) { iop_upld_init(); }
extern "C" void iohub_upld_tick(void) { iop_upld_step(); }

extern "C" void iohub_upld_msg(uint16_t code, const uint8_t* m) {
  if (code == MSG_START) {
    char path[UPLD_PATH_SIZE + 1];
    memcpy(path, m + 16, UPLD_PATH_SIZE);
    path[UPLD_PATH_SIZE] = 0;   // a path without its NUL in the field stays too long
    iop_upld_start(m[4], utl_get_le32(m + 8), utl_get_le32(m + 12), path, utl_get_le32(m + 144),
                   utl_get_le32(m + 148), static_cast<uint16_t>(utl_get_le16(m + 6)));
  } else if (code == MSG_FINISH) {
    iop_upld_finish(true);
  } else if (code == MSG_ACK) {
    iop_upld_ack(m + 4);
  }
}

namespace {

enum : uint32_t {
  RMT_MODE = 1,
  RMT_LNK_MIN = 2,
  RMT_LNK_MAX = 5,
  RMT_MSG_HDR = 4,
  NOTICE_SENDER = 16,
  BLOCK_SENDER = 1012,
};

// Hands a notice or block to the serial link of this display whose unit the remembered notice
// names (the low byte of its sub-unit code, link codes 2 to 5).
void rmt_pass(uint16_t code, const uint8_t* data, uint32_t size) {
  if (!g_rmt.have || g_rmt.mode != RMT_MODE) return;
  const uint32_t lnk = g_rmt.sub_unit & 0xFF;
  const int32_t own = iohub_cdu_unit_get_own();
  if (lnk < RMT_LNK_MIN || lnk > RMT_LNK_MAX || own < 0) return;
  uint8_t m[static_cast<uint32_t>(RMT_MSG_HDR) + BLOCK_SIZE] = {};
  utl_put_le16(m, code);
  memcpy(m + RMT_MSG_HDR, data, size);
  for (uint8_t port = 0; port < RMT_LINK_PORTS; ++port) {
    uint8_t pair[4] = {};
    if (iohub_cnfg_file_get_pair(static_cast<uint8_t>(own), port, pair) && pair[0] == lnk)
      iop_232_rmt_upld_rx(port, lnk, m, RMT_MSG_HDR + size);
  }
}

void rmt_notice_rx(hsdb_ctx* c) {
  uint8_t n[NOTICE_SIZE];
  if (iop_hsdb_get(c, PKT_NOTICE, n) != 1 || n[1] != RMT_MODE) return;
  if (n[0] == NOTICE_PREPARE) g_rmt = {true, n[1], utl_get_le16(n + 4), utl_get_le32(n + 8)};
  rmt_pass(RMT_UPLD_NOTICE, n, sizeof n);
}

void rmt_block_rx(hsdb_ctx* c) {
  uint8_t b[BLOCK_SIZE];
  if (iop_hsdb_get(c, PKT_BLOCK, b) != 1 || !g_rmt.have || utl_get_le32(b) != g_rmt.xfer_id) return;
  rmt_pass(RMT_UPLD_BLOCK, b, sizeof b);
}

}  // namespace

extern "C" void iohub_b_upld_rx_hndlr(uint16_t pkt_id, hsdb_ctx* c) {
  if (pkt_id == PKT_NOTICE) {
    rmt_notice_rx(c);
  } else if (pkt_id == PKT_BLOCK) {
    rmt_block_rx(c);
  } else if (pkt_id == 2) {
    uint8_t ack[8];
    if (iop_hsdb_get(c, pkt_id, ack) == 1) iop_upld_ack(ack);
  }
}

extern "C" void iohub_b_upld_put_hndlr(uint16_t pkt_id, hsdb_ctx* c) {
  // A locally put packet for the unit that is itself the target goes to the receive side: the
  // acknowledgements always, notices and blocks when the transfer's target is their sender.
  if (pkt_id == 2) {
    iohub_b_upld_rx_hndlr(pkt_id, c);
    return;
  }
  if (pkt_id != PKT_NOTICE && pkt_id != PKT_BLOCK) return;
  uint8_t b[BLOCK_SIZE];
  if (!g.rgn || iop_hsdb_get(c, pkt_id, b) != 1) return;
  const uint32_t sender = utl_get_le32(b + (pkt_id == PKT_NOTICE ? NOTICE_SENDER : BLOCK_SENDER));
  if (g.rgn->target == sender) iohub_b_upld_rx_hndlr(pkt_id, c);
}
