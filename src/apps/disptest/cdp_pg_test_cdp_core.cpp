// The display core test page "CDP CORE TEST": numbered checks typed on the digit softkeys. Tests
// 0 to 16 call the display framework and its neighbours with out-of-range, null or extreme
// arguments so that each guard path runs once (most end in the callee's own fault report);
// tests 19 to 51 print each unit conversion's expected and computed value side by side, for
// the operator to compare. The page checks nothing itself.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_evnt_map.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_freq_intf.h"
#include "cdp_key_intf.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_radio_clnt.h"
#include "cdp_rcnt_list.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "gdi_clr.h"
#include "gdi_text_blk.h"
#include "gdi_usr_util.h"
#include "nav_sync.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "usr_prof.h"

namespace {

enum : uint32_t {
  ROW_LIST_PAGE = 46,
  ROW_HELPER = 48,
  TEX_INDEX_OUT = 100000,
  RCNT_KIND_OUT = 128,
  EVNT_BIT_UNKNOWN = 1234,
  SEND_FIRST_CNT = 50,
  BM_XFRM = 258,
  XFRM_BUF_BYTES = 600,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  FLAG_CENTRE = 1,
  STYLE_LINE = 0x1026,
  STYLE_BLK = 0x1000,
  BLK_FLAGS_ONE = 1,
  BLK_FLAGS_WRAP = 0x10001,
  BLK_LINES_MAX = 10,
  BLK_WIDTH_FIRST = 100,
  BLK_WIDTH_LAST = 599,
  BLK_LIMIT_LAST = 4,
  BLK_OUT_SIZE = 256,   // the longest text, two bytes a line and the end, for ten lines
  BLK_WIDTH_FIXED = 350,
  CNVT_TYPE_UNDEFINED = 0x7FFF,
  KEY_CODE_OUT = 0xFF00,
  PROF_MODE_OUT = 255,
};
enum : int16_t { TITLE_X = 512, TITLE_Y = 19, LINE_X = 100, LINE1_Y = 100, LINE2_Y = 125, NUM_X = 860, NUM_Y = 728 };
enum : int16_t { POPUP_W = 10, POPUP_H = 10 };
const char TITLE[] = "CDP CORE TEST PAGE";

// ---- the unit conversion checks (tests 19 to 51) ----

enum unit_set : uint8_t { SET_NONE, SET_ALT, SET_DIST, SET_PRES, SET_SPEED, SET_VSPD, SET_TEMP, SET_FUEL, SET_FFLOW };
enum : int8_t { FUEL_TYPE_KEEP = -1 };

struct cnvt_check {
  unit_set set;
  uint8_t unit;
  int8_t fuel_type;
  float to_value;
  uint32_t to_type;
  const char* to_fmt;
  float from_value;
  uint32_t from_type;
  const char* from_fmt;
};

enum : uint32_t { CNVT_FIRST = 19, CNVT_LAST = 51 };

// The diesel rows print the framework's mended factors: a litre of diesel is 0.8508 kg.
const cnvt_check CNVT_CHECKS[CNVT_LAST - CNVT_FIRST + 1] = {
    {SET_ALT, 12, FUEL_TYPE_KEEP, 0.5f, 0, "meters to feet: ex 1.6404 ac %.04f", 0.5f, 0, "feet to meters: ex 0.1524 ac %.04f"},
    {SET_DIST, 21, FUEL_TYPE_KEEP, 1.0f, 2, "meters to kilometers: ex 0.0010 ac %.04f", 1.0f, 2,
     "kilometers to meters: ex 1000.0000 ac %.04f"},
    {SET_DIST, 30, FUEL_TYPE_KEEP, 3000.0f, 2, "meters to nautical miles: ex 1.6199 ac %.04f", 1.0f, 2,
     "nautical miles to meters: ex 1851.9890 ac %.04f"},
    {SET_NONE, 0, FUEL_TYPE_KEEP, 1.0f, 9, "decimal to percent: ex 100.0000 ac %.04f", 1.0f, 9,
     "percent to decimal: ex 0.0100 ac %.04f"},
    {SET_PRES, 15, FUEL_TYPE_KEEP, 1.0f, 10, "Pascals to HectoPascals: ex 0.0100 ac %.04f", 1.0f, 10,
     "HectoPascals to Pascals: ex 100.0000 ac %.04f"},
    {SET_PRES, 18, FUEL_TYPE_KEEP, 1000.0f, 10, "Pascals to inches of mercury: ex 0.2953 ac %.04f", 1.0f, 10,
     "inches of mercury to Pascals: ex 3386.3867 ac %.04f"},
    {SET_NONE, 0, FUEL_TYPE_KEEP, 1000.0f, 11, "Pascals to pounds per sq. inch: ex 0.1450 ac %.04f", 1.0f, 11,
     "pounds per sq. inch to Pascals: ex 6894.7593 ac %.04f"},
    {SET_SPEED, 22, FUEL_TYPE_KEEP, 1.0f, 14, "meters per second to kilometers per hour: ex 3.6000 ac %.04f", 1.0f, 14,
     "kilometers per hour to meters per second: ex 0.2778 ac %.04f"},
    {SET_SPEED, 23, FUEL_TYPE_KEEP, 1.0f, 14, "meters per second to knots: ex 1.9438 ac %.04f", 1.0f, 14,
     "knots to meters per second: ex 0.5145 ac %.04f"},
    {SET_VSPD, 28, FUEL_TYPE_KEEP, 1.0f, 17, "meters per second to meters per minute: ex 60.0000 ac %.04f", 1.0f, 17,
     "meters per minute to meters per second: ex 0.0167 ac %.04f"},
    {SET_VSPD, 11, FUEL_TYPE_KEEP, 1.0f, 17, "meters per second to feet per minute: ex 196.8500 ac %.04f", 1000.0f, 17,
     "feet per minute to meters per second: ex 5.0800 ac %.04f"},
    {SET_TEMP, 10, FUEL_TYPE_KEEP, 1.0f, 15, "Celsius to Fahrenheit: ex 33.8000 ac %.04f", 1.0f, 15,
     "Fahrenheit to Celsius: ex -17.2222 ac %.04f"},
    {SET_FUEL, 13, FUEL_TYPE_KEEP, 1.0f, 18, "liters to gallons: ex 0.2642 ac %.04f", 1.0f, 18,
     "gallons to liters: ex 3.7854 ac %.04f"},
    {SET_FUEL, 16, FUEL_TYPE_KEEP, 1.0f, 18, "liters to Imperial gallons: ex 0.2200 ac %.04f", 1.0f, 18,
     "Imperial gallons to liters: ex 4.5460 ac %.04f"},
    {SET_FUEL, 19, 1, 1.0f, 18, "liters to kilograms of jet A fuel: ex 0.8041 ac %.04f", 1.0f, 18,
     "kilograms of jet A fuel to liters: ex 1.2437 ac %.04f"},
    {SET_NONE, 0, 2, 1.0f, 18, "liters to kilograms of jet B fuel: ex 0.7789 ac %.04f", 1.0f, 18,
     "kilograms of jet B fuel to liters: ex 1.2838 ac %.04f"},
    {SET_NONE, 0, 0, 1.0f, 18, "liters to kilograms of AV gas: ex 0.6950 ac %.04f", 1.0f, 18,
     "kilograms of AV gas to liters: ex 1.4388 ac %.04f"},
    {SET_NONE, 0, 3, 1.0f, 18, "liters to kilograms of diesel fuel: ex 0.8508 ac %.04f", 1.0f, 18,
     "kilograms of diesel fuel to liters: ex 1.1754 ac %.04f"},
    {SET_FUEL, 24, 1, 1.0f, 18, "liters to pounds of jet A fuel: ex 1.7727 ac %.04f", 1.0f, 18,
     "pounds of jet A fuel to liters: ex 0.5641 ac %.04f"},
    {SET_NONE, 0, 2, 1.0f, 18, "liters to pounds of jet B fuel: ex 1.7172 ac %.04f", 1.0f, 18,
     "pounds of jet B fuel to liters: ex 0.5823 ac %.04f"},
    {SET_NONE, 0, 0, 1.0f, 18, "liters to pounds of AV gas: ex 1.5323 ac %.04f", 1.0f, 18,
     "pounds of AV gas to liters: ex 0.6526 ac %.04f"},
    {SET_NONE, 0, 3, 1.0f, 18, "liters to pounds of diesel fuel: ex 1.8756 ac %.04f", 1.0f, 18,
     "pounds of diesel fuel to liters: ex 0.5332 ac %.04f"},
    {SET_FFLOW, 14, FUEL_TYPE_KEEP, 1.0f, 19, "liters per second to gallons per hour: ex 951.019 ac %.03f", 1000.0f, 19,
     "gallons per hour to liters per second: ex 1.0515 ac %.04f"},
    {SET_FFLOW, 17, FUEL_TYPE_KEEP, 1.0f, 19, "liters per second to Imperial gallons per hour: ex 791.9050 ac %.04f",
     1000.0f, 19, "Imperial gallons per hour to liters per second: ex 1.2628 ac %.04f"},
    {SET_FFLOW, 20, 1, 1.0f, 19, "liters per second to kilograms of jet A fuel per hour: ex 2894.6609 ac %.04f", 1000.0f,
     19, "kilograms of jet A fuel per hour to liters per second: ex 0.3455 ac %.04f"},
    {SET_NONE, 0, 2, 1.0f, 19, "liters per second to kilograms of jet B fuel per hour: ex 2804.068 ac %.03f", 1000.0f, 19,
     "kilograms of jet B fuel per hour to liters per second: ex 0.3566 ac %.04f"},
    {SET_NONE, 0, 0, 1.0f, 19, "liters per second to kilograms of AV gas per hour: ex 2502.0920 ac %.04f", 1000.0f, 19,
     "kilograms of AV gas per hour to liters per second: ex 0.3997 ac %.04f"},
    {SET_NONE, 0, 3, 1.0f, 19, "liters per second to kilograms of diesel per hour: ex 3062.7651 ac %.04f", 1000.0f, 19,
     "kilograms of diesel per hour to liters per second: ex 0.3265 ac %.04f"},
    {SET_FFLOW, 25, 1, 1.0f, 19, "liters per second to pounds of jet A fuel per hour: ex 6381.6323 ac %.04f", 1000.0f, 19,
     "pounds of jet A fuel per hour to liters per second: ex 0.1567 ac %.04f"},
    {SET_NONE, 0, 2, 1.0f, 19, "liters per second to pounds of jet B fuel per hour: ex 6181.9131 ac %.04f", 1000.0f, 19,
     "pounds of jet B fuel per hour to liters per second: ex 0.1618 ac %.04f"},
    {SET_NONE, 0, 0, 1.0f, 19, "liters per second to pounds of AV gas per hour: ex 5516.1680 ac %.04f", 1000.0f, 19,
     "pounds of AV gas per hour to liters per second: ex 0.1813 ac %.04f"},
    {SET_NONE, 0, 3, 1.0f, 19, "liters per second to pounds of diesel fuel per hour: ex 6752.2324 ac %.04f", 1000.0f, 19,
     "pounds of diesel fuel per hour to liters per second: ex 0.1481 ac %.04f"},
    {SET_FFLOW, 27, FUEL_TYPE_KEEP, 1.0f, 19, "liters per second to liters per hour: ex 3600.0000 ac %.04f", 1000.0f, 19,
     "liters per hour to liters per second: ex 0.2778 ac %.04f"},
};

void set_units(unit_set set, uint8_t unit) {
  switch (set) {
    case SET_ALT: SYS_set_alt_units(unit); break;
    case SET_DIST: SYS_set_dist_units(unit); break;
    case SET_PRES: SYS_set_pres_units(unit); break;
    case SET_SPEED: SYS_set_speed_units(unit); break;
    case SET_VSPD: SYS_set_vspd_units(unit); break;
    case SET_TEMP: SYS_set_temp_units(unit); break;
    case SET_FUEL: SYS_set_fuel_units(unit); break;
    case SET_FFLOW: SYS_set_fflow_units(unit); break;
    case SET_NONE: break;
  }
}

float to_dspl(float value, uint32_t type) { return cdp_cnvt_to_dspl_pkd(cdp_cnvt_val{value, type}); }
float from_dspl(float value, uint32_t type) { return cdp_cnvt_from_dspl(cdp_cnvt_val{value, type}); }

void run_cnvt_check(tst_core_page_data* d, const cnvt_check& c) {
  set_units(c.set, c.unit);
  if (c.fuel_type != FUEL_TYPE_KEEP) SYS_set_fuel_type(static_cast<uint8_t>(c.fuel_type));
  // The formats are the table's own, each with one float conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  snprintf(d->line1, sizeof d->line1, c.to_fmt, static_cast<double>(to_dspl(c.to_value, c.to_type)));
  snprintf(d->line2, sizeof d->line2, c.from_fmt, static_cast<double>(from_dspl(c.from_value, c.from_type)));
#pragma GCC diagnostic pop
}

// ---- the conversion sweep of test 10 (results not shown) ----

void both_ways(float v, uint32_t type) {
  from_dspl(to_dspl(v, type), type);
}

void sweep_fuel_types(float v, uint32_t type) {
  const uint8_t fuel_types[] = {1, 2, 0, 3};
  for (uint8_t t : fuel_types) {
    SYS_set_fuel_type(t);
    both_ways(v, type);
  }
}

void cnvt_sweep() {
  float v = 0.5f;
  SYS_set_alt_units(CDP_UNIT_FT);
  both_ways(v, 0);
  SYS_set_alt_units(CDP_UNIT_M);
  both_ways(v, 0);
  for (uint8_t unit : {CDP_UNIT_KM, CDP_UNIT_NM}) {
    SYS_set_dist_units(unit);
    both_ways(v, 2);
    both_ways(v, 3);
  }
  for (uint8_t unit : {CDP_UNIT_KM, CDP_UNIT_NM}) {
    SYS_set_dist_units(unit);
    to_dspl(v, 4);
  }
  v = 1000.0f;
  for (uint8_t unit : {CDP_UNIT_KM, CDP_UNIT_NM}) {
    SYS_set_dist_units(unit);
    to_dspl(v, 4);
  }
  both_ways(v, 23);
  both_ways(v, 9);
  SYS_set_pres_units(CDP_UNIT_HPA);
  both_ways(v, 10);
  SYS_set_pres_units(CDP_UNIT_INHG);
  for (uint32_t type : {10u, 11u, 12u, 13u}) both_ways(v, type);
  for (uint8_t unit : {CDP_UNIT_KMH, CDP_UNIT_KT}) {
    SYS_set_speed_units(unit);
    both_ways(v, 14);
  }
  for (uint8_t unit : {CDP_UNIT_MPM, CDP_UNIT_FPM}) {
    SYS_set_vspd_units(unit);
    both_ways(v, 17);
  }
  for (uint8_t unit : {CDP_UNIT_DEG_F, CDP_UNIT_DEG_C}) {
    SYS_set_temp_units(unit);
    both_ways(v, 15);
  }
  const uint8_t fuel[] = {CDP_UNIT_GAL, CDP_UNIT_IMP_GAL, CDP_UNIT_KG, CDP_UNIT_LB, CDP_UNIT_LTR};
  for (uint8_t unit : fuel) {
    SYS_set_fuel_units(unit);
    if (unit == CDP_UNIT_KG || unit == CDP_UNIT_LB) sweep_fuel_types(v, 18);
    else both_ways(v, 18);
  }
  const uint8_t fflow[] = {CDP_UNIT_GPH, CDP_UNIT_IMP_GPH, CDP_UNIT_KG_HR, CDP_UNIT_LB_HR, CDP_UNIT_LTR_HR};
  for (uint8_t unit : fflow) {
    SYS_set_fflow_units(unit);
    if (unit == CDP_UNIT_KG_HR || unit == CDP_UNIT_LB_HR) sweep_fuel_types(v, 19);
    else both_ways(v, 19);
  }
  both_ways(v, CNVT_TYPE_UNDEFINED);
  for (uint32_t type : {16u, 20u, 21u, 22u, 30u, 31u, 34u, 35u}) cdp_cnvt_get_unit(type, nullptr);
  for (uint8_t ref : {1, 2, 0}) {
    nav_intf_set_nav_angle(ref);
    cdp_cnvt_get_unit(32, nullptr);
  }
  cdp_cnvt_get_unit(33, nullptr);
}

// ---- the guard-path tests (0 to 16) ----

void test_tables_and_page_list() {
  gdi_tbl_get_tex_fnt(TEX_INDEX_OUT);
  gdi_tbl_get_tex(TEX_INDEX_OUT);
  usr_prof_notify(PROF_MODE_OUT);
  cdp_page_list_get_grp(nullptr);
}

void test_frequencies() {
  cdp_freq_send_tune(-1);
  cdp_freq_get_radio_freq(100, 1);
}

void test_cursor(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  p->fld_sel = 1;
  p->crsr = 1;
  cdp_fld_utl_set_crsr(ctx, 0);
  cdp_fld_utl_set_crsr(ctx, 1);
  cdp_rcnt_list_count(RCNT_KIND_OUT);
}

void test_own_popup(cdp_ctx* ctx) {
  cdp_page_list_enable(ctx->cur->handler, 0);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, POPUP_W, POPUP_H, CDP_WND_KRNL);
}

void test_select_own_wnd(cdp_ctx* ctx) {
  ctx->cur->wnd_mode = CDP_WND_KRNL;
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
}

void test_skeys_and_events(cdp_ctx* ctx) {
  ctx->top = nullptr;
  cdp_skey_toggle(ctx, 0);
  cdp_skey_set_menu(ctx, 0);
  cnvt_sweep();
  cdp_evnt_map_get_msg(EVNT_BIT_UNKNOWN);
}

void test_queue_full(cdp_ctx* ctx) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = TST_OP_FLD_NTFY;
  for (uint32_t i = 0; i < SEND_FIRST_CNT; ++i) cdp_main_send_msg_first(ctx, &m, sizeof m);
  cdp_main_send_msg(ctx, &m, sizeof m);
  cdp_main_alloc_page_data(ctx, nullptr, 0, 0);
}

void test_group_spacing_colours() {
  cdp_test_page_list_set_crnt_page(tst_page_tbl[ROW_LIST_PAGE].handler);
  cdp_freq_set_com_spcng(123);
  uint16_t buf[XFRM_BUF_BYTES / sizeof(uint16_t)];
  memset(buf, 0, sizeof buf);
  gdi_clr_build_bm_xfrm(BM_XFRM, 1, buf);
  memset(buf, 0x7F, sizeof buf);
  gdi_clr_build_bm_xfrm(BM_XFRM, 1, buf);
  cdp_test_task_main();
}

void test_radios_and_keys(cdp_ctx* ctx) {
  cdp_freq_set_radio_freq(123, 1, 0);
  for (uint32_t radio = CDP_RADIO_COM1; radio <= CDP_RADIO_NAV2; ++radio) cdp_freq_set_radio_freq(radio, 1, 65535);
  cdp_evnt_msg e = {TST_OP_FLD_NTFY, 0, cdp_main_page_ref(ctx->cur)};
  cdp_main_brdcst_evnt(ctx, &e, false);
  cdp_key_send_code(TST_KEY_FMS_OUTER, 1);
  cdp_key_send_code(TST_KEY_FMS_INNER, 1);
  cdp_key_send_code(3, 1);
}

// The radio, route-row and style guards, the multi-line text at both cursor bytes, then a key
// code above 0xFEFF.
void test_text_and_key_guards(cdp_ctx* ctx) {
  cdp_radio_set_lvl(123, 0);
  fpl_row_name(100, nullptr);
  cdp_fld_get_txt_align(STYLE_LINE);
  cdp_fld_get_font_metrics(STYLE_LINE, 0);
  cdp_fld_get_color_pair(STYLE_LINE);
  cdp_fld_get_font(STYLE_LINE);
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnvs_utl_sel_page(ctx, p)) {
    cdp_fld_txt_rec rec;
    cdp_fld_txt_rec_of(&rec, STYLE_LINE, 0, 0);
    const uint8_t actv = ctx->fld_actv;
    ctx->fld_actv = 1;
    for (uint8_t crsr : {uint8_t{0}, uint8_t{255}}) {
      p->crsr = crsr;
      cdp_fld_draw_txt_lines(ctx, "1234", &rec, 1);
    }
    ctx->fld_actv = actv;
  }
  cdp_key_msg m{};
  m.op = CDP_KEY_OP;
  m.code = KEY_CODE_OUT;
  cdp_key_intf_send(&m);
}

// The word-wrap stress: every layout with a line limit below 1 gives -1 and an empty text.
uint32_t test_layout_stress(tst_core_page_data* d) {
  static const char* const TEXTS[] = {
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "WWWWWWWWW\nWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\nWWWWWWWWWW",
      "a b c d e f g h    i j k l m n o p q r s t u v w x y z\n   123 456\n\n 89999999999",
  };
  static const char ALPHA[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
  const cdp_fld_font_slot* slot = cdp_fld_get_font(STYLE_BLK);
  const uint8_t* font = slot ? slot->font2 : nullptr;
  if (!font) return 0;
  char out[BLK_OUT_SIZE];
  uint32_t runs = 0;
  gdi_layout_text_blk(ALPHA, font, BLK_FLAGS_WRAP, BLK_WIDTH_FIXED, 0, out);
  gdi_layout_text_blk(ALPHA, font, BLK_FLAGS_ONE, BLK_WIDTH_FIXED, BLK_LINES_MAX, out);
  gdi_layout_text_blk(ALPHA, font, BLK_FLAGS_ONE, BLK_WIDTH_FIXED, 1, out);
  runs += 3;
  char widest[sizeof "WWWWWWWWW\nWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\nWWWWWWWWWW"];
  memcpy(widest, TEXTS[1], sizeof widest);
  cdp_fld_get_txt_max_wdth(widest, STYLE_LINE);
  for (const char* t : TEXTS)
    for (int32_t limit = 0; limit <= int32_t(BLK_LIMIT_LAST); ++limit)
      for (int32_t w = BLK_WIDTH_FIRST; w <= int32_t(BLK_WIDTH_LAST); ++w) {
        out[0] = 'x';
        const int32_t lines = gdi_layout_text_blk(t, font, BLK_FLAGS_ONE, w, limit, out);
        if (limit < 1 && (lines != -1 || out[0] != '\0')) ++d->layout_faults;
        ++runs;
      }
  return runs;
}

void run_test(cdp_ctx* ctx, tst_core_page_data* d, uint32_t n) {
  switch (n) {
    case 0: cdp_mem_free_to(nullptr); break;
    case 1: cdp_mem_alloc(ctx, 0); break;
    case 2: test_tables_and_page_list(); break;
    case 3: test_frequencies(); break;
    case 5: test_cursor(ctx); break;
    case 6: cdp_fld_utl_proc_msg(ctx, nullptr, ctx->msg); break;
    case 7: test_own_popup(ctx); break;
    case 8: cdp_cnvs_utl_sel_page(ctx, nullptr); break;
    case 9: test_select_own_wnd(ctx); break;
    case 10: test_skeys_and_events(ctx); break;
    case 11: test_queue_full(ctx); break;
    case 12: test_group_spacing_colours(); break;
    case 13: test_radios_and_keys(ctx); break;
    case 14: test_text_and_key_guards(ctx); break;
    case 15: d->layouts = test_layout_stress(d); break;
    case 16: cdp_main_goto_page(ctx, 0, tst_page_tbl[ROW_HELPER].handler, 0); break;
    default:
      if (n >= CNVT_FIRST && n <= CNVT_LAST) run_cnvt_check(d, CNVT_CHECKS[n - CNVT_FIRST]);
      break;
  }
}

// ---- the page ----

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y, uint32_t flags) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, flags);
}

void draw(cdp_ctx* ctx, void* vd) {
  const auto* d = static_cast<const tst_core_page_data*>(vd);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) return;
  text(c, font, d->title, TITLE_X, TITLE_Y, FLAG_CENTRE);
  text(c, font, d->line1, LINE_X, LINE1_Y, FLAG_LEFT);
  text(c, font, d->line2, LINE_X, LINE2_Y, FLAG_LEFT);
  char num[12];
  snprintf(num, sizeof num, "%6lu", static_cast<unsigned long>(d->num));
  text(c, font, num, NUM_X, NUM_Y, FLAG_LEFT);
}

void init(cdp_ctx*, void* vd, const void*) {
  auto* d = static_cast<tst_core_page_data*>(vd);
  memcpy(d->title, TITLE, sizeof TITLE);
}

// DONE runs the test and posts nothing: its lines appear at the page's next redraw.
void skey(cdp_ctx* ctx, void* vd, uint8_t cmd, const void*) {
  auto* d = static_cast<tst_core_page_data*>(vd);
  uint32_t n = 0;
  if (tst_num_step(&d->num, cmd, &n)) {
    run_test(ctx, d, n);
    return;
  }
  if (cmd <= TST_NUM_CMD_CLEAR) cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

void cdp_pg_test_cdp_core_hndlr(cdp_ctx* ctx) {
  static const tst_num_page_def DEF = {sizeof(tst_core_page_data), nullptr, init, draw, skey, nullptr, nullptr};
  tst_num_page_frame(ctx, DEF);
}

}  // extern "C"
