// The aviation-data layer drawn on the kernel test double: the demo database's view at 39 N
// 95 W, range 12, against its reference picture (ImageMagick's compare), nothing at range index
// 25, the airway tables' shared segments, names and overflow, the airspace styles drawn twice,
// the label sizes read from the settings, and the frequency boxes of the selected item.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adb_freq_site.h"
#include "adb_hdr.h"
#include "adb_map.h"
#include "mpm_avd.h"
#include "mpm_decor.h"
#include "mpm_disp.h"
#include "mpm_draw.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_lbl_draw.h"
#include "mpm_sty.h"
#include "pvt_intf.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "utl_bytes.h"
#include "res_bank.h"
#include "gfx_rmdr.h"

namespace {

std::vector<uint32_t> g_styles;   // line styles of the polylines drawn, in order

}  // namespace

extern "C" void __real_mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code,
                                        uint8_t highlight);
extern "C" void __wrap_mpm_sty_polyline(GFX_ctx* ctx, int32_t count, const int16_t* points, uint32_t code,
                                        uint8_t highlight) {
  g_styles.push_back(code);
  __real_mpm_sty_polyline(ctx, count, points, code, highlight);
}
extern "C" void __wrap_mpm_nrst_find(uint8_t) {}
extern "C" void __real_mpm_nrst_find(uint8_t view_id);

namespace {

// The label boxes drawn, in order: their text and box colour pair.
struct lbl_box {
  std::string text;
  uint8_t box_pair;
};
std::vector<lbl_box> g_boxes;

}  // namespace

extern "C" void __real_mpm_draw_lbl_box(const mpm_view* v, GFX_ctx* ctx, const mpm_scrn_pt* anchor,
                                        mpm_lbl_box_rec* rec);
extern "C" void __wrap_mpm_draw_lbl_box(const mpm_view* v, GFX_ctx* ctx, const mpm_scrn_pt* anchor,
                                        mpm_lbl_box_rec* rec) {
  g_boxes.push_back({rec && rec->text ? rec->text : "", rec ? rec->box_pair : uint8_t{0}});
  __real_mpm_draw_lbl_box(v, ctx, anchor, rec);
}

namespace {

std::vector<std::string> g_sym_labels;   // the identifiers offered to the label placement, in order

}  // namespace

extern "C" uint8_t __real_mpm_lbl_add_symbol(const mpm_view* v, uint16_t sym, uint8_t sym_cls, int16_t x, int16_t y,
                                             const char* text, uint8_t size);
extern "C" uint8_t __wrap_mpm_lbl_add_symbol(const mpm_view* v, uint16_t sym, uint8_t sym_cls, int16_t x, int16_t y,
                                             const char* text, uint8_t size) {
  g_sym_labels.push_back(text ? text : "");
  return __real_mpm_lbl_add_symbol(v, sym, sym_cls, x, y, text, size);
}

namespace {

std::vector<std::string> g_awy_names;   // the airway name labels offered, in order

}  // namespace

extern "C" void __real_mpm_lbl_add_airways(mpm_view* v, const char* const* names, uint32_t count, const int16_t* pts,
                                           uint32_t n);
extern "C" void __wrap_mpm_lbl_add_airways(mpm_view* v, const char* const* names, uint32_t count, const int16_t* pts,
                                           uint32_t n) {
  for (uint32_t i = 0; i < count; ++i) g_awy_names.push_back(names[i] ? names[i] : "");
  __real_mpm_lbl_add_airways(v, names, count, pts, n);
}

namespace {

// The stroke texts drawn, in order: text, angle and scale.
struct stroke {
  std::string text;
  uint16_t angle;
  int32_t scale;
};
std::vector<stroke> g_strokes;

}  // namespace

extern "C" int32_t __real_GFX_stroke_text(GFX_ctx* ctx, const uint8_t* font, const char* text, uint16_t angle,
                                          int32_t scale);
extern "C" int32_t __wrap_GFX_stroke_text(GFX_ctx* ctx, const uint8_t* font, const char* text, uint16_t angle,
                                          int32_t scale) {
  g_strokes.push_back({text ? text : "", angle, scale});
  return __real_GFX_stroke_text(ctx, font, text, angle, scale);
}

namespace {

constexpr int32_t LAT_39N = 0x1BBBBBBB, LON_95W = static_cast<int32_t>(0xBC71C71D);

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class MpmAvd : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
    pvt_intf_init();
    kf::pvt_build_region();
    kf::rgn_set(6, load(ORL_DEMO_DB));
    adb_hdr_read_dir();
    adb_hdr_read_size_tbl();
    adb_init_hdr_cache();
    g_styles.clear();
    g_boxes.clear();
    g_awy_names.clear();
    g_sym_labels.clear();
  }
  void TearDown() override {
    pvt_intf_init();
    MpmTest::TearDown();
  }
  // A navigation-map view of w x h in slot 1 panned to the position at the range index.
  uint8_t view_at(int32_t lat, int32_t lon, uint8_t range, uint16_t w = 480, uint16_t h = 400) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, w, h).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    EXPECT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = lat;
    v->ptr_lon = lon;
    v->prj.range_idx = range;
    v->cls_mask[1] |= 3u << 6;   // the airway classes 38 and 39, as the map page enables them
    return id;
  }
  static void draw() {
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
  }
  // The slot picture of the view's projection as a PGM file (palette index x 15 as grey).
  static std::string save(const mpm_view* v, const char* name) {
    const GFX_bm& bm = mpm_slots[v->slot].bm;
    const std::string path = std::string(ORL_TEST_OUT) + "/" + name + ".pgm";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return "";
    fprintf(f, "P5\n%d %d\n255\n", v->prj_w, v->prj_h);
    for (int y = 0; y < v->prj_h; ++y)
      for (int x = 0; x < v->prj_w; ++x) fputc(bm.pixels[y * bm.stride + x] * 15 & 0xFF, f);
    fclose(f);
    return path;
  }
  static int colours(const mpm_view* v) {
    const GFX_bm& bm = mpm_slots[v->slot].bm;
    bool seen[256] = {};
    int n = 0;
    for (int y = 0; y < v->prj_h; ++y)
      for (int x = 0; x < v->prj_w; ++x) {
        bool& s = seen[bm.pixels[y * bm.stride + x]];
        n += !s;
        s = true;
      }
    return n;
  }
};

// The picture of the view against its reference: 0 pixels differ.
std::string differing(const std::string& out, const char* ref) {
  const std::string cmd = "compare -metric AE " + out + " " + ORL_AVD_REF + "/" + ref + " null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "no compare";
  char buf[128] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  return std::string(buf, n);
}

TEST_F(MpmAvd, TheDemoViewsAt39N95WMatchTheirReferences) {
  // Range index 12: the demo airport at the centre with its identifier and its runway numbers
  // beyond the ends; range index 18: the airspaces, the two airways between their navaids and the
  // airports and VORs around; range index 9: the runway with its numbers inside as well.
  struct {
    uint8_t range;
    int min_colours;
    const char* name;
  } views[] = {{12, 2, "avd_demo_39n95w_r12"}, {18, 5, "avd_demo_39n95w_r18"}, {9, 2, "avd_demo_39n95w_r9"}};
  for (auto& c : views) {
    mpm_view* v = view(view_at(LAT_39N, LON_95W, c.range));
    draw();
    ASSERT_TRUE(v->drawn);
    EXPECT_GE(colours(v), c.min_colours) << c.name;
    const std::string out = save(v, c.name);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(differing(out, (std::string(c.name) + ".png").c_str()), "0") << "differs from the reference: " << out;
    EXPECT_EQ(rqst(MPM_RQ_CLOSE, {v->id}).result, 0);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(MpmAvd, AtRangeIndex25NoSymbolAndNoAirwayIsDrawn) {
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 25));
  draw();
  ASSERT_TRUE(v->drawn);
  EXPECT_EQ(colours(v), 1) << "the background alone";
  EXPECT_EQ(mpm_avd_awys_g.seg_cnt, 0u);
  EXPECT_TRUE(g_styles.empty());
}

// Name labels along the airways: a segment is offered its name when its airways differ from the
// table entry before it, or when the countdown (2 at the start, set to 2 by each offer, lowered by
// each drawn segment through both passes) has run out. The demo table holds V901 (high) in three
// segments, then J902 (low) in two; the low pass draws first. The table's first entry differs
// from none, so V901's first segment waits for the countdown like the rest of its run.
TEST_F(MpmAvd, AirwayNamesAreOfferedWhereTheAirwaysChangeAndOnEveryThirdSegmentOfARun) {
  struct {
    const char* what;
    bool low;
    std::vector<std::string> offered;
  } cases[] = {
      // J902 differs from V901's last segment; J902's two segments run the countdown out, so
      // V901's first segment is named, and its third one.
      {"both classes", true, {"J902", "V901", "V901"}},
      // V901 alone: its first segment is the table's first entry and the countdown starts at 2,
      // so only its third segment is named.
      {"high airways only", false, {"V901"}},
  };
  for (const auto& c : cases) {
    g_awy_names.clear();
    mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
    if (!c.low) v->cls_mask[1] &= ~(1u << 6);   // class 38, the low airways
    draw();
    ASSERT_TRUE(v->drawn) << c.what;
    const mpm_avd_awys& t = mpm_avd_awys_g;
    ASSERT_EQ(t.seg_cnt, c.low ? 5u : 3u) << c.what;
    char nm[8] = {};
    mpm_avd_awy_name(t.seg[0].awy[0], nm);
    ASSERT_STREQ(nm, "V901") << c.what;
    EXPECT_EQ(g_awy_names, c.offered) << c.what;
    EXPECT_EQ(rqst(MPM_RQ_CLOSE, {v->id}).result, 0);
  }
}

TEST_F(MpmAvd, ASharedSegmentCarriesItsAirwaysAndAFifthIsCountedNotNamed) {
  mpm_avd_awys_clear();
  bool known = false;
  for (uint32_t awy = 0; awy < 5; ++awy) ASSERT_TRUE(mpm_avd_awy_add_seg(1001, 1002, 1, 10 + awy, &known));
  ASSERT_TRUE(mpm_avd_awy_add_seg(1002, 1001, 2, 10, &known));   // the same segment the other way
  EXPECT_TRUE(known);
  ASSERT_EQ(mpm_avd_awys_g.seg_cnt, 1u);
  const mpm_avd_seg& s = mpm_avd_awys_g.seg[0];
  EXPECT_EQ(s.names, 5);
  EXPECT_EQ(s.cls, 3);
  EXPECT_EQ(s.awy[3], 13u);
  EXPECT_EQ(mpm_avd_awys_g.pt_cnt, 2u);
}

TEST_F(MpmAvd, TheSegmentTableCountsAsFullAt2000) {
  mpm_avd_awys_clear();
  // 1999 segments among 1000 points: steps of 1, 2 and 3 along a chain.
  uint32_t added = 0;
  for (uint32_t k = 1; k <= 3; ++k)
    for (uint32_t i = 0; i + k < 1000 && added < 1999; ++i) added += mpm_avd_awy_add_seg(2000 + i, 2000 + i + k, 1, k, nullptr);
  EXPECT_EQ(added, 1999u);
  EXPECT_EQ(mpm_avd_awys_g.seg_cnt, 1999u);
  EXPECT_FALSE(mpm_avd_awy_add_seg(2000, 2010, 1, 4, nullptr)) << "the 2000th";
  mpm_avd_awys_clear();
  for (uint32_t i = 0; i < 999; ++i) ASSERT_TRUE(mpm_avd_awy_add_seg(5000 + i, 5001 + i, 1, 1, nullptr));
  EXPECT_FALSE(mpm_avd_awy_add_seg(7000, 7001, 1, 1, nullptr)) << "a 1001st point";
}

TEST_F(MpmAvd, PlusAndDotStylesAreDrawnOverFAndSlashOverG) {
  uint8_t under = 9;
  EXPECT_EQ(mpm_avd_asp_style(25, &under), 'Z');
  EXPECT_EQ(under, 0);
  // The demo's class table: class 1 has style 2 ('+'), class 4 style 5 ('/'), class 3 style 4 ('.').
  EXPECT_EQ(mpm_avd_asp_style(1, &under), '+');
  EXPECT_EQ(under, 'F');
  EXPECT_EQ(mpm_avd_asp_style(4, &under), '/');
  EXPECT_EQ(under, 'G');
  EXPECT_EQ(mpm_avd_asp_style(3, &under), '.');
  EXPECT_EQ(under, 'F');
  EXPECT_EQ(mpm_avd_asp_style(0, &under), '*');
  EXPECT_EQ(under, 0);

  // The demo's class C airspace (class 1) at 39 N 95 W: its outline first in 'F', then in '+'.
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 12));
  draw();
  ASSERT_TRUE(v->drawn);
  std::vector<uint32_t> asp;
  for (uint32_t s : g_styles)
    if (s == 'F' || s == '+') asp.push_back(s);
  ASSERT_GE(asp.size(), 2u);
  EXPECT_EQ(asp[0], uint32_t{'F'});
  EXPECT_EQ(asp[1], uint32_t{'+'});
}

TEST_F(MpmAvd, RunwaysOverlapSoftBeforeHardAndShortBeforeLong) {
  // Surface codes (0 asphalt .. 3 turf, 7 water) and lengths (m) of five runways.
  const uint8_t surf[5] = {0, 3, 0, 7, 3};
  const float len[5] = {2286, 1219, 1500, 3000, 600};
  uint8_t order[10];
  ASSERT_EQ(mpm_avd_rnwy_order(surf, len, 5, order), 5u);
  const std::vector<uint8_t> want{3, 4, 1, 2, 0};
  EXPECT_EQ(std::vector<uint8_t>(order, order + 5), want);
  // A 60-ft runway at 23 m a pixel would be about 0.8 pixels wide: it is drawn 2 pixels wide,
  // below the 5 pixels that runway numbers need.
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 12));
  draw();
  EXPECT_LT(60 * 32.666786 / v->prj.lat_per_px_f, 1.0);
  EXPECT_EQ(mpm_avd_rnwy_px_width(v, 60), 2);
  EXPECT_GT(mpm_avd_rnwy_px_width(v, 1000), 4);
}

TEST_F(MpmAvd, RunwayNumbersStandInsideWideRunwaysAndInBoxesBeyondTheirEnds) {
  // Designators: two digits and the letter; a blank or '_' letter and number 1000 give none.
  const struct {
    int32_t num;
    char ltr;
    const char* text;
  } texts[] = {{18, 'L', "18L"}, {9, ' ', "09"}, {9, '_', "09"}, {36, 'R', "36R"}, {1000, 'L', ""}};
  for (const auto& t : texts) {
    char out[4] = {'x', 'x', 'x', 'x'};
    mpm_avd_rnwy_num_text(t.num, t.ltr, out);
    EXPECT_STREQ(out, t.text) << t.num;
  }
  auto boxes_of = [](uint8_t pair) {
    std::vector<std::string> out;
    for (const lbl_box& b : g_boxes)
      if (b.box_pair == pair) out.push_back(b.text);
    return out;
  };
  // Range index 6 over the north threshold of the demo airport's 150-ft runway 18L/36R: the
  // runway is wider than 4 pixels, so 18L stands inside it, read from the north (upside down on
  // this north-up map), its length seven eighths of the width; its box lies beyond the end.
  constexpr int32_t LAT_THR_18L = static_cast<int32_t>(39.0104 / 180.0 * 2147483648.0);
  g_strokes.clear();
  g_boxes.clear();
  mpm_view* v = view(view_at(LAT_THR_18L, LON_95W, 6));
  draw();
  ASSERT_TRUE(v->drawn);
  const int16_t width = mpm_avd_rnwy_px_width(v, 150);
  ASSERT_GT(width, 4);
  ASSERT_EQ(g_strokes.size(), 2u);
  EXPECT_EQ(g_strokes[0].text, "18L");
  EXPECT_EQ(g_strokes[0].angle, 0x8000);
  EXPECT_EQ(g_strokes[1].text, "36R") << "read from the south, at the far end outside the view";
  EXPECT_EQ(g_strokes[1].angle, 0);
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(3));
  ASSERT_NE(font, nullptr);
  GFX_ctx scratch{};
  const double len = __real_GFX_stroke_text(&scratch, font, "18L", 0, 256) * g_strokes[0].scale / 256.0;
  EXPECT_GT(len, 0.8 * width);
  EXPECT_LE(len, 0.875 * width);
  EXPECT_EQ(boxes_of(117), (std::vector<std::string>{"18L"})) << "a box outside the view is not placed";
  const std::string out = save(v, "avd_demo_thr18l_r6");
  EXPECT_EQ(differing(out, "avd_demo_thr18l_r6.png"), "0") << "differs from the reference: " << out;
  EXPECT_EQ(rqst(MPM_RQ_CLOSE, {v->id}).result, 0);
  // Range index 12: 2 pixels wide, no number inside; both ends' boxes. Range index 16: no runway.
  for (uint8_t range : {12, 16}) {
    g_strokes.clear();
    g_boxes.clear();
    v = view(view_at(LAT_39N, LON_95W, range));
    draw();
    ASSERT_TRUE(v->drawn);
    EXPECT_TRUE(g_strokes.empty()) << int{range};
    EXPECT_EQ(boxes_of(117), range == 12 ? (std::vector<std::string>{"18L", "36R"}) : std::vector<std::string>{})
        << int{range};
    EXPECT_EQ(rqst(MPM_RQ_CLOSE, {v->id}).result, 0);
  }
}

TEST_F(MpmAvd, AVorOfClass2KeepsThePixelTrimAtEveryRange) {
  uint32_t dmv = MPM_NO_WPT;
  adb_wpt_list list;
  uint8_t dup = 0, cnt = 0;
  adb_wpt_find_by_ident_cls(ADB_CLS_VOR, "DMV", &dmv, &dup, list, &cnt);
  ASSERT_NE(dmv, uint32_t{MPM_NO_WPT});
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 20));
  v->scale = 500;
  float pref = -1;
  // The demo's VOR of class 0: at range index 20 its preferred trim of 10 NM.
  EXPECT_FLOAT_EQ(mpm_avd_trim_radius(v, dmv, &pref), 10 * 500.0f);
  EXPECT_FLOAT_EQ(pref, 18519.89f);
  v->prj.range_idx = 9;
  mpm_avd_trim_radius(v, dmv, &pref);
  EXPECT_EQ(pref, 0);
  // The same VOR with class byte 2 (bits 27 and 28 of its record's word at 4): the pixel trim.
  kf::bytes img = load(ORL_DEMO_DB);
  const uint32_t at = adb_wpt_rec_ofst(dmv);
  ASSERT_LT(at + 8, img.size());
  uint32_t w = utl_get_le32(img.data() + at + 4);
  w = (w & ~(3u << 27)) | 2u << 27;
  utl_put_le32(img.data() + at + 4, w);
  kf::rgn_set(6, img);
  for (uint8_t range : {0, 9, 10, 20, 24}) {
    v->prj.range_idx = range;
    EXPECT_FLOAT_EQ(mpm_avd_trim_radius(v, dmv, &pref), 10 * 500.0f) << int{range};
    EXPECT_EQ(pref, 0) << int{range};
  }
}

TEST_F(MpmAvd, TheSelectedAirspaceIsDrawnInHThenInItsClassStyle) {
  // The demo's class C (class 1, style index 2) and restricted area (class 3, style index 4);
  // the class C airspace made class 0 (style index 1).
  EXPECT_EQ(mpm_sel_asp_style(0), 52);
  EXPECT_EQ(mpm_sel_asp_style(1), 52);
  kf::bytes img = load(ORL_DEMO_DB);
  const adb_sec_ent* t1 = adb_hdr_get_sec(40);
  ASSERT_NE(t1, nullptr);
  img[t1->ofst + 20] = static_cast<uint8_t>(img[t1->ofst + 20] & 0xF0);
  kf::rgn_set(6, img);
  EXPECT_EQ(mpm_sel_asp_style(0), 53);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 18));
  draw();
  g_styles.clear();
  GFX_ctx* c = &mpm_slots[v->slot].ctx;
  const int16_t ox = c->org_x, oy = c->org_y;
  mpm_draw_sel_asp(v, c, 0);
  ASSERT_GE(g_styles.size(), 2u);
  EXPECT_EQ(g_styles.front(), uint32_t{'H'});
  EXPECT_EQ(g_styles.back(), 53u);
  EXPECT_EQ(c->org_x, ox) << "the canvas's offset is restored";
  EXPECT_EQ(c->org_y, oy);
}

TEST_F(MpmAvd, ALabelSizeOutsideItsValuesReadsAsItsDefault) {
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 12));
  v->lbl_size[17] = 12;
  EXPECT_EQ(mpm_lbl_text_size(v, 17), mpm_lbl_size_dflt[17]);
  v->lbl_size[17] = 4;
  EXPECT_EQ(mpm_lbl_text_size(v, 17), 4);
  draw();
  EXPECT_TRUE(kf::kills().empty());
}

// The ARTCC sites of the first table that lie on the view (at most max of them).
std::vector<uint16_t> sites_on(const mpm_view* v, uint32_t max) {
  std::vector<uint16_t> out;
  for (uint32_t i = 0; i < 4096 && out.size() < max; ++i) {
    int16_t lat = 0, lon = 0;
    if (!adb_freq_site_get_posn(i, &lat, &lon) || (lat == ADB_SITE_NO_POSN && lon == ADB_SITE_NO_POSN)) continue;
    const mpm_posn p{static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lat)) << 16),
                     static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lon)) << 16)};
    mpm_scrn s;
    if ((mpm_utl_posn_to_scrn(v, &p, &s) & 0xF) == 0) out.push_back(static_cast<uint16_t>(i));
  }
  return out;
}

TEST_F(MpmAvd, FrequencyBoxesFromRangeIndex22ShowOnlyTheSelectedSite) {
  // The selected airport's ARTCC sites, the second of them selected: below range index 22 every
  // site's box, the selected one last in its own colours, each framed in style 'B'; at 22 the
  // selected one alone.
  for (const uint8_t range : {uint8_t{20}, uint8_t{21}, uint8_t{22}}) {
    mpm_view* v = view(view_at(LAT_39N, LON_95W, range));
    draw();
    const std::vector<uint16_t> sites = sites_on(v, 3);
    ASSERT_GE(sites.size(), 2u) << "range " << int{range};
    memset(v->fit_sites, 0xFF, sizeof v->fit_sites);
    for (size_t i = 0; i < sites.size(); ++i) utl_put_le16(v->fit_sites + 2 * i, sites[i]);
    v->fit_kind = 1;
    v->site_idx = static_cast<int16_t>(sites[1]);
    g_boxes.clear();
    g_styles.clear();
    mpm_avd_draw_freq_boxes(v, &mpm_slots[v->slot].ctx);
    const size_t want = range < 22 ? sites.size() : 1;
    ASSERT_EQ(g_boxes.size(), want) << "range " << int{range};
    for (size_t i = 0; i < want; ++i) {
      EXPECT_EQ(g_boxes[i].text.rfind(" ARTCC \n", 0), 0u) << g_boxes[i].text;
      EXPECT_EQ(g_boxes[i].box_pair, i + 1 == want ? 23 : 85) << "range " << int{range} << " box " << i;
    }
    EXPECT_EQ(std::count(g_styles.begin(), g_styles.end(), uint32_t{'B'}), static_cast<long>(want));
    // The selected site's box: its name and frequencies as the database gives them.
    char name[32] = {};
    uint8_t len = 0;
    adb_freq_site_get_name(sites[1], name, &len);
    EXPECT_NE(g_boxes.back().text.find(std::string(name, len)), std::string::npos) << g_boxes.back().text;
    EXPECT_LE(g_boxes.back().text.size(), 71u);
    EXPECT_EQ(rqst(MPM_RQ_CLOSE, {v->id}).result, 0);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(MpmAvd, FrequencyBoxesOfFlightServiceSitesAndNavaidsAndOfNoSelection) {
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 20));
  draw();
  GFX_ctx* c = &mpm_slots[v->slot].ctx;
  // No selected-item kind, or a list of none: nothing.
  memset(v->fit_sites, 0xFF, sizeof v->fit_sites);
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{9}}) {
    v->fit_kind = kind;
    memset(v->fit_wpt, 0xFF, sizeof v->fit_wpt);
    mpm_avd_draw_freq_boxes(v, c);
  }
  EXPECT_TRUE(g_boxes.empty());
  // A flight-service site of the second table on the view: its box, unframed.
  int32_t fss = -1;
  for (uint32_t i = 0; i < 4096 && fss < 0; ++i) {
    int16_t lat = 0, lon = 0;
    if (!adb_freq_site2_get_posn(i, &lat, &lon) || (lat == ADB_SITE_NO_POSN && lon == ADB_SITE_NO_POSN)) continue;
    const mpm_posn q{static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lat)) << 16),
                     static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lon)) << 16)};
    mpm_scrn s;
    if ((mpm_utl_posn_to_scrn(v, &q, &s) & 0xF) == 0) fss = static_cast<int32_t>(i);
  }
  ASSERT_GE(fss, 0) << "no flight-service site near 39 N 95 W";
  utl_put_le16(v->fit_sites, static_cast<uint32_t>(fss));
  v->fit_kind = 2;
  v->site_idx = -1;
  g_styles.clear();
  mpm_avd_draw_freq_boxes(v, c);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text.rfind(" FSS \n", 0), 0u) << g_boxes[0].text;
  EXPECT_EQ(g_boxes[0].box_pair, 85);
  EXPECT_EQ(std::count(g_styles.begin(), g_styles.end(), uint32_t{'B'}), 0);
  g_boxes.clear();
  // The navaids of the item: a VOR of the view with its frequency, selected.
  const uint32_t vor = adb_wpt_cls_id(ADB_CLS_VOR, 0);
  ASSERT_EQ(adb_wpt_get_cls(vor), ADB_CLS_VOR);
  adb_vor_info info{};
  adb_vor_get_info(vor, &info);
  int32_t p[2];
  adb_wpt_get_posn_int(vor, p);
  v = view(view_at(p[0], p[1], 20));
  draw();
  c = &mpm_slots[v->slot].ctx;
  memset(v->fit_wpt, 0xFF, sizeof v->fit_wpt);
  utl_put_le32(v->fit_wpt, vor);
  v->fit_wpt[4] = 0;
  v->fit_idx[0] = 0;
  v->tgt_wpt = vor;
  v->fit_kind = 3;
  g_boxes.clear();
  mpm_avd_draw_freq_boxes(v, c);
  ASSERT_EQ(g_boxes.size(), 1u);
  char want[32];
  snprintf(want, sizeof want, "VOR %3i.%03i", static_cast<int>(info.freq / 1000), static_cast<int>(info.freq % 1000));
  EXPECT_EQ(g_boxes[0].text, want);
  EXPECT_EQ(g_boxes[0].box_pair, 23);
  EXPECT_TRUE(kf::kills().empty());
}

// A view centred on an airport (its target record, as the airport information page's map
// window sets it) draws that airport with its identifier boxed above its symbol, over the
// layers: the layer offers no label of its own beside the symbol then. Without a target the
// airport is labelled beside it.
TEST_F(MpmAvd, TheTargetAirportTakesNoLabelBesideItsSymbol) {
  uint32_t apt = ADB_MAP_NO_ID;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident("XDM1", &apt, &dup, list, &n);
  ASSERT_NE(apt, ADB_MAP_NO_ID);
  auto count = [](const std::vector<std::string>& v, const char* t) { return std::count(v.begin(), v.end(), t); };

  mpm_view* v = view(view_at(LAT_39N, LON_95W, 12));
  draw();
  EXPECT_EQ(count(g_sym_labels, "XDM1"), 1);

  kf::bytes tgt(20, 0);
  utl_put_le32(tgt.data() + 4, apt);
  EXPECT_EQ(ctrl(18, v->id, tgt).result, 0);
  ASSERT_EQ(v->tgt_wpt, apt);
  g_sym_labels.clear();
  g_boxes.clear();
  v->drawn = 0;
  draw();
  ASSERT_TRUE(v->drawn);
  EXPECT_EQ(count(g_sym_labels, "XDM1"), 0);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(MpmAvd, ThePointerInformationBoxGoes5sAfterTheLastNearestSearch) {
  // The pointer on the demo airport at the centre: the search keeps it, and its box shows until
  // 5 s after that search, the pointer staying where it is.
  constexpr uint32_t T0 = 200000;
  kf::set_ms(T0);
  mpm_view* v = view(view_at(LAT_39N, LON_95W, 12));
  draw();
  v->ptr_moved = 0;
  v->ptr_sx = static_cast<int16_t>(v->prj_w / 2);
  v->ptr_sy = static_cast<int16_t>(v->prj_h / 2);
  // The demo airport is the view's target (the search keeps the target under the pointer).
  uint32_t apt = ADB_MAP_NO_ID;
  adb_wpt_list list;
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident("XDM1", &apt, &dup, list, &n);
  ASSERT_NE(apt, ADB_MAP_NO_ID);
  v->tgt_kind = 0;
  v->tgt_wpt = apt;
  __real_mpm_nrst_find(v->id);
  const mpm_ptr_item* kept = mpm_nrst_stored(v);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->kind, MPM_ITEM_WPT) << "the search found no item under the pointer";
  const struct {
    uint32_t after_ms;
    size_t boxes;
  } at[] = {{0, 1}, {4999, 1}, {5000, 0}, {60000, 0}};
  for (const auto& a : at) {
    kf::set_ms(T0 + a.after_ms);
    g_boxes.clear();
    mpm_draw_pointer_info(v, &v->out_ctx);
    EXPECT_EQ(g_boxes.size(), a.boxes) << a.after_ms << " ms after the search";
    if (!g_boxes.empty()) {
      EXPECT_EQ(g_boxes[0].text, "XDM1");
    }
  }
  // A new search shows it again; a pointer that has not moved shows nothing.
  __real_mpm_nrst_find(v->id);
  g_boxes.clear();
  mpm_draw_pointer_info(v, &v->out_ctx);
  EXPECT_EQ(g_boxes.size(), 1u);
  v->ptr_moved = 8;
  g_boxes.clear();
  mpm_draw_pointer_info(v, &v->out_ctx);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
