// The TDB TEST page: the terrain-database reader once ENT has started the test, on every update:
// airport elevations from the databases, terrain look-ahead queries along fixed tracks, the
// airport-terrain entries' bounds and samples, the layer, band and airport-terrain information,
// and the boards' production data.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_srch.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "hwm_usr.h"
#include "res_bank.h"
#include "tdb_apt_cnfg.h"
#include "tdb_taws.h"
#include "utl_bytes.h"

namespace {

// Positions are handled as 32-bit semicircles throughout, and the test's text lines are gathered
// in one block before drawing, so a query adds to the page only where its caller formats a line.
enum : uint32_t {
  TICK_MS = 50,
  FONT = 5,
  FONT_FALLBACK = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  FIND_LIST = 31,
  // apt_posn presets the identifier to this value and takes it, still there after the search, to
  // mean that nothing was found.
  WPT_NONE = 0x3FFFF,
  SAMPLES = 1000,
  PROD_TEXT = 100,
  LAYER = 1,
};
// Half a turn, pi radians or 180 degrees, maps to 2^31 units, so 45 degrees is 536870912.
constexpr double SEMI_PER_RAD = 2147483648.0 / M_PI;
constexpr double SEMI_PER_DEG = 2147483648.0 / 180.0;
constexpr float EARTH_R_M = 6378137.0f;
constexpr float RNG_M = 1000.0f;

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

// Rounds to the nearest unit: -95 degrees gives -1133394148. The angle must stay below +180
// degrees, because exactly 180 gives 2147483648, one more than int32_t holds, while -180 still
// fits.
int32_t semi_of_rad(double r) { return static_cast<int32_t>(std::lround(r * SEMI_PER_RAD)); }
int32_t semi_of_deg(double d) { return static_cast<int32_t>(std::lround(d * SEMI_PER_DEG)); }

// The airport's position in semicircles; false when it is not found.
bool apt_posn(const char* ident, uint32_t* id, int32_t* lat, int32_t* lon) {
  uint32_t first = WPT_NONE, list[FIND_LIST];
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident_cls(0, ident, &first, &dup, list, &count);
  *id = first;
  *lat = *lon = 0;
  // The outputs are already set here: the caller gets WPT_NONE and position 0/0 and can go on
  // without testing the result.
  if (first == WPT_NONE) return false;
  double p[2] = {};
  // The position arrives in radians, latitude first, which is why semi_of_rad and not semi_of_deg
  // converts it.
  adb_wpt_get_posn(0, first, p);
  *lat = semi_of_rad(p[0]);
  *lon = semi_of_rad(p[1]);
  return true;
}

// Appends three lines and moves the caller's index past them. The result of apt_posn is not
// tested, so for an unknown airport the three queries still run, at position 0/0.
void apt_elevs(tst_tdb_lines* out, uint32_t* n, const char* ident) {
  uint32_t id = WPT_NONE;
  int32_t lat = 0, lon = 0;
  apt_posn(ident, &id, &lat, &lon);
  tdb_elev_pt pt{};
  snprintf(out->l[(*n)++], TST_LINE_SIZE, "TDB_get_adb_elev( %s ) == %d", ident, TDB_get_adb_elev(ident, lat, lon));
  snprintf(out->l[(*n)++], TST_LINE_SIZE, "TDB_get_elev_point( %s ) == %d", ident, TDB_get_elev_point(lat, lon, &pt));
  snprintf(out->l[(*n)++], TST_LINE_SIZE, "TDB_get_tdb_elev( %s ) == %d", ident, TDB_get_tdb_elev(lat, lon));
}

// The two points are in degrees and become semicircles in profiles. A null apt means that the
// query names no airport.
struct track {
  const char* apt;
  double a_lat, a_lon, a_alt, b_lat, b_lon, b_alt;
};
// The tracks differ widely in length and direction: some run along a meridian, one of them across
// the equator, while the KLAX pair is 0.01 degree of longitude apart, about 920 m, which is less
// than RNG_M.
const track TRACKS[] = {
    {nullptr, 39, -95, 100, 85, -95, 200},        {nullptr, 39, -95, 100, -70, -95, 200},
    {nullptr, 39, -95, 100, 70, -95, 200},        {"KSEA", 46.44, -122.31, 100, 47.45, -122.31, 200},
    {"KLAX", 33.94, -118.41, 100, 33.94, -118.42, 200}, {"KBOS", 42.36, -73, 10, 42.36, -70, 20},
    {nullptr, 39, -95, 100, 70, -95, 200},        {nullptr, 61, -95, 100, 59, -125, 200},
    {nullptr, 61, -95, 100, 59, -96, 200},        {nullptr, 42.342, -71.045, 1, 42.346, -71.049, 1},
};

// Runs one look-ahead query for each track. The hits are local and dropped, so this adds no line
// to the page.
void profiles() {
  for (const track& t : TRACKS) {
    tdb_taws_req rq;
    // Clears the whole request first, so that members not assigned below go to the query as zero.
    memset(&rq, 0, sizeof rq);
    rq.a_lat = semi_of_deg(t.a_lat);
    rq.a_lon = semi_of_deg(t.a_lon);
    rq.a_alt = static_cast<float>(t.a_alt);
    rq.b_lat = semi_of_deg(t.b_lat);
    rq.b_lon = semi_of_deg(t.b_lon);
    rq.b_alt = static_cast<float>(t.b_alt);
    rq.rng_ahead = RNG_M;
    rq.rng_aside = RNG_M;
    rq.east_scale = EARTH_R_M;
    rq.north_scale = EARTH_R_M;
    tdb_taws_apt_ref apt;
    memset(&apt, 0, sizeof apt);
    // Stays in place for a track without an airport; for the others apt_posn overwrites the
    // identifier and the position.
    apt.id = TDB_TAWS_NO_APT;
    if (t.apt) {
      snprintf(apt.key, sizeof apt.key, "%s", t.apt);
      apt_posn(t.apt, &apt.id, &apt.lat, &apt.lon);
    }
    tdb_taws_hits terr, obst;
    tdb_taws_look_ahead(&rq, 0, &apt, &terr, &obst);
  }
}

void apt_terrain() {
  tdb_apt_info info;
  tdb_get_apt_info("KRAPK3", &info);
  // Static, so the 2000 bytes stay off the display task's stack. The three reads share it, and its
  // contents are not used afterwards.
  static int16_t buf[SAMPLES];
  tdb_read_apt_grid(nullptr, 0, 0, buf, SAMPLES, nullptr, 0);
  tdb_read_apt_grid("KSTPK3", 0, 0, buf, SAMPLES, nullptr, 0);
  tdb_read_apt_grid("KSZLK3", 231032196, -558027890, buf, SAMPLES, nullptr, 0);
}

// The buffers for the layer and band data are filled and dropped; their statuses go to the page.
// Four lines are added, the last of them shared by two reads.
void infos(tst_tdb_lines* out, uint32_t* n) {
  uint8_t layer[28], band[44];
  snprintf(out->l[(*n)++], TST_LINE_SIZE, "TDB_read_tdb_layer() return with status %d", static_cast<int>(TDB_read_tdb_layer(LAYER, layer)));
  uint16_t range = 0;
  int32_t res = 0;
  const uint32_t r = TDB_read_adb_info(&range, &res);
  snprintf(out->l[(*n)++], TST_LINE_SIZE, "TDB_read_adb_info() return with status %d, a range of %d, and a resolution of %ld",
           static_cast<int>(r), range, static_cast<long>(res));
  uint16_t layers = 0;
  const uint32_t rl = TDB_read_tdb_num_layers(&layers);
  snprintf(out->l[(*n)++], TST_LINE_SIZE, "TDB_read_tdb_num_layers() return with status %d and number of layers %d", static_cast<int>(rl),
           layers);
  // Both band reads share one line: the second's status stays.
  for (uint32_t b : {1u, 9999u})
    snprintf(out->l[*n], TST_LINE_SIZE, "TDB_read_tdb_band_info return with status %d", static_cast<int>(TDB_read_tdb_band_info(1, b, band)));
  // Moves on once for both passes of the loop, which is what keeps the band reads on a single
  // line.
  ++*n;
}

// Asks for the production data of four board numbers and drops the answers, so nothing from here
// reaches the page.
void prod_data() {
  for (uint32_t board : {42u, 1u, 2u, 0u}) {
    char part[PROD_TEXT], rev[PROD_TEXT], serial[PROD_TEXT], desc[PROD_TEXT], code[PROD_TEXT];
    hwm_prod_date d1{}, d2{};
    hwm_get_prod_data(board, part, sizeof part, rev, sizeof rev, serial, sizeof serial, desc, sizeof desc, &d1, &d2, code, sizeof code);
  }
  // C++ has no arrays of length zero, so one element supplies a valid address for a read that
  // passes 0 as the count after it.
  int16_t none[1];
  tdb_read_quadrant(LAYER, 0, 0, none, 0, nullptr, 0, nullptr);
}

// The order of the calls fixes which line shows what: 0 and 1 are the title and the configuration,
// 2 to 4 KSTP, 5 to 7 KOJC and 8 to 11 the information lines. A new line added in the middle
// shifts those after it.
void run_test(tst_tdb_lines* out) {
  // Makes every line an empty string, so draw can print all TST_TDB_LINES of them even where the
  // test writes none.
  memset(out, 0, sizeof *out);
  uint32_t n = 0;
  snprintf(out->l[n++], TST_LINE_SIZE, "TDB Test Page");
  snprintf(out->l[n++], TST_LINE_SIZE, "TDB_apt_terrain_config() == %s", TDB_apt_terrain_config() ? "TRUE" : "FALSE");
  apt_elevs(out, &n, "KSTP");
  apt_elevs(out, &n, "KOJC");
  profiles();
  apt_terrain();
  infos(out, &n);
  prod_data();
}

void draw(cdp_ctx* ctx, const tst_prx_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) font = FNT_get_fnt_hdr(FONT_FALLBACK);
  if (!font) return;
  // State 0 is the prompt. In the other state each draw runs the complete test again, so the
  // figures are fresh but a draw takes as long as the queries do.
  if (d->state == 0) {
    text(c, font, "TDB Test Page - press <ENT> to continue", 250, 40);
    return;
  }
  tst_tdb_lines lines;
  run_test(&lines);
  text(c, font, lines.l[0], 40, 40);
  text(c, font, lines.l[1], 40, 70);
  for (uint32_t i = 2; i < TST_TDB_LINES; ++i) text(c, font, lines.l[i], 40, static_cast<int16_t>(100 + 30 * (i - 2)));
}

void key(cdp_ctx* ctx, tst_prx_page_data* d) {
  // The offset constant is reduced by 8 before it indexes data, so it counts from 8 bytes ahead of
  // that array.
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  // Other keys leave dspch_state untouched, so they are not marked as handled here.
  if (k != TST_KEY_ENT) return;
  // ENT switches between the prompt and the test; the update posted next makes the new state
  // visible.
  d->state = d->state == 0 ? 1 : 0;
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key_page(cdp_ctx* ctx, void* d) { key(ctx, static_cast<tst_prx_page_data*>(d)); }
void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_prx_page_data*>(d)); }

}  // namespace

extern "C" {

// Runs the same test without a page or a canvas; a null block is ignored.
void cdp_pg_test_tdb_run(tst_tdb_lines* out) {
  if (out) run_test(out);
}

void cdp_pg_test_tdb_hndlr(cdp_ctx* ctx) {
  // The size given here is that of the type to which key_page and draw_page cast their void
  // pointer, so the three must change together.
  static const tst_tick_page_def DEF = {sizeof(tst_prx_page_data), CDP_OP_DRAW, nullptr, nullptr, nullptr,
                                        key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
