// The frequency bars' shared framework: pending page operations, the selection tags of this
// side, the linked-frame rule, the bars' field types and colours, and their one window.
#include "cdp_bar.h"

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_page_list.h"
#include "fld_stand_ins.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "hwm_usr.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_sensor_select.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// Shared ground for the frequency bars. A page handler collects follow-up operations in a
// cdp_bar_ops list and cdp_bar_send_ops later turns them into messages on the bar's own queue;
// cdp_bar_queue_op_first bypasses the list. cdp_bar_lib_init has to run before cdp_bar_color and
// cdp_bar_color_idx can answer, since it fills the two colour tables they read. Drawing ends in
// cdp_bar_draw_window, which copies the page bitmap into the window that cdp_bar_create_window
// left in ctx->stg_wnd.
const char SRC[] = "cdp_bar";

enum : uint32_t {
  FTR_SLASHED_ZERO = 86,
  FLD_WNDW = 0x32,
  FLD_BOX_PAL = 0x4C,
  UNMAPPED = 127,
};

// The bars' colours (index: RGB).
const uint8_t BAR_RGB[CDP_BAR_CLR_CNT][3] = {
    {64, 64, 64},  {0, 0, 0},     {0, 0, 128},   {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
    {0, 255, 255}, {128, 0, 0},   {255, 0, 0},   {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
    {32, 32, 32},  {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84},
};

uint8_t g_color[CDP_BAR_CLR_CNT];
uint8_t g_color_idx[256];

// Each coordinate passes through uint16_t first so that a negative x can't spread its sign bits
// into the y half: x = -2, y = 1 gives 0x0001FFFE.
uint32_t pos_word(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

void set_rect(cdp_bar_frame_list* l, const cdp_bar_rect& r) {
  l->w = r.w;
  l->h = static_cast<uint16_t>(r.h);
  l->style = r.style;
  l->x = r.x;
  l->y = r.y;
}

// The bars have no page list: the shared display code that looks pages up by row finds none.
const cdp_page_hndlr NO_PAGES[CDP_PAGE_CNT] = {};

}  // namespace

extern "C" {

const cdp_page_hndlr* const cdp_app_page_hndlrs = NO_PAGES;
void cdp_app_page_enbl_init(cdp_ctx*) {}

void cdp_bar_hook_empty(void) {}
bool cdp_bar_hook_false(void) { return false; }

// ---- pending operations ----

void cdp_bar_queue_op(cdp_bar_ops* ops, const cdp_page_inst* page, uint16_t op) {
  if (!ops || !page) return;
  const uint32_t ref = cdp_main_page_ref(page);
  for (uint32_t i = 0; i < ops->cnt; ++i)
    if (ops->ent[i].page == ref && ops->ent[i].op == op) return;
  if (ops->cnt >= CDP_BAR_OPS_MAX) return;
  ops->ent[ops->cnt].page = ref;
  ops->ent[ops->cnt].op = op;
  ++ops->cnt;
}

void cdp_bar_send_ops(cdp_ctx* ctx, cdp_bar_ops* ops) {
  if (!ctx || !ops) return;
  // The count is copied before it is cleared because the loop still needs it, and the cap keeps
  // the reads inside ent even if cnt holds more than 10.
  const uint8_t n = ops->cnt > CDP_BAR_OPS_MAX ? uint8_t{CDP_BAR_OPS_MAX} : ops->cnt;
  ops->cnt = 0;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_evnt_msg m = {ops->ent[i].op, 0, ops->ent[i].page};
    cdp_main_send_msg(ctx, &m, sizeof m);
  }
}

void cdp_bar_queue_op_first(cdp_ctx* ctx, const cdp_page_inst* page, uint16_t op) {
  if (!ctx || !page) return;
  cdp_evnt_msg m = {op, 0, cdp_main_page_ref(page)};
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

// ---- selection ----

uint32_t cdp_bar_side_tag(const cdp_bar_sel_tags* tags) {
  const uint32_t me = SYS_get_this_lru();
  const bool second = me == IOP_LRU_PFD2 || (me == IOP_LRU_MFD1 && !(SYS_get_lrus_present() & IOP_LRU_PFD2));
  return second ? tags->second : tags->first;
}

uint8_t cdp_bar_get_sel(const cdp_bar_sel_tags* tags) {
  uint8_t v = 0;
  // The null test comes first, so the tag lookup isn't reached without tags. The byte is returned
  // as stored, so a caller that needs exactly 0 or 1 has to reduce it.
  if (!tags || REG_read(cdp_bar_side_tag(tags), &v, 1) != 0) return 0;
  return v;
}

void cdp_bar_set_sel(const cdp_bar_sel_tags* tags, uint8_t value) {
  if (!tags) return;
  if (value > 1) {
    UTL_rpt_err(SRC, __LINE__, 0, "radio selection out of range");
    return;
  }
  const uint32_t own = cdp_bar_side_tag(tags);
  REG_write(own, &value, 1);
  // The mirrored tag is whichever of the two isn't this side's own. Without the link entry only
  // the own tag changes.
  if (iohub_cnfg_unit_has_lnk(iohub_cdu_unit_get_own(), CDP_BAR_LNK_CDU))
    REG_write(own == tags->first ? tags->second : tags->first, &value, 1);
}

// ---- frame ----

bool cdp_bar_lnk_cond(uint16_t bit) {
  uint16_t v = 0;
  // The argument is a mask on the 16-bit tag value, and a failed read counts as the condition not
  // holding.
  if (REG_read(CDP_BAR_TAG_FRAME, &v, sizeof v) != 0 || !(v & bit)) return false;
  return iohub_cnfg_unit_has_lnk(iohub_cdu_unit_get_own(), CDP_BAR_LNK_CDU);
}

void cdp_bar_frame_init(cdp_bar_frame_list* list, const cdp_bar_rect* normal) {
  if (!list || !normal) return;
  memset(list, 0, sizeof *list);
  list->wnd_type = FLD_WNDW;
  list->wnd_code = 12;
  list->wnd_pos = pos_word(0, 0);
  list->box_type = FLD_BOX_PAL;
  set_rect(list, *normal);
  list->end = CDP_FLD_LIST_END;
}

bool cdp_bar_frame_rule(cdp_bar_frame_list* list, cdp_bar_frame_state* st, uint16_t bit, uint8_t page_active,
                        const cdp_bar_rect* normal, uint32_t now) {
  static const cdp_bar_rect LINKED = {264, 56, 10630, 0, 0};
  // The normal rectangle is restored on every call, so the linked one lasts only while each update
  // chooses it anew.
  set_rect(list, *normal);
  if (!cdp_bar_lnk_cond(bit)) {
    st->holding = 0;
    return true;
  }
  // A separate flag marks the start of the wait, because 0 is also a possible value of since.
  if (!st->holding) {
    st->holding = 1;
    st->since = now;
  }
  // The unsigned difference stays right when the timer wraps. With since = 1000, an update at 5999
  // gives 4999 and keeps the normal rectangle; at 6000 the difference is 5000 and the linked one
  // is set.
  if (page_active || now - st->since >= CDP_BAR_FRAME_HOLD_MS) set_rect(list, LINKED);
  return false;
}

// ---- field types and colours ----

void cdp_bar_reg_types(const uint8_t* types, uint32_t count) {
  std::vector<cdp_fld_type_row> rows;
  for (uint32_t i = 0; i < count; ++i) {
    if (types[i] == CDP_FLD_RADIO) {
      rows.push_back({CDP_FLD_RADIO, cdp_fld_radio_hdlr, CDP_FLD_RADIO_SIZE});
      continue;
    }
    for (const cdp_fld_type_row& r : cdp_fld_mfd_type_tbl)
      if (r.type == types[i]) rows.push_back(r);
  }
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
}

void cdp_bar_init_colors(void) {
  memset(g_color_idx, UNMAPPED, sizeof g_color_idx);
  for (uint32_t i = 0; i < CDP_BAR_CLR_CNT; ++i) {
    g_color[i] = hwm_usr_get_color(BAR_RGB[i][0], BAR_RGB[i][1], BAR_RGB[i][2]);
    // If two bar colours get the same display index, the later one wins here, so converting back
    // may give a different bar index from the one put in.
    g_color_idx[g_color[i]] = static_cast<uint8_t>(i);
  }
  // The fields' colour codes are the bar's colours; codes past them keep their own number.
  for (uint32_t i = 0; i < 32; ++i) cdp_clr_pal[i] = i < CDP_BAR_CLR_CNT ? g_color[i] : static_cast<uint16_t>(i);
}

uint8_t cdp_bar_color(uint32_t idx) { return idx < CDP_BAR_CLR_CNT ? g_color[idx] : 0; }
uint8_t cdp_bar_color_idx(uint8_t color) { return g_color_idx[color]; }

void cdp_bar_lib_init(const uint8_t* types, uint32_t count) {
  cdp_main_mark_time();
  cdp_bar_reg_types(types, count);
  gdi_clr_init_index_map();
  cdp_bar_init_colors();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  GFX_set_slashed_zero(0, '0');
  iop_arfrm_cnfg_load_cache();
  // The buffer starts as zeros and the call's result isn't used, so a lookup that writes nothing
  // leaves the plain zero set above.
  uint8_t f[4] = {};
  sys_usr_ftr_get(FTR_SLASHED_ZERO, f);
  if (f[0]) GFX_set_slashed_zero(1, GFX_SLASHED_ZERO_CODE);
  cdp_main_start_app();
}

// ---- window ----

void cdp_bar_create_window(cdp_ctx* ctx) {
  gdi_usr_init();
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_kind(1);
  ctx->stg_wnd = gdi_usr_create_window(CDP_BAR_W, CDP_BAR_H, GDI_WND_ID_PAGE);
}

void cdp_bar_draw_window(cdp_ctx* ctx, uint32_t phase) {
  if (phase != 0 || ctx->stg_wnd < 0) return;
  GFX_bm* s = cdp_main_screen();
  if (!s) return;
  gdi_usr_make_window_active(ctx->stg_wnd);
  gdi_usr_make_window_current(ctx->stg_wnd);
  gdi_usr_draw_pixels(GDI_FMT_INDEX8, CDP_BAR_H, s->pixels, GDI_TYPE_UBYTE, s->stride, 0, 0);
  gdi_usr_update_display_wdw();
}

// The code is stored low byte first: data[2] = 0x00 and data[3] = 0x20 give 0x2000, which is 8192.
uint16_t cdp_bar_key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
uint8_t cdp_bar_key_src(const cdp_msg* m) { return m->data[8]; }

}  // extern "C"
