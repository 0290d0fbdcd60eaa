// What the airframe sub-pages of AIRFRAME CONFIGURATION share: reading the airframe
// configuration cache, writing a tag with its backup, the speed-bug list, and the engine strip
// beside the page (system variable 49 and the test picture and reload events of the engine
// display task).
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_variants.h"
#include "iop_arfrm_cnfg.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_arfrm_cmn";

// The value fields' font; the speed-bug table's rows: the bug's name, its speed 150 pixels to the right.
enum : uint32_t { BUG_LBL_STYLE = 0x082F, FLD_VAL_STYLE = 0x5026, BUG_ROWS = 9, BUG_ROW_H = 30 };
constexpr int16_t BUG_LBL_W = 140, BUG_VAL_DX = 150;
// "UPDT EIS" is the page's own row after the block of common softkey rows.
enum : uint32_t { TASK_TIMEOUT_MS = 60000, SK_UPDT_EIS = CDP_SKEY_STD_ROWS, SK_UPDT_EIS_POS = 10, TXT_UPDT_EIS = 3586 };
// Common softkey rows: ENGINE, the engine menu's CYL SLCT and ASSIST, its BACK and the ENGINE of
// the next menu, the fuel keys, MAP and CHKLIST; and their states.
enum : uint8_t {
  SK_MAP = 0,
  SK_CHKLIST = 5,
  SK_ENGINE = 20,
  SK_CYL_SLCT = 24,
  SK_ASSIST = 25,
  SK_ENG_BACK = 26,
  SK_ENG_NEXT = 27,
  SK_DEC_FUEL = 35,
  SK_INC_FUEL = 36,
  SK_RST_FUEL = 37,
  SK_SELECTABLE = 0,
  SK_NOT_SELECTABLE = 2,
};
enum : uint32_t {
  TAG_NAME = 6207,
  TAG_NUM_ENG = 6013,
  TAG_NUM_CYL = 6014,
  TAG_OVSPD = 6078,
  TAG_TACH_MIN = 6079,
  TAG_TACH_ONE = 6080,
  TAG_ALT_RNG = 6055,
  TAG_AS_RNG = 6056,
  TAG_VS_RNG = 6057,
  TAG_FUEL_LEFT = 6045,
  TAG_FUEL_RGHT = 6046,
  TAG_FUEL_CNTR = 6044,
  TAG_NAV_VERT = 6256,
};

}  // namespace

extern "C" {

const uint8_t* cfg_arfrm_cached(uint32_t tag, uint32_t want) {
  uint32_t w = 0;
  const uint8_t* at = sys_arfrm_cnfg_field(tag, &w);
  return at && w >= want ? at : nullptr;
}

uint8_t cfg_arfrm_cached_byte(uint32_t tag, uint8_t dflt) {
  const uint8_t* at = cfg_arfrm_cached(tag, 1);
  return at ? at[0] : dflt;
}

float cfg_arfrm_cached_f32(uint32_t tag) {
  const uint8_t* at = cfg_arfrm_cached(tag, 4);
  float v = 0.0f;
  if (at) memcpy(&v, at, 4);
  return v;
}

void cfg_arfrm_read_vals(cfg_arfrm_vals* v) {
  const uint8_t* name = cfg_arfrm_cached(TAG_NAME, 40);
  if (name) memcpy(v->name, name, 40);
  v->name[40] = 0;
  v->eng_type = cfg_arfrm_cached_byte(CFG_ARFRM_TAG_ENG_TYPE, 0);
  v->num_eng = float(cfg_arfrm_cached_byte(TAG_NUM_ENG, 1));
  v->num_cyl = float(cfg_arfrm_cached_byte(TAG_NUM_CYL, 4));
  v->ovspd = cfg_arfrm_cached_f32(TAG_OVSPD);
  v->tach_min = cfg_arfrm_cached_f32(TAG_TACH_MIN);
  v->tach_one = cfg_arfrm_cached_f32(TAG_TACH_ONE);
  v->alt_rng = cfg_arfrm_cached_f32(TAG_ALT_RNG);
  v->as_rng = cfg_arfrm_cached_f32(TAG_AS_RNG);
  const uint8_t vs = cfg_arfrm_cached_byte(TAG_VS_RNG, 0);
  v->vs_rng = vs > 2 ? uint8_t(CFG_ARFRM_VS_UNKNOWN) : vs;
  v->vs_item = v->vs_rng;
  v->fuel[0] = cfg_arfrm_cached_f32(TAG_FUEL_LEFT);
  v->fuel[1] = cfg_arfrm_cached_f32(TAG_FUEL_RGHT);
  v->fuel[2] = cfg_arfrm_cached_f32(TAG_FUEL_CNTR);
  v->fuel_type = SYS_get_fuel_type();
  v->nav_vert = cfg_arfrm_cached_f32(TAG_NAV_VERT);
}

void cfg_arfrm_write(uint32_t tag, const void* data, uint32_t size) {
  if (REG_write_and_bkup(tag, data, size) < 0) UTL_rpt_err(SRC, __LINE__, 0, "registry write");
}

void cfg_arfrm_to_engine(uint16_t op) {
  // The kernel copies a whole message of the receiver's size.
  uint8_t m[CDP_MSG_SIZE] = {};
  m[0] = uint8_t(op & 0xFF);
  m[1] = uint8_t(op >> 8);
  tsk_usr_send_msg(CFG_ARFRM_ENG_TASK, m, TASK_TIMEOUT_MS, 0);
}

void cfg_arfrm_read_bugs(cfg_arfrm_bugs* b, uint32_t name_max) {
  memset(b, 0, sizeof *b);
  if (name_max > sizeof b->name[0] - 1) name_max = sizeof b->name[0] - 1;
  for (uint32_t i = 0; i < CFG_ARFRM_BUGS; ++i) {
    SYS_bug_type bug;
    if (!sys_get_bug(i, &bug) || !(bug.page_flags & 1)) continue;
    const uint8_t r = b->n++;
    b->idx[r] = uint8_t(i);
    b->spd[r] = bug.dflt_speed;
    const size_t len = strnlen(bug.name, sizeof bug.name);
    memcpy(b->name[r], bug.name, len < name_max ? len : name_max);
  }
}

void cfg_arfrm_write_bug(const cfg_arfrm_bugs* b) {
  if (b->row >= b->n) return;
  const uint8_t i = b->idx[b->row];
  SYS_bug_type bug;
  if (!sys_get_bug(i, &bug)) return;
  bug.dflt_speed = b->spd[b->row];
  cfg_arfrm_write(CFG_ARFRM_TAG_BUG0 + i, &bug, sizeof bug);
}

bool cdp_pg_cnfg_arfrm_bug_row(cfg_arfrm_bugs* b, int32_t index, cfg_arfrm_row* out) {
  memcpy(out->label, "x", 2);
  out->value = nullptr;
  if (!b || index < 0 || index >= int32_t(b->n)) return false;
  memcpy(out->label, b->name[index], sizeof b->name[index]);
  out->value = &b->spd[index];
  return true;
}

uint8_t cfg_arfrm_bug_fill(cfg_arfrm_bugs* b, void* item, int32_t index) {
  cfg_arfrm_row r;
  const bool on = cdp_pg_cnfg_arfrm_bug_row(b, index, &r);
  return cfg_row_list_set(static_cast<cfg_row_list_row*>(item), r.label, on ? r.value : nullptr);
}

uint8_t* cfg_arfrm_put_bug_tbl(uint8_t* at, int16_t x, int16_t y, cfg_row_list* t, cdp_fld_list_item_fn fill) {
  cdp_fld_flt_rng_desc v;
  memset(&v, 0, sizeof v);
  v.base = {0x51, FLD_VAL_STYLE, 14, 4, 0, 40, {}};
  v.min = 0.0f;
  v.max = 200.0f;
  v.step = 1.0f;
  cfg_row_list_tmpl_make(&t->tmpl, BUG_LBL_STYLE, BUG_LBL_W, BUG_VAL_DX, &v);
  const cdp_fld_list_desc d = cfg_row_list_desc(t, fill, BUG_ROWS, BUG_ROW_H);
  const uint32_t pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  memcpy(at, &d, sizeof d);
  memcpy(at + sizeof d, &pos, sizeof pos);
  return at + sizeof d + sizeof pos;
}

uint8_t* cfg_arfrm_put_vert(uint8_t* at, int16_t x, int16_t y, cfg_arfrm_vert* v, float* value) {
  const bool metres = cdp_cnvt_get_unit_code(0) == 29;
  const uint8_t digits = metres ? 5 : 3;
  memset(v, 0, sizeof *v);
  v->desc.d = {0x46, FLD_VAL_STYLE, uint16_t(CDP_NUM_SIGNED), digits, int8_t(metres ? 1 : 0), int16_t(digits * 10), {}};
  v->desc.pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  v->desc.end = CDP_FLD_LIST_END;
  v->st.desc = &v->desc;
  v->st.state = value;
  const uint32_t proxy[2] = {0x3B, v->desc.pos};
  memcpy(at, proxy, sizeof proxy);
  return at + sizeof proxy;
}

void cfg_arfrm_open_strip(cdp_ctx* ctx, bool tach_timer) {
  const cdp_skey_row rows[1] = {
      {int16_t(TXT_UPDT_EIS), 0, CDP_SKEY_KIND_PLAIN, 0, uint8_t(SK_UPDT_EIS_POS), CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 1, 0, 1);
  cdp_skey_set_state(ctx, SK_ENGINE, SK_SELECTABLE);
  static const uint8_t OFF_TACH[] = {SK_CYL_SLCT, SK_ASSIST, SK_ENG_NEXT, SK_ENG_BACK, SK_MAP, SK_CHKLIST};
  static const uint8_t OFF_OTHER[] = {SK_CYL_SLCT, SK_ASSIST, SK_DEC_FUEL, SK_INC_FUEL, SK_RST_FUEL, SK_MAP, SK_CHKLIST};
  if (tach_timer)
    for (uint8_t r : OFF_TACH) cdp_skey_set_state(ctx, r, SK_NOT_SELECTABLE);
  else
    for (uint8_t r : OFF_OTHER) cdp_skey_set_state(ctx, r, SK_NOT_SELECTABLE);
  SYS_set_skey_blt(1);
  sys_usr_set_var49(1);
  cfg_arfrm_to_engine(CFG_ARFRM_EV_TEST_ON);
}

void cfg_arfrm_skey_update(cdp_ctx* ctx, bool tach_timer) {
  const cdp_page_inst* p = ctx->cur;
  if (!p || !p->skey_std_cnt) return;
  if (cdp_skey_get_state(ctx, SK_CYL_SLCT) == SK_SELECTABLE) {
    cdp_skey_set_state(ctx, SK_CYL_SLCT, SK_NOT_SELECTABLE);
    cdp_skey_set_state(ctx, SK_ASSIST, SK_NOT_SELECTABLE);
  }
  if (tach_timer && cdp_skey_get_state(ctx, SK_ENG_NEXT) == SK_SELECTABLE) {
    cdp_skey_set_state(ctx, SK_ENG_NEXT, SK_NOT_SELECTABLE);
    cdp_skey_set_state(ctx, SK_ENG_BACK, SK_NOT_SELECTABLE);
  }
}

void cfg_arfrm_skey(cdp_ctx* ctx) {
  // The common softkeys are the shell's.
  if (ctx->msg->data[0] != SK_UPDT_EIS) return;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Both go to the front of the engine task's queue, so they are sent in the reverse of the
  // order it takes them in: the reload (which reopens its page) first, then the test picture on
  // the reopened page.
  cfg_arfrm_to_engine(CFG_ARFRM_EV_TEST_ON);
  cfg_arfrm_to_engine(CFG_ARFRM_EV_RELOAD);
}

void cfg_arfrm_close(cdp_ctx* ctx) {
  sys_usr_set_var49(0);
  cfg_arfrm_to_engine(CFG_ARFRM_EV_TEST_OFF);
  cdp_pg_close_hndlr(ctx);
}

}  // extern "C"
