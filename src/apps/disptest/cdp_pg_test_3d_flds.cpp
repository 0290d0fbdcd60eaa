// The 3D field test pages: "CDP 3D FLDS TEST" fills the screen, "CDP 3D FLDS POPUP" shows the
// same content in a kernel popup window 150 pixels high. Both draw into a kernel window of their
// own: a list of 3D fields (two temperature texts, the title, two alert lists, the typed number,
// a scroll bar) and one embedded field that shows one of the page's descriptors at a time.
// Numbered tests, typed on the digit softkeys, switch the shown descriptor and change its
// values; some of them point the system's airframe configuration at the page's own copy, which
// the page points back at close (and every application start does, should a page have ended
// without its close).
#include "cdp_pg_test_3d_flds.h"

#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "cdp_mngr_intf.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "iop_ap_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tst_fld_pack.h"
#include "tst_usr_stubs.h"

namespace {

enum : uint32_t {
  UPDT_MS = 50,
  WND_KIND = 2,
  WND_OPT = 1,
  WND_BUF_BYTES = 1000000,
  WND_W = 1024,
  WND_H = 768,
  POPUP_H = 150,
  CLEAR_MASK = 0x4100,
  PRIM_KIND = 45,
  CNFG_TEST_BYTE = 23,   // configuration item 6012
  ROW_FLDS_2 = 47,
  ALT_RANGE_FT = 600,
  CNFG_RADAR_ITEM = 6055,
  FLD_CUT_BOX = 0x18,
  FLD_AIR_TEMP = 0x1E,
  KEY_DEV_DIST = 63,
  KEY_ROLL_A = 64,
  KEY_ROLL_B = 65,
  ROLL_STEP = 1000000,   // binary angle, 2^31 is 180 degrees
  DEV_HORIZ = 1,
  DEV_VERT = 0,
};
enum : int32_t { MOVE_BACK = -1 };
enum : uint16_t {
  OP_MEASURE = 0x803A,
  OP_OTHER = 0x8003,
  TXT_OAT = 2991,
  TXT_TAT = 4029,
  TXT_ALRT = 346,
  TXT_VLOC_FAIL = 4307,
  TXT_NO_LOC = 2930,
  TXT_NONE = 2973,
  TXT_GPS = 2037,
  TXT_NAV1 = 2889,
  TXT_NAV2 = 2890,
  TXT_OBS = 2994,
  TXT_INTEG = 2414,
  TXT_SCALE = 21,   // "2.00" and the distance unit's symbol
};
constexpr float IAS_TOP = 1025.0f;
constexpr float INVALID_F = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, CYAN = 0xFF00FFFFu, MAGENTA = 0xFFFF00FFu;
constexpr uint32_t GREEN = 0xFF00FF00u, GREY_SEE_THROUGH = 0x6E404040u;
const char TITLE[] = "CDP 3D FIELDS TEST PAGE 1";

// The system's own configuration cache while the pointer is on a page's copy; null otherwise.
const uint8_t* g_own_cnfg;

tst_3df_page_data* data_of(const cdp_page_inst* p) { return p ? static_cast<tst_3df_page_data*>(p->data) : nullptr; }

uint32_t fbits(float f) {
  uint32_t u = 0;
  memcpy(&u, &f, sizeof u);
  return u;
}

// ---- the descriptors and their records ----

void set_annun(tst_3df_page_data* d) {
  d->annun = {CDP_FLD_3D_ANNUN, 66.0f, 40.0f, 4};
  cdp_fld_3d_annun_state& r = d->annun_rec;
  r.bg = 0xFFFF0000u;
  r.fg = WHITE;
  memcpy(r.text, "ANNC", 5);
  r.text_h = 21.0f;
  r.mode = 1;
  r.flash_ms = 0;
  r.blink_ms = 3000;
}

void set_tapes(tst_3df_page_data* d) {
  d->ias = {CDP_FLD_3D_IAS, 87.0f, 512.0f, 0x6E404040u, WHITE, 1.0f, WHITE, WHITE, 15.0f, 8.0f, 0xE5E5E5E5u,
            {WHITE, WHITE}, 20.0f};
  d->ias_rec.ias_valid = 1;
  d->ias_rec.range = 60.0f;
  d->ias_rec.trend = 0.0f;
  d->ias_rec.ias = 20.0f;
  d->alt = {CDP_FLD_3D_ALT, 100.0f, 500.0f, 0x6E404040u, WHITE, 1.0f, WHITE, WHITE, 15.0f, 8.0f, 0xE5E5E5E5u,
            {WHITE, WHITE}, INVALID_F};
  cdp_fld_3d_alt_state& a = d->alt_rec;
  a.valid = 1;
  a.sel_ft = 100.0f;
  a.alt_ft = 0.0f;
  a.trend = 0.0f;
  a.marker_ft = 0;
  a.range = ALT_RANGE_FT;
  uint32_t width = 0;
  const uint8_t* radar = sys_arfrm_cnfg_field(CNFG_RADAR_ITEM, &width);
  float m = 0.0f;
  if (radar && width >= sizeof m) memcpy(&m, radar, sizeof m);
  a.radar_alt = m;
}

// The two deviation bars, horizontal and vertical; both pegged at one full deflection to the
// right with no full scale, so that the distance shows on the magenta one.
void set_devs(tst_3df_page_data* d) {
  d->dev[0] = {CDP_FLD_3D_DEV, DEV_HORIZ, {0, 0, 0}, 150.0f, 40.0f, 0xFF101010u, WHITE};
  d->dev[1] = {CDP_FLD_3D_DEV, DEV_VERT, {0, 0, 0}, 40.0f, 150.0f, GREY_SEE_THROUGH, WHITE};
  d->dev_rec[0] = {2, 0, 0, 0, CDP_DEV_TXT_NONE, MAGENTA, 0.0f, 1.0f, 0.0f};
  d->dev_rec[1] = {2, 0, 0, 0, CDP_DEV_TXT_NONE, GREEN, 0.0f, 1.0f, 0.0f};
}

// The heading readout, the cut-corner box, the vertical speed scale and the transponder box.
// The number field's header waits for its test.
void set_others(tst_3df_page_data* d) {
  d->hdg = {CDP_FLD_3D_HDG, CYAN, 4, 15.0f, 0.0f, 0.0f};
  d->hdg_rec = {1, {0, 0, 0}, 123.0f};
  d->box = {FLD_CUT_BOX, 2, WHITE, WHITE, 100.0f, 100.0f, 10.0f};
  // The air temperature: its failure box at (300, 300), 80 x 24, the text placed from its
  // point, the unit setting's degrees; a valid OAT of 20 degrees Celsius.
  d->air = {FLD_AIR_TEMP, 300, 300, 80.0f, 24.0f, 0.0f, 0.0f, 0, {0, 0, 0}};
  d->air_rec = {1, 0, 20.0f};
  d->vsi = {CDP_FLD_3D_VSI, 61, 316, GREY_SEE_THROUGH, WHITE, 1.0f, WHITE, 15.0f, 0xFF404040u, WHITE, 15.0f, 4,
            fbits(8000.0f)};
  d->vsi_rec = {nullptr, 1, 1, 0, 0, 1400.0f, 3000.0f, 0.0f};
  d->xpdr = {CDP_FLD_3D_XPDR, BLACK, GREEN, 4, 15.0f, 156.0f, 8};
}

void copy_scale_text(char (&out)[8]) {
  memset(out, 0, sizeof out);
  const char* t = TXT_get_string(TXT_SCALE);
  if (t) memcpy(out, t, strnlen(t, sizeof out));   // the field reads at most its 8 characters
}

// The tilted compass's record as test 151 sets it anew (and the page at open, with its course
// in view and a heading of 35 degrees). The scale text's colour is not among the page's values:
// white, so that the scale text shows.
void set_tilt_rec(cdp_fld_3d_hsi_tilt_rec& r, float heading) {
  cdp_fld_3d_hsi_tilt_work* w = r.work;
  memset(&r, 0, sizeof r);
  r.work = w;
  r.crs_shown = r.hdg_valid = r.crs_in_view = r.bug_in_view = r.trk_shown = 1;
  r.txt_left = TXT_NONE, r.txt_src = TXT_GPS, r.txt_right = TXT_NONE;
  r.clr_left = MAGENTA, r.clr_scale = WHITE;
  r.course = 45.0f, r.turn_rate = 1.5f, r.heading = heading, r.sel_hdg = 350.0f, r.track = 0.0f;
  copy_scale_text(r.scale_txt);
}

// The flat situation indicator: course, rose and track on, its deviation bar off, the TO arrow.
void set_hsi(tst_3df_page_data* d) {
  d->hsi = {CDP_FLD_3D_HSI, 146.4269f};
  cdp_fld_3d_hsi_rec& r = d->hsi_rec;
  r.crs_rotates = r.hdg_valid = r.trk_shown = 1;
  r.cdi_shown = 0;
  r.to_from = 0;
  r.hdg_true = 1;
  r.txt_centre = r.txt_left = TXT_NONE, r.txt_src = TXT_GPS, r.txt_right = TXT_NONE;
  r.clr_left = MAGENTA, r.clr_scale = WHITE;
  r.course = 45.0f, r.turn_rate = 1.5f, r.heading = 0.0f, r.sel_hdg = 75.0f, r.track = 0.5f, r.deviation = 0.0f;
  copy_scale_text(r.scale_txt);
  d->tilt = {CDP_FLD_3D_TILT, 214.0f, 255.0f};
  set_tilt_rec(d->tilt_rec, 35.0f);
}

void fill(tst_3df_page_data* d) {
  memcpy(d->title, TITLE, sizeof TITLE);
  snprintf(d->num_txt, sizeof d->num_txt, "%u", d->num);
  d->oat_id = TXT_OAT;
  d->tat_id = TXT_TAT;
  d->alrt[0] = {0, 15.0f, TXT_ALRT};
  d->alrt[1] = {0, 12.0f, 0};
  d->scrl = {10, 5, 0};
  set_annun(d);
  d->tas = {CDP_FLD_3D_TAS, 0.0f, 400, 100, 80.0f, 24.0f};
  d->tas_rec = {1, 23, 555.0f};
  d->clock = {CDP_FLD_3D_CLOCK, 512, 384, 200.0f, 25.0f, 0.0f, 0.0f};
  d->clock_rec = {1, 0};
  set_tapes(d);
  set_devs(d);
  set_others(d);
  set_hsi(d);
  d->att = {CDP_FLD_3D_ATT, 1024.0f, 686.0f};
  d->embed = {1, 1, 50, 50, &d->annun, &d->annun_rec};
  if (iop_arfrm_cnfg) memcpy(d->cnfg, iop_arfrm_cnfg, sizeof d->cnfg);
}

// The 3D field list in its order; the embedded field is left to the page (see the header).
void build_list(tst_3df_page_data* d) {
  tst_fld_packer k = {d->list, sizeof d->list, 0, d->list_data, 0, TST_3DF_LIST};
  tst_fld_close_list(&k);
  const uint32_t f15 = fbits(15.0f);
  tst_fld_add(&k, 0x20, {WHITE, BLACK, f15, 0, 4, 0, 0}, 300, 300, &d->oat_id);
  tst_fld_add(&k, 0x20, {WHITE, BLACK, f15, 0, 4, 0, 0}, 300, 324, &d->tat_id);
  tst_fld_add(&k, 0x1F, {WHITE, BLACK, f15, 0, 4, fbits(0.5f), fbits(1.0f)}, 512, 19, d->title);
  tst_fld_add(&k, CDP_FLD_3D_ALRT, {fbits(146.0f), fbits(100.0f), 0x101}, 15, 400, &d->alrt[0]);
  tst_fld_add(&k, CDP_FLD_3D_ALRT, {fbits(146.0f), fbits(100.0f), 0}, 169, 400, &d->alrt[1]);
  tst_fld_add(&k, 0x1F, {0xFF00FFFFu, BLACK, f15, 0, 4, 0, fbits(1.0f)}, 860, 728, d->num_txt);
  tst_fld_add(&k, CDP_FLD_3D_SCRL, {fbits(9.0f), fbits(150.0f)}, 15, 500, &d->scrl);
  d->list_cnt = k.cnt;
  memset(d->list_flags, TST_3DF_DRAWN, sizeof d->list_flags);
  d->list_flags[TST_3DF_L_OAT] = d->list_flags[TST_3DF_L_TAT] = TST_3DF_SKIPPED;
  tst_fld_packer c = {d->cmd, sizeof d->cmd, 0, d->cmd_data, 0, 2};
  tst_fld_close_list(&c);
  tst_fld_add(&c, 0x07, {0, BLACK}, 0, 0, nullptr);
}

// ---- drawing ----

uint32_t type_of(const void* desc) {
  uint32_t t = 0;
  memcpy(&t, desc, sizeof t);
  return t;
}

// The shown descriptor at the embedded field's place, through its type's handler.
void draw_embedded(cdp_ctx* ctx, tst_3df_page_data* d, const cdp_msg* m) {
  const tst_3df_embed& e = d->embed;
  if (!e.shown || !e.desc) return;
  const cdp_fld_type_ent* t = cdp_fld_type_get(type_of(e.desc));
  if (!t || !t->handler) return;
  const uint32_t pos = tst_fld_pos_word(e.x, e.y);
  t->handler(ctx, e.desc, &pos, e.rec, m);
}

void draw_lists(cdp_ctx* ctx, tst_3df_page_data* d, const cdp_msg* m) {
  cdp_fld_draw_all(ctx, m, d->cmd, d->cmd_data, nullptr, CDP_FLD_NONE);
  cdp_fld_draw_all(ctx, m, d->list, d->list_data, d->list_flags, CDP_FLD_NONE);
  draw_embedded(ctx, d, m);
}

void draw_cross() {
  gdi_usr_color_u32(WHITE);
  gdi_usr_begin(PRIM_KIND);
  gdi_usr_vertex3f(300, 100, 0);
  gdi_usr_vertex3f(500, 100, 0);
  gdi_usr_vertex3f(400, 50, 0);
  gdi_usr_vertex3f(400, 150, 0);
  gdi_usr_end();
}

// The values that move on their own: the airspeed by its trend (held to 0 .. 1025), the
// altitude by its trend.
void step_values(tst_3df_page_data* d) {
  float v = d->ias_rec.ias + d->ias_rec.trend;
  if (v > IAS_TOP) v = IAS_TOP;
  if (v < 0.0f) v = 0.0f;
  d->ias_rec.ias = v;
  d->alt_rec.alt_ft += d->alt_rec.trend;
}

// Tests 170 and 171: the texture-font texts along their lines or down the screen. Each test
// keeps its texts on the page until the other is run.
void draw_texts(const tst_3df_page_data* d) {
  enum : uint32_t { TEXTS_ALONG = 170, TEXTS_DOWN = 171 };
  if (d->texts != TEXTS_ALONG && d->texts != TEXTS_DOWN) return;
  constexpr float X = 150.0f, SCALE = 12.0f;
  gdi_usr_color_u32(WHITE);
  for (const tst_3df_text& t : tst_3df_texts) {
    if (d->texts == TEXTS_ALONG)
      cdp_mngr_intf_draw_str(t.sel, t.text, X, t.y, SCALE);
    else
      gdi_usr_util_draw_vstr(t.sel, t.text, X, t.y, SCALE);
  }
}

void update(cdp_ctx* ctx, tst_3df_page_data* d) {
  step_values(d);
  gdi_usr_make_window_current(ctx->cur->window);
  gdi_usr_clear_color(0, 0, 0, 0);
  gdi_usr_clear(CLEAR_MASK);
  draw_cross();
  draw_lists(ctx, d, ctx->msg);
  draw_texts(d);
  gdi_usr_copy_buffers();
  ctx->cnvs.dirty = 1;   // the display task shows the drawn window
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- open and close ----

int32_t create_window() {
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_kind(WND_KIND);
  gdi_usr_set_wnd_opt(WND_OPT);
  gdi_usr_set_wnd_buf_size(WND_BUF_BYTES);
  return gdi_usr_create_window(WND_W, WND_H, GDI_WND_ID_SCREEN);
}

// A popup draws into the page's own window, which the display task composes onto the screen
// (the surface made for the popup gives way to it); the full page draws into the display window
// itself, so that it is seen, and keeps its own window only from open to close.
void take_own_window(cdp_page_inst* p, int32_t wnd) {
  if ((p->wnd_mode & CDP_WND_MODE_MASK) != CDP_WND_KRNL) return;
  if (p->window >= 0 && p->window != wnd) gdi_usr_destroy_window(p->window);
  p->window = wnd;
}

void set_projection(const cdp_page_inst* p) {
  gdi_usr_make_window_current(p->window);
  gdi_usr_matrix_mode(GDI_PROJECTION);
  // The argument order of the projection block: top, far, left, near, right, bottom.
  gdi_usr_ortho(static_cast<float>(p->y + p->h), 1.0f, static_cast<float>(p->x), 0.0f, static_cast<float>(p->x + p->w),
                static_cast<float>(p->y));
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
}

// The fields that keep work records of their own take the open message once.
void open_fields(cdp_ctx* ctx, tst_3df_page_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_OPEN;
  cdp_fld_draw_all(ctx, &m, d->list, d->list_data, d->list_flags, CDP_FLD_NONE);
  const struct {
    const void* desc;
    void* rec;
    int16_t x, y;
  } rows[] = {{&d->vsi, &d->vsi_rec, 700, 200},       {&d->hsi, &d->hsi_rec, 600, 350},
              {&d->tilt, &d->tilt_rec, 600, 350},     {&d->att, &d->att_rec, 512, 228},
              {&d->dev[0], &d->dev_rec[0], 512, 228},
              {&d->dev[1], &d->dev_rec[1], 512, 228}, {&d->ias, &d->ias_rec, 512, 100},
              {&d->alt, &d->alt_rec, 512, 100},       {&d->xpdr, &d->xpdr_rec, 512, 100},
              {&d->annun, &d->annun_rec, 50, 50}};
  for (const auto& r : rows) {
    const cdp_fld_type_ent* t = cdp_fld_type_get(type_of(r.desc));
    const uint32_t pos = tst_fld_pos_word(r.x, r.y);
    if (t && t->handler) t->handler(ctx, r.desc, &pos, r.rec, &m);
  }
  d->vsi_work = d->vsi_rec.work;
}

void open(cdp_ctx* ctx, cdp_page_inst* p, int16_t h, uint8_t mode) {
  auto* d = static_cast<tst_3df_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_3df_page_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->wnd = create_window();
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, WND_W, h, mode);
  take_own_window(p, d->wnd);
  set_projection(p);
  SYS_set_skey_blt(1);
  uint8_t rows = 0;
  const cdp_skey_row* skeys = tst_num_skey_rows(&rows);
  cdp_skey_init_page(ctx, skeys, rows, CDP_SKEY_LVL_OWN, 0);
  SYS_set_time_frmt(1);
  SYS_set_time_dspl(0);
  // The fields read the airframe configuration and the page copies it: it is loaded here when no
  // task of this unit has loaded it yet.
  if (!iop_arfrm_cnfg) iop_arfrm_cnfg_load_cache();
  fill(d);
  build_list(d);
  cdp_pg_set_updt_period(ctx, p, UPDT_MS);
  open_fields(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close(cdp_page_inst* p, tst_3df_page_data* d) {
  if (d) gdi_usr_destroy_window(d->wnd);
  if (p && d && p->window == d->wnd) p->window = -1;
  SYS_set_skey_blt(0);
  cdp_pg_test_3d_flds_rst_cnfg();
}

// ---- tests ----

void show(tst_3df_page_data* d, const void* desc, void* rec, int16_t x, int16_t y) {
  d->embed.desc = desc;
  d->embed.rec = rec;
  d->embed.flag = 0;
  d->embed.x = x;
  d->embed.y = y;
}

// The system's configuration pointer on the page's copy, with item 6012 set.
void use_copy(tst_3df_page_data* d, uint8_t item_6012) {
  if (!iop_arfrm_cnfg) return;
  if (!g_own_cnfg) g_own_cnfg = iop_arfrm_cnfg;
  d->cnfg[CNFG_TEST_BYTE] = item_6012;
  iop_arfrm_cnfg = d->cnfg;
}

void set_annun_text(tst_3df_page_data* d, const char* text) {
  memset(d->annun_rec.text, 0, sizeof d->annun_rec.text);
  memcpy(d->annun_rec.text, text, strlen(text));
}

void run_annun(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_annun_state& r = d->annun_rec;
  switch (n) {
    case 3: r.blink_ms = 1000; break;
    case 4: d->embed.x = d->embed.y = 0; break;
    case 5: r.bg = 0xFFFFFF00u, r.fg = 0xFF000080u; break;
    case 6: r.text_h = 15.0f; break;
    case 7: d->annun.w = 48.0f, d->annun.h = 30.0f; break;
    case 8: set_annun_text(d, "ABCD"); break;
    default: {
      const char* texts[3] = {"I", "M", "O"};
      const uint32_t bgs[3] = {0xFFFFFFFFu, 0xFFFFFF00u, 0xFF00FFFFu};
      const uint16_t blinks[3] = {250, 333, 750};
      const uint32_t i = n - 9;
      d->annun.w = d->annun.h = 26.0f;
      r.fg = BLACK;
      r.text_h = 15.0f;
      set_annun_text(d, texts[i]);
      r.bg = bgs[i];
      r.blink_ms = blinks[i];
      break;
    }
  }
}

// Tests 15, 17, 28 and 29: the air temperature shown valid, of the kind, at (350, y).
void show_air(tst_3df_page_data* d, int16_t y, uint8_t kind) {
  show(d, &d->air, &d->air_rec, 350, y);
  d->air_rec.valid = 1;
  d->air_rec.kind = kind;
}

void run_air(tst_3df_page_data* d, uint32_t n) {
  enum : uint8_t { KIND_OAT = 0, KIND_TAT = 1, KIND_ISA = 3, IN_FAHRENHEIT = 1 };
  uint8_t* flags = d->list_flags;
  switch (n) {
    case 15:
      show_air(d, 300, KIND_OAT);
      flags[TST_3DF_L_OAT] = TST_3DF_DRAWN;
      break;
    case 16:
      flags[TST_3DF_L_OAT] = flags[TST_3DF_L_TAT] = TST_3DF_SKIPPED;
      d->air_rec.valid = 0;
      break;
    case 17:
      show_air(d, 324, KIND_TAT);
      flags[TST_3DF_L_TAT] = TST_3DF_DRAWN;
      break;
    case 29:
      d->air.unit_mode = IN_FAHRENHEIT;
      [[fallthrough]];
    case 28:
      show_air(d, 300, KIND_ISA);
      d->air_rec.celsius = 50.0f;
      break;
    default: break;
  }
}

void show_annun_128(tst_3df_page_data* d) {
  show(d, &d->annun, &d->annun_rec, 50, 50);
  d->embed.shown = d->embed.flag = 1;
  d->annun.w = 60.0f, d->annun.h = 26.0f;
  d->annun_rec.bg = WHITE;
  d->annun_rec.fg = BLACK;
  set_annun_text(d, "ABCD");
  d->annun_rec.text_h = 15.0f;
  d->annun_rec.mode = 0;
  d->annun_rec.blink_ms = 250;
}

void show_tas(tst_3df_page_data* d, float tas, uint8_t unit) {
  show(d, &d->tas, &d->tas_rec, d->embed.x, d->embed.y);
  d->tas_rec = {1, unit, tas};
}

void show_ias(tst_3df_page_data* d) { show(d, &d->ias, &d->ias_rec, 512, 100); }
void show_alt(tst_3df_page_data* d) { show(d, &d->alt, &d->alt_rec, 512, 100); }

void run_ias(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_ias_state& r = d->ias_rec;
  const float top = d->ias.floor_kt;
  switch (n) {
    case 46: show_ias(d), r.ias_valid = 1, r.sel_valid = 0, r.ias = 50.0f; break;
    case 49: r.trend = 0.5f; break;
    case 50: r.ias_valid = 0, r.trend = 0.0f, r.ias = 0.0f; break;
    case 111: show_ias(d), r.ias_valid = 1, r.sel_valid = 1, r.sel_kt = 5.0f; break;
    case 112: r.ias = 0.0f, r.sel_valid = 1, r.sel_kt = 250.0f; break;
    case 113: r.ias = 250.0f, r.sel_valid = 1, r.sel_kt = 0.0f; break;
    case 114: case 115: use_copy(d, 0), r.ias = top + 50.0f; break;
    case 116: case 117: use_copy(d, 0), r.ias = top; break;
    case 118: case 119: use_copy(d, 1), r.ias = top + 50.0f; break;
    case 120: case 121: use_copy(d, static_cast<uint8_t>(n - 119)), r.ias = top; break;
    case 154: show_ias(d), r.ias_valid = 1, r.sel_valid = 0; break;
    default: break;
  }
}

void run_alt(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_alt_state& r = d->alt_rec;
  switch (n) {
    case 51: show_alt(d), r.valid = 1; break;
    case 52: r.sel_ft = -500.0f; break;
    case 53: r.sel_ft = 500.0f; break;
    case 54: r.trend = 10.0f; break;
    case 55: r.valid = 0; break;
    case 122: show_alt(d), r.valid = 1, r.alt_ft = -101.0f, r.trend = 0.0f, d->alt.floor_ft = -100.0f; break;
    case 123: r.alt_ft = 0.0f, r.trend = -5.0f, d->alt.floor_ft = -1000.0f; break;
    case 124: r.alt_ft = 10000.0f, r.trend = -5.0f, d->alt.floor_ft = -1000.0f; break;
    case 155: case 156:
      show_alt(d), r.valid = 1, r.sel_ft = 100.0f, r.trend = 0.0f, r.radar_alt = 0.0f;
      r.alt_ft = n == 155 ? 110000.0f : -3000.0f;
      break;
    case 162: show_alt(d), r.valid = 1, r.alt_ft = -1000.0f, r.trend = 0.0f; break;
    default: break;
  }
}

void run_clock(tst_3df_page_data* d, uint32_t n) {
  enum : uint32_t { SEC_5H = 18000, SEC_12H = 43200, SEC_14H = 50400 };
  switch (n) {
    case 142:
      d->clock = {CDP_FLD_3D_CLOCK, 512, 384, 200.0f, 25.0f, 0.0f, 0.0f};
      d->clock_rec = {1, 0};
      show(d, &d->clock, &d->clock_rec, 512, 384);
      d->embed.shown = 1;
      break;
    case 143: SYS_set_time_dspl(1); break;
    case 144: d->clock_rec.utc_sec = SEC_5H; break;
    case 145: d->clock_rec.utc_sec = SEC_12H; break;
    case 146: d->clock_rec.utc_sec = SEC_14H; break;
    case 147: SYS_set_time_frmt(0); break;
    case 148: d->clock_rec.valid = 0; break;
    default: break;
  }
}

// The vertical speed scale shown again gets back the work record it made at open, which test 20
// takes from its record.
void show_vsi(tst_3df_page_data* d) {
  show(d, &d->vsi, &d->vsi_rec, 700, 200);
  d->vsi_rec.work = d->vsi_work;
}

void run_vsi(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_vsi_state& r = d->vsi_rec;
  switch (n) {
    case 18: show_vsi(d); break;
    case 19: r.vs = 9500.0f, r.sel_vs = -10000.0f; break;
    case 20: r.work = nullptr; break;
    case 149: show_vsi(d), r.valid = 1, r.vs = 12000.0f, r.sel_vs = -10000.0f; break;
    case 159: case 160:
      show_vsi(d), r.valid = 1, r.sel_set = 1, r.sel_vs = 3000.0f;
      r.vs = n == 159 ? 20000.0f : -20000.0f;
      break;
    default: break;
  }
}

// The first word of a deviation bar's record: its pointer shape and the hollow, failed and
// valid bytes after it.
void set_dev_word(cdp_fld_3d_dev_state& r, uint8_t shape) {
  r.shape = shape;
  r.hollow = r.failed = r.valid = 0;
}

void run_dev(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_dev_state& a = d->dev_rec[0];
  cdp_fld_3d_dev_state& b = d->dev_rec[1];
  switch (n) {
    case 39: show(d, &d->dev[0], &a, 512, 228); break;
    case 40: case 42: set_dev_word(a, 1); break;
    case 41: a.dist = 0.3f; break;
    case 43: a.dist = -0.7f; break;
    case 44: a.failed = 1; break;
    case 45: show(d, &d->dev[1], &b, 512, 228), b.valid = 1; break;
    case 105: case 106:
      show(d, &d->dev[1], &b, 512, 228), b.valid = 1;
      b.dist = n == 105 ? 100.0f : -100.0f;
      break;
    case 107: show(d, &d->dev[0], &a, d->embed.x, d->embed.y), a.failed = 0, a.text_id = TXT_VLOC_FAIL; break;
    case 108: a.text_id = TXT_NO_LOC; break;
    case 109: set_dev_word(a, 8); break;
    case 110: a.text_id = CDP_DEV_TXT_NONE, set_dev_word(a, 2), d->dev[0].horiz = 2; break;
    default: break;
  }
}

// The navigation source's text and the source itself, as the source tests set both.
void set_src(uint16_t& txt, uint16_t id, uint8_t src) {
  txt = id;
  cdp_nav_set_src(src, 0);
}

void run_hsi(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_hsi_rec& r = d->hsi_rec;
  switch (n) {
    case 21: show(d, &d->hsi, &r, 600, 350); break;
    case 22: set_src(r.txt_src, TXT_NAV1, 1); break;
    case 23: set_src(r.txt_src, TXT_GPS, 0), r.txt_right = TXT_OBS; break;
    case 24: r.crs_rotates = r.hdg_valid = r.trk_shown = 0, r.hdg_true = 0, r.txt_left = TXT_INTEG; break;
    case 135: set_src(r.txt_src, TXT_NAV2, 2); break;
    case 137: r.heading = 0.0f, r.hdg_valid = 1; break;
    case 138: r.heading = 100.0f; break;
    case 139: r.turn_rate = -1.0f, r.crs_rotates = 1; break;
    case 140: r.turn_rate = -100.0f; break;
    case 141: r.turn_rate = 100.0f; break;
    default: break;
  }
}

void run_tilt(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_hsi_tilt_rec& r = d->tilt_rec;
  switch (n) {
    case 25: show(d, &d->tilt, &r, 600, 350); break;
    case 26: set_src(r.txt_src, TXT_NAV1, 1); break;
    case 27: set_src(r.txt_src, TXT_GPS, 0), r.txt_right = TXT_OBS; break;
    case 30: r.crs_shown = r.hdg_valid = r.crs_in_view = 0, r.txt_left = TXT_INTEG; break;
    case 131: set_src(r.txt_src, TXT_NAV2, 2); break;
    case 132: r.heading = 1200.0f, r.crs_in_view = 1, r.track = 0.0f; break;
    case 133: r.course = -100.0f; break;
    case 134: r.heading = 0.0f, r.course = -1200.0f; break;
    case 151: show(d, &d->tilt, &r, 600, 350), set_tilt_rec(r, 350.0f); break;
    default: break;
  }
}

// Binary angles: 2^32 a full turn.
int32_t bangle(uint32_t bits) { return static_cast<int32_t>(bits); }

void show_att(tst_3df_page_data* d) { show(d, &d->att, &d->att_rec, 512, 228); }

// The attitude tests set the pitch, roll and slip with their valid bytes and the alignment byte.
void run_att(tst_3df_page_data* d, uint32_t n) {
  cdp_fld_3d_att_rec& r = d->att_rec;
  const uint32_t pitches[4] = {0x15555555u, 0x2AAAAAAAu, 0xE71C71C8u, 0xCE38E38Fu};   // 30, 60, -40, -70 degrees
  switch (n) {
    case 31: show_att(d), r.pitch = r.roll = 0, r.pitch_valid = r.roll_valid = 1; break;
    case 32: case 33: case 34: case 35: r.roll = 0, r.pitch = bangle(pitches[n - 32]); break;
    case 36: r.roll = bangle(0x0AAAAAAAu), r.pitch = bangle(pitches[0]), r.roll_valid = 0, r.pitch_valid = 1; break;
    case 37: r.roll_valid = 1, r.pitch_valid = 0; break;
    case 38: r.roll_valid = r.pitch_valid = 0; break;
    case 100: r.roll = r.pitch = 0, r.roll_valid = r.pitch_valid = 1; break;
    case 101: r.slip_valid = 1, r.slip = 0; break;
    case 102: r.slip = bangle(0x0AAAAAAAu), r.roll = bangle(0x31C71C71u); break;
    case 103: r.slip = bangle(0xF5555556u), r.roll = bangle(0xCE38E38Fu); break;
    case 104: r.roll_valid = r.pitch_valid = 0, r.ahrs_aligning = 1; break;
    case 152: case 153:
      show_att(d), memset(&r, 0, sizeof r);
      r.pitch = bangle(n == 152 ? 0x471C71C7u : 0xB8E38E39u);   // 100 and -100 degrees
      break;
    default: break;
  }
}

void show_num_130(tst_3df_page_data* d) {
  d->num_fld = {CDP_FLD_3D_NUM, CYAN, 4, 15.0f, 0.0f, 1.0f};
  d->num_rec = 100.0f;
  show(d, &d->num_fld, &d->num_rec, 50, 50);
  d->embed.shown = d->embed.flag = 1;
}

void redraw_all(cdp_ctx* ctx, tst_3df_page_data* d) {
  for (uint16_t op : {uint16_t(OP_MEASURE), uint16_t(CDP_OP_DRAW), uint16_t(OP_OTHER)}) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    draw_lists(ctx, d, &m);
  }
}

void run(cdp_ctx* ctx, tst_3df_page_data* d, uint32_t n) {
  if (n >= 3 && n <= 11) return run_annun(d, n);
  if (n == 46 || n == 49 || n == 50 || (n >= 111 && n <= 121) || n == 154) return run_ias(d, n);
  if ((n >= 51 && n <= 55) || (n >= 122 && n <= 124) || n == 155 || n == 156 || n == 162) return run_alt(d, n);
  if (n >= 142 && n <= 148) return run_clock(d, n);
  if ((n >= 18 && n <= 20) || n == 149 || n == 159 || n == 160) return run_vsi(d, n);
  if ((n >= 39 && n <= 45) || (n >= 105 && n <= 110)) return run_dev(d, n);
  if ((n >= 21 && n <= 24) || (n >= 135 && n <= 141)) return run_hsi(d, n);
  if ((n >= 31 && n <= 38) || (n >= 100 && n <= 104) || n == 152 || n == 153) return run_att(d, n);
  if ((n >= 25 && n <= 27) || n == 30 || (n >= 131 && n <= 134) || n == 151) return run_tilt(d, n);
  if ((n >= 15 && n <= 17) || n == 28 || n == 29) return run_air(d, n);
  switch (n) {
    case 0: redraw_all(ctx, d); break;
    case 12: show_tas(d, 200.0f, 23); break;
    case 13: d->tas_rec.unit = 22; break;
    case 14: d->tas_rec.valid = 0; break;
    case 47: use_copy(d, 0); break;
    case 48: use_copy(d, 1); break;
    case 125: show(d, &d->box, nullptr, d->embed.x, d->embed.y); break;
    case 126: SYS_set_temp_units(10); break;
    case 127: show(d, &d->hdg, &d->hdg_rec, 512, 100); break;
    case 128: show_annun_128(d); break;
    case 129: d->annun_rec.mode = 5; break;
    case 130: show_num_130(d); break;
    case 150: show(d, &d->xpdr, &d->xpdr_rec, 700, 200), draw_lists(ctx, d, ctx->msg); break;
    case 157: show_tas(d, 555.0f, 23); break;
    case 158: show_tas(d, -555.0f, 22); break;
    case 163: d->scrl.total = 10, d->scrl.visible = 11; break;
    case 170: case 171: d->texts = n; break;
    case 998: cdp_main_goto_page(ctx, MOVE_BACK, tst_page_tbl[ROW_FLDS_2].handler, 0); break;
    default: break;
  }
}

void skey_cmd(cdp_ctx* ctx, tst_3df_page_data* d, uint8_t cmd) {
  uint32_t n = 0;
  if (tst_num_step(&d->num, cmd, &n))
    run(ctx, d, n);
  else if (cmd <= TST_NUM_CMD_CLEAR)
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  snprintf(d->num_txt, sizeof d->num_txt, "%u", d->num);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Key 63 moves the first deviation bar's distance by a tenth of the steps, keys 64 and 65 the
// attitude's roll by a million binary units a step; either way of the turn adds.
void key(cdp_ctx* ctx, tst_3df_page_data* d) {
  const int32_t steps = cdp_fld_key_steps(ctx->msg);
  const uint32_t n = static_cast<uint32_t>(steps < 0 ? -steps : steps);
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_DEV_DIST)
    d->dev_rec[0].dist += static_cast<float>(n) / 10.0f;
  else if (code == KEY_ROLL_A || code == KEY_ROLL_B)
    d->att_rec.roll = bangle(static_cast<uint32_t>(d->att_rec.roll) + n * ROLL_STEP);
  else
    return;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void handle(cdp_ctx* ctx, int16_t h, uint8_t mode) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  if (ctx->msg->op == CDP_OP_OPEN) {
    if (p) open(ctx, p, h, mode);
    return;
  }
  tst_3df_page_data* d = data_of(p);
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (d) update(ctx, d);
      break;
    case TST_OP_SKEY_CMD:
      if (d) skey_cmd(ctx, d, ctx->msg->data[0]);
      break;
    case CDP_OP_KEY:
      if (d) key(ctx, d);
      break;
    case CDP_OP_CLOSE:
      close(p, d);
      break;
    default:
      break;
  }
}

}  // namespace

// Font 2 throughout; the top two bits choose when a zero is drawn slashed.
extern "C" const tst_3df_text tst_3df_texts[TST_3DF_TEXTS] = {
    {500.0f, 0x00000002u, "+ 20 A Z a z }"}, {525.0f, 0x40000002u, "+ 20 A Z a z }"},
    {550.0f, 0x80000002u, "+ 20 A Z a z }"}, {575.0f, 0x80000002u, "ABCabc"},
    {600.0f, 0x80000002u, "0123456789"},     {625.0f, 0xC0000002u, "+ 20 A Z a z }"},
};

extern "C" void cdp_pg_test_3d_flds_rst_cnfg(void) {
  if (!g_own_cnfg) return;
  iop_arfrm_cnfg = g_own_cnfg;
  g_own_cnfg = nullptr;
}

extern "C" void cdp_pg_test_cdp_3d_flds_hndlr(cdp_ctx* ctx) { handle(ctx, WND_H, CDP_WND_CMP); }
extern "C" void cdp_pg_test_cdp_3d_flds_popup_hndlr(cdp_ctx* ctx) { handle(ctx, POPUP_H, CDP_WND_KRNL); }
