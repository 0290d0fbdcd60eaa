// The radio field (type 0x3e): one COM or NAV radio's frequency box. Its parts are raster fields
// built as descriptors on every draw and key and run through the field frame; the field swaps
// and enters frequencies, steps and shows the volume, and sends the radio's toggle command.
#include "cdp_fld_radio.h"

#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_entry.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_num.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_mem.h"
#include "cdp_radio_clnt.h"
#include "cdp_utl_gauge.h"
#include "iop_hux_intf.h"
#include "iop_sensor_select.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { F84, F87, F64, F1, F2, FTR_CNT };
constexpr uint32_t FTR_ITEMS[FTR_CNT] = {84, 87, 64, 1, 2};
constexpr uint32_t KIND_COM = 0x24, KIND_MASK = 0x3f;
constexpr uint8_t VOL_DEFAULT = 2, VOL_MAX = CDP_RADIO_VOL_STEPS - 1;
constexpr uint32_t VOL_TAGS[4] = {2008, 2009, 10000, 10001};
constexpr uint16_t TXT_NAME[4] = {949, 950, 2889, 2890};
constexpr uint16_t TXT_VOL = 4319, TXT_VOLUME = 4322;
constexpr uint8_t NO_EDIT = 0x80;
constexpr uint8_t KEY_SRC_REMOTE2 = 2, FREQ_ENTERED = 3;
constexpr uint32_t KEY_OFS_STEP = 8, KEY_OFS_CODE = 10, KEY_OFS_SRC = 16;
constexpr uint16_t KEY_SWAP_COM = 2, KEY_SWAP_NAV = 27, KEY_SWAP = 82;
constexpr uint16_t KEY_VOL_COM = 58, KEY_VOL_NAV = 59, KEY_CMD_COM = 42, KEY_CMD_NAV = 41;
constexpr uint16_t KEYS_ENTRY_COM[3] = {66, 67, 37}, KEYS_ENTRY_NAV[3] = {61, 62, 34};
constexpr uint16_t KEYS_ENTRY[4] = {32, 33, 73, 0x2000};
constexpr uint16_t COM_KHZ_KEY = 66, NAV_KHZ_KEY = 61;
constexpr uint16_t BOX_CODE = 0x4986, VOL_CODE = 0x5186, VOL_QTY = 9;
constexpr int16_t ARROW_RISE = 12;
// The least room kept for the navigation bar's station identifier in the alternate layout, in
// widths of "0"; the identifier takes what the other parts leave between the active frequency and
// the name.
constexpr int32_t ID_ROOM_DIGITS = 3;

// Sub-field types of the field frame.
constexpr uint32_t FLD_LBL_ID = 0x56, FLD_FREQ = 0x3d, FLD_BOX = 0x4c, FLD_BMP = 0x2f, FLD_NUM = 0x46;

bool is_com(const cdp_fld_radio_desc& d) { return (d.kind & KIND_MASK) == KIND_COM; }

// A sub-field's descriptor with its position word after it, as the field frame reads it.
template <class D>
struct sub_fld {
  D d;
  uint32_t pos;
};
uint32_t pos_word(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Where the parts stand.
struct layout {
  int16_t line;  // the line every text stands on
  int16_t name, standby, active, arrow, status, volume, vol_txt;
  int16_t box_x, box_y, box_w, box_h;
  uint32_t active_code, standby_code;
  bool no_arrow;  // the status word stands in for the swap arrow
};

struct field {
  cdp_ctx* ctx;
  cdp_fld_radio_desc d;
  int16_t x, y;
  cdp_fld_radio_state* s;
  cdp_fld_radio_work* w;
  uint32_t code;
  layout l;
};

uint8_t page_crsr(const cdp_ctx* ctx) { return ctx->cur ? ctx->cur->crsr : NO_EDIT; }

bool selected(const field& f) {
  if (is_com(f.d)) {
    uint8_t mode = 0;
    if (!IOP_get_aud_pnl_mic_mode(&mode)) return false;
    return f.s->radio_no == 1 ? (mode == 1 || mode == 4 || mode == 6) : (mode == 2 || mode == 4);
  }
  return usr_get_side_sel() == (f.s->radio_no == 1 ? 1 : 2);
}

int32_t zero_width(uint32_t code) {
  const cdp_fld_font_slot* slot = cdp_fld_get_font(code);
  return slot && slot->font2 ? GFX_text_width(slot->font2, "0", 0) : 0;
}

void lay_out_codes(field& f) {
  const bool sel = selected(f);
  uint32_t a = (f.d.freq_code & ~0x270u) | 0x18fu;
  if (sel) a = (a & ~0x1au) | 0x185u;
  f.l.active_code = a;
  f.s->marker = !is_com(f.d) && sel;
  uint32_t colour = f.w->ftr[F2] & 0x1f;
  if (f.s->crsr) colour = (f.w->ftr[F87] && page_crsr(f.ctx) == NO_EDIT) ? 0x0f : 0x06;
  uint32_t st = (f.d.freq_code & ~0x27fu) | 0x180u | colour;
  if (!f.w->ftr[F87]) st = (st & ~0x800u) | 0x1000u;
  f.l.standby_code = st;
}

// A frequency's width as drawn: its digits and the point in the font's own advances.
int32_t freq_width(uint32_t code, bool com) {
  const cdp_fld_font_slot* slot = cdp_fld_get_font(code);
  return slot && slot->font2 ? GFX_text_width(slot->font2, com ? "000.000" : "000.00", 0) : 0;
}

int32_t text_width(uint32_t code, uint16_t id) {
  const cdp_fld_font_slot* slot = cdp_fld_get_font(code);
  const char* text = TXT_get_string(id);
  return slot && slot->font2 && text ? GFX_text_width(slot->font2, text, 0) : 0;
}

int32_t bmp_width(uint16_t id) {
  const GFX_bm* bm = BMP_get_bm_def(id);
  return bm && bm->pixels ? bm->width : 0;
}

// One part of the field as the layout places it: its place, its width in its font and how it is
// aligned on its place.
struct text_span {
  int32_t* at;
  int32_t w;
  bool end;
  int32_t left() const { return end ? *at - w : *at; }
  int32_t right() const { return end ? *at : *at + w; }
};

// Each text fills a cell two columns wider than itself on either side in the bar's background,
// so neighbours keep this many columns between their inks for a cell never to cover a text.
constexpr int32_t PART_GAP = 4;

// Moves the parts, given left to right, only as far as they must to stand inside the box from x0
// to x1, apart from their neighbours: first rightwards from the box's left edge (a part pushes the
// ones after it into the room on the right), then leftwards from its right edge, and once more
// rightwards, so that the leftmost part stays inside when space is short.
void push_right(text_span* s, int n, int32_t x0) {
  int32_t limit = x0;
  for (int i = 0; i < n; ++i) {
    if (s[i].left() < limit) *s[i].at += limit - s[i].left();
    limit = s[i].right() + PART_GAP;
  }
}
void fit_spans(text_span* s, int n, int32_t x0, int32_t x1) {
  push_right(s, n, x0);
  int32_t limit = x1;
  for (int i = n - 1; i >= 0; --i) {
    if (s[i].right() > limit) *s[i].at -= s[i].right() - limit;
    limit = s[i].left() - PART_GAP;
  }
  push_right(s, n, x0);
}

// The box's first column on the canvas (the communication bar's fields start one left of it).
int32_t left_edge(const field& f) { return f.x < 0 ? 0 : f.x; }

const cdp_fld_num_desc VOL_DESC = {FLD_NUM, VOL_CODE, VOL_QTY, 3, 1, 0, {}};

// The volume ends at its place; its width is what its field measures for its box (its value with
// the quantity's unit), which holds what it draws.
text_span vol_span(field& f, int32_t* at) {
  text_span t = {at, 0, true};
  if (!cdp_fld_radio_vol_shows(&f.d, f.s)) return t;
  float v = static_cast<float>(f.w->vol) / static_cast<float>(VOL_MAX);
  int16_t r[4] = {};
  cdp_fld_measure_at(f.ctx, &VOL_DESC, 0, 0, &v, r);
  t.w = r[2] >= r[0] ? r[2] - r[0] + 1 : 0;
  return t;
}

// The places of one layout, measured in the fonts of this build: each part that the field shows
// now (the frequencies and arrow, or the volume with "VOL" or "VOLUME"; the status word; the
// name), kept as the layout places it, moved only as far as it needs to stand inside the field's
// box, clear of the others. A NAV radio of the alternate layout keeps the room of its bar's
// station identifier between its active frequency and its name.
struct places {
  int32_t name, sb, act, arr, sts, vol, vol_txt;
};
void fit(field& f, places& p) {
  const bool com = is_com(f.d);
  const bool f87 = f.w->ftr[F87], alt = !f87 && f.w->ftr[F84];
  const bool vol = cdp_fld_radio_vol_shows(&f.d, f.s);
  const uint16_t status = cdp_fld_radio_status_txt(&f.d, f.s);
  const bool sts_shows = status != CDP_RADIO_TXT_NONE && (f87 || com || !vol);
  const bool txt_end = cdp_fld_align_of(f.d.txt_code) == CDP_ALIGN_END;
  const bool freq_end = cdp_fld_align_of(f.d.freq_code) == CDP_ALIGN_END;
  const uint16_t name_txt = vol && !alt ? TXT_VOLUME : TXT_NAME[f.code];
  const text_span nm = {&p.name, text_width(f.d.txt_code, name_txt), txt_end};
  const text_span st = {&p.sts, sts_shows ? text_width(f.d.txt_code, status) : 0, txt_end};
  const text_span sby = {&p.sb, vol ? 0 : freq_width(f.l.standby_code, com), freq_end};
  const text_span ac = {&p.act, freq_width(f.l.active_code, com), freq_end};
  const text_span ar = {&p.arr, vol ? 0 : bmp_width(CDP_RADIO_BMP_SWAP), false};
  const text_span vn = vol_span(f, &p.vol);
  const text_span vt = {&p.vol_txt, vol && alt ? text_width(f.d.txt_code, TXT_VOL) : 0, txt_end};
  int32_t id_x = p.act + (freq_end ? PART_GAP : ac.w + PART_GAP);
  const text_span id = {&id_x, alt && !com ? ID_ROOM_DIGITS * zero_width(f.d.txt_code) : 0, false};
  // Left to right as each layout orders its parts.
  text_span order[9];
  int n = 0;
  auto put = [&](std::initializer_list<text_span> l) {
    for (const text_span& t : l) order[n++] = t;
  };
  if (com) {
    if (alt)
      put({nm, st, ac, ar, vn, sby, vt});
    else if (f87)
      put({ac, ar, st, vn, sby, nm});
    else
      put({st, ac, ar, vn, sby, nm});
  } else {
    if (alt)
      put({vt, sby, vn, ar, st, ac, id, nm});
    else
      put({nm, vn, sby, ar, st, ac});
  }
  const int32_t x0 = left_edge(f), x1 = f.x + f.d.w - 1;
  // Where the box cannot hold every part, the status word stands in for the swap arrow, at the
  // place the layouts give them both.
  int32_t need = -PART_GAP;
  for (int i = 0; i < n; ++i)
    if (order[i].w > 0) need += order[i].w + PART_GAP;
  // The standard layout's standby frequency takes the other layouts' smaller size where the box
  // cannot hold it in its own.
  if (need > x1 - x0 + 1 && f87 && sby.w > 0) {
    f.l.standby_code = (f.l.standby_code & ~0x800u) | 0x1000u;
    for (int i = 0; i < n; ++i)
      if (order[i].at == &p.sb) {
        const int32_t w = freq_width(f.l.standby_code, com);
        need += w - order[i].w;
        order[i].w = w;
      }
  }
  f.l.no_arrow = need > x1 - x0 + 1 && st.w > 0 && ar.w > 0;
  text_span s[9];
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (order[i].w > 0 && !(f.l.no_arrow && order[i].at == &p.arr)) s[m++] = order[i];
  fit_spans(s, m, x0, x1);
  if (alt && !com) {
    // The identifier's room reaches to the name.
    f.w->id_x = static_cast<int16_t>(id_x);
    f.w->id_end = static_cast<int16_t>(nm.left() - PART_GAP);
  }
}

void lay_out(field& f) {
  lay_out_codes(f);
  const cdp_fld_font_slot* ff = cdp_fld_get_font(f.d.freq_code);
  const int32_t wt = zero_width(f.d.txt_code), wf = zero_width(f.d.freq_code);
  const int32_t p = cdp_fld_get_dot_width(f.d.freq_code);
  const bool com = is_com(f.d);
  const int32_t F = (com ? 6 : 5) * wf + p;
  const int32_t X = f.x, W = f.d.w, H = f.d.h;
  const int32_t rise = ff && ff->font2 ? (cdp_fld_fnt_ascent(ff->font2) - cdp_fld_fnt_top(ff->font2)) / 2 : 0;
  layout& l = f.l;
  l.line = static_cast<int16_t>(f.y + H / 2 + rise);
  const bool f87 = f.w->ftr[F87], f84 = f.w->ftr[F84];
  int32_t name, sb, act, arr, sts, vol;
  if (com) {
    if (f87) {
      name = X + W - 2, sb = X + W + 1 - 5 * wt, act = 6 * wf + 15, arr = 6 * wf + 21, sts = 6 * wf + 39;
      vol = sb - 3 * wf;
    } else if (!f84) {
      name = X + W - 2, sb = X + W - 4 - 5 * wt, act = 6 * wf + 40, arr = 6 * wf + 47, sts = 33 - p;
      vol = sb - 3 * wf + 12;
    } else {
      name = X + W - 2 * F - 57, sb = X + W - 2, act = X + W - F - 18, arr = X + W - F - 10;
      sts = X + W - 2 * F - 28, vol = X + W - 41;
    }
    l.box_x = static_cast<int16_t>(X + W - 3 - 5 * wt - F);
    l.box_w = static_cast<int16_t>(F + 6);
  } else {
    const int32_t b = X + 5 * wt + F;
    if (f87) {
      name = X + 4, sb = b - 1, act = b + 100, arr = b + 5, sts = b + 5, vol = sb;
    } else if (!f84) {
      name = X + 4, sb = b - 13, act = b + 88, arr = b - 5, sts = b - 7, vol = b - 2;
    } else {
      name = X + 2 * F + 85, sb = X + F - 10, act = X + 2 * F + 25, arr = X + F - 2, sts = X + F, vol = X + F + 13;
    }
    l.box_x = static_cast<int16_t>(X + 5 * wt - 4);
    l.box_w = static_cast<int16_t>(F + 5);
  }
  // "VOL" stands at the COM standby's place, or at x 4 for NAV.
  places pl = {name, sb, act, arr, sts, vol, com ? sb : 4};
  fit(f, pl);
  l.box_x = static_cast<int16_t>(l.box_x + (pl.sb - sb));   // the cursor's box goes with the standby
  l.name = int16_t(pl.name), l.standby = int16_t(pl.sb), l.active = int16_t(pl.act), l.arrow = int16_t(pl.arr);
  l.status = int16_t(pl.sts), l.volume = int16_t(pl.vol), l.vol_txt = int16_t(pl.vol_txt);
  l.box_y = static_cast<int16_t>(f.y + 2);
  l.box_h = static_cast<int16_t>(H - 3);
}

// ---- the parts, run through the field frame ----

uint32_t run(field& f, const cdp_msg* msg, const void* sub, void* state) {
  return cdp_fld_utl_call_fld(f.ctx, msg, sub, state);
}

cdp_msg draw_msg() {
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  return m;
}

void draw_text(field& f, int16_t x, uint16_t id) {
  const sub_fld<cdp_fld_lbl_id_desc> s = {{FLD_LBL_ID, f.d.txt_code, 0, {}}, pos_word(x, f.l.line)};
  const cdp_msg m = draw_msg();
  run(f, &m, &s, &id);
}

sub_fld<cdp_fld_freq_desc> freq_fld(const field& f, int16_t x, uint32_t code) {
  const bool com = is_com(f.d);
  return {{FLD_FREQ, code, static_cast<uint16_t>(f.d.kind & 0xffff), uint8_t(com ? 7 : 6), int8_t(com ? 3 : 2), 0,
           com ? COM_KHZ_KEY : NAV_KHZ_KEY},
          pos_word(x, f.l.line)};
}

uint32_t run_standby(field& f, const cdp_msg* msg) {
  const auto s = freq_fld(f, f.l.standby, f.l.standby_code);
  return run(f, msg, &s, &f.s->standby);
}

void draw_active(field& f) {
  const auto s = freq_fld(f, f.l.active, f.l.active_code);
  const cdp_msg m = draw_msg();
  run(f, &m, &s, &f.s->active);
}

void draw_box(field& f) {
  const sub_fld<cdp_fld_box_desc> s = {{FLD_BOX, f.l.box_w, static_cast<uint16_t>(f.l.box_h), BOX_CODE, {}},
                                       pos_word(f.l.box_x, f.l.box_y)};
  const cdp_msg m = draw_msg();
  run(f, &m, &s, nullptr);
}

void draw_arrow(field& f, uint16_t bmp) {
  const sub_fld<uint32_t> s = {FLD_BMP, pos_word(f.l.arrow, static_cast<int16_t>(f.l.line - ARROW_RISE))};
  const cdp_msg m = draw_msg();
  run(f, &m, &s, &bmp);
}

void draw_volume(field& f) {
  const sub_fld<cdp_fld_num_desc> s = {VOL_DESC, pos_word(f.l.volume, f.l.line)};
  float v = static_cast<float>(f.w->vol) / static_cast<float>(VOL_MAX);
  const cdp_msg m = draw_msg();
  run(f, &m, &s, &v);
}

void draw(field& f) {
  const uint8_t keep = f.ctx->fld_actv;
  f.ctx->fld_actv = 0;
  lay_out(f);
  if (!f.s->crsr && f.w->vol_radio == f.code) f.w->vol_until = 0;
  uint16_t name = TXT_NAME[f.code];
  if (f.s->valid == 1) {
    const bool vol = cdp_fld_radio_vol_shows(&f.d, f.s);
    const uint16_t status = cdp_fld_radio_status_txt(&f.d, f.s);
    if (vol) {
      draw_volume(f);
      if (!f.w->ftr[F87] && f.w->ftr[F84])
        draw_text(f, f.l.vol_txt, TXT_VOL);
      else
        name = TXT_VOLUME;
    } else {
      if (!f.l.no_arrow) draw_arrow(f, cdp_fld_radio_arrow_bmp(f.s, status));
      const cdp_msg m = draw_msg();
      f.ctx->fld_actv = f.s->crsr && page_crsr(f.ctx) != NO_EDIT;
      run_standby(f, &m);
      f.ctx->fld_actv = 0;
      if (f.w->ftr[F87] && f.s->crsr) draw_box(f);
    }
    draw_active(f);
    if (status != CDP_RADIO_TXT_NONE && (f.w->ftr[F87] || is_com(f.d) || !vol)) draw_text(f, f.l.status, status);
  }
  draw_text(f, f.l.name, name);
  f.ctx->fld_actv = keep;
}

// ---- volume and frequencies ----

uint8_t read_vol(uint32_t code) {
  uint8_t v = VOL_DEFAULT;
  if (REG_read(VOL_TAGS[code], &v, 1) != 0) {
    v = VOL_DEFAULT;
    REG_write(VOL_TAGS[code], &v, 1);
  }
  // A stored setting outside the steps is taken as the nearest step.
  return v > VOL_MAX ? VOL_MAX : v;
}

void send_pending(field& f) {
  if (f.w->vol > VOL_MAX) f.w->vol = VOL_MAX;
  if (f.w->vol_changed) {
    cdp_radio_set_vol(f.w->vol_radio, cdp_radio_vol_tbl[f.w->vol]);
    f.w->vol_changed = 0;
  }
  if (f.w->reg_pending) {
    REG_write(VOL_TAGS[f.w->vol_radio & 3], &f.w->vol, 1);
    f.w->reg_pending = 0;
  }
}

// Keys from the second remote controller change the radios only where such keys are enabled.
bool key_may_tune(const cdp_msg* msg) { return msg->data[KEY_OFS_SRC - 8] != KEY_SRC_REMOTE2 || sys_usr_is_lru_key_enbl(); }

bool one_of(uint16_t k, const uint16_t* keys, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (keys[i] == k) return true;
  return false;
}

uint32_t key(field& f, const cdp_msg* msg) {
  lay_out(f);
  if (f.s->valid != 1) {
    cdp_fld_draw_fail_x_2d(f.ctx, f.x, f.y, int16_t(f.x + f.d.w), int16_t(f.y + f.d.h));
    return CDP_FLD_TAKEN;
  }
  f.w->vol_until = 0;
  uint16_t k;
  memcpy(&k, reinterpret_cast<const uint8_t*>(msg) + KEY_OFS_CODE, 2);
  const int8_t step = static_cast<int8_t>(reinterpret_cast<const uint8_t*>(msg)[KEY_OFS_STEP]);
  const bool com = is_com(f.d);
  if ((com && k == KEY_SWAP_COM) || (!com && k == KEY_SWAP_NAV) || k == KEY_SWAP) {
    if (page_crsr(f.ctx) != NO_EDIT) run_standby(f, msg);
    if (!key_may_tune(msg)) return CDP_FLD_TAKEN;
    const uint32_t a = f.s->active;
    f.s->active = f.s->standby;
    f.s->standby = a;
    f.s->swap_ms = tsk_usr_get_timer();
    cdp_freq_set_radio_freq(f.code, 1, f.s->active);
    cdp_freq_set_radio_freq(f.code, 0, f.s->standby);
    return CDP_FLD_TAKEN;
  }
  if (one_of(k, com ? KEYS_ENTRY_COM : KEYS_ENTRY_NAV, 3) || one_of(k, KEYS_ENTRY, 4)) {
    uint32_t r = run_standby(f, msg);
    if ((r & 0xff) == FREQ_ENTERED) {
      if (key_may_tune(msg)) cdp_freq_set_radio_freq(f.code, 0, f.s->standby);
      r = CDP_FLD_TAKEN;
    }
    if (f.w->ftr[F87]) draw_box(f);
    return r;
  }
  if ((com && k == KEY_VOL_COM) || (!com && k == KEY_VOL_NAV)) {
    int32_t v = read_vol(f.code) + step;
    v = v < 0 ? 0 : v > VOL_MAX ? VOL_MAX : v;
    f.w->vol = static_cast<uint8_t>(v);
    f.w->vol_changed = f.w->reg_pending = 1;
    f.w->vol_until = tsk_usr_get_timer() + CDP_RADIO_VOL_SHOW_MS;
    f.w->vol_radio = static_cast<uint8_t>(f.code);
    return CDP_FLD_TAKEN;
  }
  if (com && k == KEY_CMD_COM) {
    iop_radio_com_send_cmd39(f.code);
    return CDP_FLD_TAKEN;
  }
  if (!com && k == KEY_CMD_NAV) {
    iop_nav_send_cmd34(f.code);
    return CDP_FLD_TAKEN;
  }
  return CDP_FLD_NOT_TAKEN;
}

void create(cdp_ctx* ctx, const cdp_fld_radio_desc& d, cdp_fld_radio_state* s) {
  auto* w = static_cast<cdp_fld_radio_work*>(cdp_mem_alloc(ctx, sizeof(cdp_fld_radio_work)));
  s->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  for (uint32_t i = 0; i < FTR_CNT; ++i) {
    uint8_t rec[4] = {};
    sys_usr_ftr_get(FTR_ITEMS[i], rec);
    w->ftr[i] = rec[0];
  }
  w->vol_radio = static_cast<uint8_t>(cdp_fld_radio_code(&d, s));
  w->vol = read_vol(w->vol_radio);
}

}  // namespace

extern "C" const uint8_t cdp_radio_vol_tbl[CDP_RADIO_VOL_STEPS] = {63, 57, 52, 48, 43, 38, 33, 29, 27, 25, 23,
                                                                   21, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                                                   9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

extern "C" uint32_t cdp_fld_radio_code(const cdp_fld_radio_desc* d, const cdp_fld_radio_state* s) {
  const uint32_t second = s->radio_no == 1 ? 0 : 1;
  return (is_com(*d) ? CDP_RADIO_COM1 : CDP_RADIO_NAV1) + second;
}

extern "C" uint16_t cdp_fld_radio_status_txt(const cdp_fld_radio_desc* d, const cdp_fld_radio_state* s) {
  const uint32_t code = cdp_fld_radio_code(d, s);
  if (!is_com(*d)) return iop_nav_is_id(code) ? CDP_RADIO_TXT_ID : CDP_RADIO_TXT_NONE;
  const cdp_fld_radio_work* w = s->work;
  if (iop_radio_com_is_tx(code)) return CDP_RADIO_TXT_TX;
  if (w && w->ftr[F64] && iop_radio_com_is_sq(code)) return CDP_RADIO_TXT_SQ;
  if (w && w->ftr[F1] && iop_radio_com_is_rx(code)) return CDP_RADIO_TXT_RX;
  return CDP_RADIO_TXT_NONE;
}

extern "C" uint16_t cdp_fld_radio_arrow_bmp(const cdp_fld_radio_state* s, uint16_t status_txt) {
  return s->crsr && status_txt != CDP_RADIO_TXT_ID ? CDP_RADIO_BMP_SWAP_CRSR : CDP_RADIO_BMP_SWAP;
}

extern "C" bool cdp_fld_radio_vol_shows(const cdp_fld_radio_desc* d, const cdp_fld_radio_state* s) {
  const cdp_fld_radio_work* w = s->work;
  return w && w->vol_until != 0 && tsk_usr_get_timer() < w->vol_until && w->vol_radio == cdp_fld_radio_code(d, s);
}

extern "C" uint32_t cdp_fld_radio_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                       const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  field f = {ctx, {}, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), static_cast<cdp_fld_radio_state*>(state), nullptr, 0, {}};
  memcpy(&f.d, desc, sizeof f.d);
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op == CDP_FLD_EV_OPEN) {
    create(ctx, f.d, f.s);
    return CDP_FLD_NOT_TAKEN;
  }
  f.w = f.s->work;
  if (!f.w) return CDP_FLD_NOT_TAKEN;  // not created
  f.code = cdp_fld_radio_code(&f.d, f.s);
  switch (op) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      send_pending(f);
      draw(f);
      if (f.s->valid != 1) cdp_fld_draw_fail_x_2d(ctx, f.x, f.y, int16_t(f.x + f.d.w), int16_t(f.y + f.d.h));
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      lay_out(f);
      return run_standby(f, msg);
    case CDP_FLD_EV_KEY:
      return key(f, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
