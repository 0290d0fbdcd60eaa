// The engine strip of an aircraft without engine indication in this display: four framed boxes
// of text. NRST APT: the nearest airport with its position, required vertical speed, bearing,
// pattern altitude, frequency and longest runway. NRST FREQS (mode 3): the nearest centre's
// frequencies and the nearest facility's. DEST APT: the destination airport, with more rows in
// mode 4 or when it is the nearest airport. TIME: the time to the destination, the arrival time
// and the flight or power-on timer. Texts are drawn through the drawing interface every 250 ms.
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_apt.h"
#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnvs.h"
#include "cdp_gauge_engn.h"
#include "cdp_pg_eis_afrm1e_page.h"
#include "engdisp_p.h"
#include "engdisp_p_pages.h"
#include "res_bank.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"
#include "iop_wyk12_intf.h"
#include "mth.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_geo.h"
#include "prx_intf.h"
#include "rte_intf.h"
#include "pvt_intf.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "usr_set.h"
#include "utl_octant.h"
#include "utl_posn.h"

namespace {

// Distances and heights are handled in metres, speeds in metres per second and angles in radians;
// these factors apply only where a text is made.
constexpr float M_TO_NM = 0.00053996f, M_TO_FT = 3.2808f, MS_TO_KT = 1.9438f, FT_PER_NM = 6076.00563f;
constexpr float NM_10 = 10, NM_200 = 200, VSR_LIMIT = 5000, PI = 3.1415927f, INVALID = 9.9e24f;
// Ids from NO_ID upward mean no waypoint, which is why the tests below use >= and < and not
// equality.
constexpr uint32_t NO_ID = 0x3FFFF, BLACK = 0xFF000000, WHITE = 0xFFFFFFFF, CYAN = 0xFF00FFFF, YELLOW = 0xFFFFFF00;
constexpr uint8_t GLYPH_TRUE = 0x8C, GLYPH_DEG = 0x91, GLYPH_UTC = 0x93, GLYPH_LCL = 0x92, GLYPH_AM = 0x94,
                  GLYPH_PM = 0x95;
constexpr uint32_t FONT_SMALL = 2, FONT_LARGE = 4, FIX_2D = 2, ROUTE_ACTIVE = 1, SYS_MODE_DEMO = 4;
constexpr float H_SMALL = 12, H_LARGE = 15, X_CTR = 74, X_VALUE = 50, BOX_X = 1, BOX_W = 146;
constexpr int32_t DAY_S = 86400;
constexpr uint32_t WX_PROD = 9, WX_REC = 5, WX_LOCK_MS = 5000, WX_CATS = 4;
// Indexed by weather category. Entry 0 is a filler, since wx_marker draws nothing for category 0.
constexpr uint32_t WX_COLOURS[WX_CATS + 1] = {0, 0xFF00FFFF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF00FF};
constexpr float WX_MARK_X = 105.7f;
constexpr uint8_t TIME_LOCAL = 1, TIME_12H = 1;
constexpr float WX_RADIUS_M = 92599.45f;   // 50 NM
constexpr uint16_t TXT_DEST = 1138;

// The format attribute lets the compiler check arguments against the format string; GCC accepts it
// in this position on a declaration, not on a definition.
void put(char* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The output is bounded by EIS_INFO_TXT and not by the buffer passed, so each destination must
// hold at least that many bytes. Longer text is cut and still terminated.
void put(char* out, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(out, EIS_INFO_TXT, fmt, ap);
  va_end(ap);
}

// Also rejects the INVALID marker, so a variable preset to INVALID counts as missing until a call
// has written a real value into it.
bool finite(float v) { return std::isfinite(v) && std::fabs(v) < INVALID; }

// ---- drawing ----

void text(const char* s, float x, float y, uint32_t font, float h, uint32_t colour, float ax) {
  // ax is the share of the text's width lying left of x: 0 starts the text at x, 0.5 centres it
  // and 1 ends it there.
  gdi_text_plc plc = {x, y, font, h, 0, colour, ax, 0, 0};
  gdi_draw_text_pxl(&plc, s);
}

uint32_t value_colour(const eis_info_data* d, bool flagged) { return flagged && d->nav_flag ? YELLOW : CYAN; }

// Boxes stack downward from prev_bottom, so draw() must zero the box count first. The first box
// starts at 9, and y is set to the top of its first line, 14 lower.
void box_open(eis_info_data* d) {
  d->top = d->boxes == 0 ? 9 : d->prev_bottom + 11;
  d->y = d->top + 14;
  ++d->boxes;
}

// The frame is drawn last because its height is known only once the lines are placed. For a first
// box of two small lines, y runs from 23 to 42, the bottom is 42 + 12 + 8 = 62, and the next box
// opens at 73.
void box_close(eis_info_data* d, const char* title, float last_h) {
  const float bottom = last_h + d->y + 8;
  gdi_draw_titled_frame(title, BOX_X, d->top, BOX_W, bottom - d->top);
  d->prev_bottom = bottom;
}

// A centred line; y moves on by the height before it plus the gap.
void centred(eis_info_data* d, const char* s, uint32_t font, float h, uint32_t colour, float* last_h, float gap = 7) {
  // A last height of 0 marks the first line of a box, which stays where box_open put it.
  if (*last_h > 0) d->y += *last_h + gap;
  text(s, X_CTR, d->y, font, h, colour, 0.5f);
  *last_h = h;
}

// A label row: the value left-aligned at x 50, its label right-aligned there on the same base line.
void row(eis_info_data* d, const char* label, const char* value, bool flagged, float* last_h, float gap = 7) {
  if (*last_h > 0) d->y += *last_h + gap;
  text(value, X_VALUE, d->y, FONT_LARGE, H_LARGE, value_colour(d, flagged), 0);
  text(label, X_VALUE, d->y + (H_LARGE - H_SMALL), FONT_SMALL, H_SMALL, WHITE, 1);
  *last_h = H_LARGE;
}

// ---- one airport ----

using apt_texts = eis_info_apt;

// Collects what depends on the airport alone, so callers run it only when the id changes;
// position_texts adds what moves with the aircraft. Clearing the record also drops the old weather
// category, so no marker of the previous airport is carried over.
void fill_airport(uint32_t id, apt_texts* a) {
  memset(a, 0, sizeof *a);
  // 255 marks an empty runway place, and runways() stops at the first one.
  memset(a->rnwy, 255, sizeof a->rnwy);
  a->ete = INT_MAX;
  uint8_t len = 0;
  char sfx[8] = {};
  char name[64] = {};
  if (adb_wpt_get_fac_name(id, name, &len, sfx)) snprintf(a->name, sizeof a->name, "%s", name);
  adb_apt_get_info(id, &a->info);
  // The longest runways, each shorter than the one before.
  const uint32_t n = adb_apt_get_rnwy_cnt(id);
  // Each pass takes the longest runway strictly shorter than the last one found. Equal lengths
  // share one place and the later index wins: 3000, 3000 and 2000 give index 1, then index 2, then
  // the loop ends.
  float prev = INFINITY;
  for (uint32_t place = 0; place < 5; ++place) {
    float best = -1;
    for (uint32_t j = 0; j < n; ++j) {
      adb_rnwy_info r;
      if (!adb_apt_get_rnwy_info(id, j, &r) || !finite(r.len) || r.len >= prev) continue;
      if (r.len >= best) {
        best = r.len;
        a->rnwy[place] = static_cast<uint8_t>(j);
      }
    }
    if (best < 0) break;
    prev = best;
  }
  adb_apt_freq f;
  if (adb_apt_get_freq(id, adb_apt_get_prim_freq_idx(id), &f))
    cdp_eis_freq_texts(f.type_name, f.freq, a->freq_lbl, a->freq_val);
  else
    cdp_eis_freq_texts("-", 0, a->freq_lbl, a->freq_val);
  // A pattern altitude of 0 asks cdp_eis_tpa_text to work one out from the field elevation.
  cdp_eis_tpa_text(a->info.elev, 0, a->tpa);
  // Must follow adb_apt_get_info, because the search for a weather source starts from the position
  // in a->info.
  cdp_eis_wx_source(id, a);
}

// Renews the texts that depend on the aircraft's position. Without at least a 2D fix they become
// dashes and ete becomes INT_MAX, the mark for an unknown time. The route argument lets the
// destination use the flight plan's own distance and time.
void position_texts(uint32_t id, apt_texts* a, bool route) {
  if (pvt_intf_get_fix() < FIX_2D) {
    put(a->pos, " ----");
    put(a->vsr, " ----");
    put(a->brg, " ----");
    put(a->fpl, " ----");
    a->ete = INT_MAX;
    return;
  }
  double posn[2] = {};
  pvt_intf_get_posn(0, posn);
  float gs = INVALID;
  const bool gs_ok = pvt_intf_get_gs(&gs) && finite(gs);
  const double to[2] = {a->info.lat, a->info.lon};
  float dist = 0, crs = 0;
  nav_posn_dst_crs(posn, to, NAV_hdg_ref(), &dist, &crs);
  a->ete = INT_MAX;
  // The direct distance stands unless an active route supplies its own.
  float fpl = dist;
  NAV_state_type st;
  NAV_get_state(&st);
  // Waypoint numbers count from 0, so the last leg is leg_cnt - 1, and the test for a positive
  // count keeps that from wrapping. If the route gives no distance, the direct one stays but the
  // time remains unknown.
  if (route && st.rte_state == ROUTE_ACTIVE && st.leg_cnt > 0) {
    float m = 0;
    int32_t sec = INT_MAX;
    if (nav_intf_get_rte_wpt_dst(static_cast<uint8_t>(st.leg_cnt - 1), &m, &sec)) {
      fpl = m;
      a->ete = sec;
    }
  } else if (gs_ok) {
    a->ete = cdp_eis_ete_sec(dist, gs);
  }
  (void)id;
  cdp_eis_pos_text(dist, crs, a->pos);
  float alt = INVALID;
  const bool alt_ok = pvt_intf_get_gps_alt(&alt) && finite(alt);
  cdp_eis_vsr_text(dist, gs_ok, gs, alt_ok, alt, a->info.elev, a->vsr);
  cdp_eis_brg_text(crs, NAV_hdg_ref(), a->brg);
  cdp_eis_dist_text(fpl, a->fpl);
}

// The weather marker of a category beside the identifier line at y: a filled triangle under a
// line of the text height.
void wx_marker(uint8_t cat, float y, float h) {
  // Category 0 means no report, so nothing is drawn; the test also keeps the colour index inside
  // the table.
  if (cat < 1 || cat > WX_CATS) return;
  const float x = WX_MARK_X;
  y += 1;
  gdi_usr_color_u32(WX_COLOURS[cat]);
  gdi_usr_begin(GDI_PRIM_TRIANGLES);
  gdi_usr_vertex3f(x, y, 0);
  gdi_usr_vertex3f(x + h / 4, y + h, 0);
  gdi_usr_vertex3f(x + h / 2, y, 0);
  gdi_usr_end();
  gdi_usr_begin(GDI_PRIM_LINES);
  gdi_usr_vertex3f(x, y, 0);
  gdi_usr_vertex3f(x + h, y, 0);
  gdi_usr_end();
}

void runways(eis_info_data* d, uint32_t id, const apt_texts& a, uint32_t n, float* last_h) {
  // The plural heading needs both a request for several runways and an airport that has more than
  // one.
  const bool two = n > 1 && adb_apt_get_rnwy_cnt(id) > 1;
  centred(d, two ? "LONGEST RUNWAYS" : "LONGEST RUNWAY", FONT_SMALL, H_SMALL, WHITE, last_h, 11);
  for (uint32_t k = 0; k < n && k < 5 && a.rnwy[k] != 255; ++k) {
    char dsgn[32] = {};
    adb_apt_rnwy_dsgn_txt(id, a.rnwy[k], dsgn);
    char t[EIS_INFO_TXT];
    put(t, "%s", dsgn);
    centred(d, t, FONT_LARGE, H_LARGE, value_colour(d, true), last_h);
    adb_rnwy_info r;
    adb_apt_get_rnwy_info(id, a.rnwy[k], &r);
    cdp_eis_rnwy_size_text(r.len, r.wid, t);
    centred(d, t, FONT_LARGE, H_LARGE, value_colour(d, true), last_h);
  }
}

// ---- the draw ----

void draw_nrst(eis_info_data* d) {
  box_open(d);
  float h = 0;
  const uint32_t id = prx_intf_get_nrst_wpt(0);
  if (id >= NO_ID) {
    // Forgetting the id makes the next airport found load afresh, and keeps draw_dest from taking
    // the destination for the nearest airport.
    d->nrst_id = NO_ID;
    centred(d, "NONE WITHIN", FONT_SMALL, H_SMALL, WHITE, &h);
    centred(d, "200 NM", FONT_SMALL, H_SMALL, WHITE, &h);
    box_close(d, "NRST APT", h);
    return;
  }
  // The database is read only when the nearest airport changes; position_texts runs on each draw.
  if (id != d->nrst_id) fill_airport(id, &d->nrst);
  d->nrst_id = id;
  position_texts(id, &d->nrst, false);
  char ident[EIS_INFO_TXT];
  put(ident, "%s", d->nrst.info.ident);
  centred(d, ident, FONT_LARGE, H_LARGE, value_colour(d, true), &h);
  // The lookup waits on a semaphore and searches the whole product, so it is done only on the
  // draws that draw() marks as due. The category is kept in between.
  if (d->wx_due) d->nrst.wx_cat = cdp_eis_wx_category(d->nrst.info.ident);
  wx_marker(d->nrst.wx_cat, d->y, H_LARGE);
  centred(d, d->nrst.name, FONT_SMALL, H_SMALL, value_colour(d, true), &h, 11);
  // dest_id still holds the destination of the previous draw here. When the nearest airport is
  // also the destination, its rows are left to the DEST APT box, which then shows the longer set.
  if (id != d->dest_id) {
    row(d, "POS:", d->nrst.pos, true, &h, 11);
    row(d, "VSR:", d->nrst.vsr, true, &h);
    row(d, "BRG:", d->nrst.brg, true, &h);
    if (d->mode == EIS_INFO_MODE_AUTO) row(d, "TPA:", d->nrst.tpa, true, &h);
    row(d, d->nrst.freq_lbl, d->nrst.freq_val, true, &h);
    runways(d, id, d->nrst, 1, &h);
  }
  box_close(d, "NRST APT", h);
}

void draw_dest(eis_info_data* d, uint32_t id) {
  box_open(d);
  float h = 0;
  if (id >= NO_ID) {
    centred(d, "NO DESTINATION", FONT_SMALL, H_SMALL, WHITE, &h);
    centred(d, "AIRPORT", FONT_SMALL, H_SMALL, WHITE, &h);
    box_close(d, "DEST APT", h);
    return;
  }
  // Relies on draw() storing the new dest_id only after this function returns; stored earlier, a
  // changed destination would never be loaded.
  if (id != d->dest_id) fill_airport(id, &d->dest);
  position_texts(id, &d->dest, true);
  // Relies on draw_nrst having already set nrst_id in this draw.
  const bool more = d->mode == EIS_INFO_MODE_DEST || id == d->nrst_id;
  char ident[EIS_INFO_TXT];
  put(ident, "%s", d->dest.info.ident);
  centred(d, ident, FONT_LARGE, H_LARGE, value_colour(d, false), &h);
  if (d->wx_due) d->dest.wx_cat = cdp_eis_wx_category(d->dest.info.ident);
  wx_marker(d->dest.wx_cat, d->y, H_LARGE);
  centred(d, d->dest.name, FONT_SMALL, H_SMALL, value_colour(d, false), &h, 11);
  // The wider gap belongs to whichever row comes first under the name: POS in the long form, BRG
  // in the short one.
  float gap = 11;
  if (more) {
    row(d, "POS:", d->dest.pos, true, &h, gap);
    row(d, "VSR:", d->dest.vsr, true, &h);
    gap = 7;
  }
  row(d, "BRG:", d->dest.brg, true, &h, gap);
  row(d, "FPL:", d->dest.fpl, false, &h);
  if (more) {
    row(d, "TPA:", d->dest.tpa, false, &h);
    row(d, d->dest.freq_lbl, d->dest.freq_val, false, &h);
    char head[EIS_INFO_TXT];
    put(head, "%s WX%s", d->dest.wx_text, d->dest.wx_dist);
    centred(d, head, FONT_SMALL, H_SMALL, WHITE, &h, 11);
    // Without a source there is no label or value to show, as cdp_eis_wx_source leaves them empty.
    if (d->dest.wx_src < NO_ID)
      row(d, d->dest.wx_lbl, d->dest.wx_val, false, &h);
    else
      centred(d, "NONE WITHIN 50NM", FONT_SMALL, H_SMALL, WHITE, &h);
  }
  runways(d, id, d->dest, more ? 2 : 1, &h);
  box_close(d, "DEST APT", h);
}

void draw_freqs(eis_info_data* d) {
  if (d->mode != EIS_INFO_MODE_AUTO) return;
  box_open(d);
  float h = 0;
  // Set by either half below, the centre or the facility, so the NONE text appears only when both
  // come up empty, which includes having no position fix.
  bool any = false;
  if (pvt_intf_get_fix() >= FIX_2D) {
    prx_sites sites;
    prx_intf_get_nrst_sites(&sites);
    if (sites.count > 0 && sites.site[0] >= 0) {
      any = true;
      centred(d, "ARTCC", FONT_SMALL, H_SMALL, WHITE, &h);
      char name[64] = {};
      uint8_t len = 0;
      if (adb_freq_site_get_name(static_cast<uint32_t>(sites.site[0]), name, &len)) {
        char t[EIS_INFO_TXT];
        put(t, "%s", name);
        centred(d, t, FONT_LARGE, H_LARGE, value_colour(d, true), &h);
      }
      const uint32_t n = adb_freq_site_get_freq_cnt(static_cast<uint32_t>(sites.site[0]));
      // At most the first two entries are tried; one that cannot be read is skipped without a
      // third taking its place.
      for (uint32_t j = 0; j < n && j < 2; ++j) {
        adb_site_freq f;
        if (!adb_freq_site_get_freq(static_cast<uint32_t>(sites.site[0]), j, &f)) continue;
        char t[EIS_INFO_TXT];
        // The frequency is in kHz: 118300 prints as 118.300.
        put(t, "%3u.%03u", f.freq / 1000, f.freq % 1000);
        centred(d, t, FONT_LARGE, H_LARGE, value_colour(d, true), &h);
      }
    }
  }
  if (pvt_intf_get_fix() >= FIX_2D) {
    prx_freq_srcs srcs;
    prx_intf_get_nrst_freq_srcs(&srcs);
    if (srcs.count > 0 && srcs.id[0] < NO_ID) {
      any = true;
      char type[EIS_INFO_TXT] = "____", ident[8] = {};
      uint32_t khz = 65535;
      if (adb_db_wpt_cls(srcs.id[0]) == ADB_CLS_APT) {
        adb_apt_info ai;
        adb_apt_get_info(srcs.id[0], &ai);
        memcpy(ident, ai.ident, sizeof ai.ident);
        adb_apt_freq f;
        if (adb_apt_get_freq(srcs.id[0], srcs.entry[0], &f)) {
          khz = f.freq;
          put(type, "%s", f.type_name);
        }
      } else if (adb_db_wpt_cls(srcs.id[0]) == ADB_CLS_VOR) {
        adb_vor_info vi;
        adb_vor_get_info(srcs.id[0], &vi);
        memcpy(ident, vi.ident, sizeof vi.ident);
        khz = vi.freq;
        put(type, "VOR");
      }
      char line[EIS_INFO_TXT];
      put(line, "%s %3u.%03u", ident, khz / 1000, khz % 1000);
      centred(d, type, FONT_SMALL, H_SMALL, WHITE, &h);
      centred(d, line, FONT_LARGE, H_LARGE, value_colour(d, true), &h);
    }
  }
  if (!any) {
    centred(d, "NONE WITHIN", FONT_SMALL, H_SMALL, WHITE, &h);
    centred(d, "200 NM", FONT_SMALL, H_SMALL, WHITE, &h);
  }
  box_close(d, "NRST FREQS", h);
}

void draw_times(eis_info_data* d, bool dest) {
  char ete[EIS_INFO_TXT], eta[EIS_INFO_TXT], tmr[EIS_INFO_TXT];
  cdp_eis_ete_text(dest ? d->dest.ete : INT_MAX, ete);
  put(eta, " --:--");
  uint32_t now = 0;
  // The sum is made in 64 bits and wrapped at midnight: 86000 s into the day plus 1000 s of flight
  // is 87000, which becomes 600, or 00:10.
  if (dest && d->dest.ete != INT_MAX && d->dest.ete >= 0 && SYS_get_date_time(&now))
    cdp_eis_eta_text(static_cast<uint32_t>((static_cast<int64_t>(d->dest.ete) + now % DAY_S) % DAY_S),
                     SYS_get_time_frmt() == TIME_LOCAL, SYS_get_time_dspl() == TIME_12H, eta);
  const uint32_t sec = usr_set_get_2026_item(1);
  // INT_MAX stands for a timer without a value. Otherwise the hours wrap to 0 after 99, which
  // keeps the text at two digits.
  if (sec == static_cast<uint32_t>(INT_MAX))
    put(tmr, " --:--:--");
  else
    put(tmr, " %02u:%02u:%02u", sec / 3600 % 100, sec / 60 % 60, sec % 60);
  // Chooses the label only; the seconds come from the same stored item either way.
  const bool flight = usr_set_get_2026_spd(1) != 0;
  box_open(d);
  float h = 0;
  if (dest) {
    row(d, "ETE:", ete, true, &h);
    row(d, "ETA:", eta, true, &h);
  }
  row(d, flight ? "FLT:" : "PWR:", tmr, false, &h);
  box_close(d, "TIME", h);
}

const cdp_engn_fill BG = {BLACK};
const cdp_engn_frame FRAME = {0, 0, 152, 688, WHITE, 1, BLACK};
// The fill must come first or it would cover the frame. draw() passes a count of 2 or 1, so the
// frame is drawn only when the page runs in EIS_TASK.
const cdp_cnvs_cmd BG_CMDS[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &BG}, {CDP_ENGN_CNVS_FRAME, 0, 0, &FRAME}};

// An active route gives its own destination, otherwise the waypoint being flown to is taken.
// Either counts only if it is of class 0; anything else yields NO_ID, and the range test comes
// first so that the class is never looked up for an invalid id.
uint32_t destination() {
  NAV_state_type st;
  NAV_get_state(&st);
  const uint32_t id = st.rte_state == ROUTE_ACTIVE ? udb_intf_get_rte_dest(0) : st.to_wpt;
  return id < NO_ID && adb_db_wpt_cls(id) == 0 ? id : NO_ID;
}

void draw(cdp_ctx* ctx, eis_info_data* d) {
  // Read once per draw so that all boxes agree on the warning colour.
  d->nav_flag = nav_intf_get_aux_flag();
  d->boxes = 0;
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_cnvs_cmd_list bg = {BG_CMDS, ctx->task_id == EIS_TASK ? 2u : 1u, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
  // Marks one draw in EIS_INFO_WX_EVERY for the weather lookup. If that were 4, the count would
  // run 0, 1, 2, 3 and the fourth draw after opening would be the first one due.
  d->wx_due = d->wx_cnt == EIS_INFO_WX_EVERY - 1;
  d->wx_cnt = d->wx_due ? 0 : static_cast<uint8_t>(d->wx_cnt + 1);
  ++d->draws;
  const uint32_t dest = destination();
  // The order matters: draw_nrst sets the nrst_id that draw_dest compares with, both need the
  // previous dest_id, and draw_times uses the time that draw_dest has just worked out.
  draw_nrst(d);
  draw_freqs(d);
  draw_dest(d, dest);
  d->dest_id = dest;
  draw_times(d, dest < NO_ID);
  ctx->cur->fld_sel = 255;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<eis_info_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(eis_info_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  // Zero would pass for a waypoint id, so both are set to NO_ID, which makes the first airport
  // found load its data.
  d->nrst_id = d->dest_id = NO_ID;
  d->mode = EIS_INFO_MODE_AUTO;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, 151, 686, CDP_WND_CMP);
  p->fld_sel = 255;
  cdp_main_set_page_tick(ctx, p, EIS_INFO_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Under an hour the text is minutes and seconds, from there on hours and minutes: 754 s gives
// 12:34 and 5400 s gives 01:30. Negative times and INT_MAX give dashes.
extern "C" void cdp_eis_ete_text(int32_t sec, char* out) {
  if (sec < 0 || sec == INT_MAX) {
    put(out, " --:--");
    return;
  }
  if (sec < 3600)
    put(out, " %02d:%02d", sec / 60, sec % 60);
  else
    put(out, " %02d:%02d", sec / 3600 % 100, sec / 60 % 60);
}

extern "C" void cdp_eis_eta_text(uint32_t utc_sec, bool local, bool twelve, char* out) {
  uint32_t t = utc_sec % DAY_S;
  if (!local) {
    put(out, " %02u:%02u%c", t / 3600, t / 60 % 60, static_cast<char>(GLYPH_UTC));
    return;
  }
  utl_utc_to_lcl_sec(&t, utc_sec % DAY_S);
  // Local time may fall on the next day, so it is brought back into one day before it is split.
  t %= DAY_S;
  if (!twelve) {
    put(out, " %02u:%02u%c", t / 3600, t / 60 % 60, static_cast<char>(GLYPH_LCL));
    return;
  }
  // Hours 0 and 12 both show as 12, the glyph telling them apart; 13 shows as 01 with the PM
  // glyph.
  const uint32_t h = t / 3600, h12 = h % 12 == 0 ? 12 : h % 12;
  put(out, " %02u:%02u%c", h12, t / 60 % 60, static_cast<char>(h < 12 ? GLYPH_AM : GLYPH_PM));
}

extern "C" int32_t cdp_eis_ete_sec(float dist, float gs) {
  // !(gs > 0) turns away a standing aircraft as well as a negative speed, so the division below is
  // never by zero.
  if (!finite(gs) || !(gs > 0) || !finite(dist)) return INT_MAX;
  const float t = dist / gs + 0.5f;
  // The half added above makes the cast round to the nearest second: 18520 m at 50 m/s is 370.4,
  // so 370. The range is tested first because casting a float that does not fit an int is
  // undefined.
  return std::isfinite(t) && t >= 0 && t < static_cast<float>(INT_MAX) ? static_cast<int32_t>(t) : INT_MAX;
}

extern "C" void cdp_eis_dist_text(float metres, char* out) {
  const float nm = metres * M_TO_NM;
  if (!finite(metres)) {
    put(out, " ----");
    return;
  }
  // One decimal below 10 NM and none from there on: 1852 m reads 1.0 NM, 18520 m reads 10 NM.
  if (nm < NM_10)
    put(out, " %.1f NM", nm);
  else
    put(out, " %.0f NM", nm);
}

extern "C" void cdp_eis_pos_text(float metres, float crs, char* out) {
  cdp_eis_dist_text(metres, out);
  if (!finite(metres) || metres * M_TO_NM >= NM_200) return;
  char oct[4] = {};
  // The course runs from the aircraft to the airport. Adding half a turn gives the direction in
  // which the aircraft lies as seen from the airport. From 200 NM on it is left out.
  utl_octant_text(utl_dir_to_octant(crs + PI), oct);
  const size_t n = strlen(out);
  snprintf(out + n, EIS_INFO_TXT - n, " %s", oct);
}

extern "C" void cdp_eis_brg_text(float crs, uint8_t hdg_ref, char* out) {
  int32_t deg = static_cast<int32_t>(std::lround(mth_wrap_pi_s(crs) * 180 / PI));
  // Brings the rounded angle into 0..359: -90 becomes 270, and a full 360 shows as 000.
  if (deg < 0) deg += 360;
  if (deg >= 360) deg -= 360;
  put(out, " %03d%c", deg, static_cast<char>(hdg_ref == 1 ? GLYPH_TRUE : GLYPH_DEG));
}

extern "C" void cdp_eis_vsr_text(float dist, bool gs_ok, float gs, bool alt_ok, float alt, float elev, char* out) {
  // The dashes are written first, so each early return below leaves a complete text.
  put(out, " ----");
  if (!(dist > 0) || !gs_ok || !alt_ok || !finite(dist) || !finite(gs) || !finite(alt) || !finite(elev)) return;
  // Height to change in feet, times speed in feet per minute, over the distance in feet. From 1000
  // m above the field, 18520 m out at 50 m/s, this is about -531 ft/min; a descent is negative.
  const float fpm = (elev - alt) * M_TO_FT * gs * MS_TO_KT * FT_PER_NM / 60 / (dist * M_TO_FT);
  // Very short distances can give huge rates, so the size is checked before the cast to an
  // integer.
  if (!std::isfinite(fpm) || std::fabs(fpm) >= static_cast<float>(INT_MAX / 2)) return;
  const int32_t v = mth_ceil_mult_i(static_cast<int32_t>(fpm), 10);
  // Rates of 5000 FPM or more in either direction keep the dashes.
  if (v > -VSR_LIMIT && v < VSR_LIMIT) put(out, " %d FPM", v);
}

extern "C" void cdp_eis_tpa_text(float elev, int32_t tpa_ft, char* out) {
  if (!finite(elev)) {
    put(out, " ----");
    return;
  }
  const float ft = elev * M_TO_FT;
  // Without a published height the pattern is taken as 1000 ft above the field, in steps of 50 ft:
  // an elevation of 100 m goes into the rounding as 1328. A given tpa_ft is added to the elevation
  // unrounded.
  if (tpa_ft < 1)
    put(out, " %d FT", mth_ceil_mult_i(static_cast<int32_t>(ft + 1000), 50));
  else
    put(out, " %d FT", static_cast<int32_t>(ft) + tpa_ft);
}

extern "C" void cdp_eis_freq_texts(const char* type, uint32_t khz, char* label, char* value) {
  char t[EIS_INFO_TXT];
  put(t, "%s", type ? type : "-");
  // Trailing blanks are cut so that the colon of the label follows the name directly.
  for (size_t n = strlen(t); n > 0 && t[n - 1] == ' '; --n) t[n - 1] = 0;
  if (strstr(t, "MULTICOM") || strstr(t, "UNICOM")) put(t, "CTAF");
  // A missing type arrives here as a dash, whether from a null pointer or from fill_airport, and
  // an all-blank one as an empty text.
  if (t[0] == '-' || t[0] == 0) {
    put(label, "----:");
    put(value, " ---.---");
    return;
  }
  put(label, "%s:", t);
  put(value, " %3u.%03u", khz / 1000, khz % 1000);
}

extern "C" uint8_t cdp_eis_wx_category(const char* ident) {
  if (!ident) return 0;
  const uint32_t sem = iop_wyk12_get_prod_id(WX_PROD);
  // The semaphore is held for the whole search because data points into the shared product, not at
  // a copy. From here on there is one way out, through the release.
  if (tsk_usr_reserve_smphr(sem, WX_LOCK_MS) != TSK_OK) return 0;
  uint8_t cat = 0;
  const bool present = iop_wyk12_wx_get_type_state(WX_PROD) != 0 || SYS_get_mode() == SYS_MODE_DEMO;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (present && iop_wyk12_wx_get_prod_byte2(WX_PROD) && iop_wyk12_wx_get_prod_byte16(WX_PROD) &&
      iop_get_wyk12_dest_mask() != 0 && iop_wyk12_get_prod_loc(WX_PROD, &size) > 0 &&
      iop_wyk12_wx_get_prod_data(WX_PROD, &data) && data) {
    // A record is four characters of identifier and one byte of category. The bound leaves out a
    // cut-off record at the end: 12 bytes hold two records and the last 2 bytes are not read.
    for (uint32_t at = 0; at + WX_REC <= size; at += WX_REC)
      if (strncmp(reinterpret_cast<const char*>(data + at), ident, 4) == 0) {
        cat = data[at + 4];
        break;
      }
  }
  tsk_usr_release_smphr(sem);
  // A category beyond the colour table counts as none.
  return cat <= WX_CATS ? cat : 0;
}

// Returns the first frequency in database order whose type begins with any of the three names, so
// the order of the names sets no preference; -1 means there is none.
extern "C" int32_t cdp_eis_wx_freq_idx(uint32_t apt) {
  const uint32_t n = adb_apt_get_freq_cnt(apt);
  for (uint32_t j = 0; j < n; ++j) {
    adb_apt_freq f;
    if (!adb_apt_get_freq(apt, j, &f)) continue;
    for (const char* kind : {"ATIS", "ASOS", "AWOS"})
      if (strncmp(f.type_name, kind, 4) == 0) return static_cast<int32_t>(j);
  }
  return -1;
}

// Finds who broadcasts the weather for an airport: its own station if it has one, otherwise the
// first airport in the list of those within WX_RADIUS_M that has one. a->info must be filled
// beforehand. wx_src stays NO_ID and the texts stay empty when nothing is found.
extern "C" void cdp_eis_wx_source(uint32_t apt, eis_info_apt* a) {
  a->wx_src = NO_ID;
  a->wx_text[0] = a->wx_dist[0] = a->wx_lbl[0] = a->wx_val[0] = 0;
  int32_t idx = cdp_eis_wx_freq_idx(apt);
  uint32_t src = apt;
  if (idx < 0) {
    const float posn[2] = {static_cast<float>(a->info.lat), static_cast<float>(a->info.lon)};
    prx_nrst_list l;
    prx_intf_find_nrst(0, posn, WX_RADIUS_M, 0, &l);
    src = NO_ID;
    // Bounded by the list's capacity as well as its count. The airport itself is skipped, having
    // already been found without a station.
    for (int32_t i = 0; i < l.count && i < static_cast<int32_t>(PRX_LIST_MAX); ++i) {
      if (l.id[i] >= NO_ID || l.id[i] == apt) continue;
      idx = cdp_eis_wx_freq_idx(l.id[i]);
      if (idx >= 0) {
        src = l.id[i];
        break;
      }
    }
  }
  if (src >= NO_ID || idx < 0) return;
  a->wx_src = src;
  if (src == apt) {
    put(a->wx_text, "%s", TXT_get_string(TXT_DEST));
  } else {
    adb_apt_info si;
    adb_apt_get_info(src, &si);
    put(a->wx_text, "%s", si.ident);
    const double from[2] = {a->info.lat, a->info.lon}, to[2] = {si.lat, si.lon};
    float dist = 0, crs = 0;
    // Measured from the airport to the station, not from the aircraft, so it need not be renewed
    // in flight.
    nav_posn_dst_crs(from, to, 1, &dist, &crs);
    put(a->wx_dist, " - %.0fNM", dist * M_TO_NM);
  }
  adb_apt_freq f;
  if (adb_apt_get_freq(src, static_cast<uint32_t>(idx), &f)) {
    char t[EIS_INFO_TXT];
    put(t, "%s", f.type_name);
    for (size_t n = strlen(t); n > 0 && t[n - 1] == ' '; --n) t[n - 1] = 0;
    put(a->wx_lbl, "%s:", t);
    put(a->wx_val, " %3u.%03u", f.freq / 1000, f.freq % 1000);
  }
}

extern "C" void cdp_eis_rnwy_size_text(float len, float wid, char* out) {
  // The negated comparisons also catch NaN, which fails every comparison. A valid 1000 m by 30 m
  // gives 3281x98.
  if (!(len < 1e25f) || !(wid < 1e25f) || !std::isfinite(len) || !std::isfinite(wid)) {
    put(out, "__x__");
    return;
  }
  put(out, "%.0fx%.0f", len * M_TO_FT, wid * M_TO_FT);
}

extern "C" eis_info_data* cdp_pg_eis_afrm1e_data(const cdp_page_inst* page) {
  return page ? static_cast<eis_info_data*>(page->data) : nullptr;
}

extern "C" void cdp_pg_eis_afrm1e_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx ? ctx->cur : nullptr;
  if (!p || !ctx->msg) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the data is fetched, since open() is what allocates it; other messages are
  // ignored while the page has none.
  if (op == CDP_OP_OPEN) {
    open(ctx, p);
    return;
  }
  eis_info_data* d = cdp_pg_eis_afrm1e_data(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      draw(ctx, d);
      break;
    case CDP_OP_ENGN_PAGE: {
      const uint8_t m = ctx->msg->data[0];
      // Any mode other than the two known ones falls back to AUTO. The result is stored in the
      // user settings and a draw is queued at once, so the change need not wait for the next tick.
      d->mode = m == EIS_INFO_MODE_AUTO || m == EIS_INFO_MODE_DEST ? m : static_cast<uint8_t>(EIS_INFO_MODE_AUTO);
      usr_set_put_2022(d->mode);
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    default:
      break;
  }
}
