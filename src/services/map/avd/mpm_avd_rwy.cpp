// Runways of the aviation-data layer: an airport's runways as filled rectangles between their
// thresholds, at least 2 pixels wide, soft surfaces under hard ones and short runways under long
// ones, so that the longest hard runway lies on top; displaced thresholds as rectangles of their
// own, and on a route's forced drawing the extended centre lines. Wide runways carry each end's
// number inside, turned to the runway; at the nearer ranges each end's number also stands in a
// label box just beyond the end.
#include <algorithm>
#include <cmath>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_map.h"
#include "adb_wpt.h"
#include "gfx_rmdr.h"
#include "mpm_avd.h"
#include "mpm_lbl.h"
#include "mpm_lbl_draw.h"
#include "mpm_mdb_ftr.h"
#include "mpm_sty.h"
#include "mpm_utl.h"
#include "nav_geo.h"
#include "res_bank.h"

namespace {

constexpr double SEMIS_PER_FT = 32.666786;
constexpr float M_TO_FT = 3.2808f;
constexpr int32_t NO_POSN = 0x7FFFFFFF;
constexpr float EXT_CTR_M = 18519.89f;   // 10 NM
constexpr double PI_D = 3.14159265358979323846;
constexpr double SEMI_TO_RAD = PI_D / 2147483648.0;
enum : uint16_t { FILL_HARD = 16, FILL_SOFT = 2 };
enum : uint32_t { RNWYS_MAX = 10, STYLE_HARD = 60, STYLE_SOFT = 61, RANGE_MAX = 15, TERRAIN_RANGE_MAX = 4, WORK = 512,
                  CLS_FORCED = 45, NO_DSGN = 1000 };
enum : uint32_t { NUM_MIN_WIDTH = 4, NUM_FONT_ROLE = 3, NUM_SCALE_WIDE = 101, END_LBL_RANGE_MAX = 15,
                  END_LBL_CLASS = 20, END_LBL_BOX_PAIR = 117, END_LBL_TEXT_PAIR = 118, END_LBL_KIND = 10 };
constexpr uint16_t END_LBL_PRIORITY = 3;
constexpr int32_t END_LBL_GAP = 10;        // pixels beyond the end (and its displaced part)
constexpr int32_t NUM_INSET = 4;           // pixels between a threshold and its number
constexpr uint16_t NUM_COLOUR = 0;         // black numbers on the runway's fill
constexpr uint32_t BAR_HARD = 'N', BAR_SOFT = 'O';
constexpr int32_t FNT_OFS_HEIGHT = 22, FNT_OFS_ASCENT = 24, FNT_OFS_SPACING = 28;

bool in_box(const mpm_posn& p, const mpm_avd_box& b) {
  return p.lat <= b.north && p.lat >= b.south &&
         static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(b.west) <= static_cast<uint32_t>(b.east) - static_cast<uint32_t>(b.west);
}

uint8_t hard_code() {
  uint8_t lo = 0, hi = 0;
  adb_hdr_get_byte0_nibbles(&lo, &hi);
  return hi;
}

// A filled rectangle in the runway's fill, outlined in its style.
void draw_rect(GFX_ctx* ctx, const int16_t* pts, bool hard) {
  const uint16_t fill = ctx->fill_mode, ffg = ctx->fill_fg, fbg = ctx->fill_bg;
  ctx->fill_mode = 3;
  ctx->fill_fg = ctx->fill_bg = hard ? FILL_HARD : FILL_SOFT;
  uint8_t work[WORK];
  GFX_fill_polygon(ctx, 4, pts, sizeof work, work);
  ctx->fill_mode = fill, ctx->fill_fg = ffg, ctx->fill_bg = fbg;
  const int16_t outline[10] = {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7], pts[0], pts[1]};
  mpm_sty_polyline(ctx, 5, outline, hard ? STYLE_HARD : STYLE_SOFT, 0);
}

// What the second and label passes need of a drawn runway: its ends on the screen (the end of
// the first designator first), its width, its surface, its displaced lengths (pixels) and numbers.
struct drawn_rnwy {
  int32_t ax, ay, bx, by;
  int16_t width;
  bool hard;
  double dspl[2];
  char num[2][4];
};

int32_t hdr16(const uint8_t* f, int32_t at) { return f[at] | f[at + 1] << 8; }

// The advance of a text in the stroke font, in font units (as the stroke text call sums it).
int32_t stroke_width(const uint8_t* font, const char* text) {
  const int32_t spacing = hdr16(font, FNT_OFS_SPACING);
  int32_t sum = 0, adv = 0;
  const uint8_t* words;
  const char* p = text;
  while (!GFX_font_glyph(font, &p, &words, &adv, 1)) sum += adv + spacing;
  return sum;
}

// Whether the first designator belongs to the second threshold: the course between the
// thresholds then points away from the designator's direction by more than 90 degrees.
bool dsgn_reversed(const mpm_posn& a, const mpm_posn& b, int32_t num) {
  if (num == NO_DSGN) return false;
  const float pa[2] = {static_cast<float>(a.lat * SEMI_TO_RAD), static_cast<float>(a.lon * SEMI_TO_RAD)};
  const float pb[2] = {static_cast<float>(b.lat * SEMI_TO_RAD), static_cast<float>(b.lon * SEMI_TO_RAD)};
  float dist = 0, c1 = 0;
  nav_gc_dst_crs(pa, pb, &dist, &c1, nullptr);
  if (!(dist > 0)) return false;
  double d = std::fmod(c1 * 180.0 / PI_D - 10.0 * num, 360.0);
  if (d < 0) d += 360;
  return d > 90 && d < 270;   // the shorter way round, so 01 and 36 compare across north
}

// Each end's number inside the runway, its foot towards the threshold and its text across the
// runway, read by a pilot approaching that end; a displaced threshold gets chevrons in its
// displaced part and a bar across the runway where the landing part begins.
void draw_inner_nums(GFX_ctx* ctx, const drawn_rnwy& r) {
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(NUM_FONT_ROLE));
  if (!font || (font[3] & 3) != 1) return;
  const double dx = r.bx - r.ax, dy = r.by - r.ay, l = std::hypot(dx, dy);
  if (!(l > 0)) return;
  const uint16_t lw = ctx->line_width, lm = ctx->line_mode, fg = ctx->fg_color;
  for (int end = 0; end < 2; ++end) {
    const char* text = r.num[end];
    if (!text[0]) continue;
    // Along the landing direction of this end, and the text's baseline to its right.
    const double ux = (end ? -dx : dx) / l, uy = (end ? -dy : dy) / l;
    const double rx = -uy, ry = ux;
    const int32_t ox = end ? r.bx : r.ax, oy = end ? r.by : r.ay;
    const int32_t tw = stroke_width(font, text);
    if (tw <= 0) continue;
    const int32_t scale = r.width * 224 / tw;
    ctx->line_width = static_cast<int16_t>(scale < static_cast<int32_t>(NUM_SCALE_WIDE) ? 1 : 3);
    ctx->line_mode = 3;
    ctx->fg_color = NUM_COLOUR;
    const double len = static_cast<double>(tw) * scale / 256.0;
    const double height = hdr16(font, FNT_OFS_ASCENT) * scale / 256.0;
    const double along = r.dspl[end] + NUM_INSET;
    const uint16_t angle = static_cast<uint16_t>(static_cast<int32_t>(std::lround(std::atan2(ry, rx) * 32768.0 / PI_D)));
    auto put = [&](double at, const char* t, double t_len) {
      GFX_xypt(ctx, static_cast<int16_t>(std::lround(ox + ux * at - rx * t_len / 2)),
               static_cast<int16_t>(std::lround(oy + uy * at - ry * t_len / 2)));
      GFX_stroke_text(ctx, font, t, angle, scale);
    };
    put(along, text, len);
    if (r.dspl[end] > 0) {
      const int32_t cw = stroke_width(font, "^^^^");
      if (cw > 0) put(std::fmax(0.0, r.dspl[end] - height) / 2 + height, "^^^^", static_cast<double>(cw) * scale / 256.0);
      const double half = r.width / 2.0, bx = ox + ux * r.dspl[end], by = oy + uy * r.dspl[end];
      const int16_t bar[4] = {static_cast<int16_t>(std::lround(bx - rx * half)), static_cast<int16_t>(std::lround(by - ry * half)),
                              static_cast<int16_t>(std::lround(bx + rx * half)), static_cast<int16_t>(std::lround(by + ry * half))};
      mpm_sty_polyline(ctx, 2, bar, r.hard ? BAR_HARD : BAR_SOFT, 0);
      ctx->line_mode = 3;
      ctx->fg_color = NUM_COLOUR;
    }
  }
  ctx->line_width = static_cast<int16_t>(lw), ctx->line_mode = lm, ctx->fg_color = fg;
}

// Offers an end's number, centred on the point, to the label placement at the runway numbers'
// low priority; an accepted number is drawn at once as a label box.
void offer_end_lbl(const mpm_view* v, GFX_ctx* ctx, const char* text, int32_t x, int32_t y) {
  const uint8_t size = mpm_lbl_text_size(v, END_LBL_CLASS);
  if (size >= MPM_LBL_NO_TEXT || !text[0]) return;
  uint8_t cell = MPM_LBL_NO_CELL;
  if (!mpm_lbl_room(v, x, y, END_LBL_PRIORITY, &cell)) return;
  const uint8_t font_id = mpm_fnt_role(size);
  const uint8_t* font = FNT_get_fnt_hdr(font_id);
  if (!font) return;
  const int32_t w = GFX_text_width(font, text, 0) + 6, h = hdr16(font, FNT_OFS_HEIGHT) + 2;
  const int32_t x0 = x - w / 2 - 3, y0 = y - h / 2;
  mpm_lbl e{};
  e.priority = END_LBL_PRIORITY;
  e.kind = END_LBL_KIND;   // drawn here; the label pass draws nothing for it
  e.font = size;
  e.x = static_cast<int16_t>(x), e.y = static_cast<int16_t>(y);
  const int16_t b = MPM_LBL_BORDER;
  e.corner[0] = {static_cast<int16_t>(x0 - b), static_cast<int16_t>(y0 + h + b)};
  e.corner[1] = {static_cast<int16_t>(x0 + w + b), static_cast<int16_t>(y0 + h + b)};
  e.corner[2] = {static_cast<int16_t>(x0 + w + b), static_cast<int16_t>(y0 - b)};
  e.corner[3] = {static_cast<int16_t>(x0 - b), static_cast<int16_t>(y0 - b)};
  if (!mpm_lbl_insert(&e, cell, false, nullptr, nullptr)) return;
  mpm_lbl_box_rec r{};
  r.flags = 1;
  r.font = font_id;
  r.ax = static_cast<int16_t>(x);
  r.ay = static_cast<int16_t>(y0 + hdr16(font, FNT_OFS_ASCENT));
  r.draw_box = 1;
  r.text = text;
  r.box_pair = END_LBL_BOX_PAIR;
  r.text_pair = END_LBL_TEXT_PAIR;
  mpm_draw_lbl_box(v, ctx, nullptr, &r);
}

// Each end's number beyond its end (its displaced part and 10 pixels more), last runway first.
void offer_end_lbls(const mpm_view* v, GFX_ctx* ctx, const drawn_rnwy* rw, uint32_t n) {
  for (uint32_t k = n; k-- > 0;) {
    const drawn_rnwy& r = rw[k];
    const double dx = r.bx - r.ax, dy = r.by - r.ay, l = std::hypot(dx, dy);
    if (!(l > 0)) continue;
    for (int end = 0; end < 2; ++end) {
      const double ux = (end ? -dx : dx) / l, uy = (end ? -dy : dy) / l;   // into the runway
      const double out = r.dspl[end] + END_LBL_GAP;
      const int32_t ox = end ? r.bx : r.ax, oy = end ? r.by : r.ay;
      offer_end_lbl(v, ctx, r.num[end], static_cast<int32_t>(std::lround(ox - ux * out)),
                    static_cast<int32_t>(std::lround(oy - uy * out)));
    }
  }
}

}  // namespace

extern "C" {

void mpm_avd_rnwy_num_text(int32_t num, char ltr, char* out) {
  if (!out) return;
  out[0] = 0;
  if (num == NO_DSGN || num < 0 || num > 99) return;
  const bool has_ltr = ltr != ' ' && ltr != '_' && ltr != 0;
  out[0] = static_cast<char>('0' + num / 10);
  out[1] = static_cast<char>('0' + num % 10);
  out[2] = has_ltr ? ltr : 0;
  out[3] = 0;
}

void mpm_avd_rnwy_rect(int32_t ax, int32_t ay, int32_t bx, int32_t by, double half, int16_t* out8) {
  const double dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy);
  const double nx = l > 0 ? -dy / l * half : half, ny = l > 0 ? dx / l * half : 0;
  const double p[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
  for (int i = 0; i < 8; ++i) out8[i] = static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, p[i]))));
}

bool mpm_avd_rnwy_dspl_end(int32_t ax, int32_t ay, int32_t bx, int32_t by, double dspl_px, int32_t* out) {
  const double l = std::hypot(bx - ax, by - ay);
  if (!(dspl_px > 0) || !(l > 0)) return false;
  const double f = dspl_px >= l ? 1.0 : dspl_px / l;
  out[0] = static_cast<int32_t>(std::lround(ax + f * (bx - ax)));
  out[1] = static_cast<int32_t>(std::lround(ay + f * (by - ay)));
  return true;
}

uint32_t mpm_avd_rnwy_order(const uint8_t* surf, const float* len, uint32_t n, uint8_t* out) {
  if (!surf || !len || !out) return 0;
  n = n > RNWYS_MAX ? RNWYS_MAX : n;
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i);
  std::stable_sort(out, out + n, [&](uint8_t a, uint8_t b) {
    return surf[a] != surf[b] ? surf[a] > surf[b] : len[a] < len[b];
  });
  return n;
}

int16_t mpm_avd_rnwy_px_width(const mpm_view* v, float width_ft) {
  const double lpp = v->prj.lat_per_px_f;
  if (!(lpp > 0)) return 2;
  const double w = std::floor(width_ft * SEMIS_PER_FT / lpp + 0.5);
  return static_cast<int16_t>(w < 2 ? 2 : w > 2000 ? 2000 : w);
}

void mpm_avd_draw_rnwys(mpm_view* v, GFX_ctx* ctx, uint32_t apt, bool forced) {
  if (!v || !ctx) return;
  int32_t p[2];
  adb_wpt_get_posn_int(apt, p);
  const mpm_posn ap{p[0], p[1]};
  const uint8_t range = v->prj.range_idx;
  const bool shown = in_box(ap, mpm_avd_bbox_g) && !v->lightning_page && !v->trfc_page &&
                     (v->view_kind == 2 ? range <= TERRAIN_RANGE_MAX : range <= RANGE_MAX);
  // Off its usual ranges only a route's forced drawing shows the airport, and only with the
  // forced runways' class on.
  const bool forced_on = forced && mpm_ftr_class_gate(v, CLS_FORCED);
  if (!shown && !forced_on) return;
  uint32_t n = adb_apt_get_rnwy_cnt(apt);
  n = n > RNWYS_MAX ? RNWYS_MAX : n;
  uint8_t surf[RNWYS_MAX];
  float len[RNWYS_MAX], wid[RNWYS_MAX];
  int32_t num[RNWYS_MAX][2];
  char sfx[RNWYS_MAX][2];
  for (uint32_t j = 0; j < n; ++j) {
    adb_rnwy_info info{};
    adb_apt_get_rnwy_info(apt, j, &info);
    surf[j] = info.surf, len[j] = info.len, wid[j] = info.wid;
    num[j][0] = info.near_num, num[j][1] = info.far_num;
    sfx[j][0] = info.near_sfx, sfx[j][1] = info.far_sfx;
  }
  uint8_t order[RNWYS_MAX];
  n = mpm_avd_rnwy_order(surf, len, n, order);
  const uint8_t hard = hard_code();
  drawn_rnwy drawn[RNWYS_MAX];
  uint32_t n_drawn = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t j = order[k];
    adb_rnwy_ends e{};
    if (!adb_apt_get_rnwy_ends(apt, j, &e) || !e.valid || e.near_lat == NO_POSN || e.far_lat == NO_POSN) continue;
    const mpm_posn a{e.near_lat, e.near_lon}, b{e.far_lat, e.far_lon};
    mpm_scrn sa, sb;
    mpm_utl_posn_to_scrn(v, &a, &sa);
    mpm_utl_posn_to_scrn(v, &b, &sb);
    const int16_t width = mpm_avd_rnwy_px_width(v, wid[j] * M_TO_FT);
    const double half = width / 2.0;
    int16_t pts[8];
    mpm_avd_rnwy_rect(sa.x, sa.y, sb.x, sb.y, half, pts);
    // Hard surfaces filled white, the others in colour 2, each outlined in its runway style.
    const bool is_hard = surf[j] <= hard;
    draw_rect(ctx, pts, is_hard);
    drawn_rnwy& r = drawn[n_drawn++];
    r = drawn_rnwy{sa.x, sa.y, sb.x, sb.y, width, is_hard, {0, 0}, {}};
    // The numbers of the ends; data whose first designator names the other end are read so.
    const int first = dsgn_reversed(a, b, num[j][0]) ? 1 : 0;
    mpm_avd_rnwy_num_text(num[j][0], sfx[j][0], r.num[first]);
    mpm_avd_rnwy_num_text(num[j][1], sfx[j][1], r.num[1 - first]);
    // Displaced thresholds (feet from each end): the displaced part as a rectangle of its own.
    uint16_t dspl[2] = {0, 0};
    adb_apt_get_rnwy_dspl(apt, j, dspl);
    const double lpp = v->prj.lat_per_px_f;
    for (int k = 0; k < 2 && lpp > 0; ++k) {
      const mpm_scrn& from = k ? sb : sa;
      const mpm_scrn& to = k ? sa : sb;
      int32_t inner[2];
      if (!mpm_avd_rnwy_dspl_end(from.x, from.y, to.x, to.y, dspl[k] * SEMIS_PER_FT / lpp, inner)) continue;
      r.dspl[k] = std::hypot(inner[0] - from.x, inner[1] - from.y);
      int16_t d[8];
      mpm_avd_rnwy_rect(from.x, from.y, inner[0], inner[1], half, d);
      draw_rect(ctx, d, is_hard);
    }
    // The extended centre lines, outward from each threshold (the far one with its designator).
    if (!forced_on) continue;
    float pa[2] = {static_cast<float>(a.lat * SEMI_TO_RAD), static_cast<float>(a.lon * SEMI_TO_RAD)};
    float pb[2] = {static_cast<float>(b.lat * SEMI_TO_RAD), static_cast<float>(b.lon * SEMI_TO_RAD)};
    float dist = 0, c1 = 0, c2 = 0;
    nav_gc_dst_crs(pa, pb, &dist, &c1, &c2);
    mpm_posn out{};
    mpm_avd_offset_posn(&a, EXT_CTR_M, static_cast<float>(c1 + PI_D), &out);
    mpm_draw_gc_line(v, ctx, &a, &out, is_hard ? STYLE_HARD : STYLE_SOFT, nullptr, 0);
    if (num[j][1] == NO_DSGN) continue;
    mpm_avd_offset_posn(&b, EXT_CTR_M, c2, &out);
    mpm_draw_gc_line(v, ctx, &b, &out, is_hard ? STYLE_HARD : STYLE_SOFT, nullptr, 0);
  }
  // Numbers inside the runways wide enough to hold them, then beside the ends at the nearer ranges.
  for (uint32_t k = 0; k < n_drawn; ++k)
    if (drawn[k].width > static_cast<int16_t>(NUM_MIN_WIDTH)) draw_inner_nums(ctx, drawn[k]);
  if (range <= END_LBL_RANGE_MAX) offer_end_lbls(v, ctx, drawn, n_drawn);
}

}  // extern "C"
