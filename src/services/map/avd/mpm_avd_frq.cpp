// Frequency boxes of the aviation-data layer: for the view's selected item, the boxes of the
// selected airport's ARTCC sites (first communication-site table) or flight-service sites (second
// table), or of the item's navaids, each at its site or navaid with its symbol, the site's name and
// its frequencies. The view's selected site or navaid is drawn last in the selected box styles;
// from range index 22 on only that one is drawn.
#include <cstdio>
#include <cstring>

#include "adb_apt.h"
#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "dbm_smbl.h"
#include "mpm_avd.h"
#include "mpm_layers.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  SITES_MAX = 24,        // u16 site indexes of the fit-target data
  NAVAIDS_MAX = 28,      // navaid entries of 5 bytes: u32 waypoint id, index byte
  NAVAID_ENT = 5,
  SITE_NONE = 0xFFFF,
  WPT_NONE = 0x3FFFF,
  SITE_SYM = 171,
  SYM_NONE = 0xFFFF,
  TEXT_MAX = 71,
  NAVAID_TEXT_MAX = 30,
  FREQS_SHOWN = 4,
  ARTCC_RAISE = 12,
  FSS_RAISE = 8,
  NAVAID_OFS = 8,
  RANGE_ONLY_SEL = 22,
  BOX_SEL = 23, TEXT_SEL = 24, BOX_OTHER = 85, TEXT_OTHER = 84,
  FRAME_MARGIN = 3,
  FONT_ROLE = 5,
};
enum : uint8_t { KIND_ARTCC = 1, KIND_FSS = 2, KIND_NAVAID = 3 };

// One site's frequencies as the box shows them: the first two on one line, the third on the
// next with the fourth after a blank; more than four end in "..." (on a line of its own when
// wrap_more).
void add_freqs(char* text, uint32_t cnt, bool wrap_more, bool (*get)(uint32_t site, uint32_t j, uint32_t* khz, uint8_t* kind),
               uint32_t site) {
  for (uint32_t j = 0; j < cnt && j < FREQS_SHOWN; ++j) {
    uint32_t khz = 0;
    uint8_t kind = 0;
    if (!get(site, j, &khz, &kind)) continue;
    char f[16];
    snprintf(f, sizeof f, "%3i.%03i", static_cast<int>(khz / 1000), static_cast<int>(khz % 1000));
    f[7] = 0;
    if (kind == 1) strcat(f, "T");
    if (kind == 2) strcat(f, "R");
    const char* sep = j == 1 || j == 3 ? " " : j == 2 ? "\n" : "";
    strncat(text, sep, TEXT_MAX - strlen(text));
    strncat(text, f, TEXT_MAX - strlen(text));
  }
  if (cnt > FREQS_SHOWN) strncat(text, wrap_more ? "\n..." : "...", TEXT_MAX - strlen(text));
}

bool artcc_freq(uint32_t site, uint32_t j, uint32_t* khz, uint8_t* kind) {
  adb_site_freq f{};
  if (!adb_freq_site_get_freq(site, j, &f) || f.freq == SITE_NONE) return false;
  *khz = f.freq, *kind = f.g2;
  return true;
}
bool fss_freq(uint32_t site, uint32_t j, uint32_t* khz, uint8_t* kind) {
  adb_site2_freq f{};
  if (!adb_freq_site2_get_freq(site, j, &f) || f.freq == SITE_NONE) return false;
  *khz = f.freq, *kind = f.e0;
  return true;
}

// The screen point of a site's 16-bit coordinates (32768 = 180 degrees); false off the view.
bool site_pt(const mpm_view* v, int16_t lat, int16_t lon, mpm_scrn* s) {
  if (lat == ADB_SITE_NO_POSN && lon == ADB_SITE_NO_POSN) return false;
  const mpm_posn p{static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lat)) << 16),
                   static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lon)) << 16)};
  return (mpm_utl_posn_to_scrn(v, &p, s) & 0xF) == 0;
}

// The symbol at the point and its info bytes (none when the symbol is not in the bank).
const uint8_t* draw_sym_at(GFX_ctx* ctx, uint16_t sym, const mpm_scrn& s) {
  if (sym == SYM_NONE) return nullptr;
  const mpm_sym m{sym, BMP_get_xfrm(sym)};
  mpm_draw_sym(ctx, &m, s.x, s.y);
  return BMP_get_info(sym);
}

void draw_box(mpm_view* v, GFX_ctx* ctx, int16_t x, int16_t y, const char* text, bool sel, bool frame) {
  mpm_lbl_box_rec r{};
  r.flags = 1;
  r.font = mpm_fnt_role(FONT_ROLE);
  r.ax = x;
  r.ay = y;
  r.draw_box = 1;
  r.text = text;
  r.box_pair = sel ? BOX_SEL : BOX_OTHER;
  r.text_pair = sel ? TEXT_SEL : TEXT_OTHER;
  mpm_draw_lbl_box(v, ctx, nullptr, &r);
  if (!frame || r.box_w <= 0) return;
  const int16_t x0 = static_cast<int16_t>(r.box_x - FRAME_MARGIN), y0 = static_cast<int16_t>(r.box_y - FRAME_MARGIN);
  const int16_t x1 = static_cast<int16_t>(r.box_x + r.box_w + FRAME_MARGIN);
  const int16_t y1 = static_cast<int16_t>(r.box_y + r.box_h + FRAME_MARGIN);
  const int16_t pts[10] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
  mpm_sty_polyline(ctx, 5, pts, 'B', 0);
}

// One site of the first (ARTCC) or second (FSS) table.
void draw_site(mpm_view* v, GFX_ctx* ctx, uint32_t site, bool artcc, bool sel) {
  int16_t lat = 0, lon = 0;
  const bool known = artcc ? adb_freq_site_get_posn(site, &lat, &lon) : adb_freq_site2_get_posn(site, &lat, &lon);
  mpm_scrn s;
  if (!known || !site_pt(v, lat, lon, &s)) return;
  const uint8_t* info = draw_sym_at(ctx, SITE_SYM, s);
  char name[32] = {};
  uint8_t len = 0;
  if (artcc) adb_freq_site_get_name(site, name, &len);
  else adb_freq_site2_get_name(site, name, &len);
  name[len < 31 ? len : 31] = 0;
  char text[TEXT_MAX + 1];
  snprintf(text, sizeof text, "%s%s\n", artcc ? " ARTCC \n" : " FSS \n", name);
  const uint32_t cnt = artcc ? adb_freq_site_get_freq_cnt(site) : adb_freq_site2_get_freq_cnt(site);
  add_freqs(text, cnt, artcc, artcc ? artcc_freq : fss_freq, site);
  const int32_t raise = (info ? info[1] : 0) + (artcc ? ARTCC_RAISE : FSS_RAISE);
  draw_box(v, ctx, s.x, static_cast<int16_t>(s.y - raise), text, sel, artcc);
}

// One navaid entry: a VOR's frequency, or an airport's localizer of the entry's index byte.
void draw_navaid(mpm_view* v, GFX_ctx* ctx, uint32_t id, uint8_t idx, bool sel) {
  int32_t p[2] = {static_cast<int32_t>(0x80000000u), 0};
  adb_wpt_get_posn_int(id, p);
  if (p[0] == static_cast<int32_t>(0x80000000u)) return;
  const mpm_posn pos{p[0], p[1]};
  mpm_scrn s;
  if (mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF) return;
  const uint8_t* info = draw_sym_at(ctx, dbm_smbl_get_wpt_smbl(id, v->prj.rot_deg), s);
  char text[NAVAID_TEXT_MAX + 1];
  if (adb_wpt_get_cls(id) != ADB_CLS_APT) {
    adb_vor_info vor{};
    adb_vor_get_info(id, &vor);
    snprintf(text, sizeof text, "VOR %3i.%03i", static_cast<int>(vor.freq / 1000), static_cast<int>(vor.freq % 1000));
  } else {
    adb_loc_info loc{};
    if (!adb_apt_get_navaid(id, idx, &loc)) return;
    snprintf(text, sizeof text, "%4.4s %3i.%03i", loc.ident, static_cast<int>(loc.freq / 1000),
             static_cast<int>(loc.freq % 1000));
  }
  const int16_t ofs = static_cast<int16_t>((info ? info[2] : 0) + NAVAID_OFS);
  draw_box(v, ctx, s.x, static_cast<int16_t>(s.y - ofs), text, sel, false);
}

}  // namespace

extern "C" {

void mpm_avd_draw_freq_boxes(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return;
  const bool others = v->prj.range_idx < RANGE_ONLY_SEL;
  if (v->fit_kind == KIND_ARTCC || v->fit_kind == KIND_FSS) {
    const bool artcc = v->fit_kind == KIND_ARTCC;
    const uint32_t selected = v->site_idx < 0 ? SITE_NONE : static_cast<uint32_t>(v->site_idx);
    bool sel_listed = false;
    for (uint32_t i = 0; i < SITES_MAX; ++i) {
      const uint32_t site = utl_get_le16(v->fit_sites + 2 * i);
      if (site == SITE_NONE) continue;
      if (site == selected) {
        sel_listed = true;
        continue;
      }
      if (others) draw_site(v, ctx, site, artcc, false);
    }
    if (sel_listed) draw_site(v, ctx, selected, artcc, true);
  } else if (v->fit_kind == KIND_NAVAID) {
    int32_t sel = -1;
    for (uint32_t i = 0; i < NAVAIDS_MAX; ++i) {
      const uint8_t* e = v->fit_wpt + NAVAID_ENT * i;
      const uint32_t id = utl_get_le32(e);
      if (id == WPT_NONE) continue;
      if (id == v->tgt_wpt && static_cast<int8_t>(e[4]) == v->fit_idx[0]) {
        sel = static_cast<int32_t>(i);
        continue;
      }
      if (others) draw_navaid(v, ctx, id, e[4], false);
    }
    if (sel >= 0) {
      const uint8_t* e = v->fit_wpt + NAVAID_ENT * static_cast<uint32_t>(sel);
      draw_navaid(v, ctx, utl_get_le32(e), e[4], true);
    }
  }
}

}  // extern "C"
