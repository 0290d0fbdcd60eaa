// The SYSTEM SETUP page: the pilot-facing settings of the system, each stored the moment it is
// chosen from its list: time format, navigation angle, display units, position format, fuel type
// (sent on to the integrated avionics units and data concentrators one at a time), alert voice,
// flight-director format, the four MFD data-bar fields, GPS CDI scale, COM channel spacing and
// the nearest-airport criteria. "DFLTS" and the page menu's "Restore Defaults" restore the
// defaults.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_freq_intf.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "iohub_cnfg_mngr_intf.h"
#include "nav_sync.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "usr_set.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_sys_setup";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  LIST_STYLE = 0x1026,
  TXT_DFLTS = 3598,
  SKEY_DFLTS_POS = 10,
  SKEY_DFLTS = 50,
  TAG_VOICE = 3138,
  TAG_FD_ACTIVE = 3186,
  TAG_FD_ALLOWED = 3182,
  TAG_DATA_BAR = 3040,
  FUEL_UNIT = 23,
  PROP_TIMEOUT_MS = 30000,
};
enum : uint16_t { OP_CHOICE = 0x8047, OP_MENU = 0x804D };
enum : uint8_t { MGR_DONE = 7, MGR_FAIL_A = 8, MGR_FAIL_B = 9 };

// One option: its text and the one or two codes it stores.
struct option {
  const char* text;
  uint8_t a, b;
};

constexpr option TIME_FMT[] = {{"LOCAL 12hr", 1, 1}, {"LOCAL 24hr", 1, 0}, {"UTC", 0, 0}};
constexpr option NAV_ANGLE[] = {{"MAGNETIC", 0, 0}, {"TRUE", 1, 0}};
constexpr option DIS_SPD[] = {{"METRIC", 21, 22}, {"NAUTICAL", 30, 23}};
constexpr option ALT_VS[] = {{"FEET", 12, 11}, {"METERS", 29, 28}};
constexpr option TEMP[] = {{"CELSIUS", 4, 0}, {"FAHRENHEIT", 10, 0}};
constexpr option FUEL[] = {
    {"GALLONS", 13, 14}, {"IMP GALS", 16, 17}, {"KILOGRAMS", 19, 20}, {"LITERS", 26, 27}, {"POUNDS", 24, 25}};
constexpr option WEIGHT[] = {{"KILOGRAMS", 19, 0}, {"POUNDS", 24, 0}};
constexpr option POSN[] = {{"HDDD\xB0MM.MM'", 0, 0}, {"HDDD\xB0MM'SS.S\"", 1, 0}, {"MGRS", 2, 0}, {"UTM/UPS", 3, 0}};
constexpr option FUEL_TYPE[] = {{"AV gas", 0, 0}, {"Jet A", 1, 0}, {"Jet B", 2, 0}, {"Diesel", 3, 0}};
constexpr option VOICE[] = {{"MALE", 0, 0}, {"FEMALE", 1, 0}};
constexpr option FD_ACTIVE[] = {{"SNGL CUE", 0, 0}, {"X POINTR", 1, 0}};
constexpr option FD_ALLOWED[] = {{"SNGL CUE", 0, 0}, {"X POINTR", 1, 0}, {"ANY", 2, 0}};
constexpr option BAR[] = {{"BRG", 0, 0},  {"DIS", 1, 0},  {"DTK", 2, 0},  {"END", 3, 0}, {"ESA", 4, 0},  {"ETA", 5, 0},
                          {"ETE", 6, 0},  {"FOB", 7, 0},  {"FOD", 8, 0},  {"GS", 9, 0},  {"MSA", 10, 0}, {"TAS", 11, 0},
                          {"TKE", 12, 0}, {"TRK", 13, 0}, {"VSR", 14, 0}, {"XTK", 15, 0}};
constexpr option CDI[] = {{"0.30nm", 3, 0}, {"1.00nm", 2, 0}, {"2.00nm", 1, 0}, {"AUTO", 0, 0}};
constexpr option SPACING[] = {{"8.33 kHz", 0, 0}, {"25.0 kHz", 1, 0}};
// "WATER" last: offered only with feature item 39.
constexpr option SURFACE[] = {{"ANY", 3, 0}, {"HARD ONLY", 0, 0}, {"HARD/SOFT", 1, 0}, {"WATER", 2, 0}};
constexpr float MIN_LEN_MAX = 7620.093f;   // 25,000 ft
constexpr float SUA_BUFFER_DFLT = 60.96f;  // 200 ft
enum : uint32_t { FTR_WATER = 39, ALT_KIND = 0 };

struct setting {
  const char* label;
  int16_t lx, ly, vx;
  const option* opts;
  uint8_t cnt;
};
#define OPTS(t) t, uint8_t(sizeof t / sizeof t[0])
constexpr setting SETTINGS[CFG_SETUP_LISTS] = {
    {"TIME FORMAT", 109, 130, 349, OPTS(TIME_FMT)},  {"NAV ANGLE", 109, 225, 349, OPTS(NAV_ANGLE)},
    {"DIS, SPD", 109, 285, 349, OPTS(DIS_SPD)},      {"ALT, VS", 109, 315, 349, OPTS(ALT_VS)},
    {"TEMP", 109, 345, 349, OPTS(TEMP)},             {"FUEL", 109, 375, 349, OPTS(FUEL)},
    {"WEIGHT", 109, 405, 349, OPTS(WEIGHT)},         {"POSITION", 109, 435, 349, OPTS(POSN)},
    {"TYPE", 109, 565, 349, OPTS(FUEL_TYPE)},        {"VOICE", 391, 440, 631, OPTS(VOICE)},
    {"FORMAT ACTIVE", 391, 508, 631, OPTS(FD_ACTIVE)}, {"FORMAT ALLOWED", 391, 538, 631, OPTS(FD_ALLOWED)},
    {"FIELD 1", 673, 70, 913, OPTS(BAR)},            {"FIELD 2", 673, 100, 913, OPTS(BAR)},
    {"FIELD 3", 673, 130, 913, OPTS(BAR)},           {"FIELD 4", 673, 160, 913, OPTS(BAR)},
    {"SELECTED", 673, 225, 913, OPTS(CDI)},          {"CHANNEL SPACING", 673, 320, 913, OPTS(SPACING)},
    {"RNWY SURFACE", 673, 385, 913, OPTS(SURFACE)},
};
#undef OPTS

struct box {
  int16_t x, y, h;
  const char* caption;
};
constexpr box BOXES[] = {{101, 40, 134, "DATE / TIME"},      {101, 195, 254, "DISPLAY UNITS"},
                         {101, 535, 44, "FUEL"},             {383, 410, 44, "AUDIO ALERT"},
                         {383, 478, 74, "FLIGHT DIRECTOR"},  {665, 40, 134, "MFD DATA BAR FIELDS"},
                         {665, 195, 74, "GPS CDI"},          {665, 290, 44, "COM CONFIG"},
                         {665, 355, 74, "NEAREST APT"}};
constexpr int16_t BOX_W = 256;

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
#pragma pack(pop)

cfg_setup_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_setup_data*>(ctx->cur->data) : nullptr; }

uint8_t read_u8(uint32_t tag, uint8_t dflt) {
  uint8_t v = dflt;
  if (REG_read(tag, &v, 1) < 0) v = dflt;
  return v;
}

// The index of the option whose first code is a (and second b when `both`); count when none.
uint16_t index_of(const setting& s, uint8_t a, uint8_t b, bool both) {
  for (uint16_t i = 0; i < s.cnt; ++i)
    if (s.opts[i].a == a && (!both || s.opts[i].b == b)) return i;
  return s.cnt;
}

// Every setting's current value as its option index (count: a value no option has, shown empty).
void refresh(cfg_setup_data* d) {
  uint16_t* ix = d->index;
  const uint8_t fmt = SYS_get_time_frmt();
  ix[CFG_SETUP_TIME_FMT] = fmt == 0 ? 2 : SYS_get_time_dspl() ? 0 : 1;
  ix[CFG_SETUP_NAV_ANGLE] = d->nav_angle;
  ix[CFG_SETUP_DIS_SPD] = index_of(SETTINGS[CFG_SETUP_DIS_SPD], SYS_get_dist_units(), 0, false);
  ix[CFG_SETUP_ALT_VS] = index_of(SETTINGS[CFG_SETUP_ALT_VS], SYS_get_alt_units(), 0, false);
  ix[CFG_SETUP_TEMP] = index_of(SETTINGS[CFG_SETUP_TEMP], SYS_get_temp_units(), 0, false);
  ix[CFG_SETUP_FUEL] = index_of(SETTINGS[CFG_SETUP_FUEL], SYS_get_fuel_units(), 0, false);
  ix[CFG_SETUP_WEIGHT] = index_of(SETTINGS[CFG_SETUP_WEIGHT], SYS_get_wght_units(), 0, false);
  ix[CFG_SETUP_POSN] = index_of(SETTINGS[CFG_SETUP_POSN], SYS_get_posn_frmt(), 0, false);
  ix[CFG_SETUP_FUEL_TYPE] = index_of(SETTINGS[CFG_SETUP_FUEL_TYPE], SYS_get_fuel_type(), 0, false);
  ix[CFG_SETUP_VOICE] = index_of(SETTINGS[CFG_SETUP_VOICE], read_u8(TAG_VOICE, 1), 0, false);
  ix[CFG_SETUP_FD_ACTIVE] = index_of(SETTINGS[CFG_SETUP_FD_ACTIVE], read_u8(TAG_FD_ACTIVE, 0), 0, false);
  ix[CFG_SETUP_FD_ALLOWED] = index_of(SETTINGS[CFG_SETUP_FD_ALLOWED], read_u8(TAG_FD_ALLOWED, 2), 0, false);
  for (uint32_t n = 0; n < CFG_SETUP_BAR_FIELDS; ++n) {
    const setting& s = SETTINGS[CFG_SETUP_FIELD_1 + n];
    uint16_t i = index_of(s, usr_set_get_u8(n), 0, false);
    // A code no option has becomes the first option, stored again.
    if (i >= s.cnt) {
      i = 0;
      usr_set_set_data_bar(n, s.opts[0].a);
    }
    ix[CFG_SETUP_FIELD_1 + n] = i;
  }
  ix[CFG_SETUP_CDI] = d->cdi;
  ix[CFG_SETUP_SPACING] = cdp_freq_get_com_spcng() ? 1 : 0;
  usr_arspc_alt crit{};
  usr_set_get_3026(&crit);
  ix[CFG_SETUP_SURFACE] = index_of(SETTINGS[CFG_SETUP_SURFACE], crit.mode, 0, false);
  d->min_len = crit.alt_m;
}

// The surface code shown (HARD/SOFT when none is).
uint8_t surface_of(const cfg_setup_data* d) {
  const uint16_t i = d->index[CFG_SETUP_SURFACE];
  return i < SETTINGS[CFG_SETUP_SURFACE].cnt ? SURFACE[i].a : SURFACE[2].a;
}

void store_fd_allowed(uint8_t code) {
  REG_write(TAG_FD_ALLOWED, &code, 1);
  if (code != 2) REG_write(TAG_FD_ACTIVE, &code, 1);
}

// Stores the chosen option of a setting; false when nothing changed (the fuel type already set).
void apply(cdp_ctx* ctx, cfg_setup_data* d, uint32_t which, uint16_t i) {
  const setting& s = SETTINGS[which];
  if (i >= s.cnt) return;
  const option& o = s.opts[i];
  switch (which) {
    case CFG_SETUP_TIME_FMT:
      SYS_set_time_frmt(o.a);
      SYS_set_time_dspl(o.b);
      break;
    case CFG_SETUP_NAV_ANGLE:
      d->nav_angle = o.a;
      nav_intf_set_nav_angle(o.a);
      break;
    case CFG_SETUP_DIS_SPD:
      SYS_set_dist_units(o.a);
      SYS_set_speed_units(o.b);
      break;
    case CFG_SETUP_ALT_VS:
      SYS_set_alt_units(o.a);
      SYS_set_vspd_units(o.b);
      break;
    case CFG_SETUP_TEMP: SYS_set_temp_units(o.a); break;
    case CFG_SETUP_FUEL:
      SYS_set_fuel_units(o.a);
      SYS_set_fflow_units(o.b);
      break;
    case CFG_SETUP_WEIGHT: SYS_set_wght_units(o.a); break;
    case CFG_SETUP_POSN: sys_usr_set_posn_frmt(o.a); break;
    case CFG_SETUP_FUEL_TYPE:
      if (o.a == SYS_get_fuel_type()) return;
      SYS_set_fuel_type(o.a);
      d->prop_type = o.a;
      d->prop_step = 1;
      d->prop_sent = 0;
      cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN, CFG_PRGRS_F_NO_VALUE, "", 0.0f, nullptr);
      break;
    case CFG_SETUP_VOICE: REG_write(TAG_VOICE, &o.a, 1); break;
    case CFG_SETUP_FD_ACTIVE: REG_write(TAG_FD_ACTIVE, &o.a, 1); break;
    case CFG_SETUP_FD_ALLOWED: store_fd_allowed(o.a); break;
    case CFG_SETUP_CDI:
      d->cdi = uint8_t(i);
      nav_intf_rqst_8008(o.a);
      break;
    case CFG_SETUP_SPACING: cdp_freq_set_com_spcng(o.a); break;
    case CFG_SETUP_SURFACE: prx_intf_set_nrst_crit(o.a, d->min_len); break;
    default:
      if (which >= CFG_SETUP_FIELD_1 && which < CFG_SETUP_FIELD_1 + CFG_SETUP_BAR_FIELDS)
        usr_set_set_data_bar(which - CFG_SETUP_FIELD_1, o.a);
      break;
  }
}

void restore_defaults(cfg_setup_data* d) {
  d->cdi = 3;
  nav_intf_rqst_8008(0);
  SYS_set_time_frmt(1);
  SYS_set_time_dspl(0);
  SYS_set_utc_time_ofst(0);
  d->nav_angle = 0;
  nav_intf_set_nav_angle(0);
  SYS_set_dist_units(30);
  SYS_set_speed_units(23);
  SYS_set_alt_units(12);
  SYS_set_vspd_units(11);
  const uint8_t female = 1;
  REG_write(TAG_VOICE, &female, 1);
  store_fd_allowed(2);
  const uint8_t bar[CFG_SETUP_BAR_FIELDS] = {9, 2, 13, 6};   // GS, DTK, TRK, ETE
  for (uint32_t n = 0; n < CFG_SETUP_BAR_FIELDS; ++n) usr_set_set_data_bar(n, bar[n]);
  cdp_freq_set_com_spcng(1);
  d->min_len = 0.0f;
  prx_intf_set_nrst_crit(SURFACE[2].a, 0.0f);
  const uint8_t no_groups[8] = {};
  prx_intf_set_sua_alrt(no_groups, SUA_BUFFER_DFLT);
  usr_set_set_cdi_sync(0);
  usr_set_set_baro_alt(5486.4f);
  usr_set_set_baro_alrt(0);
  // The fuel type stays as it is.
}

// ---- the fuel type sent on to the units, one at a time ----

constexpr struct {
  uint8_t product;
  uint32_t bit;
} PROP_UNITS[] = {{6, 0x100}, {7, 0x200}, {25, 0x1000}, {26, 0x2000}};

void end_propagation(cdp_ctx* ctx, cfg_setup_data* d, bool ok) {
  d->prop_step = 0;
  cdp_cnfg_updt_prgrs(ctx, CFG_PRGRS_OWN_END, CFG_PRGRS_F_NO_VALUE, nullptr, ok ? 1.0f : 0.0f, nullptr);
  cdp_page_inst* top = ctx->top;
  if (top && top->handler == cfg_page_tbl[CFG_ROW_PROGRESS].handler) cdp_main_goto_page(ctx, 1, nullptr, 0);
}

// One step per update while the PROGRESS page covers this page.
void propagate(cdp_ctx* ctx, cfg_setup_data* d) {
  const uint32_t present = SYS_get_lrus_present();
  if (d->prop_sent) {
    uint8_t st = 0;
    const bool read = iohub_cnfg_mngr_get_state(&st);
    if (read && (st == MGR_FAIL_A || st == MGR_FAIL_B)) {
      end_propagation(ctx, d, false);
      return;
    }
    if (!read || (st != MGR_DONE && st != 0)) {
      // No final state within the time-out: the propagation fails rather than waits for ever.
      if (tsk_usr_get_timer() - d->prop_ms > PROP_TIMEOUT_MS) {
        UTL_rpt_err(SRC, __LINE__, 0, "fuel type: no answer of the configuration manager");
        end_propagation(ctx, d, false);
      }
      return;
    }
    d->prop_sent = 0;
    ++d->prop_step;
  }
  while (d->prop_step >= 1 && d->prop_step <= sizeof PROP_UNITS / sizeof PROP_UNITS[0] &&
         !(present & PROP_UNITS[d->prop_step - 1].bit))
    ++d->prop_step;
  if (d->prop_step > sizeof PROP_UNITS / sizeof PROP_UNITS[0]) {
    end_propagation(ctx, d, true);
    return;
  }
  const uint8_t code = d->prop_type;
  iohub_cnfg_mngr_send_action4(PROP_UNITS[d->prop_step - 1].product, 0, FUEL_UNIT, nullptr, &code, 1);
  d->prop_sent = 1;
  d->prop_ms = tsk_usr_get_timer();
}

// ---- drawing ----

void draw_frame(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SYSTEM SETUP", 0);
  for (const box& b : BOXES) cfg_pg_draw_box(ctx, b.x, b.y, BOX_W, b.h, b.caption);
  for (const setting& s : SETTINGS) cfg_pg_draw_text(ctx, s.lx, s.ly, LBL_STYLE, s.label, 0);
}

void draw(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_frame(ctx);
    p->full_fill = 0;
  }
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// MIN LENGTH taken: above 25,000 ft it is 25,000 ft; stored with the surface.
void min_len_entered(cdp_ctx* ctx, cfg_setup_data* d) {
  if (!(d->min_len >= 0.0f)) d->min_len = 0.0f;
  if (d->min_len > MIN_LEN_MAX) {
    d->min_len = MIN_LEN_MAX;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
  }
  prx_intf_set_nrst_crit(surface_of(d), d->min_len);
}

void build_fields(cfg_setup_data* d) {
  auto* f = reinterpret_cast<list_fld*>(d->fields);
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i) {
    const setting& s = SETTINGS[i];
    memset(&f[i], 0, sizeof f[i]);
    f[i].d.type = 0x42;
    f[i].d.style = LIST_STYLE;
    f[i].d.box_w = 150;
    f[i].d.cnt = s.cnt;
    // The texts of the options, in the page data: the field takes a table of text pointers.
    for (uint32_t k = 0; k < s.cnt; ++k) d->texts[i][k] = s.opts[k].text;
    d->texts[i][s.cnt] = "";
    f[i].d.items = d->texts[i];
    f[i].pos = uint32_t(uint16_t(s.vx)) | uint32_t(uint16_t(s.ly)) << 16;
  }
  uint8_t water = 0;
  if (sys_usr_ftr_get(FTR_WATER, &water) != 0 || !water) f[CFG_SETUP_SURFACE].d.cnt = int16_t(SETTINGS[CFG_SETUP_SURFACE].cnt - 1);
  // MIN LENGTH: metres stored, shown in the altitude unit.
  auto* n = reinterpret_cast<num_fld*>(&f[CFG_SETUP_LISTS]);
  memset(n, 0, sizeof *n);
  n->d.base.type = 0x51;
  n->d.base.style = LIST_STYLE;
  n->d.base.fmt = ALT_KIND;
  n->d.base.width = 5;
  n->d.min = 0.0f;
  n->d.max = MIN_LEN_MAX;
  n->d.step = 100.0f;
  n->pos = uint32_t(913) | uint32_t(415) << 16;
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(n + 1, &end, 4);
  static_assert(sizeof(list_fld) * CFG_SETUP_LISTS + sizeof(num_fld) + 4 <= sizeof d->fields);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_setup_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_setup_data), CFG_SETUP_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->cdi = 3;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  for (uint32_t i = 0; i < CFG_SETUP_LISTS; ++i) p->fld_state[i] = &d->index[i];
  p->fld_state[CFG_SETUP_MIN_LEN] = &d->min_len;
  refresh(d);
  const cdp_skey_row dflts = {TXT_DFLTS, 0, CDP_SKEY_KIND_PLAIN, 0, SKEY_DFLTS_POS, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, &dflts, 1, 0, 0);
  SYS_set_skey_blt(1);
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void choice(cdp_ctx* ctx, cfg_setup_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (r != CDP_FLD_ENTERED || sel >= CFG_SETUP_LISTS) return;
  apply(ctx, d, sel, d->index[sel]);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

extern "C" {

void cdp_pg_cnfg_sys_setup_hndlr(cdp_ctx* ctx) {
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
  cfg_setup_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE:
      if (ctx->top != ctx->cur) {
        if (d->prop_step) propagate(ctx, d);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      }
      refresh(d);
      draw(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: {
      if (cdp_cnfg_is_in_air_lockout()) break;
      const uint8_t sel = ctx->cur->fld_sel;
      ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
      if (ctx->dspch_state == CDP_FLD_ENTERED && sel == CFG_SETUP_MIN_LEN) {
        min_len_entered(ctx, d);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
    }
    case OP_CHOICE:
      choice(ctx, d);
      break;
    case CDP_OP_SKEY_PRESS:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == SKEY_DFLTS || ctx->msg->data[0] == 0) {
        restore_defaults(d);
        ctx->cur->full_fill = 1;
        cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      } else {
        UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
      }
      break;
    case OP_MENU:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (ctx->msg->data[0] == 0 && ctx->msg->data[1] == 0) {
        restore_defaults(d);
        ctx->cur->full_fill = 1;
        cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      }
      break;
    case CDP_OP_CLOSE:
      cdp_pg_close_hndlr(ctx);
      break;
    default:
      break;
  }
}

}  // extern "C"
