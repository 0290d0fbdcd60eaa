// The data-link weather layer on the kernel test double with the weather region written by the
// producer: the catalogue and its locking, the view rules, the product time, the rasters, areas,
// tracks, points, restrictions and the legend's ages and texts.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_srch.h"
#include "iop_wyk12_intf.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_nrst.h"
#include "mpm_sty.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "support/wx_producer.h"
#include "sys_pvg.h"
#include "utl.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// Converts degrees to semicircles, where 2^31 stands for 180 degrees: deg(90) is 0x40000000. The
// value is rounded to the nearest unit. The argument has to stay below 180, since +180 would be
// 2^31, one more than int32_t holds.
int32_t deg(double d) { return static_cast<int32_t>(std::llround(d * 2147483648.0 / 180.0)); }
// Packs the date as year, month and day bytes: 15 March 2026 becomes 0x07EA030F before
// utl_date_to_secs turns it into seconds.
uint32_t date_secs(uint32_t y, uint32_t m, uint32_t d) { return utl_date_to_secs(y << 16 | m << 8 | d); }

// The airports of the aviation database as the METAR look-up asks for them.
std::vector<std::string> g_airports;

}  // namespace

// The linker's wrap option sends calls of adb_wpt_find_by_ident_cls to the __wrap_ function below
// and binds the __real_ name to the original. Both names and the parameter list must keep matching
// the original, because C linkage does not check the types.
extern "C" void __real_adb_wpt_find_by_ident_cls(uint8_t cls, const char* ident, uint32_t* first, uint8_t* dup,
                                                  uint32_t* list, uint8_t* count);
// The test's airports when it names some, else the aviation database's.
extern "C" void __wrap_adb_wpt_find_by_ident_cls(uint8_t cls, const char* ident, uint32_t* first, uint8_t* dup,
                                                  uint32_t* list, uint8_t* count) {
  if (g_airports.empty()) return __real_adb_wpt_find_by_ident_cls(cls, ident, first, dup, list, count);
  *first = 0x3FFFF;
  *dup = 0;
  // The count is optional, so the pointer is tested. 0x3FFFF stays in place as the answer for
  // nothing found. Only class 0 knows the test's airports, and the result is the index in
  // g_airports, the last one if a name occurs twice.
  if (count) *count = 0;
  for (size_t i = 0; cls == 0 && i < g_airports.size(); ++i)
    if (g_airports[i] == ident) *first = static_cast<uint32_t>(i);
}

// With C linkage the linker does not compare parameter types, so this declaration has to be kept
// in step with the definition by hand.
extern "C" int32_t apt_wx_find_metar(const uint8_t* tbl, uint32_t entry_size, const char* ident, int32_t lat,
                                     int32_t lon, uint32_t count);

namespace {

class Wx : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    iop_wyk12_reset_mapping();
    online(true);
    // The clock stands at noon on 15 March 2026. Product times hold only a day, hour and minute,
    // so their month and year come from this date. UTC and the 24-hour display, set next, keep the
    // expected time texts independent of stored settings.
    SYS_set_date_time(date_secs(2026, 3, 15) + 12 * 3600, 1);
    kf::reg_set(3008, {0});   // UTC
    kf::reg_set(3011, {0});   // 24-hour display
    g_airports.clear();
    pvt_intf_init();
    uint8_t* d = kf::pvt_build_region();
    kf::put_u8(d, PVT_OFS_FIX, PVT_TWO_D);
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    pvt_intf_init();
    MpmTest::TearDown();
  }
  // Reads the demo database into region 6, then the directory, the size table and the header
  // cache, which depend on that content. The character is kept in an int so that the byte 0xFF is
  // not taken for EOF. An ASSERT in here leaves only this helper; the calling test goes on.
  static void load_demo_db() {
    FILE* f = fopen(ORL_DEMO_DB, "rb");
    ASSERT_NE(f, nullptr);
    kf::bytes db;
    for (int ch = fgetc(f); ch != EOF; ch = fgetc(f)) db.push_back(static_cast<uint8_t>(ch));
    fclose(f);
    kf::rgn_set(6, db);
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
  }
  // The leftmost painted column, or the width when nothing is painted.
  static void online(bool on) {
    // Bit 11 of variable 25 marks the receiver as present. The layer tests depend on it, and the
    // legend test clears it to show that nothing is drawn offline.
    const uint32_t lrus = on ? 0x800u : 0u;
    kf::var_set(25, &lrus, 4);
  }
  // Canvases start in a colour that no drawing uses.
  static constexpr uint8_t BG = 200;
  // A drawing target with one byte per pixel. The bitmap points into px and the context is set up
  // with the address of bm, so a copied or moved canvas would still draw through the old object.
  // canvas_of returns a temporary that is built directly in the caller's variable, which keeps
  // these pointers valid.
  struct canvas {
    int16_t w, h;
    std::vector<uint8_t> px;
    GFX_bm bm{};
    GFX_ctx ctx{};
    canvas(int16_t ww, int16_t hh) : w(ww), h(hh), px(static_cast<size_t>(ww) * hh, BG) {
      bm.pixels = px.data();
      bm.width = w, bm.height = h, bm.stride = static_cast<uint16_t>(w), bm.bpp = 8;
      GFX_init_ctx(&ctx, &bm, 0);
      GFX_set_clip(&ctx, 0, 0, w, h);
    }
    // Outside the canvas the answer is 0xEE, which differs from BG. A check that expects
    // background therefore fails when its point has slipped off the canvas, where it would
    // otherwise pass unnoticed.
    uint8_t at(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[y * w + x] : 0xEE; }
    // Counts pixels that differ from BG. Drawing in colour 200 would go uncounted, which is why
    // that colour is reserved for the background.
    size_t painted() const {
      size_t n = 0;
      for (uint8_t p : px) n += p != BG;
      return n;
    }
  };
  canvas canvas_of(const mpm_view* v) { return canvas(v->prj_w, v->prj_h); }
  // A view of flags2 (0x8 weather page, 0x10 weather overlay) projected about the centre.
  mpm_view* wx_view(uint32_t flags2, double lat, double lon, uint8_t range = 20, float scale = 200.0f) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    // The configuration message has nine bytes: flags2 sits little-endian in bytes 4 to 7 and the
    // view id in byte 8. The first four bytes remain 0.
    kf::bytes f(9, 0);
    utl_put_le32(f.data() + 4, flags2);
    f[8] = id;
    rqst(MPM_RQ_CNFG, f);
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = deg(lat);
    v->ptr_lon = deg(lon);
    v->prj.range_idx = range;
    // The same scale goes into every range entry, so the picture's scale does not depend on the
    // range index a test chooses for the visibility rules.
    for (float& s : v->range_tbl) s = scale;
    // One full drawing pass runs as the drawing task, and the caller is then set back to the
    // control task for later requests. Range index and declutter are assigned again afterwards, so
    // that whatever this pass left there does not reach the test.
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    v->prj.range_idx = range;
    v->declutter = 0;
    const mpm_posn c{deg(lat), deg(lon)};
    // The projection is set after the drawing pass so that the requested centre is the one in
    // force. point_at comes last because it computes the pointer's pixel through this projection.
    EXPECT_TRUE(mpm_utl_set_prj(v, &c));
    point_at(v, lat, lon);
    return v;
  }
  // The pointer at a position, with its screen point.
  static void point_at(mpm_view* v, double lat, double lon) {
    // Needs the final projection of the view: the screen point is computed once here and is not
    // updated if the projection changes later.
    v->ptr_lat = deg(lat);
    v->ptr_lon = deg(lon);
    mpm_scrn s{};
    const mpm_posn p{v->ptr_lat, v->ptr_lon};
    mpm_utl_posn_to_scrn(v, &p, &s);
    v->ptr_sx = s.x;
    v->ptr_sy = s.y;
  }
  static mpm_scrn scrn(const mpm_view* v, int32_t lat, int32_t lon) {
    mpm_scrn s{};
    const mpm_posn p{lat, lon};
    mpm_utl_posn_to_scrn(v, &p, &s);
    return s;
  }
  // The way back from a pixel to a position. Rounding can move a point by a pixel on the way there
  // and back, so tests that need an exact pixel project the result again with scrn.
  static wxp::pt pix_pt(const mpm_view* v, int32_t x, int32_t y) {
    const mpm_scrn s{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &s, &p);
    return {p.lat, p.lon};
  }
  // A square item of pixels (x0, y0)-(x1, y1) of the view.
  static std::vector<wxp::pt> pix_box(const mpm_view* v, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The corners run around the box from (x0, y0): entries 0 and 2 are opposite corners, and
    // entries 1 and 2 form the right edge. Several tests rely on this order.
    return {pix_pt(v, x0, y0), pix_pt(v, x1, y0), pix_pt(v, x1, y1), pix_pt(v, x0, y1)};
  }
  // A 4 x 4 precipitation grid about the centre: rows of one run each unless given.
  static wxp::grid grid4(double lat, double lon, std::vector<wxp::row> rows = {}) {
    wxp::grid g;
    g.lat = deg(lat), g.lon = deg(lon), g.ref_lat = deg(lat);
    g.cols = 4, g.rows = 4, g.cell_m = 10000;
    // A run is a length followed by a code, so the default row is four cells of code 1. Rows
    // passed in have to add up to the four columns unless a test wants a broken product.
    g.row_runs = rows.empty() ? std::vector<wxp::row>(4, wxp::row{{4, 1}}) : rows;
    return g;
  }
  // The colour painted at the middle of cell (r, c) of a grid.
  static uint8_t cell_colour(const mpm_view* v, const canvas& c, const wxp::grid& g, uint32_t r, uint32_t col) {
    mpm_wx_grid geo{};
    mpm_xm_wx_grid_geom(g.lat, g.lon, g.ref_lat, g.cols, g.rows, g.cell_m, &geo);
    // Cell height and width carry 16 fraction bits, and the middle of cell r lies r + 1/2 cells
    // from the edge. That is (2r + 1) * h / 2 / 65536, hence the shift by 17: row 1 gives 3h >>
    // 17, one and a half cells south of the north edge.
    const int32_t lat = static_cast<int32_t>(geo.north - ((2 * r + 1) * geo.h >> 17));
    const int32_t lon = static_cast<int32_t>(geo.west + ((2 * col + 1) * geo.w >> 17));
    const mpm_scrn s = scrn(v, lat, lon);
    return c.at(s.x, s.y);
  }
};

// ---- catalogue, locking and the view rules ----

TEST_F(Wx, TheCatalogueAndTheProducersRegion) {
  EXPECT_EQ(iop_wyk12_get_prod_id(0), 60u);
  uint32_t size = 0;
  EXPECT_EQ(iop_wyk12_get_prod_loc(0, &size), 3356);
  EXPECT_EQ(size, 788480u);
  EXPECT_EQ(iop_wyk12_get_prod_icon(0), 250);
  EXPECT_EQ(iop_wyk12_get_prod_icon(1), 0xFFFF);
  // The catalogue has entries 0 to 23, so 24 is the first number past its end and is answered like
  // a product without an icon.
  EXPECT_EQ(iop_wyk12_get_prod_icon(24), 0xFFFF);
  // The receiver's side keeps its own catalogue: it places every product where the client looks.
  for (uint32_t n = 0; n < 24; ++n) {
    uint32_t want = 0, got = 0;
    EXPECT_EQ(static_cast<int32_t>(wxp::product_at(n, &got)), iop_wyk12_get_prod_loc(n, &want)) << n;
    EXPECT_EQ(got, want) << n;
  }
  EXPECT_EQ(wxp::product_at(24, nullptr), 0u);
  wxp::region r;
  r.status_text = "ACQUIRING SIGNAL";
  r.period = 2;
  r.wind_alt = 4;
  r.cvrg = {1, 0, 0};
  r.add(WX_SIGMET, wxp::areas({{0, {{1, 2}}}}, 7, 8, 9), wxp::status{3, 4, 5, 6, 7});
  uint8_t* d = wxp::produce(r);
  ASSERT_NE(d, nullptr);
  // A status record takes 20 bytes, so that of product 6 starts at byte 120. The five values given
  // to the producer arrive at offsets 0, 2, 6, 16 and 17 of it.
  EXPECT_EQ(d[20 * 6 + 0], 3);
  EXPECT_EQ(d[20 * 6 + 2], 4);
  EXPECT_EQ(d[20 * 6 + 6], 5);
  EXPECT_EQ(d[20 * 6 + 16], 6);
  EXPECT_EQ(d[20 * 6 + 17], 7);
  EXPECT_EQ(utl_get_le32(d + 492 + 112 * 6), 4u);        // block 0 after the 4-byte header
  EXPECT_EQ(utl_get_le32(d + 492 + 112 * 6 + 6), 17u);   // block 1 after one item
  EXPECT_EQ(d[3392330], 7);
  const uint8_t* t = nullptr;
  ASSERT_TRUE(iop_wyk12_wx_get_status_text(&t));
  EXPECT_STREQ(reinterpret_cast<const char*>(t), "ACQUIRING SIGNAL");
  ASSERT_TRUE(iop_wyk12_wx_get_cov_mask(&t));
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(d[5450742], 2);
  EXPECT_EQ(d[5450743], 4);
  // A product larger than its catalogue size is refused.
  wxp::region big;
  wxp::product p;
  p.data.resize(2049);
  big.add(WX_CYCLONE, p);
  EXPECT_EQ(wxp::produce(big), nullptr);
}

TEST_F(Wx, WithoutTheReceiversRegionNothingIsDrawnAndNothingReported) {
  for (uint32_t flags2 : {0x8u, 0x10u, 0x48u}) {
    mpm_view* v = wx_view(flags2, 39, -95);
    // The three overlay settings are switched on so that an empty canvas can only come from the
    // missing region. The nexrad check further down separates this from a product that is present
    // but disabled, which does clear the setting.
    v->nexrad = v->cell_move = v->dl_lightning = 1;
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_under(v, &c.ctx);
    mpm_xm_wx_draw_over(v, &c.ctx);
    mpm_xm_wx_draw_top(v, &c.ctx);
    mpm_xm_wx_draw_apt_items(v, &c.ctx);
    mpm_xm_wx_draw_apt_tfr(v, &c.ctx);
    mpm_xm_wx_draw_status(v, &c.ctx);
    EXPECT_FALSE(mpm_xm_wx_ptr_info(v, &c.ctx));
    uint16_t icons[8];
    uint8_t n = 0;
    mpm_xm_wx_add_icons(v, icons, &n, 8);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(c.painted(), 0u) << flags2;
    EXPECT_EQ(v->nexrad, 1) << "a missing product switches no setting off";
    mpm_view_close(v->id);
  }
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
}

TEST_F(Wx, AProductIsReadOnlyWhileItsSemaphoreIsHeld) {
  mpm_view* v = wx_view(0x8, 39, -95);
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(grid4(39, -95)));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_nexrad(v, &c.ctx, WX_NEXRAD);
  EXPECT_GT(c.painted(), 0u);
  bool asked = false;
  // The whole log is searched because other semaphores may have been reserved as well; a
  // reservation of number 60 with time-out 5000 has to be among them.
  for (const kf::smphr_rsv& s : kf::smphr_reserves()) asked |= s.n == 60 && s.timeout == 5000;
  EXPECT_TRUE(asked);
  EXPECT_EQ(kf::smphr_holder(60), -1) << "released after the drawing";
  // Held elsewhere past the time-out: skipped for this redraw.
  kf::smphr_hold(60, 99);
  // A fresh canvas is needed, since the first one already carries the painted grid. While the
  // semaphore is held elsewhere the age has no day either, so the time of a product is read under
  // the same lock as its cells.
  canvas c2 = canvas_of(v);
  mpm_xm_wx_draw_nexrad(v, &c2.ctx, WX_NEXRAD);
  EXPECT_EQ(c2.painted(), 0u);
  mpm_wx_age a = mpm_xm_wx_rstr_age(WX_NEXRAD);
  EXPECT_EQ(a.day, WX_NO_DAY);
  kf::smphr_hold(60, -1);
  a = mpm_xm_wx_rstr_age(WX_NEXRAD);
  EXPECT_EQ(a.day, 1);
}

TEST_F(Wx, AProductWithoutStateValidOrShownIsNeitherDrawnNorGivenAnIcon) {
  mpm_view* v = wx_view(0x8, 39, -95);
  // Pass 0 is the control with an intact status. The other three passes each clear one field, so a
  // blank canvas and a missing icon can be traced to that field alone.
  for (int which = 0; which < 4; ++which) {
    wxp::status s;
    if (which == 1) s.state = 0;
    if (which == 2) s.valid = 0;
    if (which == 3) s.shown = 0;
    wxp::region r;
    r.add(WX_CVRG, {});
    r.add(WX_NEXRAD, wxp::precip(grid4(39, -95)), s);
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_under(v, &c.ctx);
    uint16_t icons[8] = {};
    uint8_t n = 0;
    mpm_xm_wx_add_icons(v, icons, &n, 8);
    EXPECT_EQ(c.painted() > 0, which == 0) << which;
    EXPECT_EQ(n, which == 0 ? 1 : 0) << which;
    if (n) {
      EXPECT_EQ(icons[0], 250);
    }
    char text[24];
    const mpm_wx_age a = mpm_xm_wx_rstr_age(WX_NEXRAD);
    mpm_xm_wx_prod_age(&a, 0, 1800, text);
    // State 0 also takes away the product's time, so the text becomes NO DATA. For the other
    // passes the age text is left unchecked.
    if (which == 1) {
      EXPECT_STREQ(text, "NO DATA");
    }
  }
}

TEST_F(Wx, OverlayIconsOfANavigationViewAndOfTheWeatherPage) {
  wxp::region r;
  for (uint32_t n : {0u, 1u, 4u, 5u, 6u, 9u, 13u, 16u}) r.add(n, {});
  r.sts[WX_AIRMET] = wxp::status{};
  ASSERT_NE(wxp::produce(r), nullptr);
  mpm_view* nav = wx_view(0x10, 39, -95);
  nav->nexrad = nav->cell_move = nav->dl_lightning = 1;
  // The list already holds one icon and n is 1: the function has to append behind it and keep the
  // 77.
  uint16_t icons[8] = {77};
  uint8_t n = 1;
  mpm_xm_wx_add_icons(nav, icons, &n, 8);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<uint16_t>(icons, icons + 4), (std::vector<uint16_t>{77, 254, 252, 250}));
  nav->cell_move = 0;
  // Lightning and precipitation are still switched on, so the empty list at range index 13 comes
  // from the range rule and not from the settings.
  nav->prj.range_idx = 13;
  n = 0;
  mpm_xm_wx_add_icons(nav, icons, &n, 8);
  EXPECT_EQ(n, 0) << "below range index 14";
  mpm_view* page = wx_view(0x8, 39, -95);
  n = 0;
  mpm_xm_wx_add_icons(page, icons, &n, 8);
  EXPECT_EQ(std::vector<uint16_t>(icons, icons + n), (std::vector<uint16_t>{247, 248, 249, 243, 252, 254, 250}));
  n = 0;
  // The page has seven icons to offer but the capacity is 3, so filling stops at the limit and n
  // never passes the end of the list.
  mpm_xm_wx_add_icons(page, icons, &n, 3);
  EXPECT_EQ(n, 3) << "no more than the list holds";
}

TEST_F(Wx, APrimeMeridianViewDrawsTheUnitedStatesProductsButNotTheFreezingLevel) {
  mpm_view* v = wx_view(0x8, 40, 0);
  ASSERT_EQ(int32_t{v->prj.ctr_lon}, 0);
  const std::vector<wxp::pt> box = pix_box(v, 100, 100, 200, 200);
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(grid4(40, 0)));
  r.add(WX_AIRMET, wxp::areas({{1, box}}));
  r.add(WX_SIGMET, wxp::areas({{1, box}}));
  wxp::tfr_rec t{"T", "TFR ONE", "000", "1200A", "", "", deg(41), deg(-1), deg(39), deg(1),
                 {{2, 0, box[0].lat, box[0].lon, 0, 0}, {2, 2, box[1].lat, box[1].lon, 0, 0},
                  {2, 2, box[2].lat, box[2].lon, 0, 0}}};
  r.add(WX_TFR, wxp::tfrs({t}));
  r.add(WX_FRZ, wxp::frz_lvl({{{box[0], box[2]}}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  // Class 49 is bit 17 of the second mask word, since 32 + 17 = 49 and 1 << 17 = 0x20000. The mask
  // bit and the range have to be set together for the restriction to be drawn.
  v->cls_mask[1] |= 0x20000;
  v->cls_range[49] = MPM_RANGE_ALL;
  // The lambdas capture nothing and therefore convert to plain function pointers. They fix the
  // extra argument that some drawing functions take, so one table can hold them all.
  struct {
    const char* what;
    void (*draw)(mpm_view*, GFX_ctx*);
    bool drawn;
  } rows[] = {
      {"precipitation", [](mpm_view* w, GFX_ctx* c) { mpm_xm_wx_draw_nexrad(w, c, WX_NEXRAD); }, true},
      {"AIRMET", [](mpm_view* w, GFX_ctx* c) { mpm_xm_wx_draw_airmet(w, c, 0); }, true},
      {"SIGMET", [](mpm_view* w, GFX_ctx* c) { mpm_xm_wx_draw_sigmet(w, c, 0); }, true},
      {"TFR", [](mpm_view* w, GFX_ctx* c) { mpm_xm_wx_draw_tfr(w, c, 0); }, true},
      {"freezing level", mpm_xm_wx_draw_frz_lvl, false},
  };
  for (const auto& row : rows) {
    canvas c = canvas_of(v);
    row.draw(v, &c.ctx);
    EXPECT_EQ(c.painted() > 0, row.drawn) << row.what;
  }
  // One semicircle west of it the freezing level is drawn too.
  const mpm_posn west{deg(40), -1};
  ASSERT_TRUE(mpm_utl_set_prj(v, &west));
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_frz_lvl(v, &c.ctx);
  EXPECT_GT(c.painted(), 0u);
}

TEST_F(Wx, TheNexradSettingOfADisabledProductGoesOffInEveryViewAndStaysOff) {
  mpm_view* a = wx_view(0x10, 39, -95);
  mpm_view* b = wx_view(0x10, 39, -95);
  for (mpm_view* v : {a, b}) {
    v->nexrad = 1;
    // Class 47 is bit 15 of the second mask word: 32 + 15 = 47 and 1 << 15 = 0x8000.
    v->cls_mask[1] |= 0x8000;
    v->cls_range[47] = MPM_RANGE_ALL;
  }
  wxp::status off;
  off.enabled = 0;
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(grid4(39, -95)), off);
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(a);
  // Only view a is drawn, yet the setting of b has to go off too: drawing a disabled product
  // clears it across the view table.
  mpm_xm_wx_draw_nexrad(a, &c.ctx, WX_NEXRAD);
  EXPECT_EQ(c.painted(), 0u);
  EXPECT_EQ(a->nexrad, 0);
  EXPECT_EQ(b->nexrad, 0);
  // Enabled again: the setting stays off, so nothing is drawn until the pilot turns it on.
  r.sts[WX_NEXRAD].enabled = 1;
  ASSERT_NE(wxp::produce(r), nullptr);
  // The canvas is used again without clearing, which works because nothing has been painted on it
  // up to the last call.
  mpm_xm_wx_draw_nexrad(a, &c.ctx, WX_NEXRAD);
  EXPECT_EQ(a->nexrad, 0);
  EXPECT_EQ(c.painted(), 0u);
  a->nexrad = 1;
  mpm_xm_wx_draw_nexrad(a, &c.ctx, WX_NEXRAD);
  EXPECT_GT(c.painted(), 0u);
}

TEST_F(Wx, TheCanadianMosaicReadsTheStateAndRangeOfTheUnitedStatesOne) {
  wxp::region r;
  // The two records hold different values on purpose. The Canadian product answers with state 7
  // and limit 17 from the United States record but keeps its own valid value of 5. The limit of 40
  // set below is cut to 28.
  r.add(WX_NEXRAD, {}, wxp::status{7, 0, 17, 1, 1});
  r.add(WX_NEXRAD_CN, {}, wxp::status{0, 5, 3, 1, 1});
  ASSERT_NE(wxp::produce(r), nullptr);
  EXPECT_EQ(mpm_xm_wx_state(WX_NEXRAD_CN), 7);
  EXPECT_EQ(mpm_xm_wx_range_limit(WX_NEXRAD_CN), 17);
  EXPECT_EQ(mpm_xm_wx_valid(WX_NEXRAD_CN), 5);
  EXPECT_EQ(mpm_xm_wx_valid(WX_NEXRAD), 0);
  r.sts[WX_NEXRAD].range_limit = 40;
  ASSERT_NE(wxp::produce(r), nullptr);
  EXPECT_EQ(mpm_xm_wx_range_limit(WX_NEXRAD_CN), 28);
}

TEST_F(Wx, TheProductTimeTakesThePreviousMonthOnTheFirst) {
  SYS_set_date_time(date_secs(2026, 3, 1) + 3600, 1);
  // On the first of a month, days from 28 on belong to the month before, and 27 stays in the
  // current one. Day 31 on 1 March becomes 31 February, which the date routine carries over:
  // February 2026 has 28 days, so it is 3 March. On 1 January the year steps back as well.
  EXPECT_EQ(mpm_xm_wx_prod_time(31, 10, 20), date_secs(2026, 2, 31) + 10 * 3600 + 20 * 60);
  EXPECT_EQ(date_secs(2026, 2, 31), date_secs(2026, 3, 3)) << "the date routine's own arithmetic";
  EXPECT_EQ(mpm_xm_wx_prod_time(27, 0, 0), date_secs(2026, 3, 27));
  EXPECT_EQ(mpm_xm_wx_prod_time(28, 0, 0), date_secs(2026, 2, 28));
  SYS_set_date_time(date_secs(2026, 1, 1), 1);
  EXPECT_EQ(mpm_xm_wx_prod_time(31, 23, 59), date_secs(2025, 12, 31) + 23 * 3600 + 59 * 60);
  // Each row breaks one limit: days run from 1 to 31, hours to 23 and minutes to 59. The answer 0
  // is also given when the system itself has no date, as checked last.
  const struct {
    uint8_t d, h, m;
  } bad[] = {{0, 0, 0}, {32, 0, 0}, {1, 24, 0}, {1, 0, 60}, {255, 0, 0}};
  for (const auto& b : bad) EXPECT_EQ(mpm_xm_wx_prod_time(b.d, b.h, b.m), 0u) << +b.d << " " << +b.h << " " << +b.m;
  SYS_set_date_time(0, 0);
  EXPECT_EQ(mpm_xm_wx_prod_time(1, 0, 0), 0u);
}

// ---- rasters ----

TEST_F(Wx, PrecipitationColoursShiftBy8NorthOf52DegreesWithTheTypeFlag) {
  mpm_view* v = wx_view(0x8, 52, -100);
  // Code 1 shifted by 8 is code 9, painted in 57; unshifted it is painted in 51. With flag 0 the
  // shift applies to every row, with flag 1 only where the row's north edge is not south of 52
  // degrees.
  for (uint8_t flag : {0, 1}) {
    wxp::grid g = grid4(52, -100);
    g.type_flag = flag;
    wxp::region r;
    r.add(WX_CVRG, {});
    r.add(WX_NEXRAD, wxp::precip(g));
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_nexrad(v, &c.ctx, WX_NEXRAD);
    // Rows 0..2 have their north edge at or north of 52 degrees, row 3 south of it.
    for (uint32_t row = 0; row < 4; ++row)
      EXPECT_EQ(cell_colour(v, c, g, row, 1), flag == 1 && row == 3 ? 51 : 57) << +flag << " row " << row;
  }
}

TEST_F(Wx, PrecipitationCodes8And16PaintNothing) {
  mpm_view* v = wx_view(0x8, 39, -95);
  // The first three rows hold codes 8, 16, 24 and 0, multiples of 8 that stand for an empty cell.
  // The last row is the control, with codes 23 and 7 that do paint.
  wxp::grid g = grid4(39, -95, {{{2, 8}, {2, 16}}, {{4, 24}}, {{4, 0}}, {{1, 23}, {3, 7}}});
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(g));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_nexrad(v, &c.ctx, WX_NEXRAD);
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t col = 0; col < 4; ++col) EXPECT_EQ(cell_colour(v, c, g, row, col), BG) << row << " " << col;
  EXPECT_EQ(cell_colour(v, c, g, 3, 0), 68);
  EXPECT_EQ(cell_colour(v, c, g, 3, 2), 62) << "code 7 in the type flag 0 takes the colour of 15";
}

TEST_F(Wx, ARowOneCellTooLongStopsTheProductWithTheRowsAbovePainted) {
  mpm_view* v = wx_view(0x8, 39, -95);
  // Row 2 has runs of 3 and 2, five cells for four columns. Rows are decoded and painted one after
  // the other, so rows 0 and 1 are already on the canvas when the fault is met, and row 3 is not
  // reached.
  wxp::grid g = grid4(39, -95, {{{4, 1}}, {{4, 1}}, {{3, 1}, {2, 1}}, {{4, 1}}});
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(g));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_nexrad(v, &c.ctx, WX_NEXRAD);
  EXPECT_EQ(cell_colour(v, c, g, 0, 3), 57);
  EXPECT_EQ(cell_colour(v, c, g, 1, 3), 57);
  EXPECT_EQ(cell_colour(v, c, g, 3, 0), BG);
  EXPECT_EQ(cell_colour(v, c, g, 3, 3), BG);
}

TEST_F(Wx, RasterDataReachingPastTheProductIsNotRead) {
  mpm_view* v = wx_view(0x8, 39, -95);
  wxp::grid g = grid4(39, -95);
  const struct {
    const char* what;
    void (*spoil)(wxp::product&);
  } cases[] = {
      {"row index past the product", [](wxp::product& p) { p.blk[1] = 788480 - 4; }},
      {"row offset past the product",
       [](wxp::product& p) { utl_put_le32(p.data.data() + p.blk[0] + p.blk[1], 788480 - 5); }},
      {"block 0 past the product", [](wxp::product& p) { p.blk[0] = 788481; }},
      {"zero cell size", [](wxp::product& p) { p.data[22] = p.data[23] = 0; }},
  };
  for (const auto& k : cases) {
    wxp::product p = wxp::precip(g);
    // The product is built correctly first and one field is changed afterwards, so the rest stays
    // consistent and the refusal belongs to that field. For example, a block 0 offset of 788481
    // lies one byte beyond the product's size of 788480.
    k.spoil(p);
    wxp::region r;
    r.add(WX_CVRG, {});
    r.add(WX_NEXRAD, p);
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_nexrad(v, &c.ctx, WX_NEXRAD);
    EXPECT_EQ(cell_colour(v, c, g, 0, 0), BG) << k.what;
  }
}

TEST_F(Wx, AGridWhoseCellWidthIsReferredToAPoleIsNotDrawn) {
  mpm_view* v = wx_view(0x8, 39, -95);
  wxp::grid g = grid4(39, -95);
  // Cell sizes are in metres, and the length of a degree of longitude shrinks with the cosine of
  // the latitude to nothing at the pole. A width referred to 90 degrees has no finite value, so
  // the grid has to be left out of both drawing and pointer queries.
  g.ref_lat = deg(90);
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(g));
  r.add(WX_ECHO, wxp::grid_prod(g));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_nexrad(v, &c.ctx, WX_NEXRAD);
  mpm_xm_wx_draw_echo_tops(v, &c.ctx);
  EXPECT_EQ(c.painted(), 0u);
  uint8_t code = 0;
  EXPECT_FALSE(mpm_xm_wx_echo_top_at_ptr(v, &code));
}

TEST_F(Wx, RunLengthRows) {
  const struct {
    std::vector<wxp::run> runs;
    uint32_t cells;
    bool ok;
  } rows[] = {
      {{{4, 1}}, 4, true},        {{{2, 1}, {2, 3}}, 4, true}, {{{3, 1}, {2, 1}}, 4, false},
      {{{0, 1}, {4, 1}}, 4, false}, {{{2, 1}}, 4, false},    {{{5, 1}}, 4, false},
  };
  // The runs must fill the row exactly: 3 + 2 is one cell too many for 4 and a single run of 2 is
  // two short. A run of length 0 fails the row even when the remaining runs add up to 4.
  for (const auto& r : rows) {
    const wxp::bytes b = wxp::runs_of({r.runs});
    uint8_t buf[8] = {};
    EXPECT_EQ(mpm_xm_wx_rle_row(b.data(), static_cast<uint32_t>(b.size()), buf, r.cells), r.ok) << r.runs.size();
  }
  const wxp::bytes b = wxp::runs_of({{{1, 5}, {3, 6}}});
  uint8_t buf[4] = {};
  ASSERT_TRUE(mpm_xm_wx_rle_row(b.data(), 6, buf, 4));
  EXPECT_EQ(buf[0], 5);
  EXPECT_EQ(buf[3], 6);
  // A run takes three bytes, so two runs need 6. With 5 the second run is incomplete and the row
  // fails, although the buffer behind it is long enough.
  EXPECT_FALSE(mpm_xm_wx_rle_row(b.data(), 5, buf, 4)) << "a run beyond the bytes given is not read";
}

TEST_F(Wx, AViewEastOfThePrimeMeridianIsShadedWhole) {
  mpm_view* v = wx_view(0x8, 10, 10);
  wxp::region r;
  r.add(WX_CVRG, {});
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_coverage(v, &c.ctx);
  // Colour 25 is the shading. It has to cover each pixel, which is why the count is compared with
  // the canvas size and not just with 0.
  size_t shaded = 0;
  for (uint8_t p : c.px) shaded += p == 25;
  EXPECT_EQ(shaded, c.px.size());
}

TEST_F(Wx, TheCoverageMaskShadesCellsWithoutCoverage) {
  mpm_view* v = wx_view(0x8, 40, -100);
  wxp::region r;
  r.add(WX_CVRG, {});
  // Every row: 533 covered cells, then 667 without coverage (east of 100 W).
  for (int row = 0; row < 453; ++row) {
    // The lengths add up to 533 + 667 = 1200 cells, the full width of a mask row. The same runs
    // are repeated for the 453 rows, so the border is a straight meridian.
    const wxp::bytes b = wxp::runs_of({{{533, 1}, {667, 0}}});
    r.cvrg.insert(r.cvrg.end(), b.begin(), b.end());
  }
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_coverage(v, &c.ctx);
  // The two samples lie half a degree on either side of the border at 100 W, far enough that
  // rounding to cells and pixels does not matter.
  const mpm_scrn west = scrn(v, deg(40), deg(-100.5)), east = scrn(v, deg(40), deg(-99.5));
  EXPECT_EQ(c.at(west.x, west.y), BG);
  EXPECT_EQ(c.at(east.x, east.y), 25);
}

TEST_F(Wx, CloudTopLegendColours) {
  uint8_t legend[32] = {};
  uint16_t colours[16];
  legend[0] = 0x60, legend[1] = 200;   // 200 / 20 = 10, 10 / 10 = 1
  legend[2] = 0x00, legend[3] = 70;
  legend[4] = 0x80, legend[5] = 3;
  legend[6] = 0x20, legend[7] = 100;   // 5
  ASSERT_TRUE(mpm_xm_wx_cloud_colours(legend, colours));
  EXPECT_EQ(colours[0], 27);
  EXPECT_EQ(colours[1], 16);
  EXPECT_EQ(colours[2], GFX_NONE);
  EXPECT_EQ(colours[3], 27);
  EXPECT_EQ(colours[4], 26) << "value 0";
  // 71 is one above the 70 accepted in the second pair, and a single value out of range rejects
  // the whole legend. The byte is set back to 0 before the flag byte is spoiled, so the second
  // refusal has its own cause.
  legend[9] = 71;
  EXPECT_FALSE(mpm_xm_wx_cloud_colours(legend, colours));
  legend[9] = 0;
  legend[8] = 0x01;
  EXPECT_FALSE(mpm_xm_wx_cloud_colours(legend, colours));
}

TEST_F(Wx, EchoAndCloudTopsUnderThePointer) {
  mpm_view* v = wx_view(0x8, 39, -95);
  wxp::grid g = grid4(39, -95, {{{4, 0}}, {{2, 3}, {2, 0}}, {{4, 0}}, {{4, 0}}});
  g.legend.assign(32, 0);
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_ECHO, wxp::grid_prod(g));
  r.add(WX_CLOUD, wxp::grid_prod(g));
  ASSERT_NE(wxp::produce(r), nullptr);
  mpm_wx_grid geo{};
  mpm_xm_wx_grid_geom(g.lat, g.lon, g.ref_lat, 4, 4, g.cell_m, &geo);
  // 3h >> 17 is one and a half cells south of the north edge, the middle of row 1, and w >> 17 is
  // half a cell, the middle of column 0, where the code is 3. The later positions use 5w >> 17 for
  // the middle of column 2, whose code is 0, and a full cell west of the grid.
  v->ptr_lat = static_cast<int32_t>(geo.north - (3 * geo.h >> 17));
  v->ptr_lon = static_cast<int32_t>(geo.west + (geo.w >> 17));
  uint8_t code = 0;
  EXPECT_TRUE(mpm_xm_wx_echo_top_at_ptr(v, &code));
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(mpm_xm_wx_cloud_top_at_ptr(v, &code));
  v->ptr_lon = static_cast<int32_t>(geo.west + (5 * geo.w >> 17));
  EXPECT_FALSE(mpm_xm_wx_echo_top_at_ptr(v, &code)) << "code 0";
  v->ptr_lon = static_cast<int32_t>(geo.west - (geo.w >> 16));
  EXPECT_FALSE(mpm_xm_wx_echo_top_at_ptr(v, &code)) << "a cell west of the grid";
}

// ---- areas and tracks ----

TEST_F(Wx, AnAirmetOfKind5IsNeitherDrawnNorHitASigmetOfAnyKindIs) {
  mpm_view* v = wx_view(0x8, 39, -95);
  // Both products get the same outline and kind, with the pointer in its middle, so any difference
  // in hits or drawing comes from the product's own rule about kinds.
  const std::vector<wxp::pt> box = pix_box(v, 200, 150, 280, 250);
  wxp::region r;
  r.add(WX_AIRMET, wxp::areas({{5, box}}));
  r.add(WX_SIGMET, wxp::areas({{5, box}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  v->ptr_sx = 240, v->ptr_sy = 200;
  char t[40];
  EXPECT_FALSE(mpm_xm_wx_airmet_at_ptr(v, t, sizeof t));
  EXPECT_TRUE(mpm_xm_wx_sigmet_at_ptr(v, t, sizeof t));
  EXPECT_STREQ(t, "SIGMET");
  // Separate canvases keep the SIGMET's pixels out of the AIRMET's count.
  canvas a = canvas_of(v), s = canvas_of(v);
  mpm_xm_wx_draw_airmet(v, &a.ctx, 0);
  mpm_xm_wx_draw_sigmet(v, &s.ctx, 0);
  EXPECT_EQ(a.painted(), 0u);
  EXPECT_GT(s.painted(), 0u);
}

TEST_F(Wx, TheSmallerDrawnAirmetUnderThePointerBecomesTheHighlight) {
  mpm_view* v = wx_view(0x8, 39, -95);
  const std::vector<wxp::pt> big = pix_box(v, 180, 140, 300, 260);
  // The pointer lies on the right edge of the small one.
  const std::vector<wxp::pt> small = pix_box(v, 220, 180, 240, 220);
  // The corners are projected again because the way from pixel to position rounds: the pointer has
  // to sit on the edge as it is drawn, not on the requested column 240. The assertion makes sure
  // that the edge is vertical, so the middle of its two ends lies on it.
  const mpm_scrn edge = scrn(v, small[1].lat, small[1].lon);
  const mpm_scrn edge2 = scrn(v, small[2].lat, small[2].lon);
  ASSERT_EQ(edge.x, edge2.x);
  v->ptr_sx = edge.x;
  v->ptr_sy = static_cast<int16_t>((edge.y + edge2.y) / 2);
  char t[40];
  wxp::region r;
  r.add(WX_AIRMET, wxp::areas({{1, big}, {2, small}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  ASSERT_TRUE(mpm_xm_wx_airmet_at_ptr(v, t, sizeof t));
  EXPECT_STREQ(t, "Multiple AIRMETs");
  EXPECT_EQ(v->wx_hit_cnt, 2);
  // The hit list holds item indexes with the smaller area first: item 1, the small box, comes
  // before item 0 although it was added later.
  EXPECT_EQ(v->wx_hits[0], 1);
  EXPECT_EQ(v->wx_hits[1], 0);
  // Equal extents (both measured from the screen origin to the same far corner): the first stays.
  const std::vector<wxp::pt> other = pix_box(v, 230, 190, 300, 260);
  // Adding a product number again replaces the earlier entry of the region. The new box ends at
  // the same far corner (300, 260) as the big one, and the pointer at (250, 200) lies in both.
  r.add(WX_AIRMET, wxp::areas({{1, big}, {3, other}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  v->ptr_sx = 250, v->ptr_sy = 200;
  ASSERT_TRUE(mpm_xm_wx_airmet_at_ptr(v, t, sizeof t));
  EXPECT_EQ(v->wx_hits[0], 0);
  EXPECT_EQ(v->wx_hit_cnt, 2);
  // One item alone names its kind.
  r.add(WX_AIRMET, wxp::areas({{2, big}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  ASSERT_TRUE(mpm_xm_wx_airmet_at_ptr(v, t, sizeof t));
  EXPECT_STREQ(t, "AIRMET - ICING");
}

TEST_F(Wx, AOnePointSigmetIsHitBelow10Pixels) {
  mpm_view* v = wx_view(0x8, 39, -95);
  const wxp::pt p = pix_pt(v, 240, 200);
  const mpm_scrn s = scrn(v, p.lat, p.lon);
  wxp::region r;
  r.add(WX_SIGMET, wxp::areas({{9, {p}}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  const struct {
    int dx, dy;
    bool hit;
  } rows[] = {{7, 7, true}, {0, 9, true}, {6, 8, false}, {0, 10, false}, {-10, 0, false}, {-9, -4, true}};
  // The distance is the straight line and has to stay below 10: (7, 7) is about 9.9 and hits,
  // while (6, 8) is exactly 10 and misses.
  for (const auto& row : rows) {
    v->ptr_sx = static_cast<int16_t>(s.x + row.dx);
    v->ptr_sy = static_cast<int16_t>(s.y + row.dy);
    char t[40];
    EXPECT_EQ(mpm_xm_wx_sigmet_at_ptr(v, t, sizeof t), row.hit) << row.dx << " " << row.dy;
  }
}

TEST_F(Wx, AreaItemsReachingPastTheProductAreLeftOut) {
  mpm_view* v = wx_view(0x8, 39, -95);
  const std::vector<wxp::pt> box = pix_box(v, 200, 150, 280, 250);
  wxp::product p = wxp::areas({{1, box}, {1, box}});
  // The second item's point list lies past the product: it is skipped, the first is drawn.
  utl_put_le32(p.data.data() + p.blk[0] + 17 + 5, 28672);
  wxp::region r;
  r.add(WX_AIRMET, p);
  ASSERT_NE(wxp::produce(r), nullptr);
  v->ptr_sx = 240, v->ptr_sy = 200;
  char t[40];
  ASSERT_TRUE(mpm_xm_wx_airmet_at_ptr(v, t, sizeof t));
  EXPECT_EQ(v->wx_hit_cnt, 1);
  // A count that puts the table past the product's limit leaves the product out.
  p.data[3] = 255;
  r.add(WX_AIRMET, p);
  ASSERT_NE(wxp::produce(r), nullptr);
  EXPECT_TRUE(mpm_xm_wx_airmet_at_ptr(v, t, sizeof t)) << "255 items still fit";
  wxp::product s = wxp::areas({{1, box}});
  s.data[3] = 255;
  // The table would end at 6000 + 4335 = 10335, beyond the 9728 bytes of the product, so even its
  // intact items are not looked at.
  s.blk[0] = 6000;   // 6,000 + 255 x 17 reaches past the SIGMET's 9,728 bytes
  r.add(WX_SIGMET, s);
  ASSERT_NE(wxp::produce(r), nullptr);
  EXPECT_FALSE(mpm_xm_wx_sigmet_at_ptr(v, t, sizeof t));
}

TEST_F(Wx, ACycloneWhoseOnlyTrackPointIsOutsideTheViewIsNotDrawn) {
  mpm_view* v = wx_view(0x8, 25, -80);
  const int32_t north = v->prj.north;
  wxp::region r;
  // The point lies a hundredth of a degree north of the upper edge, just outside the view. The
  // canvas is used again for the second cyclone, which works because this one leaves it blank.
  r.add(WX_CYCLONE, wxp::cyclones({{"ANA", {{1, 2, 3, north + deg(0.01), deg(-80)}}}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_cyclones(v, &c.ctx);
  EXPECT_EQ(c.painted(), 0u);
  r.add(WX_CYCLONE, wxp::cyclones({{"ANA", {{1, 2, 3, deg(25), deg(-80)}, {1, 8, 0, deg(25.5), deg(-80.5)}}}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  mpm_xm_wx_draw_cyclones(v, &c.ctx);
  EXPECT_GT(c.painted(), 0u);
}

TEST_F(Wx, FreezingLevelLabelsKeepTheirDistances) {
  int16_t xs[32], ys[32];
  uint32_t n = 0;
  const struct {
    int16_t x, y;
    bool kept;
  } pts[] = {{10, 10, true},  {109, 10, false}, {110, 10, true}, {10, 59, false}, {10, 60, true},
             {-1, 10, false}, {480, 10, false}, {10, 400, false}};
  // A label is dropped when it is less than 100 pixels across and less than 50 down from one
  // already kept. Next to (10, 10), x = 109 is 99 away and dropped while 110 is kept; likewise y =
  // 59 is dropped and 60 kept. Points outside the 480 x 400 view are dropped whatever their
  // distance.
  for (const auto& p : pts) EXPECT_EQ(mpm_xm_wx_lbl_keep(xs, ys, &n, p.x, p.y, 480, 400), p.kept) << p.x << " " << p.y;
  n = 0;
  uint32_t kept = 0;
  // The loops offer 8 rows of 5 points, 40 in all, spaced so that none is refused for its
  // distance. Only the limit of 32 can stop them, which also matches the size of xs and ys.
  for (int16_t y = 0; y < 400; y += 50)
    for (int16_t x = 0; x < 480; x += 100) kept += mpm_xm_wx_lbl_keep(xs, ys, &n, x, y, 480, 400);
  EXPECT_EQ(kept, 32u) << "at most 32 a level";
}

TEST_F(Wx, AFreezingLevelWithTooManySegmentsDrawsItsFirst1024) {
  mpm_view* v = wx_view(0x8, 39, -95);
  // All segments but the last are a single point in the corner of the view. Paint at (200, 200)
  // can therefore only come from index 1023, the last of the 1024.
  std::vector<wxp::segment> segs(1024, {pix_pt(v, 0, 0), pix_pt(v, 0, 0)});
  segs[1023] = {pix_pt(v, 100, 200), pix_pt(v, 300, 200)};
  wxp::region r;
  r.add(WX_FRZ, wxp::frz_lvl({segs}, {5000}));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_frz_lvl(v, &c.ctx);
  EXPECT_NE(c.at(200, 200), BG) << "segment 1,023 is drawn";
}

TEST_F(Wx, CountyWarningsUnderThePointer) {
  mpm_view* v = wx_view(0x8, 39, -95);
  const wxp::pt p = pix_pt(v, 240, 200);
  wxp::region r;
  // Four warnings share one position. Johnson and Clay qualify; Miami with kind 4 and Cass with
  // its last field 0 do not. The search keeps the last match, so Clay wins, and wx_county holds
  // its index 1.
  r.add(WX_COUNTY, wxp::counties({{"Johnson", p.lat, p.lon, 0}, {"Clay", p.lat, p.lon, 3},
                                  {"Miami", p.lat, p.lon, 4}, {"Cass", p.lat, p.lon, 1, 0}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  point_at(v, 39, -95);
  const mpm_scrn s = scrn(v, p.lat, p.lon);
  v->ptr_sx = s.x, v->ptr_sy = s.y;
  char t[48];
  ASSERT_TRUE(mpm_xm_wx_county_at_ptr(v, t, sizeof t));
  EXPECT_STREQ(t, "FLASH FLOODING IN CLAY COUNTY") << "the last hit warning";
  EXPECT_EQ(v->wx_county, 1);
}

// ---- points ----

TEST_F(Wx, WindBarbElements) {
  const struct {
    uint8_t kt;
    std::vector<uint8_t> elems;   // 1 half barb, 2 barb, 3 pennant
  } rows[] = {
      {3, {1}},       {95, {3, 3}},     {140, {3, 3, 3}}, {0, {}},    {5, {1}},       {10, {2}},
      {12, {2, 1}},   {65, {3, 2, 1}},  {171, {3, 3, 3, 3}}, {251, {}}, {252, {}},   {253, {}},
      {254, {}},      {255, {3, 3, 3, 3, 3}},
  };
  for (const auto& r : rows) {
    uint8_t e[5];
    // A pennant stands for 50 kt, a barb for 10 and a half barb for 5: 65 is 50 + 10 + 5 and 12 is
    // drawn as 15. Higher speeds go up to whole pennants, 95 to two and 140 to three. Unused
    // places in the five elements are 0 and are skipped when collecting.
    mpm_xm_wx_barb_elems(r.kt, e);
    std::vector<uint8_t> got;
    for (uint8_t x : e)
      if (x) got.push_back(x);
    EXPECT_EQ(got, r.elems) << +r.kt;
  }
  // 0 kt: the disc without a staff.
  mpm_view* v = wx_view(0x8, 39, -95);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_barb(9, v, &c.ctx, 0, 100, 100);
  EXPECT_EQ(c.at(100, 100), 0) << "the black disc";
  EXPECT_EQ(c.at(119, 100), BG);
  EXPECT_EQ(c.at(110, 100), BG);
  // The canvas is used again: (110, 100) was background a line earlier, so its colour now comes
  // from the staff of this second barb. Direction 9 counts in tens of degrees.
  mpm_xm_wx_draw_barb(9, v, &c.ctx, 20, 100, 100);
  EXPECT_NE(c.at(110, 100), BG) << "direction 90: the staff runs east";
}

TEST_F(Wx, FrontsOf128PointsOrLatitude91AreNotDrawn) {
  // A front point is two bytes, latitude and then longitude. The accepted range is 2 to 127 points
  // with latitudes up to 90, so one point or 128 points are refused, and a single latitude of 91
  // rejects the whole front.
  std::vector<uint8_t> pts(2 * 127, 40);
  EXPECT_TRUE(mpm_xm_wx_front_ok(pts.data(), 127));
  pts.resize(2 * 128, 40);
  EXPECT_FALSE(mpm_xm_wx_front_ok(pts.data(), 128));
  uint8_t two[4] = {90, 179, 91, 100};
  EXPECT_FALSE(mpm_xm_wx_front_ok(two, 2));
  two[2] = 90;
  EXPECT_TRUE(mpm_xm_wx_front_ok(two, 2));
  EXPECT_FALSE(mpm_xm_wx_front_ok(two, 1));
}

TEST_F(Wx, TheMetarOfAnAirport) {
  // Four entries of five bytes: a four-letter ident and one data byte. A three-letter ident
  // matches an entry whose last three letters agree, unless that entry is an airport itself. XYZ
  // passes over CXYZ at index 1 for this reason and ends at PXYZ, index 2.
  const uint8_t tbl[] = {'K', 'A', 'B', 'C', 1, 'C', 'X', 'Y', 'Z', 2, 'P', 'X', 'Y', 'Z', 3, 'K', 'M', 'C', 'I', 4};
  g_airports = {"CXYZ", "KMCI"};
  const int32_t lat = deg(39), lon = deg(-95);
  EXPECT_EQ(apt_wx_find_metar(tbl, 5, "KMCI", lat, lon, 4), 3);
  EXPECT_EQ(apt_wx_find_metar(tbl, 5, "ABC", lat, lon, 4), 0) << "KABC is no airport of its own";
  EXPECT_EQ(apt_wx_find_metar(tbl, 5, "XYZ", lat, lon, 4), 2) << "CXYZ is an airport: the next entry";
  EXPECT_EQ(apt_wx_find_metar(tbl, 5, "MC", lat, lon, 4), -1);
  EXPECT_EQ(apt_wx_find_metar(tbl, 5, "KMCIX", lat, lon, 4), -1);
  const struct {
    double lat, lon;
    int32_t found;
  } box[] = {{22, -95, 3}, {87, -95, 3}, {21.99, -95, -1}, {87.01, -95, -1},
             {39, -150, 3}, {39, -45, 3}, {39, -150.01, -1}, {39, -44.99, -1}};
  // Degrees in semicircles, truncated, as the box's bounds are.
  auto semis = [](double d) { return static_cast<int32_t>(d * 11930464.711111112); };
  for (const auto& b : box)
    EXPECT_EQ(apt_wx_find_metar(tbl, 5, "KMCI", semis(b.lat), semis(b.lon), 4), b.found) << b.lat << " " << b.lon;
}

TEST_F(Wx, StormCellsUnderThePointerAndTheirText) {
  mpm_view* v = wx_view(0x8, 39, -95);
  const wxp::pt p = pix_pt(v, 240, 200);
  wxp::region r;
  // The second cell has the same position but a last field of 0, so it must not be returned; the
  // text below describes the first.
  r.add(WX_CELL, wxp::cells({{20, 120, p.lat, p.lon, 9000, 25}, {10, 20, p.lat, p.lon, 100, 5, 0}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  const mpm_scrn s = scrn(v, p.lat, p.lon);
  uint8_t rec[26];
  const struct {
    int dx, dy;
    bool hit;
  } rows[] = {{4, 4, true}, {5, 0, false}, {0, -5, false}, {-4, 0, true}};
  // The cell is hit up to 4 pixels away on either axis, so the corner (4, 4) counts and 5 does
  // not. This is a square, unlike the round area of a one-point SIGMET.
  for (const auto& row : rows) {
    v->ptr_sx = static_cast<int16_t>(s.x + row.dx), v->ptr_sy = static_cast<int16_t>(s.y + row.dy);
    EXPECT_EQ(mpm_xm_wx_cell_at_ptr(v, rec), row.hit) << row.dx << " " << row.dy;
  }
  v->ptr_sx = s.x, v->ptr_sy = s.y;
  ASSERT_TRUE(mpm_xm_wx_cell_at_ptr(v, rec));
  char l1[64], l2[64];
  // Heights are stored in steps of 250: 20 gives 5000 for the base and 120 gives 30000 for the
  // top. sizeof l1 is the size of either line, since both arrays have 64 bytes.
  mpm_xm_wx_cell_text(rec, l1, l2, sizeof l1);
  EXPECT_STREQ(l1, "CELL MOVEMENT (PATH 270\x91 AT 25\x83)");
  EXPECT_STREQ(l2, "BASE: 5000\x80  TOP: 30000\x80");
  canvas c = canvas_of(v);
  EXPECT_TRUE(mpm_xm_wx_ptr_info(v, &c.ctx));
  EXPECT_EQ(v->wx_hl_kind, WX_HL_CELL);
  EXPECT_GT(c.painted(), 0u);
  canvas d = canvas_of(v);
  mpm_xm_wx_draw_cells(v, &d.ctx, 0);
  EXPECT_EQ(d.at(s.x, s.y), kf::color_index(255, 255, 255)) << "the white square in the orange frame";
}

// With the pointer banner shown, the weather texts are the banner's: the pointer information
// leaves them out, and the banner draws them in its right part, in its frame.
TEST_F(Wx, TheWeatherTextsGoIntoThePointerBannerWhenItIsShown) {
  mpm_view* v = wx_view(0x8, 39, -95);
  const wxp::pt p = pix_pt(v, 240, 200);
  wxp::region r;
  r.add(WX_CELL, wxp::cells({{20, 120, p.lat, p.lon, 9000, 25}}));
  ASSERT_NE(wxp::produce(r), nullptr);
  const mpm_scrn s = scrn(v, p.lat, p.lon);
  v->ptr_sx = s.x, v->ptr_sy = s.y;
  // The weather texts start to the right of the first 35 percent of the banner's width. Counting
  // from here on keeps the banner's other texts out of the count.
  const int32_t tx = v->dsp_x + static_cast<int32_t>(mpm_lyt(20) * 0.35f) + 7;
  // Cyan text pixels in the banner's right part, above line 2.
  const auto texts_in_banner = [&](const canvas& c) {
    size_t n = 0;
    for (int32_t y = v->dsp_y + 4; y < v->dsp_y + 27; ++y)
      for (int32_t x = tx; x < tx + 200 && x < c.w; ++x) n += c.at(x, y) == 15;
    return n;
  };
  for (bool banner : {false, true}) {
    SCOPED_TRACE(banner ? "banner" : "no banner");
    // The banner needs both the pan mode and flag 0x200000. Both are set or cleared in each pass,
    // and the highlight kind is reset, so the second pass does not inherit anything from the
    // first.
    v->pan_mode = banner ? 1 : 0;
    if (banner) v->cnfg_flags |= 0x200000;
    else v->cnfg_flags &= ~0x200000u;
    EXPECT_EQ(mpm_ptr_banner_shown(v), banner);
    v->wx_hl_kind = 0;
    canvas info = canvas_of(v);
    mpm_draw_pointer_info(v, &info.ctx);
    // With the banner shown, the pointer information must leave the highlight kind at 0 and paint
    // nothing. The banner call below then has to set the kind itself.
    EXPECT_EQ(v->wx_hl_kind, banner ? 0 : WX_HL_CELL);
    EXPECT_EQ(info.painted() > 0, !banner);
    if (!banner) continue;
    canvas b = canvas_of(v);
    mpm_draw_ptr_banner(v, &b.ctx);
    EXPECT_EQ(v->wx_hl_kind, WX_HL_CELL);
    EXPECT_GT(texts_in_banner(b), 0u) << "the cell's text in the banner";
    EXPECT_NE(b.at(v->dsp_x + v->dsp_w / 2, v->dsp_y + 1), BG) << "the banner's frame";
  }
}

TEST_F(Wx, MetarFlagsAtTheAirportsOfTheView) {
  load_demo_db();
  const double lat = 35.040199, lon = -106.609001;   // KABQ of the demo database
  // 0x48 adds 0x40, the METAR option, to the weather page 0x8. The first pass shows that the same
  // data stay invisible without it.
  for (uint32_t flags2 : {0x8u, 0x48u}) {
    mpm_view* v = wx_view(flags2, lat, lon);
    wxp::region r;
    r.add(WX_METAR, wxp::metars({{"KXYZ", 3}, {"KABQ", 2}}));
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_apt_items(v, &c.ctx);
    const mpm_scrn s = scrn(v, deg(lat), deg(lon));
    if (flags2 == 0x8) {
      EXPECT_EQ(c.painted(), 0u) << "the METAR option is off";
      continue;
    }
    const GFX_bm* bm = BMP_get_bm_def(218);
    ASSERT_NE(bm, nullptr);
    ASSERT_GT(c.painted(), 0u);
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        if (c.at(x, y) != BG) {
          // The flag has to lie wholly to the left of the airport: its right edge ends 11 pixels
          // before the airport's point and its width is that of bitmap 218. Every painted pixel is
          // checked, so a stray mark elsewhere fails as well.
          EXPECT_GE(x, s.x - 11 - bm->width);
          EXPECT_LT(x, s.x - 11);
          EXPECT_GE(y, s.y - 1);
        }
    // The pointer's item is the airport the search kept: its reference begins with the id.
    uint32_t kabq = 0x3FFFF, list[ADB_WPT_LIST_LEN] = {};
    uint8_t dup = 0, n = 0;
    __real_adb_wpt_find_by_ident_cls(0, "KABQ", &kabq, &dup, list, &n);
    ASSERT_NE(kabq, 0x3FFFFu);
    // The stored pointer item is changed in place through the const_cast, so the look-up sees the
    // test's kind and reference without a search under the pointer. It is emptied again at the end
    // of the pass.
    mpm_ptr_item* kept = const_cast<mpm_ptr_item*>(mpm_nrst_stored(v));
    ASSERT_NE(kept, nullptr);
    mpm_nrst_empty(kept);
    EXPECT_FALSE(mpm_xm_wx_metar_at_ptr(v)) << "no item under the pointer";
    v->ptr_item = kabq;   // the airspace id under the pointer names no waypoint
    EXPECT_FALSE(mpm_xm_wx_metar_at_ptr(v));
    v->ptr_item = 0x3FFFF;
    kept->kind = MPM_ITEM_WPT;
    utl_put_le32(kept->ref, kabq);
    EXPECT_TRUE(mpm_xm_wx_metar_at_ptr(v)) << "KABQ has a METAR entry";
    kept->kind = MPM_ITEM_PT;
    EXPECT_FALSE(mpm_xm_wx_metar_at_ptr(v)) << "a map feature is no waypoint";
    mpm_nrst_empty(kept);
  }
}

TEST_F(Wx, CityForecastsLabelledOrSpaced) {
  load_demo_db();
  const double lat = 35.040199, lon = -106.609001;   // KABQ
  for (bool labelled : {true, false}) {
    mpm_view* v = wx_view(0x8, lat, lon);
    // A range of 0 in classes 12 to 14 hides the city labels, so the forecast has no label to sit
    // beside and is drawn without its shift and texts.
    if (!labelled) v->cls_range[12] = v->cls_range[13] = v->cls_range[14] = 0;
    wxp::product p;
    // The product is a header of four bytes followed by one record of 28, so block 0 starts at 4.
    // The record begins with the three-letter ident and keeps the weather code in byte 3, the byte
    // that is changed to 26 further down.
    p.data = {15, 12, 1, 0};
    wxp::bytes rec(28, 0);
    rec[0] = 'A', rec[1] = 'B', rec[2] = 'Q';
    rec[3] = 1, rec[4] = static_cast<uint8_t>(60 - 27), rec[5] = static_cast<uint8_t>(-128);
    p.data.insert(p.data.end(), rec.begin(), rec.end());
    p.blk[0] = 4;
    wxp::region r;
    r.add(WX_CITY, p);
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_city_fcst(v, &c.ctx);
    const mpm_scrn s = scrn(v, deg(lat), deg(lon));
    // The starting values are crossed over: if no pixel is painted, left stays at the width and
    // right at -1, and the assertion on left <= right fails.
    int32_t left = c.w, right = -1;
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        if (c.at(x, y) != BG) left = x < left ? x : left, right = x > right ? x : right;
    ASSERT_LE(left, right) << labelled;
    if (labelled) {
      EXPECT_GE(left, s.x + 10) << "the icon moves 10 pixels right";
      EXPECT_GT(right, s.x + 40) << "the temperatures at x + 40";
    } else {
      EXPECT_GE(left, s.x);
      EXPECT_LT(right, s.x + 40) << "no text";
    }
    // A weather code of 26 or more draws nothing.
    p.data[4 + 3] = 26;
    r.add(WX_CITY, p);
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas d = canvas_of(v);
    mpm_xm_wx_draw_city_fcst(v, &d.ctx);
    EXPECT_EQ(d.painted(), 0u);
    mpm_view_close(v->id);
  }
}

TEST_F(Wx, SurfaceAnalysisCentresAndFronts) {
  // The much larger scale lets features that are degrees apart fit into one picture.
  mpm_view* v = wx_view(0x8, 40, -100, 24, 3000.0f);
  const struct {
    const char* what;
    wxp::bytes feature;
    bool drawn;
  } rows[] = {
      {"a high", {0xFF, 1, 0, 40, 100}, true},
      {"a set with a centre at 91 N", {0xFF, 0, 0, 40, 100, 0, 91, 100}, false},
      {"a cold front", {0xFF, 2, 40, 101, 41, 100, 40, 99}, true},
      {"a front at 91 N", {0xFF, 2, 40, 101, 91, 100}, false},
      {"a front of one point", {0xFF, 3, 40, 101}, false},
  };
  for (const auto& row : rows) {
    wxp::product p;
    // Four header bytes and five period records of 17 bytes come first, so the features and block
    // 0 start at 89. The first record gets the length of its data at offset 9 and the start within
    // block 0 at offset 13.
    p.data.assign(4 + 17 * 5, 0);
    p.data.insert(p.data.end(), row.feature.begin(), row.feature.end());
    p.blk[0] = 4 + 17 * 5;
    utl_put_le32(p.data.data() + 4 + 9, static_cast<uint32_t>(row.feature.size()));
    utl_put_le32(p.data.data() + 4 + 13, 0);
    wxp::region r;
    r.add(WX_SFC, p);
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_sfc_anal(v, &c.ctx);
    // A bad latitude drops the whole set: the centre at 40 N would be valid on its own but is not
    // drawn together with the one at 91 N.
    EXPECT_EQ(c.painted() > 0, row.drawn) << row.what;
    if (row.feature[1] == 2 && row.drawn) {
      const int32_t blue = kf::color_index(4, 4, 252);
      ASSERT_GE(blue, 0);
      size_t n = 0;
      for (uint8_t px : c.px) n += px == blue;
      EXPECT_GT(n, 0u) << "a cold front is blue";
    }
  }
  // The period's data must end within the product.
  wxp::product p;
  p.data.assign(4 + 17 * 5, 0);
  p.blk[0] = 4 + 17 * 5;
  utl_put_le32(p.data.data() + 4 + 9, 5);
  // The start of 33024 plus the length of 5 ends beyond the product, so the period has to be
  // refused before its data are read.
  utl_put_le32(p.data.data() + 4 + 13, 33024);
  wxp::region r;
  r.add(WX_SFC, p);
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_sfc_anal(v, &c.ctx);
  EXPECT_EQ(c.painted(), 0u);
}

TEST_F(Wx, WindsAloftAtTheSelectedAltitude) {
  mpm_view* v = wx_view(0x8, 39, -100);
  // The United States grid, surface layer (selection 1): block 0 a layer before it.
  wxp::product us;
  us.data.assign(10, 0);
  // A layer has a header of 39 bytes and then two bytes a cell. Of the 2 x 2 cells only the first
  // has a wind (9, 40); the others are 0xFF and stay empty. Block 1 is the length of the layer, 39
  // + 8 = 47.
  wxp::bytes layer(39, 0);
  utl_put_le32(layer.data() + 3, static_cast<uint32_t>(deg(39)));
  utl_put_le32(layer.data() + 7, static_cast<uint32_t>(deg(39)));
  utl_put_le32(layer.data() + 11, static_cast<uint32_t>(deg(-100)));
  utl_put_le16(layer.data() + 15, 2);
  utl_put_le16(layer.data() + 17, 2);
  utl_put_le32(layer.data() + 35, 40000);
  for (uint8_t b : {9, 40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) layer.push_back(b);
  us.data.insert(us.data.end(), layer.begin(), layer.end());
  us.blk[0] = 10;
  us.blk[1] = static_cast<uint32_t>(layer.size());
  // Canada: one station at 45 N 75 W; selection 2 reads column 0.
  wxp::product cn;
  cn.data = {1, 0, 0, 1};
  // The station record is filled with 0xFF, meaning no value, and only bytes 0 and 11 get a wind.
  // Both belong to column 0, so no other altitude has anything to draw.
  wxp::bytes st(41, 0xFF);
  st[0] = 30;
  st[11] = 27;
  utl_put_le32(st.data() + 33, static_cast<uint32_t>(deg(39.2)));
  utl_put_le32(st.data() + 37, static_cast<uint32_t>(deg(-100.2)));
  cn.data.insert(cn.data.end(), st.begin(), st.end());
  cn.blk[0] = 4;
  cn.blk[1] = 41;
  // Selection 1 is served by the United States grid alone and selection 2 by the Canadian station
  // alone. Selection 3 finds data in neither, so both canvases are checked on each pass.
  for (uint8_t sel : {1, 2, 3}) {
    wxp::region r;
    r.wind_alt = sel;
    r.add(WX_WINDS, us);
    r.add(WX_WINDS_CN, cn);
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas a = canvas_of(v), b = canvas_of(v);
    mpm_xm_wx_draw_winds(v, &a.ctx, WX_WINDS);
    mpm_xm_wx_draw_winds(v, &b.ctx, WX_WINDS_CN);
    const mpm_scrn s = scrn(v, deg(39), deg(-100)), t = scrn(v, deg(39.2), deg(-100.2));
    EXPECT_EQ(a.at(s.x, s.y) != BG, sel == 1) << +sel;
    EXPECT_EQ(b.at(t.x, t.y) != BG, sel == 2) << +sel;
  }
}

// ---- restrictions ----

class WxTfr : public Wx {
 protected:
  mpm_view* v = nullptr;
  void SetUp() override {
    Wx::SetUp();
    v = wx_view(0x8, 39, -95);
    // Restrictions are class 49, bit 17 of the second mask word. Without the bit and the range the
    // drawing tests below would see an empty canvas.
    v->cls_mask[1] |= 0x20000;
    v->cls_range[49] = MPM_RANGE_ALL;
  }
  // A restriction of a box of pixels with the box as its outline.
  wxp::tfr_rec rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* name) {
    const std::vector<wxp::pt> b = pix_box(v, x0, y0, x1, y1);
    wxp::tfr_rec t{name, std::string("LONG ") + name, "000", "1200A", "3/15/07 10:30:00 PM", "3/16/07 12:05:00 AM",
                   b[0].lat, b[0].lon, b[2].lat, b[2].lon, {}};
    // The first outline element carries 0 in its second field and starts the shape; the following
    // ones carry 2 and continue it. The four corners are given once, without repeating the first
    // at the end.
    for (size_t i = 0; i < b.size(); ++i) t.shape.push_back({2, static_cast<uint8_t>(i ? 2 : 0), b[i].lat, b[i].lon, 0, 0});
    return t;
  }
  // Starts from an empty region on each call, so the restrictions of an earlier call are gone and
  // the indexes begin at 0 again.
  void produce(const std::vector<wxp::tfr_rec>& recs) {
    wxp::region r;
    r.add(WX_TFR, wxp::tfrs(recs));
    ASSERT_NE(wxp::produce(r), nullptr);
  }
};

TEST_F(WxTfr, IdenticalBoxesGiveMultipleTfrsNestedOnesTheInnerOne) {
  point_at(v, 39, -95);
  produce({rect(200, 160, 280, 240, "A"), rect(200, 160, 280, 240, "B")});
  mpm_wx_tfr_info info{};
  ASSERT_TRUE(mpm_xm_wx_tfr_at_ptr(v, &info));
  EXPECT_STREQ(info.title, "MULTIPLE TFRs");
  EXPECT_EQ(info.floor[0], 0);
  uint8_t n = 0;
  EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), 0);
  EXPECT_EQ(n, 2);
  // The hit list is closed by 0xFFFF behind its last index: with two hits, places 0 and 1 are
  // indexes and place 2 is the end mark.
  EXPECT_EQ(v->tfr_hits[1], 1);
  EXPECT_EQ(v->tfr_hits[2], 0xFFFF);
  produce({rect(160, 120, 320, 280, "OUTER"), rect(220, 180, 260, 220, "INNER"), rect(100, 100, 150, 150, "AWAY")});
  ASSERT_TRUE(mpm_xm_wx_tfr_at_ptr(v, &info));
  EXPECT_STREQ(info.title, "LONG INNER");
  EXPECT_STREQ(info.eff, "03/15 22:30");
  EXPECT_STREQ(info.exp, "03/16 00:05");
  EXPECT_STREQ(info.floor, "Surface");
  EXPECT_STREQ(info.ceil, "1200\x80 agl");
  // The pointer is inside OUTER as well, yet the count is 1: a box that encloses a better hit is
  // dropped, and only identical boxes are counted together. INNER is record 1.
  EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), 1);
  EXPECT_EQ(n, 1);
}

TEST_F(WxTfr, APointerOnTheBoxEdgeIsNoHit) {
  wxp::tfr_rec t = rect(200, 160, 280, 240, "A");
  produce({t});
  uint8_t n = 0;
  v->ptr_lat = t.north;
  // The halves are added instead of halving the sum: two longitudes near 95 W add up to about
  // -2.27 billion, which is below the range of int32_t.
  v->ptr_lon = (t.west / 2) + (t.east / 2);
  EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), 0xFFFF);
  // The box test is strict. One semicircle inside the north edge hits, the edge itself does not,
  // and the same holds for the east edge below.
  v->ptr_lat = t.north - 1;
  EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), 0);
  v->ptr_lon = t.east;
  EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), 0xFFFF);
}

TEST_F(WxTfr, AShapeOfMoreThan64ElementsIsDrawnButNeverHit) {
  point_at(v, 39, -95);
  for (size_t count : {64u, 65u}) {
    wxp::tfr_rec t = rect(200, 160, 280, 240, "A");
    // Copies of the first corner are inserted behind it, which raises the element count without
    // changing the outline. The corner is copied into a before, since an insertion can move the
    // elements.
    const wxp::pt a{t.shape[0].a, t.shape[0].b};
    while (t.shape.size() < count) t.shape.insert(t.shape.begin() + 1, {2, 2, a.lat, a.lon, 0, 0});
    produce({t});
    uint8_t n = 0;
    EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), count == 64 ? 0 : 0xFFFF) << count;
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_tfr(v, &c.ctx, 0);
    EXPECT_GT(c.painted(), 0u) << count;
  }
}

TEST_F(WxTfr, TheHighlightDrawsTheBestRestrictionOnTheComposedPicture) {
  point_at(v, 39, -95);
  produce({rect(160, 120, 320, 280, "OUTER"), rect(220, 180, 260, 220, "INNER")});
  canvas plain = canvas_of(v), hl = canvas_of(v);
  // The highlight goes onto the composed picture, so its origin is the display position minus the
  // pan offset: 30 - 10 = 20 across and 20 - 5 = 15 down.
  v->dsp_x = 30, v->dsp_y = 20, v->pan_x = 10, v->pan_y = 5;
  v->wx_hl_kind = WX_HL_TFR;
  mpm_xm_wx_draw_hilite(v, &hl.ctx);
  // The inner box only, moved by the display origin minus the pan offset (20, 15).
  const mpm_scrn inner = scrn(v, pix_pt(v, 220, 200).lat, pix_pt(v, 220, 200).lon);
  EXPECT_NE(hl.at(inner.x + 20, inner.y + 15), BG);
  EXPECT_EQ(hl.at(160 + 20, 200 + 15), BG) << "the outer one is not highlighted";
  EXPECT_EQ(hl.ctx.org_x, 0) << "the origin is restored";
  mpm_xm_wx_draw_tfr(v, &plain.ctx, 0);
  // The control: the ordinary drawing does paint the outer box at this point, so its absence from
  // the highlight is a choice and not a missing outline.
  EXPECT_NE(plain.at(160, 200), BG);
}

TEST_F(Wx, TheNarrowLegendOfANavigationView) {
  mpm_view* v = wx_view(0x10, 39, -95);
  v->nexrad = 1;
  v->dsp_w = 300;
  wxp::region r;
  r.add(WX_CVRG, {});
  r.add(WX_NEXRAD, wxp::precip(grid4(39, -95)));
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_legend(v, &c.ctx, 0);
  // At a display width of 300 the legend takes 2.2 thirds of its normal width, with the fraction
  // cut off by the cast. At 480 it has the full width again.
  EXPECT_EQ(v->wx_lgnd_w, static_cast<int16_t>(mpm_lyt(3) * 2.2 / 3));
  EXPECT_GT(c.painted(), 0u);
  v->dsp_w = 480;
  mpm_xm_wx_draw_legend(v, &c.ctx, 0);
  EXPECT_EQ(v->wx_lgnd_w, mpm_lyt(3));
}

TEST_F(WxTfr, CirclesRoundTheirRadiusToTheNearestPixel) {
  // k is the number of semicircles in a nautical mile, metres a mile times semicircles a metre.
  // Dividing it by px gives a scale at which one mile, radius 10 in tenths, is px pixels long;
  // 9.4999 then rounds to 9 and 9.5001 to 10.
  const double k = 1851.9890362249055 * 107.17318796639678;
  const struct {
    double px;
    int32_t r;
  } rows[] = {{9.4999, 9}, {9.5001, 10}, {10.0, 10}, {10.4999, 10}, {10.5001, 11}};
  for (const auto& row : rows) {
    v->prj.lat_per_px_f = static_cast<float>(k / row.px);
    EXPECT_EQ(mpm_xm_wx_tfr_radius(v, 10), row.r) << row.px;
  }
  // A circle restriction is hit inside its radius.
  const mpm_posn c{deg(39), deg(-95)};
  // The loop above has overwritten the scale of the view, so the projection is set up again before
  // positions and radii are used.
  ASSERT_TRUE(mpm_utl_set_prj(v, &c));
  wxp::tfr_rec t = rect(100, 100, 380, 300, "C");
  t.shape = {{0, 0, deg(39), deg(-95), 30, 0}};   // 3 nm
  produce({t});
  const int32_t r = mpm_xm_wx_tfr_radius(v, 30);
  ASSERT_GT(r, 5);
  uint8_t n = 0;
  const mpm_scrn s = scrn(v, deg(39), deg(-95));
  // One point 2 pixels inside the radius and one 3 pixels outside. The margins absorb the rounding
  // of the way from pixel to position.
  for (int32_t d : {r - 2, r + 3}) {
    const wxp::pt p = pix_pt(v, s.x + d, s.y);
    v->ptr_lat = p.lat, v->ptr_lon = p.lon;
    EXPECT_EQ(mpm_xm_wx_tfr_hits(v, &n), d < r ? 0 : 0xFFFF) << d;
  }
  canvas cv = canvas_of(v);
  mpm_xm_wx_draw_tfr(v, &cv.ctx, 0);
  // The circle is an outline: its lowest point is painted while the centre keeps the background.
  EXPECT_NE(cv.at(s.x, s.y + r), BG);
  EXPECT_EQ(cv.at(s.x, s.y), BG);
}

TEST_F(WxTfr, FloorsAndCeilings) {
  const struct {
    const char* in;
    bool floor;
    uint8_t units;
    const char* out;
  } rows[] = {
      {"000", true, 12, "Surface"},        {"000", false, 12, "000"},
      {"1200A", true, 12, "1200\x80 agl"}, {"1200A", true, 13, "370\x87 agl"},
      {"12500M", false, 13, "3810\x87 msl"}, {"12500M", false, 12, "12500\x80 msl"},
      {"UNLTD", false, 12, "UNLTD"},        {"123456A", false, 12, ""},
      {"FL180", false, 13, "FL180"},
  };
  for (const auto& r : rows) {
    // Setting 3000 chooses the units, 12 for feet and 13 for metres. Metres are rounded to tens:
    // 1200 ft is 365.76 m and becomes 370, while 12500 ft is exactly 3810 m. The text is rewritten
    // in place and can grow, so the buffer is larger than the input.
    kf::reg_set(3000, {r.units});
    char t[17] = {};
    snprintf(t, sizeof t, "%s", r.in);
    mpm_xm_wx_tfr_alt(t, r.floor);
    EXPECT_STREQ(t, r.out) << r.in << " " << +r.units;
  }
}

TEST_F(WxTfr, TimeTextsAsGnuDatePrintsThem) {
  const char* times[] = {"3/15/07 10:30:00 PM", "3/15/07 12:05:00 AM", "3/15/07 12:05:00 PM",
                         "12/31/07 11:59:00 PM", "1/1/08 12:00:00 AM",  "7/4/07 1:07:00 AM",
                         "7/4/07 0:30:00",       "10/9/07 9:45:00 PM"};
  for (const char* t : times) {
    // The expected text comes from the date program, which must be the GNU one for this use of -d.
    // The -u option keeps the local time zone out of the result.
    const std::string cmd = std::string("date -u -d '") + t + "' '+%m/%d %H:%M'";
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char want[32] = {};
    ASSERT_NE(fgets(want, sizeof want, f), nullptr) << t;
    pclose(f);
    // fgets keeps the newline of the output; it is cut off so that the texts compare equal.
    want[strcspn(want, "\n")] = 0;
    char got[33];
    snprintf(got, sizeof got, "%s", t);
    mpm_xm_wx_tfr_time(got, sizeof got);
    EXPECT_STREQ(got, want) << t;
  }
  // A separator or a field out of range leaves the text as it was; without a date "N\A".
  for (const char* t : {"3-15-07 10:30:00 PM", "3/15/07 10-30-00 PM", "13/15/07 10:30:00 PM", "3/32/07 1:00:00 AM",
                        "3/15/07 10:61:00 PM", "3/15/07 1030:00"}) {
    char got[33];
    snprintf(got, sizeof got, "%s", t);
    mpm_xm_wx_tfr_time(got, sizeof got);
    EXPECT_STREQ(got, t);
  }
  // With setting 3011 at 1 the hours run to 12: five past midnight reads 12:05 and 1:05 PM reads
  // 01:05, told apart by the closing character.
  kf::reg_set(3011, {1});
  char got[33] = "3/15/07 12:05:00 AM";
  mpm_xm_wx_tfr_time(got, sizeof got);
  EXPECT_STREQ(got, "03/15 12:05\x94");
  snprintf(got, sizeof got, "3/15/07 1:05:00 PM");
  mpm_xm_wx_tfr_time(got, sizeof got);
  EXPECT_STREQ(got, "03/15 01:05\x95");
  SYS_set_date_time(0, 0);
  snprintf(got, sizeof got, "3/15/07 1:05:00 PM");
  mpm_xm_wx_tfr_time(got, sizeof got);
  EXPECT_STREQ(got, "N\\A");
}

TEST_F(WxTfr, TextsAreReadWithinTheirFieldsAndTheProduct) {
  point_at(v, 39, -95);
  wxp::tfr_rec t = rect(200, 160, 280, 240, "A");
  t.long_name = std::string(40, 'L');   // 32 or more: the short name instead
  // Both texts are 30 characters long and are cut to 16, the room the information record gives
  // them, including the short name that replaces the long one.
  t.short_name = std::string(30, 'S');
  t.floor = std::string(30, '9');
  produce({t});
  mpm_wx_tfr_info info{};
  ASSERT_TRUE(mpm_xm_wx_tfr_at_ptr(v, &info));
  EXPECT_EQ(std::string(info.title), std::string(16, 'S'));
  EXPECT_EQ(std::string(info.floor), std::string(16, '9'));
  // A string reference past the product reads as empty.
  wxp::product p = wxp::tfrs({t});
  // Byte 52 of the record is the reference of the expiry text. Only that text becomes empty; the
  // effective time beside it is still read, so one bad reference does not lose the restriction.
  utl_put_le32(p.data.data() + p.blk[0] + 52, 409600);
  wxp::region r;
  r.add(WX_TFR, p);
  ASSERT_NE(wxp::produce(r), nullptr);
  ASSERT_TRUE(mpm_xm_wx_tfr_at_ptr(v, &info));
  EXPECT_EQ(info.exp[0], 0);
  EXPECT_STREQ(info.eff, "03/15 22:30");
}

// ---- legend ----

TEST_F(Wx, ProductAges) {
  const mpm_wx_age a{15, 11, 30};
  const uint32_t t = mpm_xm_wx_prod_time(15, 11, 30);
  ASSERT_NE(t, 0u);
  // Up to 900 s the product is fresh, from 901 s it is stale. Beyond 1800 s in either direction
  // the age is replaced by dashes. Minutes are cut towards zero, so -59 s shows 0min and -60 s
  // shows -1min. A time slightly ahead of the clock is not stale.
  const struct {
    int64_t age;
    const char* text;
    bool stale;
  } rows[] = {
      {900, "AGE: 15min", false}, {901, "AGE: 15min", true}, {1800, "AGE: 30min", true},
      {1801, "AGE: ---", true},   {-1801, "AGE: ---", true}, {-1800, "AGE: -30min", false},
      {-60, "AGE: -1min", false}, {-59, "AGE: 0min", false}, {0, "AGE: 0min", false},
  };
  for (const auto& r : rows) {
    char text[24];
    EXPECT_EQ(mpm_xm_wx_prod_age(&a, static_cast<uint32_t>(t + r.age), 1800, text), r.stale) << r.age;
    EXPECT_STREQ(text, r.text) << r.age;
  }
  char text[24];
  EXPECT_TRUE(mpm_xm_wx_prod_age(&a, 0, 1800, text)) << "without the time of day";
  // Without a day there is no age, so the text is NO DATA and the result is not stale.
  const mpm_wx_age none{WX_NO_DAY, 0, 0};
  EXPECT_FALSE(mpm_xm_wx_prod_age(&none, t, 1800, text));
  EXPECT_STREQ(text, "NO DATA");
}

TEST_F(Wx, LegendRowHeights) {
  EXPECT_EQ(mpm_xm_wx_row_height(6, true), 118);
  EXPECT_EQ(mpm_xm_wx_row_height(6, false), 84);
  EXPECT_EQ(mpm_xm_wx_row_height(0, true), 146) << "not a date-form row";
  EXPECT_EQ(mpm_xm_wx_row_height(9, true), 144);
  EXPECT_EQ(mpm_xm_wx_row_height(11, false), 59);
  // The rows are numbered 0 to 14, so 15 is the first number past the table and has no height.
  EXPECT_EQ(mpm_xm_wx_row_height(15, false), 0);
}

TEST_F(Wx, AllFifteenRowsWrapIntoASecondColumn) {
  mpm_view* v = wx_view(0x8, 39, -95);
  wxp::region r;
  wxp::product timed;
  // The time 15, 11, 30 stands at byte 0 and again at byte 8, so products that keep it in either
  // place give a valid age with the same data.
  timed.data = {15, 11, 30, 0, 0, 0, 0, 0, 15, 11, 30, 0};
  for (uint32_t n : {0u, 18u, 3u, 2u, 4u, 5u, 6u, 9u, 20u, 12u, 13u, 14u, 23u, 15u, 16u, 17u}) r.add(n, timed);
  ASSERT_NE(wxp::produce(r), nullptr);
  canvas c = canvas_of(v);
  mpm_xm_wx_draw_legend(v, &c.ctx, 0);
  // A column is mpm_lyt(3) wide. Twice that width shows that the rows did not fit below each other
  // and went on in a second column.
  EXPECT_EQ(v->wx_lgnd_w, 2 * mpm_lyt(3));
  // Without the weather page and overlay nothing is drawn, offline neither.
  online(false);
  // Cleared first, so that the 0 checked below shows that the offline call did not set a width
  // again.
  v->wx_lgnd_w = 0;
  mpm_xm_wx_draw_legend(v, &c.ctx, 0);
  EXPECT_EQ(v->wx_lgnd_w, 0);
}

TEST_F(Wx, TheReceiverStatusLine) {
  mpm_view* v = wx_view(0x8, 39, -95);
  for (const char* text : {"", "ACQUIRING SIGNAL"}) {
    wxp::region r;
    r.status_text = text;
    ASSERT_NE(wxp::produce(r), nullptr);
    canvas c = canvas_of(v);
    mpm_xm_wx_draw_status(v, &c.ctx);
    EXPECT_EQ(c.painted() > 0, text[0] != 0) << text;
    // With hardware value 1 set to 1 the line is left out even when there is a text. It goes back
    // to 0 at the end of the pass, or the second text would be suppressed in its first check.
    kf::reg_hw_set(1, 1);
    canvas d = canvas_of(v);
    mpm_xm_wx_draw_status(v, &d.ctx);
    EXPECT_EQ(d.painted(), 0u);
    kf::reg_hw_set(1, 0);
  }
}

}  // namespace
