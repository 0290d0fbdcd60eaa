// The power-up page: the database state, the map-data notice, the pilot profile and the splash
// picture that each display shows after power-up, until the pilot presses ENT (or the rightmost
// softkey); then the operator's start-up pictures, one per key, and the end of the own process,
// which tells the display manager to start the flight applications.
#include <cstdio>
#include <cstring>

#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "cdp_mngr_intf.h"
#include "iop_arfrm_cnfg.h"
#include "pwrupdisp.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_pwrp";

enum : uint32_t {
  KEY_MSG_LEN = 20,
  PROC_SELF = 30,
  TAG_PROF_PATH = 2021,
  PROF_PATH_SIZE = 128,
  TAG_MANIFEST = 6120,
  TAG_ARFRM_NAME = 6207,
  ARFRM_NAME_MAX = 40,
  ARFRM_NONE = 38,
  FTR_PROFILES = 24,
  TEX_SPLASH_TOP = 64,
  TEX_SPLASH_BTM = 65,
  TEX_PRESENT = 20,
  SPLASH_KIND = 47,
  UPDATE_MS = 40,
  FLD_SELECTABLE = 3,
  FLD_DRAWN = 2,
};
enum : uint16_t { OP_POPUP_CANCEL = CDP_OP_POPUP_CANCEL, OP_POPUP_CHOSEN = CDP_OP_POPUP_CHOSEN };
enum : uint32_t { CHOSEN_IDX = 10, SEL_X = 674, SEL_Y = 652, SEL_BG = 0xFF202020u, SEL_FLAGS = 0x21 };

// The page's one field: a positioned item at the selector's place, whose data is the selector.
const uint32_t FLD_LIST[] = {CDP_FLD_POS_ITEM, SEL_X | SEL_Y << 16, CDP_FLD_LIST_END};

const char PROMPT1[] = "Press \"ENT\" or rightmost softkey";
const char PROMPT2[] = " to continue";
const char PROF_HINT[] = "Press FMS knob to change profile";

pwrp_page_data* g_data;
pwrp_imgs g_imgs;

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }

// The active profile: the text after the last '/' of its path, at most 16 characters.
void read_prof_name(char* out) {
  char path[PROF_PATH_SIZE + 1] = {};
  out[0] = 0;
  if (REG_read(TAG_PROF_PATH, path, PROF_PATH_SIZE) < 0) return;
  path[PROF_PATH_SIZE] = 0;
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const size_t n = strnlen(name, PWRP_PROF_NAME - 1);
  memcpy(out, name, n);
  out[n] = 0;
}

// The profile selector: the names in the normal line style, all enabled, the current one the
// active profile's.
void build_selector(pwrp_page_data* d) {
  const pwrp_style& n = pwrp_style_normal;
  d->sel_style = {CDP_FLD_STYLE_TXT, n.fg, n.bg, n.height, n.width, n.flags, 0.0f, 0.0f};
  d->sel_style_end[0] = 0;
  d->sel_style_end[1] = CDP_FLD_LIST_END;
  for (uint32_t i = 0; i < PWRP_PROF_MAX; ++i) d->prof_ptrs[i] = d->prof_names[i];
  d->sel_desc = {CDP_FLD_3D_SEL, SEL_BG, SEL_FLAGS, {}};
  d->sel = {d->prof_cnt, d->prof_idx, &d->sel_style, d->prof_ptrs, nullptr};
  d->sel_rec = {1, 0, SEL_X, SEL_Y, &d->sel_desc, &d->sel};
}

void fill_profiles(pwrp_page_data* d) {
  uint32_t count = 0, active = 0;
  usr_prof_scan();
  usr_prof_get_list(0, PWRP_PROF_MAX, d->prof_names, &count, &active);
  d->prof_cnt = static_cast<uint16_t>(count > PWRP_PROF_MAX ? PWRP_PROF_MAX : count);
  d->prof_idx = static_cast<int16_t>(active < d->prof_cnt ? active : 0);
  read_prof_name(d->prof_name);
  uint8_t on = 0;
  if (sys_usr_ftr_get(FTR_PROFILES, &on) != 0) on = 0;
  d->prof_enbl = on ? 1 : 0;
}

// "<airframe> System <nnnn.nnn>" from the airframe name and bytes 5..12 of the unit manifest,
// when an airframe is configured and the manifest is set; else empty.
void build_sys_line(pwrp_page_data* d) {
  d->sys_line[0] = 0;
  iop_arfrm_cnfg_load_cache();
  if (!iop_arfrm_cnfg || iop_arfrm_cnfg[0] == ARFRM_NONE) return;
  uint8_t man[13] = {};
  if (REG_read(TAG_MANIFEST, man, sizeof man) < 0 || man[0] == 0) return;
  uint32_t width = 0;
  const uint8_t* name = sys_arfrm_cnfg_field(TAG_ARFRM_NAME, &width);
  char nm[ARFRM_NAME_MAX + 1] = {};
  if (name) memcpy(nm, name, width < ARFRM_NAME_MAX ? width : ARFRM_NAME_MAX);
  char part[9];
  memcpy(part, man + 5, 8);
  part[8] = 0;
  part[4] = '.';
  snprintf(d->sys_line, sizeof d->sys_line, "%s System %s", nm, part);
}

bool tex_present(uint32_t idx) {
  const uint8_t* e = cdp_mngr_intf_get_tex(idx);
  return e && e[TEX_PRESENT];
}

void set_splash(pwrp_page_data* d) {
  d->splash1 = d->splash2 = nullptr;
  if (!tex_present(TEX_SPLASH_TOP) || !tex_present(TEX_SPLASH_BTM)) return;
  d->splash[0] = {SPLASH_KIND, 512, 512, TEX_SPLASH_TOP};
  d->splash[1] = {SPLASH_KIND, 512, 128, TEX_SPLASH_BTM};
  d->splash1 = &d->splash[0];
  d->splash2 = &d->splash[1];
}

void create(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<pwrp_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(pwrp_page_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  g_data = d;
  p->x = p->y = 0;
  p->w = PWRP_PAGE_W;
  p->h = PWRP_PAGE_H;
  p->wnd_mode = CDP_WND_CMP;
  p->window = ctx->cmp_wnd;
  fill_profiles(d);
  build_selector(d);
  p->fld_desc[0] = const_cast<uint32_t*>(FLD_LIST);
  p->fld_desc[1] = nullptr;
  p->fld_state[0] = &d->sel_rec;
  p->fld_flags[0] = CDP_FLD_FLAG_REG;
  p->fld_sel = CDP_FLD_NONE;
  p->app_a[CDP_PG_POPUP_OPEN] = 0;
  d->prompt1 = PROMPT1;
  d->prompt2 = PROMPT2;
  d->prof_hint = d->prof_enbl ? PROF_HINT : "";
  build_sys_line(d);
  d->sys_line_p = d->sys_line;
  set_splash(d);
  cdp_fld_3d_tkr_earth_seed(&d->earth);
  cdp_pg_pwrp_build_lines(ctx, d);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  pwrp_seq_load();
  pwrp_imgs_open(&g_imgs);
  ctx->redraw = 1;
}

// A picture step: the loading picture, then the new picture when it reads.
void step_to(cdp_ctx* ctx, int32_t n) {
  cdp_pg_pwrp_show_img(ctx, &g_imgs.loading);
  if (cdp_pg_pwrp_load_img(&g_imgs, n) == 0) cdp_pg_pwrp_show_img(ctx, &g_imgs.cur);
}

void end_page(cdp_ctx* ctx) {
  pwrp_imgs_close(&g_imgs);
  pwrp_end_process();
  ctx->redraw = 1;
}

void key(cdp_ctx* ctx) {
  pwrp_page_data* d = g_data;
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = key_code(ctx->msg);
  if (d) pwrp_seq_key(d->keys, code);
  switch (code) {
    case PWRP_KEY_SOFT_1:
    case PWRP_KEY_CLR:
      if (g_imgs.index >= 1 && g_imgs.armed) {
        g_imgs.armed = 0;
        --g_imgs.index;
        step_to(ctx, g_imgs.index);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    case PWRP_KEY_SOFT_12:
    case PWRP_KEY_ENT:
      if (g_imgs.armed) {
        g_imgs.armed = 0;
        ++g_imgs.index;
        if (static_cast<uint32_t>(g_imgs.index) < g_imgs.count && g_imgs.index < static_cast<int32_t>(PWRP_IMG_MAX))
          step_to(ctx, g_imgs.index);
        else
          end_page(ctx);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    case PWRP_KEY_FMS_PRESS:
      if (d && d->prof_enbl && d->prof_cnt > 0 && g_imgs.index < 0) {
        d->prompt2 = PROMPT2;
        d->fld_state = FLD_SELECTABLE;
        p->fld_sel = 0;
        cdp_msg m;
        memset(&m, 0, sizeof m);
        m.op = CDP_OP_KEY;
        m.data[0] = 1;
        m.data[2] = PWRP_KEY_FMS_INNER;
        cdp_main_send_msg_first(ctx, &m, KEY_MSG_LEN);
      }
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    default:
      ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
      return;
  }
}

void cancel_sel(cdp_ctx* ctx) {
  if (g_data) g_data->fld_state = FLD_DRAWN;
  ctx->cur->fld_sel = CDP_FLD_NONE;
}

void prof_chosen(cdp_ctx* ctx) {
  pwrp_page_data* d = g_data;
  cdp_page_inst* p = ctx->cur;
  if (!d) return;
  const uint16_t idx = static_cast<uint16_t>(ctx->msg->data[CHOSEN_IDX - 8] | ctx->msg->data[CHOSEN_IDX - 7] << 8);
  // The selector takes the choice; one outside the list is refused by both.
  if (p->fld_sel != CDP_FLD_NONE) cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (idx < d->prof_cnt) {
    d->sel.index = static_cast<int16_t>(idx);
    d->prof_idx = static_cast<int16_t>(idx);
    d->actv_rqst = 1;
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "profile choice out of range");
  }
  d->fld_state = FLD_DRAWN;
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

// What the status page last drew (its page data and what else its picture is drawn from), and
// whether that picture is still on the screen.
struct shown_picture {
  pwrp_page_data data;
  pwrp_draw_inputs inputs;
};
shown_picture g_shown, g_next;
bool g_shown_valid = false;

// True when the status page would be drawn as it was last drawn; else remembers what it will be
// drawn from now.
bool picture_unchanged(const pwrp_page_data* d) {
  // Copied and compared as bytes, padding included.
  memcpy(&g_next.data, d, sizeof *d);
  pwrp_read_draw_inputs(d, &g_next.inputs);
  if (g_shown_valid && memcmp(&g_shown, &g_next, sizeof g_next) == 0) return true;
  memcpy(&g_shown, &g_next, sizeof g_next);
  g_shown_valid = true;
  return false;
}

// Messages that leave the page's picture as it is: the blink phases (nothing on this page
// blinks, and neither the handler nor the application's hooks draw on them) and the periodic
// update itself, which compares what it would draw with what is on the screen.
bool keeps_picture(uint16_t op) { return op == CDP_OP_UPDATE || op == CDP_OP_BLINK_ON || op == CDP_OP_BLINK_OFF; }

// The periodic update of the status page; a profile activation takes two of them, so that the
// "please wait" layer is on the screen while the profile loads.
void update(cdp_ctx* ctx) {
  pwrp_page_data* d = g_data;
  if (!d) return;
  if (d->actv_rqst && !d->wait_shown) {
    pwrp_draw_wait(ctx);
    d->wait_shown = 1;
    return;
  }
  if (d->actv_rqst) {
    usr_prof_actvte(d->prof_names[d->prof_idx]);
    d->actv_rqst = d->wait_shown = 0;
    pwrp_end_process();
    return;
  }
  if (ctx->cur->fld_sel == CDP_FLD_NONE) cdp_pg_pwrp_db_lines(d);
  // The status page is drawn again only when what it shows changed (a rotating earth changes
  // with every draw): the window keeps the last picture, and the 40 ms update of an unchanged
  // page no longer takes the processor from the tasks below it.
  if (picture_unchanged(d)) return;
  pwrp_draw_status(ctx, d);
  ctx->redraw = 1;
}

}  // namespace

extern "C" {

pwrp_page_data* cdp_pg_pwrp_data(void) { return g_data; }
pwrp_imgs* cdp_pg_pwrp_imgs(void) { return &g_imgs; }

void pwrp_end_process(void) { tsk_usr_kill_process(PROC_SELF, 0, 0, nullptr); }

void cdp_pg_pwrp_hndlr(cdp_ctx* ctx) {
  if (!keeps_picture(ctx->msg->op)) g_shown_valid = false;   // anything else draws the page anew
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      g_data = nullptr;
      break;
    case CDP_OP_OPEN:
      create(ctx);
      break;
    case CDP_OP_DRAW:
      cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    case CDP_OP_KEY:
      key(ctx);
      break;
    case OP_POPUP_CANCEL:
      cancel_sel(ctx);
      break;
    case OP_POPUP_CHOSEN:
      prof_chosen(ctx);
      break;
    case CDP_OP_UPDATE:
      if (g_imgs.index < 0)
        update(ctx);
      else
        g_imgs.armed = 1;
      break;
    default:
      break;
  }
}

// The popup list page of the profile selector (its list comes with the selector).
void cdp_pg_pwrp_list_hndlr(cdp_ctx*) {}

}  // extern "C"
