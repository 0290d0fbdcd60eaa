// The chart view field (type 49): asks the chart task to look a page's chart key up and to draw
// it at the window's size, zoom and night mode, copies the visible part of the chart bitmap into
// the window, pans it with the joystick inside its edges and zooms it with the range knob, draws
// the own-ship symbol on geo-referenced charts (the not-geo-referenced mark otherwise), and shows
// a status text while there is nothing to show.
#include <cmath>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_pal.h"
#include "cdp_mem.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_posn.h"

// Runs a chart window as a chain of requests and replies. Opening allocates the status flags; a
// show call then stores the wanted key, size and view, and sends either a lookup or a drawing
// request. The lookup reply leads to a drawing request, and the drawn reply records what the
// bitmap holds and repaints. This global, shared by all states of the field, keeps the last
// looked-up key and last finished drawing, so that work already done is not asked for again. Keys
// change pan or zoom, and a zoom change goes through the same request path.
cdp_fld_cht_globals cdp_fld_cht_g;

namespace {

constexpr uint32_t CHT_PROC = 25;
constexpr uint32_t CHT_WAIT_MS = 1000;
constexpr uint8_t DB_STS_NO_DATA = 7;
constexpr uint16_t TXT_NO_DATA = 2923;
constexpr uint32_t STATUS_FONT = 14;
constexpr double ZOOM_MIN = 1.0, ZOOM_MAX = 3.0;
const uint16_t SYM_GEO[3] = {66, 68, 70}, SYM_MARK[3] = {81, 79, 80};

// Codes 46 to 53 run clockwise through eight directions from upper left: 47 is up, 49 right, 51
// down and 53 left. The pan code tests them by number, so their order matters.
enum : uint16_t { KEY_CENTRE = 45, KEY_PAN_FIRST = 46, KEY_PAN_LAST = 53, KEY_RNG = 60 };

bool same_key(const cht_chrt_ent& a, const cht_chrt_ent& b) {
  return a.kind == b.kind && a.ref == b.ref && strncmp(a.name, b.name, CHT_NAME_LEN) == 0;
}

// The cleared key is not all zero: its kind of 32 keeps it from comparing equal to a zeroed key,
// such as the one a freshly initialised state holds.
void reset_key(cht_chrt_ent* k) {
  memset(k, 0, sizeof *k);
  k->kind = 32;
  const uint8_t b[4] = {255, 255, 255, 0};  // bytes 2, 3 and the int16 at 4
  memcpy(reinterpret_cast<uint8_t*>(k) + 2, b, 4);
}
// The empty name is what tells the repaint that no finished drawing is available, and the handle
// of -1 matches no handle that can be drawn.
void reset_drawn() {
  cdp_fld_cht_last& d = cdp_fld_cht_g.drawn;
  memset(&d, 0, sizeof d);
  d.handle = -1;
  d.night = 1;
}
void reset_looked_up() { reset_key(&cdp_fld_cht_g.looked_up.key); }

uint8_t& sts(cdp_fld_cht_state* st, uint32_t i) { return st->sts[i]; }
// Width is in the low half and height in the high half: 0x012C0190 is 400 wide and 300 high.
int16_t size_w(uint32_t size) { return static_cast<int16_t>(size & 0xFFFF); }
int16_t size_h(uint32_t size) { return static_cast<int16_t>(size >> 16); }

bool own_ship_allowed(const cdp_fld_cht_state* st) {
  return reinterpret_cast<const uint8_t*>(&st->key)[CDP_CHT_OWN_SHIP] != 0;
}

// Extent, drawing request and own-ship position all build their header here, so they refer to the
// same handle, view, zoom and size.
cht_chrt_hdr hdr_of(const cdp_fld_cht_state* st) {
  cht_chrt_hdr h;
  h.ref = st->handle;
  h.page = st->view_mode;
  h.scale = st->zoom;
  h.value = static_cast<int32_t>(st->size);
  return h;
}

void read_extent(cdp_fld_cht_state* st) {
  const cht_chrt_hdr h = hdr_of(st);
  uint8_t r[16];
  cht_intf_get_chrt_rect(r, &h);
  memcpy(st->extent, r, sizeof st->extent);
}

// Needs a valid handle, so the handle must be stored in the state before this is called.
bool geo_ref_of(const cdp_fld_cht_state* st) {
  return st->handle > 0 && cht_intf_rqst_8005(st->handle) != 0 && own_ship_allowed(st);
}

// The drawing request, or nothing when that drawing is already on screen.
void draw_or_keep(cdp_fld_cht_state* st) {
  // Without a valid handle no request is sent and no reply will come, so pending is cleared and
  // the status says so at once.
  if (st->handle <= 0) {
    sts(st, CDP_CHT_ST_UNABLE) = 1;
    sts(st, CDP_CHT_ST_LOADING) = 0;
    st->pending = 0;
    return;
  }
  const cdp_fld_cht_last& d = cdp_fld_cht_g.drawn;
  // Compares each input that shapes the bitmap: night, view, handle, zoom, size and name. One
  // added to the request must be added here and where the drawn reply fills the record, or a stale
  // bitmap would be kept.
  if (d.night == st->night && d.view_mode == st->view_mode && d.handle == st->handle && d.zoom == st->zoom &&
      d.w == size_w(st->size) && d.h == size_h(st->size) && strncmp(d.name, st->key.name, CHT_NAME_LEN) == 0) {
    sts(st, CDP_CHT_ST_UNABLE) = 0;
    sts(st, CDP_CHT_ST_LOADING) = 0;
    st->pending = 0;
    return;
  }
  // Forgotten before the request goes out, so that a repaint in the meantime does not take the
  // bitmap for a finished drawing.
  reset_drawn();
  // Set before the header is built, so that the request and the state checked against the reply
  // hold the same view mode.
  if (!own_ship_allowed(st)) st->view_mode = 1;
  st->pending = 1;
  const cht_chrt_hdr h = hdr_of(st);
  cht_intf_send_800a(&h, st->night);
  sts(st, CDP_CHT_ST_LOADING) = 1;
  sts(st, CDP_CHT_ST_UNABLE) = 0;
}

// With new_lookup the key is checked against the last lookup; without it the present handle is
// kept and only the drawing is renewed. The extent is read again on each path, because it depends
// on handle, view, zoom and size.
void show(cdp_fld_cht_state* st, bool new_lookup) {
  sts(st, CDP_CHT_ST_UNABLE) = 0;
  // View mode 0 means there is no chart. The handle of -1 makes the next call set the unable flag
  // as well, but the repaint tests the not-available flag first, so that text is the one shown.
  if (st->view_mode == 0) {
    st->handle = -1;
    sts(st, CDP_CHT_ST_NA) = 1;
    reset_looked_up();
    reset_drawn();
    draw_or_keep(st);
    read_extent(st);
    return;
  }
  if (new_lookup) {
    // A different key starts over and returns: handle and drawing belong to the old chart, and the
    // new handle is known only when the lookup reply arrives.
    if (!same_key(st->key, cdp_fld_cht_g.looked_up.key)) {
      reset_drawn();
      st->handle = -1;
      st->pending = 1;
      reset_looked_up();
      sts(st, CDP_CHT_ST_LOADING) = 1;
      sts(st, CDP_CHT_ST_NA) = 0;
      cht_intf_show_chrt(&st->key);
      read_extent(st);
      return;
    }
    sts(st, CDP_CHT_ST_NA) = 0;
    sts(st, CDP_CHT_ST_LOADING) = 0;
    int32_t h = -1;
    // The same key was looked up before, so its handle is fetched again without a new lookup.
    cht_intf_get_shown_ref(&h);
    st->handle = h;
    if (h <= 0) sts(st, CDP_CHT_ST_UNABLE) = 1;
    st->geo_ref = geo_ref_of(st);
  }
  draw_or_keep(st);
  read_extent(st);
}

// ---- drawing ----

struct layout {
  int32_t W, H, cx, cy;
};
// Finds the chart's size from its extent and the offset that centres it. The offset is negative
// when the chart is larger than the window: 600 pixels in a window of 400 give cx = 200 - 300 =
// -100.
layout layout_of(const cdp_fld_cht_state* st, int16_t w, int16_t h) {
  const int32_t left = st->extent[0] < 0 ? 0 : st->extent[0];
  layout l;
  l.W = st->extent[2] - left;
  l.H = st->extent[3] - st->extent[1];
  if (l.W < 0) l.W = 0;
  if (l.H < 0) l.H = 0;
  l.cx = w / 2 - l.W / 2;
  l.cy = h / 2 - l.H / 2;
  return l;
}

// Keeps the chart's edges at the window's edges once it is panned.
void clamp_pan(cdp_fld_cht_state* st, const layout& l, int16_t w, int16_t h) {
  if (st->pan_y != 0) {
    if (l.cy + st->pan_y >= 0) st->pan_y = static_cast<int16_t>(-l.cy);
    if (l.cy + st->pan_y + l.H <= h) st->pan_y = static_cast<int16_t>(h - l.H - l.cy);
  }
  if (st->pan_x != 0) {
    if (l.cx + st->pan_x >= 0) st->pan_x = static_cast<int16_t>(-l.cx);
    if (l.cx + st->pan_x + l.W <= w) st->pan_x = static_cast<int16_t>(w - l.W - l.cx);
  }
}

void status_box(cdp_ctx* ctx, const cdp_fld_cht_desc* d, const uint32_t* pos, const char* text, bool night) {
  const uint8_t* font = FNT_get_fnt_hdr(STATUS_FONT);
  if (!font || !text) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const int32_t tw = GFX_text_width(font, text, 0);
  const int32_t x = cdp_fld_pos_x(pos) + d->w / 2 - tw / 2, cy = cdp_fld_pos_y(pos) + d->h / 2;
  // Night swaps the two palette entries, which reverses text and box.
  const uint16_t a = cdp_fld_pal(night ? 16 : 0), b = cdp_fld_pal(night ? 0 : 16);
  cdp_fld_set_outline(c, a, b);
  // The box is filled in the pair's second colour, the light one by day, so that the text, in
  // the first, reads on it.
  cdp_fld_set_fill(c, b, a);
  // The box begins one ascent above the text position and extends 3 pixels beyond the text at both
  // sides.
  GFX_rectangle(c, static_cast<int16_t>(x - 3), static_cast<int16_t>(cy - cdp_fld_fnt_ascent(font)),
                static_cast<int16_t>(tw + 6), static_cast<int16_t>(cdp_fld_fnt_cell_h(font) + 2), 1);
  cdp_fld_set_outline(c, 0xFFFF, cdp_fld_pal(night ? 16 : 0));
  c->cur_x = static_cast<int16_t>(x);
  c->cur_y = static_cast<int16_t>(cy);
  GFX_text(c, font, text, 0, 2);
}

void no_data(cdp_ctx* ctx, const cdp_fld_cht_desc* d, const uint32_t* pos) {
  const uint8_t* font = FNT_get_fnt_hdr(STATUS_FONT);
  const char* text = TXT_get_string(TXT_NO_DATA);
  if (!font) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_outline(c, cdp_fld_pal(0), cdp_fld_pal(12));
  c->cur_x = static_cast<int16_t>(cdp_fld_pos_x(pos) + d->w / 2);
  c->cur_y = static_cast<int16_t>(cdp_fld_pos_y(pos) + d->h / 2);
  GFX_text(c, font, text, 0, 1);
}

uint8_t symbol_style() {
  uint8_t v = 0;
  sys_usr_ftr_get(33, &v);
  // Values from 3 up fall back to 0, since the result indexes symbol tables of three entries.
  return v >= 3 ? 0 : v;
}

// The mark of a chart that is not geo-referenced, in the window's lower right corner.
void draw_mark(cdp_ctx* ctx, const cdp_fld_cht_desc* d, const uint32_t* pos) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  // This corner is one pixel beyond the window at right and bottom; the mark is laid out back from
  // it.
  const int16_t x = static_cast<int16_t>(cdp_fld_pos_x(pos) + d->w), y = static_cast<int16_t>(cdp_fld_pos_y(pos) + d->h);
  cdp_fld_set_all(c, cdp_fld_pal(6));
  GFX_rectangle(c, static_cast<int16_t>(x - 32), static_cast<int16_t>(y - 28), 32, 28, 3);
  cdp_fld_set_outline(c, cdp_fld_pal(9), cdp_fld_pal(16));
  cdp_fld_set_fill(c, cdp_fld_pal(5), cdp_fld_pal(5));
  GFX_rectangle(c, static_cast<int16_t>(x - 31), static_cast<int16_t>(y - 27), 29, 25, 3);
  cdp_fld_set_all(c, cdp_fld_pal(9));
  c->cur_x = static_cast<int16_t>(x - 32);
  c->cur_y = static_cast<int16_t>(y - 29);
  GFX_line_to(c, static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1), 0);
  c->cur_x = static_cast<int16_t>(x - 32);
  c->cur_y = static_cast<int16_t>(y - 29);
  GFX_line_to(c, static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 29), 0);
  const uint16_t id = SYM_MARK[symbol_style()];
  const GFX_bm* bm = BMP_get_bm_def(id);
  if (!bm || !bm->pixels) return;
  c->cmap = bm->bpp <= 8 ? BMP_get_xfrm(id) : nullptr;
  GFX_blt_bm(c, bm, 0, 0, static_cast<int16_t>(x - 27 + c->org_x), static_cast<int16_t>(y - 25 + c->org_y), bm->width,
             bm->height);
}

// The own-ship symbol at the present position on a geo-referenced chart; false when it cannot be
// placed.
bool draw_own_ship(cdp_ctx* ctx, const cdp_fld_cht_state* st, const uint32_t* pos, const layout& l) {
  // Each missing input, such as fix, position, heading or bitmap, ends in false before anything is
  // drawn.
  if (!st->geo_ref || (st->view_mode != 1 && st->view_mode != 3) || pvt_intf_get_fix() <= 1) return false;
  double p[2];
  int32_t hdg = 0;
  if (!pvt_intf_get_posn(0, p) || nav_intf_get_aux_flag() != 0 || !iop_ahrs_get_hdg_scir(1, &hdg)) return false;
  const cht_chrt_hdr h = hdr_of(st);
  int32_t abcd[4];
  cht_intf_posn_words(p[0], p[1], abcd);
  int16_t xy[2];
  if (!cht_intf_get_chrt_posn(&h, abcd, xy)) return false;
  if (!st->extent[0] && !st->extent[1] && !st->extent[2] && !st->extent[3]) return false;
  const uint16_t id = SYM_GEO[symbol_style()];
  const GFX_bm* bm = BMP_get_bm_def(id);
  if (!bm || !bm->pixels) return false;
  const int32_t s = bm->width < bm->height ? bm->width : bm->height;
  if (s <= 0) return false;
  // The bitmap is a strip of square frames with the shorter side as the frame size: 320 by 32
  // holds 10 frames.
  const int32_t n = (bm->width > bm->height ? bm->width : bm->height) / s;
  const uint32_t u = static_cast<uint32_t>(hdg);
  // The heading is a 32-bit fraction of a circle, so 0x40000000 gives 90 degrees. The product
  // needs 64 bits to avoid overflow.
  const int32_t deg = static_cast<int32_t>((uint64_t(u) * 180) >> 31);
  // The frames cover 0 to 45 degrees only, so the heading is folded into that range: 80 and 100
  // both give 10. With 10 frames that selects frame 10 * 9 / 45 = 2, and 45 selects the last, 9.
  int32_t m = deg % 90;
  if (m > 45) m = 90 - m;
  const int32_t frame = n > 1 ? m * (n - 1) / 45 : 0;
  const uint8_t* info = BMP_get_info(id);
  // Taken as the symbol's reference row within the frame; without bitmap info it is the middle,
  // which makes the offsets below zero.
  const int32_t k = info ? info[1] : s / 2;
  // Turns the distance from frame centre to reference row with the heading, in 3-degree steps, so
  // that the reference point stays on the position. With s = 32, k = 20 and heading 0, oy is -4
  // and the frame's top is at py - 20, which puts row 20 on py.
  const double a = std::round(deg / 3.0) * 3.0 * 3.14159265358979323846 / 180.0;
  const int32_t ox = static_cast<int32_t>(std::lround(std::sin(a) * (k - s / 2)));
  const int32_t oy = static_cast<int32_t>(std::lround(std::cos(a) * (s / 2 - k)));
  GFX_ctx* c = &ctx->cnvs;
  const int32_t px = cdp_fld_pos_x(pos) + l.cx + st->pan_x + xy[0], py = cdp_fld_pos_y(pos) + l.cy + st->pan_y + xy[1];
  // Frames follow one another along the longer side, so only one source coordinate moves.
  const int16_t sx = static_cast<int16_t>(bm->width >= bm->height ? frame * s : 0);
  const int16_t sy = static_cast<int16_t>(bm->width >= bm->height ? 0 : frame * s);
  // The strip's few-bit pixels go through the bitmap's own colour map (a blit without one copies
  // only 8-bit sources); the canvas keeps the map it had for what is drawn after.
  const uint16_t* const cmap = c->cmap;
  c->cmap = bm->bpp <= 8 ? BMP_get_xfrm(id) : nullptr;
  // Bit 29 of the heading changes at each 45 degrees, in step with the folding above. The last
  // argument is the upper half of the heading advanced by just under 45 degrees.
  GFX_blt_bm_xfrm(c, bm, sx, sy, static_cast<int16_t>(s), static_cast<int16_t>(s),
                  static_cast<int16_t>(px + ox - s / 2 + c->org_x), static_cast<int16_t>(py + oy - s / 2 + c->org_y),
                  static_cast<uint8_t>((u >> 29) & 1), static_cast<uint16_t>((u + 0x1FFFFFE0u) >> 16));
  c->cmap = cmap;
  return true;
}

void redraw(cdp_ctx* ctx, const cdp_fld_cht_desc* d, const uint32_t* pos, cdp_fld_cht_state* st) {
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos), w = d->w, h = d->h;
  // The chart is copied only once its drawing is recorded as finished. Otherwise the window's
  // pixels are left as they are and only a status text is drawn.
  if (!sts(st, CDP_CHT_ST_LOADING) && !st->pending && cdp_fld_cht_g.drawn.name[0]) {
    GFX_ctx* c = &ctx->cnvs;
    {
      cdp_fld_cnvs_keep keep(c);
      cdp_fld_set_all(c, cdp_fld_pal(0));
      GFX_fill_rect(c, x, y, w, h);
    }
    // The clip is narrowed to the window so that chart, symbol and mark cannot spill out. It is
    // put back below, so do not return between the two places.
    const int16_t ct = c->clip_top, cl = c->clip_left, chh = c->clip_height, cww = c->clip_width;
    GFX_set_clip(c, static_cast<int16_t>(x + c->org_x), static_cast<int16_t>(y + c->org_y), w, h);
    if (st->extent[0] || st->extent[1] || st->extent[2] || st->extent[3]) {
      const layout l = layout_of(st, w, h);
      // Comes before clamping, which assumes that a panned axis has more chart than window.
      if (h >= l.H) st->pan_y = 0;
      if (w >= l.W) st->pan_x = 0;
      clamp_pan(st, l, w, h);
      // A negative offset skips chart pixels at the source, a positive one leaves a margin at the
      // destination. With cx = -100 and a pan of 30, copying starts at chart column 70 and window
      // column 0.
      const int32_t sx = -l.cx - st->pan_x > 0 ? -l.cx - st->pan_x : 0;
      const int32_t sy = -l.cy - st->pan_y > 0 ? -l.cy - st->pan_y : 0;
      const int32_t dx = l.cx + st->pan_x > 0 ? l.cx + st->pan_x : 0;
      const int32_t dy = l.cy + st->pan_y > 0 ? l.cy + st->pan_y : 0;
      const int32_t cw2 = (l.W - sx) < (w - dx) ? l.W - sx : w - dx, ch2 = (l.H - sy) < (h - dy) ? l.H - sy : h - dy;
      cht_intf_blt(c, sx, sy, static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy), cw2, ch2);
      // A geo-referenced chart whose symbol cannot be placed gets neither symbol nor mark.
      if (!draw_own_ship(ctx, st, pos, l) && !st->geo_ref) draw_mark(ctx, d, pos);
    }
    c->clip_top = ct, c->clip_left = cl, c->clip_height = chh, c->clip_width = cww;
  }
  // Each repaint can wait here for the chart task, up to the time limit. If that fails, or the
  // database status is 7 or higher, the no-data text replaces the other status texts.
  if (tsk_usr_wait_tsk_run(CHT_PROC, CHT_WAIT_MS) && cht_intf_get_db_sts() < DB_STS_NO_DATA) {
    // The order is the priority: loading hides not available, which hides unable. More than one
    // flag can be set at a time.
    if (sts(st, CDP_CHT_ST_LOADING))
      status_box(ctx, d, pos, "LOADING...", st->night != 0);
    else if (sts(st, CDP_CHT_ST_NA))
      status_box(ctx, d, pos, "CHART NOT AVAILABLE", false);
    else if (sts(st, CDP_CHT_ST_UNABLE))
      status_box(ctx, d, pos, "UNABLE TO DISPLAY CHART", false);
  } else {
    no_data(ctx, d, pos);
  }
}

// ---- keys ----

// The joystick is still held: system variable 29 or its key bits.
bool joy_held() { return sys_usr_get_var29_keys() != 0; }

void pan_key(const cdp_fld_cht_desc* d, cdp_fld_cht_state* st, uint16_t key, uint16_t count) {
  // An event with a nonzero count is dropped once the joystick is released, so that late ones do
  // not move the chart further.
  if (sts(st, CDP_CHT_ST_LOADING) || (count != 0 && !joy_held())) return;
  // The step grows with the count and is 15 past the table's end. The floor of 5 keeps panning
  // alive even if the table was not filled.
  int32_t c = count < CDP_CHT_PAN_STEPS ? cdp_fld_cht_g.pan_steps[count] : 15;
  if (c < 5) c = 5;
  const int16_t w = d->w, h = d->h;
  const layout l = layout_of(st, w, h);
  int32_t px = st->pan_x, py = st->pan_y;
  // An axis moves only while chart is hidden on the side asked for; the final clamp trims a step
  // that overshoots. The diagonal codes appear in two of the four tests: 46 moves the chart both
  // down and right to show its upper left.
  if ((key == 46 || key == 47 || key == 48) && l.cy + py < 0) py += c;
  if ((key == 50 || key == 51 || key == 52) && l.cy + py + l.H > h) py -= c;
  if ((key == 48 || key == 49 || key == 50) && l.cx + px + l.W > w) px -= c;
  if ((key == 46 || key == 52 || key == 53) && l.cx + px < 0) px += c;
  st->pan_x = static_cast<int16_t>(px);
  st->pan_y = static_cast<int16_t>(py);
  clamp_pan(st, l, w, h);
}

// Positive steps zoom out and negative ones zoom in, 0.25 a step, within 1 to 3. Zoom 1.5 with 3
// steps gives 0.75 and is held at 1. The flags are set before the show call because that call may
// clear them again, when the drawing is already there or no request can be made.
void zoom_key(cdp_fld_cht_state* st, int8_t s) {
  if (s >= 0) {
    if (st->zoom > ZOOM_MIN) {
      sts(st, CDP_CHT_ST_LOADING) = 1;
      sts(st, CDP_CHT_ST_UNABLE) = 0;
      const float z = static_cast<float>(st->zoom) - 0.25f * static_cast<float>(s);
      st->zoom = z < float(ZOOM_MIN) ? ZOOM_MIN : double(z);
      show(st, false);
    }
    // Back at the smallest zoom the chart is centred again.
    if (st->zoom <= ZOOM_MIN) st->pan_x = st->pan_y = 0;
    return;
  }
  if (st->zoom < ZOOM_MAX) {
    sts(st, CDP_CHT_ST_LOADING) = 1;
    sts(st, CDP_CHT_ST_UNABLE) = 0;
    // The step count is negative here, so subtracting enlarges: 1.0 with -2 gives 1.5.
    const float z = static_cast<float>(st->zoom) - 0.25f * static_cast<float>(s);
    st->zoom = z > float(ZOOM_MAX) ? ZOOM_MAX : double(z);
    show(st, false);
  }
}

void open(cdp_ctx* ctx, cdp_fld_cht_state* st) {
  // Opening again reuses the block. The other code reads the flags through this pointer unchecked,
  // so opening has to come first.
  if (!st->sts) st->sts = static_cast<uint8_t*>(cdp_mem_alloc(ctx, CDP_CHT_ST_SIZE));
  st->opened = 1;
  sts(st, CDP_CHT_ST_CLEARED) = 0;
  sts(st, CDP_CHT_ST_LOADING) = 1;
  sts(st, CDP_CHT_ST_UNABLE) = 0;
  sts(st, CDP_CHT_ST_NA) = 0;
}

}  // namespace

extern "C" void cdp_fld_cht_init_pan_tbl(void) {
  for (uint32_t i = 0; i < CDP_CHT_PAN_STEPS; ++i) {
    // The fraction is cut off, so the table starts 5, 6, 8, 9, 11.
    const int32_t s = 5 + static_cast<int32_t>(1.5 * i);
    cdp_fld_cht_g.pan_steps[i] = static_cast<uint8_t>(s < 5 ? 5 : s);
  }
}

extern "C" void cdp_fld_cht_reset(void) {
  // With both records cleared, the next show call has to ask for lookup and drawing anew.
  reset_looked_up();
  reset_drawn();
}

// Meant for a state that is not open: the flag pointer is dropped without releasing its block.
// Pending starts at 1, which holds back chart copying until a drawing has finished.
extern "C" void cdp_fld_cht_init(cdp_fld_cht_state* st, uint32_t page_val) {
  if (!st) return;
  st->sts = nullptr;
  st->b1 = 1;
  st->opened = 0;
  st->w0 = 0;
  st->page_val = page_val;
  st->pending = 1;
  memset(&st->key, 0, sizeof st->key);
  st->handle = 0;
  st->view_mode = 0;
  st->zoom = ZOOM_MIN;  // a cleared zoom would lie outside 1.0 .. 3.0
  st->pan_x = st->pan_y = 0;
  st->night = 0;
  st->geo_ref = 0;
  memset(st->extent, 0, sizeof st->extent);
  st->size = 0;
}

extern "C" void cdp_fld_cht_show(cdp_ctx* ctx, cdp_fld_cht_state* st, uint32_t size, const cht_chrt_ent* key,
                                 uint8_t view_mode, uint8_t night, uint8_t new_lookup) {
  // Does nothing before the field has been opened, as the flags do not exist yet.
  if (!ctx || !st || !st->sts || !key) return;
  if (ctx->cur) cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  st->view_mode = view_mode;
  st->night = night ? 1 : 0;
  st->key = *key;
  st->size = size;
  // The last comparison catches a NaN, which passes both range tests.
  if (st->zoom < ZOOM_MIN || st->zoom > ZOOM_MAX || st->zoom != st->zoom) st->zoom = ZOOM_MIN;
  show(st, new_lookup != 0);
}

extern "C" uint32_t cdp_fld_cht_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_cht_desc*>(desc);
  auto* st = static_cast<cdp_fld_cht_state*>(state);
  if (!ctx || !d || !pos || !st || !msg) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  // Handled ahead of the flag check below, since this message creates the flags.
  if (op == CDP_FLD_EV_OPEN) {
    open(ctx, st);
    return CDP_FLD_TAKEN;
  }
  if (!st->sts) return CDP_FLD_NOT_TAKEN;
  switch (op) {
    case CDP_CHT_EV_DRAWN:
      // The reply may belong to an earlier zoom, night or view setting. Then it is not recorded,
      // and the show call asks for the drawing that is wanted now.
      if (cht_intf_is_shown_chrt(st->handle, st->zoom, st->night, st->view_mode)) {
        if (cht_intf_draw_done()) {
          // The record and the flags must be set before the repaint, which copies the chart only
          // when both say that it is ready.
          cdp_fld_cht_last& l = cdp_fld_cht_g.drawn;
          l.night = st->night, l.view_mode = st->view_mode, l.handle = st->handle, l.zoom = st->zoom;
          l.w = size_w(st->size), l.h = size_h(st->size);
          memcpy(l.name, st->key.name, CHT_NAME_LEN);
          sts(st, CDP_CHT_ST_LOADING) = 0;
          sts(st, CDP_CHT_ST_UNABLE) = 0;
          st->pending = 0;
          redraw(ctx, d, pos, st);
        }
      } else {
        show(st, false);
      }
      return CDP_FLD_NOT_TAKEN;
    case CDP_CHT_EV_LOOKED_UP:
      // A reply for another key is ignored and the present key is checked again, which sends a new
      // lookup if needed.
      if (cht_intf_lookup_is_for(&st->key)) {
        // Stored only now that the reply is in, so that a later show call with this key takes the
        // handle without another lookup.
        cdp_fld_cht_g.looked_up.key = st->key;
        sts(st, CDP_CHT_ST_LOADING) = 0;
        int32_t h = -1;
        const bool got = cht_intf_get_shown_ref(&h);
        st->handle = h;
        sts(st, CDP_CHT_ST_UNABLE) = got ? 0 : 1;
        st->geo_ref = geo_ref_of(st);
        // Forces a fresh drawing request even if handle and view match the last one; the window is
        // blacked out until it arrives.
        reset_drawn();
        {
          GFX_ctx* c = &ctx->cnvs;
          cdp_fld_cnvs_keep keep(c);
          cdp_fld_set_all(c, cdp_fld_pal(0));
          GFX_fill_rect(c, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), d->w, d->h);
        }
        show(st, false);
      } else {
        show(st, true);
      }
      return CDP_FLD_NOT_TAKEN;
    case CDP_CHT_EV_RESTART:
      tsk_usr_wait_tsk_run(CHT_PROC, CHT_WAIT_MS);
      // Opening sets the loading flag, so the flags are set afterwards: nothing is under way after
      // a restart, and the unable text stands until the next show call.
      open(ctx, st);
      sts(st, CDP_CHT_ST_NA) = 0;
      sts(st, CDP_CHT_ST_LOADING) = 0;
      sts(st, CDP_CHT_ST_UNABLE) = 1;
      st->pending = 0;
      redraw(ctx, d, pos, st);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_UPDATE:
      redraw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY: {
      const uint16_t code = cdp_fld_key_code(msg);
      uint16_t count;
      // Copied bytewise because the count is read at a raw offset in the message.
      memcpy(&count, reinterpret_cast<const uint8_t*>(msg) + 12, 2);
      if (code == KEY_CENTRE) {
        st->pan_x = st->pan_y = 0;
      } else if (code >= KEY_PAN_FIRST && code <= KEY_PAN_LAST) {
        pan_key(d, st, code, count);
      } else if (code == KEY_RNG) {
        zoom_key(st, cdp_fld_key_steps(msg));
      } else {
        return CDP_FLD_NOT_TAKEN;
      }
      // Reached by each key handled above, so that a new pan or zoom state shows at once.
      redraw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
