// The REMOTE STATUS page: the remote controller units and the autopilot mode controllers, each
// with its links to the display units, its configuration and failure alerts, the stuck-key alert
// of its family and the keys it reports pressed; "AK ALRTS" marks the unit's alerts as seen and
// "ANN TEST" keeps the annunciator-test bit.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_variants.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_prod_info.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_rmt_sts";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  LIST_STYLE = 0x1026,
  ALRT_KEYSTK = 2046,
  TAG_ANN = 9084,
  FLD_UNIT = 0,
  PORT_KIND_RS232 = 0,   // a display unit's link entries are its serial ports 0 and 1
  PORT_LINK_UP = 2,      // the state a display reports for a port whose unit is linked
};
enum : uint8_t { SK_AK = 0, SK_ANN = 1 };
enum : int16_t { TXT_AK = 1420, TXT_ANN = 1421 };
enum : uint16_t { OP_CHOICE = 0x8047 };

struct unit_row {
  uint16_t label;
  uint8_t link;
  uint8_t info_id;
  uint16_t cnfg_alrt, fail_alrt;
  const char* family;
};
constexpr unit_row UNITS[CFG_RMT_ROWS] = {
    {1831, 2, 15, 2090, 2091, "FYB"},
    {1832, 4, 15, 2090, 2091, "FYB"},
    {2006, 3, 16, 2092, 2093, "TRV"},
    {2007, 5, 16, 2092, 2093, "TRV"},
};
const uint16_t UNIT_TXT[CFG_RMT_ROWS] = {1831, 1832, 2006, 2007};
struct dsp_unit {
  const char* name;
  uint32_t bit;
};
constexpr dsp_unit DISPLAYS[3] = {{"MFD 1", 0x4}, {"PFD 1", 0x1}, {"PFD 2", 0x2}};
const char* const CHANNELS[2] = {"CHNL 1", "CHNL 2"};

#pragma pack(push, 1)
struct unit_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

cfg_rmt_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_rmt_page*>(ctx->cur->data) : nullptr; }

// An alert record that names only its identifier.
bool alert_set(uint16_t id) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, id);
  return sys_usr_alrt_is_set(rec);
}

// Whether the display unit reports the port of its link entry in state 2 (its link up).
bool link_port_up(int32_t du, uint32_t entry) {
  const uint8_t port = uint8_t(entry);
  uint8_t state = 0;
  return cdp_cnfg_get_port_live(iohub_cdu_unit_to_iop_id(du), PORT_KIND_RS232, &port, &state) &&
         state == PORT_LINK_UP;
}

void reset_lines(cfg_rmt_page* d) {
  for (cfg_rmt_line& l : d->lines) {
    snprintf(l.unit, sizeof l.unit, "%s", "_____");
    snprintf(l.chnl, sizeof l.chnl, "%s", "______");
    l.unit_clr = l.chnl_clr = CFG_IND_OFF;
  }
}

void refresh(cfg_rmt_page* d) {
  const unit_row& u = UNITS[d->row < CFG_RMT_ROWS ? d->row : 0];
  d->cnfg_clr = d->fail_clr = d->keystk_clr = CFG_IND_OFF;
  for (uint16_t& k : d->keys) k = CFG_IND_OFF;
  reset_lines(d);
  memset(&d->info, 0, sizeof d->info);
  d->info.pn[0] = d->info.ver[0] = ' ';
  memset(d->keystk, '_', CFG_RMT_KEYSTK);
  d->keystk[CFG_RMT_KEYSTK] = 0;
  const uint32_t online = cfg_sys_lrus_online();
  const bool cnfgd = iohub_cnfg_is_lnk_cnfgd(u.link);
  if (cnfgd) {
    uint32_t filled = 0;
    for (int32_t du = 0; du < 3 && filled < 2; ++du) {
      const uint32_t e = iohub_cnfg_get_unit_lnk_idx(du, u.link);
      if (e > 1) continue;
      cfg_rmt_line& l = d->lines[filled++];
      snprintf(l.unit, sizeof l.unit, "%s", DISPLAYS[du].name);
      l.unit_clr = (online & DISPLAYS[du].bit) ? CFG_IND_ON : CFG_IND_OFF;
      snprintf(l.chnl, sizeof l.chnl, "%s", CHANNELS[e]);
      l.chnl_clr = link_port_up(du, e) ? CFG_IND_ON : CFG_IND_FAIL;
      iop_prod_info info{};
      if (iop_get_unit_info(u.info_id, &info)) d->info = info;
    }
    if (alert_set(u.cnfg_alrt)) d->cnfg_clr = CFG_IND_FAIL;
    if (alert_set(u.fail_alrt)) d->fail_clr = CFG_IND_FAIL;
    uint8_t rec[SYS_ALRT_REC_SIZE] = {}, hdr[SYS_ALRT_REC_SIZE] = {};
    utl_put_le16(rec, ALRT_KEYSTK);
    char want[16];
    snprintf(want, sizeof want, "%s KEYSTK", u.family);
    if (sys_usr_alrt_id_is_set(rec, hdr)) {
      const char* title = reinterpret_cast<const char*>(hdr + SYS_ALRT_NAME_OFST);
      const char* msg = reinterpret_cast<const char*>(hdr + SYS_ALRT_MSG_OFST);
      if (strncmp(title, want, SYS_ALRT_MSG_OFST - SYS_ALRT_NAME_OFST) == 0) {
        snprintf(d->keystk, sizeof d->keystk, "%.*s - %.*s", int(SYS_ALRT_MSG_OFST - SYS_ALRT_NAME_OFST), title,
                 int(SYS_ALRT_REC_SIZE - SYS_ALRT_MSG_OFST), msg);
        d->keystk_clr = CFG_IND_FAIL;
      }
    }
  }
  // Pressed keys: the remote controller's on row 1, the mode controller's on row 2.
  if (d->row == 1 || d->row == 2) {
    uint8_t st[4];
    if (iop_rmt_get_stat(iop_rmt_chnl_map(u.link), st)) {
      const uint16_t mask = utl_get_le16(st);
      const uint32_t slots = d->row == 1 ? CFG_RMT_FYB_KEYS : CFG_RMT_TRV_KEYS;
      for (uint32_t s = 0; s < slots; ++s)
        if (mask & (1u << s)) d->keys[s] = CFG_IND_ON;
    }
  }
}

void draw(cdp_ctx* ctx, cfg_rmt_page* d) {
  cdp_page_inst* p = ctx->cur;
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "REMOTE STATUS", 0);
  cfg_pg_draw_box(ctx, 19, 40, 986, 680, "REMOTE UNITS");
  cfg_pg_draw_text(ctx, 40, 80, LBL_STYLE, "UNIT", 0);
  for (uint32_t i = 0; i < 2; ++i) {
    const int16_t y = int16_t(140 + 40 * i);
    cfg_pg_draw_ind(ctx, 40, int16_t(y - 10), d->lines[i].unit_clr);
    cfg_pg_draw_text(ctx, 60, y, VAL_STYLE, d->lines[i].unit, 120);
    cfg_pg_draw_ind(ctx, 200, int16_t(y - 10), d->lines[i].chnl_clr);
    cfg_pg_draw_text(ctx, 220, y, VAL_STYLE, d->lines[i].chnl, 120);
  }
  cfg_pg_draw_text(ctx, 40, 260, LBL_STYLE, "CONFIG", 0);
  cfg_pg_draw_ind(ctx, 160, 250, d->cnfg_clr);
  cfg_pg_draw_text(ctx, 40, 290, LBL_STYLE, "FAIL", 0);
  cfg_pg_draw_ind(ctx, 160, 280, d->fail_clr);
  cfg_pg_draw_text(ctx, 40, 330, VAL_STYLE, d->keystk, 600);
  char pn[sizeof d->info.pn + 1], ver[sizeof d->info.ver + 1];
  snprintf(pn, sizeof pn, "%.*s", int(sizeof d->info.pn), d->info.pn);
  snprintf(ver, sizeof ver, "%.*s", int(sizeof d->info.ver), d->info.ver);
  cfg_pg_draw_text(ctx, 500, 140, VAL_STYLE, pn, 200);
  cfg_pg_draw_text(ctx, 500, 180, VAL_STYLE, ver, 200);
  const uint32_t slots = d->row == 1 ? uint32_t(CFG_RMT_FYB_KEYS) : d->row == 2 ? uint32_t(CFG_RMT_TRV_KEYS) : 0u;
  for (uint32_t s = 0; s < slots; ++s) cfg_pg_draw_ind(ctx, int16_t(40 + 30 * s), 380, d->keys[s]);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_rmt_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_rmt_page), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  auto* f = reinterpret_cast<unit_fld*>(d->fields);
  static_assert(sizeof(unit_fld) <= sizeof d->fields);
  f->d.type = 0x42;
  f->d.style = LIST_STYLE;
  f->d.flags = 1;   // resource text ids
  f->d.box_w = 150;
  f->d.cnt = CFG_RMT_ROWS;
  f->d.items = UNIT_TXT;
  f->pos = uint32_t(160) | uint32_t(80) << 16;
  f->end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_UNIT] = &d->row;
  d->row = 0;
  for (uint16_t r = 0; r < CFG_RMT_ROWS; ++r) {
    d->enabled[r] = iohub_cnfg_is_lnk_cnfgd(UNITS[r].link) ? 1 : 0;
    if (d->enabled[r] && d->row == 0 && !d->enabled[0]) d->row = r;
  }
  const cdp_skey_row rows[2] = {
      {TXT_AK, 0, CDP_SKEY_KIND_PLAIN, 0, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {TXT_ANN, 0, CDP_SKEY_KIND_SEL, 0, 9, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 2, 0, 0);
  SYS_set_skey_blt(1);
  p->fld_sel = CDP_FLD_NONE;
  refresh(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void choice(cdp_ctx* ctx, cfg_rmt_page* d) {
  const uint16_t before = d->row;
  cdp_pg_fld_key_hndlr(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->row >= CFG_RMT_ROWS || !d->enabled[d->row]) {
    // A unit that no display links to: reported, the shown unit stays.
    if (d->row != before) UTL_rpt_err(SRC, __LINE__, 0, "remote unit not configured");
    d->row = before;
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx, cfg_rmt_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  if (k == SK_AK) {
    const unit_row& u = UNITS[d->row];
    sys_usr_alrt_viewed(ALRT_KEYSTK);
    sys_usr_alrt_viewed(u.cnfg_alrt);
    sys_usr_alrt_viewed(u.fail_alrt);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  } else if (k == SK_ANN) {
    cdp_skey_toggle_sel(ctx, SK_ANN);
    uint8_t v = 0;
    if (REG_read(TAG_ANN, &v, 1) < 0) v = 0;
    v = uint8_t((v & ~1u) | (cdp_skey_is_sel(ctx, SK_ANN) ? 1u : 0u));
    if (REG_write(TAG_ANN, &v, 1) < 0) UTL_rpt_err(SRC, __LINE__, 0, "annunciator test not stored");
  } else {
    // A softkey this page does not have: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
  }
}

void update(cdp_ctx* ctx, cfg_rmt_page* d) {
  refresh(d);
  uint8_t v = 0;
  if (REG_read(TAG_ANN, &v, 1) >= 0) cdp_skey_set_sel(ctx, SK_ANN, v & 1);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_rmt_sts_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_rmt_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: cdp_pg_fld_key_hndlr(ctx); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}
