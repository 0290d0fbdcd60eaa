// The items under the map pointer: the ranked list's admission and insertion rules, the 14-pixel
// radius over the demo database's waypoints, the empty item kept after the pointer leaves every
// item, the 0x8004 reply, an unknown view that is logged and searches nothing, and the navaids,
// user waypoints, airspaces and base-map lines that the search finds, and the airway segment
// under the pointer with its information box.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adb_awy.h"
#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "mdb/mdb_demo_basemap.h"
#include "mdb_lbl.h"
#include "mdb_lbl_prj.h"
#include "mpm_draw.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_fixture.h"
#include "mpm_layers.h"
#include "mpm_avd.h"
#include "mpm_avd_pick.h"
#include "mpm_nrst.h"
#include "prx.h"
#include "pvt_intf.h"
#include "nav_intf_rqst.h"
#include "udb_wpt_rgn.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

constexpr int32_t LAT_39N = 0x1BBBBBBB, LON_95W = static_cast<int32_t>(0xBC71C71D);

kf::bytes load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

mpm_ptr_item item(uint8_t kind, uint32_t id, uint16_t prio, uint16_t dist) {
  mpm_ptr_item it;
  mpm_nrst_empty(&it);
  it.kind = kind;
  utl_put_le32(it.ref, id);
  it.prio = prio;
  it.dist = dist;
  return it;
}

class MpmNrst : public MpmTest {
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
  }
  void TearDown() override {
    pvt_intf_init();
    udb_intf_reset_mapping();
    MpmTest::TearDown();
  }
  // The proximity region that the one-shot searches of the pointer read.
  static void start_prx() {
    kf::set_caller(38);
    prx_init();
    kf::set_caller(MPM_TSK_CTRL);
    ASSERT_NE(prx_rgn, nullptr);
  }
  // The pointer on a position of the view.
  static void point_at(mpm_view* v, int32_t lat, int32_t lon, int16_t dx = 0) {
    const mpm_posn pos{lat, lon};
    mpm_scrn s{};
    ASSERT_EQ(mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF, 0);
    v->ptr_sx = static_cast<int16_t>(s.x + dx), v->ptr_sy = s.y;
    v->ptr_lat = lat, v->ptr_lon = lon;
  }
  // A navigation-map view in slot 1 with its pointer on the position, drawn once.
  uint8_t view_at(int32_t lat, int32_t lon, uint8_t range) {
    const uint8_t id = open(1, 0, 9);
    EXPECT_EQ(geometry(id, 480, 400).result, 0);
    kf::bytes f(9, 0);
    f[8] = id;
    EXPECT_EQ(rqst(MPM_RQ_CNFG, f).data, (kf::bytes{0}));
    EXPECT_EQ(ctrl(4, id).result, 0);
    mpm_view* v = view(id);
    v->ptr_active = 1;
    v->ptr_lat = lat;
    v->ptr_lon = lon;
    v->prj.range_idx = range;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    return id;
  }
  static uint32_t find(const char* ident, uint8_t cls = ADB_CLS_VOR) {
    uint32_t id = MPM_NO_WPT;
    adb_wpt_list list;
    uint8_t dup = 0, cnt = 0;
    adb_wpt_find_by_ident_cls(cls, ident, &id, &dup, list, &cnt);
    return id;
  }
  static void search(uint8_t id) {
    kf::set_caller(MPM_TSK_MAIN);
    mpm_nrst_find(id);
    kf::set_caller(MPM_TSK_CTRL);
  }
};

TEST_F(MpmNrst, TheRankedListKeepsTheFirstOfEqualCandidatesAndATargetAlone) {
  mpm_nrst_list l;
  mpm_nrst_empty(&l.e[0]);
  mpm_nrst_empty(&l.e[1]);
  EXPECT_TRUE(mpm_nrst_admit(&l, 100));
  // Two points at one distance: the first found stays first.
  mpm_ptr_item a = item(3, 1, 96, 50), b = item(3, 2, 96, 50);
  mpm_nrst_insert(&l, &a);
  mpm_nrst_insert(&l, &b);
  EXPECT_EQ(utl_get_le32(l.e[0].ref), 1u);
  EXPECT_EQ(utl_get_le32(l.e[1].ref), 2u);
  // A duplicate of an entry is dropped; a nearer one of the same priority goes first.
  mpm_ptr_item a2 = item(3, 1, 96, 10);
  mpm_nrst_insert(&l, &a2);
  EXPECT_EQ(l.e[0].dist, 50);
  mpm_ptr_item c = item(3, 3, 96, 10);
  mpm_nrst_insert(&l, &c);
  EXPECT_EQ(utl_get_le32(l.e[0].ref), 3u);
  EXPECT_EQ(utl_get_le32(l.e[1].ref), 1u);
  // A candidate of the second entry's priority is admitted only while that entry is not at 0.
  EXPECT_TRUE(mpm_nrst_admit(&l, 96));
  l.e[1].dist = 0;
  EXPECT_FALSE(mpm_nrst_admit(&l, 96));
  EXPECT_TRUE(mpm_nrst_admit(&l, 160)) << "the airspace is always admitted";
  // The view's target (priority 0) empties the second entry.
  mpm_ptr_item t = item(0, 4, 0, 100);
  mpm_nrst_insert(&l, &t);
  EXPECT_EQ(utl_get_le32(l.e[0].ref), 4u);
  EXPECT_EQ(+l.e[1].kind, 8);
  EXPECT_EQ(l.e[1].prio, 0xFFFF);
  EXPECT_EQ(l.e[1].dist, 392);
}

TEST_F(MpmNrst, AWaypoint14PixelsFromThePointerIsNotFoundAnd13Is) {
  const uint32_t dmv = find("DMV");
  ASSERT_NE(dmv, uint32_t{MPM_NO_WPT});
  int32_t p[2];
  adb_wpt_get_posn_int(dmv, p);
  const uint8_t id = view_at(p[0], p[1], 10);
  mpm_view* v = view(id);
  v->tgt_kind = 1;
  v->tgt_wpt = dmv;
  const mpm_posn pos{p[0], p[1]};
  mpm_scrn s{};
  ASSERT_EQ(mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF, 0);
  v->ptr_sx = static_cast<int16_t>(s.x + 14);
  v->ptr_sy = s.y;
  const mpm_scrn ptr{v->ptr_sx, v->ptr_sy};
  EXPECT_EQ(mpm_nrst_pix_dist2(v, &ptr, dmv), 196);
  search(id);
  EXPECT_EQ(+mpm_nrst_stored(v)->kind, 8) << "196 squared pixels are outside the radius";
  v->ptr_sx = static_cast<int16_t>(s.x + 13);
  search(id);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  EXPECT_EQ(+k->kind, 0);
  EXPECT_EQ(utl_get_le32(k->ref), dmv);
  EXPECT_STREQ(k->text, "DMV");
  EXPECT_EQ(k->lat, p[0]);
  EXPECT_EQ(+v->redraw_state, 3);
  EXPECT_EQ(mpm_nrst_last_search_ms(), tsk_usr_get_timer());
  // Off every item: the empty item replaces the one the view held.
  v->ptr_sx = static_cast<int16_t>(s.x + 100);
  search(id);
  EXPECT_EQ(+mpm_nrst_stored(v)->kind, 8);
  EXPECT_EQ(mpm_nrst_stored(v)->sx, static_cast<int16_t>(0xC000));
  EXPECT_EQ(kf::smphr_holder(33 + v->slot), -1);
  EXPECT_EQ(kf::smphr_holder(MPM_SMPHR_GEOM), -1);
}

TEST_F(MpmNrst, TheItemRequestAnswersTheKeptItemIn100Bytes) {
  const uint32_t dmv = find("DMV");
  int32_t p[2];
  adb_wpt_get_posn_int(dmv, p);
  const uint8_t id = view_at(p[0], p[1], 10);
  mpm_view* v = view(id);
  v->tgt_kind = 1;
  v->tgt_wpt = dmv;
  const mpm_posn pos{p[0], p[1]};
  mpm_scrn s{};
  mpm_utl_posn_to_scrn(v, &pos, &s);
  v->ptr_sx = s.x, v->ptr_sy = s.y;
  search(id);
  answer a = rqst(MPM_RQ_ITEM, {id});
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(a.data.size(), 100u);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(a.data.data() + 4)), p[0]);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(a.data.data() + 8)), p[1]);
  // A waypoint has no feature reference: words 0 and -1, reported without ending anything.
  EXPECT_EQ(utl_get_le32(a.data.data() + 12), 0u);
  EXPECT_EQ(utl_get_le32(a.data.data() + 16), 0xFFFFFFFFu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 28)), "DMV");
  EXPECT_EQ(logged().back(), "mpm_nrst 522");
  EXPECT_TRUE(fatal().empty());
  // Symbols above 257 and the area symbol 37 are answered as symbol 6.
  struct row {
    uint16_t stored, sent;
  } rows[] = {{37, 6}, {258, 6}, {257, 257}, {38, 38}};
  for (const row& r : rows) {
    const_cast<mpm_ptr_item*>(mpm_nrst_stored(v))->sym = r.stored;
    a = rqst(MPM_RQ_ITEM, {id});
    EXPECT_EQ(utl_get_le16(a.data.data()), r.sent) << r.stored;
  }
  // Text of 71 bytes is sent zero-terminated.
  mpm_ptr_item* k = const_cast<mpm_ptr_item*>(mpm_nrst_stored(v));
  memset(k->text, 'A', sizeof k->text);
  a = rqst(MPM_RQ_ITEM, {id});
  EXPECT_EQ(a.data[28 + 70], 0);
  EXPECT_EQ(a.data[28 + 69], 'A');
  // A map feature hands on its reference.
  k->kind = 3;
  for (int i = 0; i < 16; ++i) k->ref[i] = static_cast<uint8_t>(i + 1);
  a = rqst(MPM_RQ_ITEM, {id});
  EXPECT_EQ(a.data[12], 1);
  EXPECT_EQ(a.data[27], 16);
}

TEST_F(MpmNrst, AnUnknownViewIsLoggedSearchesNothingAndItsItemIsRefused) {
  search(77);
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_nrst 682"}));
  EXPECT_TRUE(fatal().empty());
  EXPECT_EQ(rqst(MPM_RQ_ITEM, {77}).result, 3);
}

// Without a target or a route the pointer finds what lies under it: a navaid of the database, a
// user waypoint (kind word 1), and where no waypoint is near, the airspace that holds it.
TEST_F(MpmNrst, ThePointerFindsNavaidsUserWaypointsAndTheAirspaceUnderIt) {
  start_prx();
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  const uint32_t dmv = find("DMV");
  ASSERT_NE(dmv, uint32_t{MPM_NO_WPT});
  int32_t p[2];
  adb_wpt_get_posn_int(dmv, p);
  const uint8_t id = view_at(p[0], p[1], 10);
  mpm_view* v = view(id);
  point_at(v, p[0], p[1], 5);
  search(id);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  EXPECT_EQ(+k->kind, 0);
  EXPECT_EQ(utl_get_le32(k->ref), dmv);
  EXPECT_EQ(k->kind_word, 0u);
  EXPECT_STREQ(k->text, "DMV");
  EXPECT_EQ(v->ptr_asp, uint32_t{MPM_NO_WPT}) << "no airspace is picked under a waypoint";
  // Beyond the 14 pixels of the search the navaid is not found.
  point_at(v, p[0], p[1], 14);
  search(id);
  EXPECT_NE(utl_get_le32(mpm_nrst_stored(v)->ref), dmv);

  // A user waypoint beside the navaid, nearer the pointer, wins over it (priority 48 before 64).
  const int32_t ulat = p[0] + scir(0.0008), ulon = p[1];   // about 10 pixels north
  udbr::build({udbr::at(7, "MYWPT", ulat, ulon)});
  point_at(v, ulat, ulon, 1);
  search(id);
  k = mpm_nrst_stored(v);
  EXPECT_EQ(+k->kind, 0);
  EXPECT_EQ(utl_get_le32(k->ref), 7u);
  EXPECT_EQ(k->kind_word, 1u);
  EXPECT_STREQ(k->text, "MYWPT");
  // Hidden with its class: the navaid again.
  v->cls_mask[0] &= ~(1u << 2);
  search(id);
  EXPECT_EQ(utl_get_le32(mpm_nrst_stored(v)->ref), dmv);
  v->cls_mask[0] |= 1u << 2;
  udb_intf_reset_mapping();

  // Inside the demo training area, 1 km north of its southern edge, no waypoint near: the
  // airspace item.
  const uint8_t id2 = view_at(scir(38.555), scir(-94.55), 10);
  mpm_view* w = view(id2);
  point_at(w, scir(38.56), scir(-94.55));
  w->ptr_item = 77;   // the clients' pointer item id (channel 46)
  search(id2);
  k = mpm_nrst_stored(w);
  EXPECT_EQ(+k->kind, 6);
  EXPECT_EQ(k->sym, 37);
  EXPECT_EQ(k->lbl_dx, 8);
  EXPECT_EQ(k->lbl_dy, -8);
  EXPECT_STREQ(k->text, "");
  EXPECT_EQ(utl_get_le32(k->ref), 2u);
  EXPECT_EQ(w->ptr_asp, 2u);
  EXPECT_EQ(w->ptr_item, 77u) << "the clients' pointer item id is theirs";
  answer a = rqst(MPM_RQ_ITEM, {id2});
  ASSERT_EQ(a.data.size(), 100u);
  EXPECT_EQ(utl_get_le16(a.data.data()), 6) << "the area symbol is answered as 6";
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(a.data.data() + 4)), scir(38.56));
  // South of the edge, outside every airspace: nothing, and the view's airspace is none again.
  point_at(w, scir(38.545), scir(-94.55));
  search(id2);
  EXPECT_EQ(+mpm_nrst_stored(w)->kind, 8);
  EXPECT_EQ(w->ptr_asp, uint32_t{MPM_NO_WPT});
  EXPECT_TRUE(fatal().empty());
}

// With setting 3067 on, the base map's lines and areas under the pointer: the interstate at one
// of its points is a line item with its label; the land area only counts as found.
TEST_F(MpmNrst, TheBaseMapsLinesUnderThePointerAreFoundWithSetting3067) {
  ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
  mdb_lbl_prj_install();   // the label shaping of the map task's start
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  // A point of I-70 in the demo basemap's source, 39.08 N 94.6 W.
  const uint8_t id = view_at(scir(39.08), scir(-94.6), 12);
  mpm_view* v = view(id);
  point_at(v, scir(39.08), scir(-94.6), 3);
  v->sttng_3067 = 0;
  search(id);
  EXPECT_EQ(+mpm_nrst_stored(v)->kind, 8) << "map features only with setting 3067";
  v->sttng_3067 = 1;
  search(id);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  EXPECT_EQ(+k->kind, 4);
  EXPECT_EQ(k->sym, 38);
  EXPECT_STREQ(k->text, "I-70");
  EXPECT_EQ(k->kind_word & 0xFF, 2u);
  answer a = rqst(MPM_RQ_ITEM, {id});
  ASSERT_EQ(a.data.size(), 100u);
  EXPECT_EQ(utl_get_le16(a.data.data()), 38);
  EXPECT_EQ(a.data[12 + 8], 13) << "a line reference with its position";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 28)), "I-70");
  // Over the land only, far from every line: nothing.
  const uint8_t id2 = view_at(scir(38.8), scir(-95.6), 12);
  mpm_view* w = view(id2);
  w->sttng_3067 = 1;
  point_at(w, scir(38.8), scir(-95.6));
  search(id2);
  EXPECT_EQ(+mpm_nrst_stored(w)->kind, 8);
  EXPECT_TRUE(fatal().empty());
  mdb_lbl_set_shaping(nullptr);
}

// A road whose name is a shield code (its label read without the prefix shaping) shows its shield
// in the information box: above and right of the item's point, and kept inside the view at the
// view's edge.
TEST_F(MpmNrst, ARoadWithAShieldShowsItsShieldInThePointersInformationBox) {
  ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  const uint8_t id = view_at(scir(39.08), scir(-94.6), 12);
  mpm_view* v = view(id);
  v->sttng_3067 = 1;
  point_at(v, scir(39.08), scir(-94.6), 3);
  search(id);
  auto* k = const_cast<mpm_ptr_item*>(mpm_nrst_stored(v));
  ASSERT_EQ(+k->kind, 4);
  memset(k->text, 0, sizeof k->text);
  memcpy(k->text, "\x01" "70", 3);
  constexpr uint8_t GROUND = 200;
  constexpr int W = 480, H = 400;
  v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = W, v->dsp_h = H, v->pan_x = 0, v->pan_y = 0;
  const struct {
    int16_t sx, sy;
    int cx, cy;   // where the shield's middle lies
  } cases[] = {{200, 200, 200 + 8, 200 - 12}, {W - 3, 200, W - 10, 200 - 12}, {200, 4, 208, 7}};
  for (const auto& c : cases) {
    std::vector<uint8_t> px(W * H, GROUND);
    GFX_bm bm{};
    bm.pixels = px.data(), bm.width = W, bm.height = H, bm.stride = W, bm.bpp = 8;
    GFX_ctx ctx{};
    GFX_init_ctx(&ctx, &bm, 0);
    GFX_set_clip(&ctx, 0, 0, W, H);
    k->sx = c.sx, k->sy = c.sy;
    v->ptr_moved = 0;
    mpm_draw_pointer_info(v, &ctx);
    int x0 = W, x1 = -1, y0 = H, y1 = -1;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (px[y * W + x] != GROUND) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_EQ(x1 - x0 + 1, 19) << "the shield of a two-digit interstate, nothing else: " << c.sx << ", " << c.sy;
    EXPECT_EQ(y1 - y0 + 1, 15) << c.sx << ", " << c.sy;
    EXPECT_EQ((x0 + x1) / 2, c.cx) << c.sx << ", " << c.sy;
    EXPECT_EQ((y0 + y1) / 2, c.cy) << c.sx << ", " << c.sy;
  }
  EXPECT_TRUE(fatal().empty());
}

// With setting 3067 on, a city of the base map under the pointer is a point item (kind 3) with
// its name and a point reference; it wins over the interstate beside it (priority 96 before the
// lines'); 10 pixels away (2 x 10 x 10 squared pixels) it is no longer found.
TEST_F(MpmNrst, ACityOfTheBaseMapUnderThePointerIsAPointItemWithItsName) {
  ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
  mdb_lbl_prj_install();
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  // Lawrence in the demo basemap's source, 38.97167 N 95.23525 W.
  const int32_t lat = scir(38.97167), lon = scir(-95.23525);
  const uint8_t id = view_at(lat, lon, 12);
  mpm_view* v = view(id);
  v->sttng_3067 = 1;
  const auto point_east = [&](int16_t dx) {
    point_at(v, lat, lon, dx);
    const mpm_scrn s{v->ptr_sx, v->ptr_sy};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &s, &p);
    v->ptr_lat = p.lat, v->ptr_lon = p.lon;
  };
  point_east(2);
  search(id);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  ASSERT_EQ(+k->kind, 3);
  EXPECT_STREQ(k->text, "LAWRENCE");
  EXPECT_EQ(k->kind_word & 0xFF, 2u);
  EXPECT_NEAR(k->lat, lat, 3000);
  EXPECT_NEAR(k->lon, lon, 3000);
  answer a = rqst(MPM_RQ_ITEM, {id});
  ASSERT_EQ(a.data.size(), 100u);
  EXPECT_EQ(a.data[12 + 8], 5) << "a point reference";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 28)), "LAWRENCE");
  point_east(10);
  search(id);
  EXPECT_NE(+mpm_nrst_stored(v)->kind, 3);
  v->sttng_3067 = 0;
  point_east(2);
  search(id);
  EXPECT_NE(+mpm_nrst_stored(v)->kind, 3) << "map features only with setting 3067";
  EXPECT_TRUE(fatal().empty());
  mdb_lbl_set_shaping(nullptr);
}

// The pointer banner names the airspace under the pointer: its second text, its name with its
// type's name, its ceiling and floor (a limit without its value is left empty).
TEST_F(MpmNrst, TheBannerShowsTheAirspaceUnderThePointer) {
  adb_hdr_start();
  const char ft = SYS_get_alt_units() == 29 ? '\x87' : '\x80';
  const bool metres = ft == '\x87';
  struct {
    uint32_t id;
    const char *name, *ceil, *flr;
  } rows[] = {
      {0, "DEMO CLASS C (CLASS )", metres ? " 1463\x87 msl" : " 4800\x80 msl", "Surface"},
      {1, "DEMO RESTRICTED AREA (RESTRI)", "Unlimited", metres ? "  610\x87 msl" : " 2000\x80 msl"},
      {2, "DEMO TRAINING AREA (TRAINI)", metres ? " 3048\x87 msl" : "10000\x80 msl", metres ? " 1219\x87 msl" : " 4000\x80 msl"},
  };
  for (const auto& r : rows) {
    mpm_ptr_asp_txt t{};
    ASSERT_TRUE(mpm_ptr_asp_txts(r.id, &t)) << r.id;
    EXPECT_STREQ(t.ctrl, "DEMO DATA - NOT FOR NAVIGATION");
    EXPECT_STREQ(t.name, r.name);
    EXPECT_STREQ(t.ceil, r.ceil);
    EXPECT_STREQ(t.flr, r.flr);
  }
  mpm_ptr_asp_txt none{};
  EXPECT_FALSE(mpm_ptr_asp_txts(MPM_NO_WPT, &none));
  EXPECT_FALSE(mpm_ptr_asp_txts(3, &none)) << "past the demo database's airspaces";
  // Drawn in the banner's right part, and nothing there without an airspace.
  const uint8_t id = view_at(LAT_39N, LON_95W, 10);
  mpm_view* v = view(id);
  const int32_t W = mpm_lyt(20);
  auto right_part = [&](uint32_t asp) {
    std::vector<uint8_t> px(1024 * 100, 0);
    GFX_bm bm{};
    bm.pixels = px.data(), bm.width = 1024, bm.height = 100, bm.stride = 1024, bm.bpp = 8;
    GFX_ctx c{};
    GFX_init_ctx(&c, &bm, 0);
    GFX_set_clip(&c, 0, 0, 1024, 100);
    v->dsp_x = 0, v->dsp_y = 0, v->dsp_w = static_cast<int16_t>(W), v->dsp_h = 600;
    v->ptr_asp = asp;
    mpm_draw_ptr_banner(v, &c);
    int n = 0;
    for (int y = 0; y < 59; ++y)
      for (int x = static_cast<int>(0.35 * W) + 7; x < static_cast<int>(0.84 * W) - 2; ++x) n += px[y * 1024 + x] == 15;
    return n;
  };
  EXPECT_GT(right_part(2), 200);
  EXPECT_EQ(right_part(MPM_NO_WPT), 0);
  EXPECT_TRUE(fatal().empty());
}

// On the map process's own aviation database state, as its start-up leaves it, the airspace that
// the pointer search picks has its texts for the banner: the search's airspace index and the
// index the banner reads by agree.
TEST_F(MpmNrst, TheMapProcessReadsTheTextsOfTheAirspaceItsSearchPicked) {
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  mpm_adb_init();
  start_prx();   // the map process's start-up starts the proximity region after the database
  const uint8_t id = view_at(scir(38.555), scir(-94.55), 10);
  mpm_view* v = view(id);
  point_at(v, scir(38.56), scir(-94.55));
  search(id);
  ASSERT_EQ(+mpm_nrst_stored(v)->kind, 6);
  mpm_ptr_asp_txt t{};
  ASSERT_TRUE(mpm_ptr_asp_txts(v->ptr_asp, &t)) << v->ptr_asp;
  EXPECT_STREQ(t.ctrl, "DEMO DATA - NOT FOR NAVIGATION");
  EXPECT_STREQ(t.name, "DEMO TRAINING AREA (TRAINI)");
  EXPECT_NE(t.ceil[0], 0);
  EXPECT_NE(t.flr[0], 0);
  EXPECT_TRUE(fatal().empty());
}

// Channel 12 after a pointer move sends the drawing task the nearest trigger of the view when its
// pointer is active, and the drawing task's search then keeps what lies under the pointer.
TEST_F(MpmNrst, ChannelTwelveHasTheDrawingTaskSearchUnderAnActivePointer) {
  start_prx();
  const uint32_t dmv = find("DMV");
  ASSERT_NE(dmv, uint32_t{MPM_NO_WPT});
  int32_t p[2];
  adb_wpt_get_posn_int(dmv, p);
  const uint8_t id = view_at(p[0], p[1], 10);
  mpm_view* v = view(id);
  point_at(v, p[0], p[1], 5);
  const auto triggers = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == MPM_TSK_MAIN && s.op() == MPM_RQ_DRAW;
    return n;
  };
  ctrl(0, id);   // the drawn picture composed: the next update has nothing new
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{0}));
  v->ptr_active = 0;
  kf::clear_sends();
  EXPECT_EQ(ctrl(12, id).result, 0);
  EXPECT_EQ(triggers(), 0u) << "no search without an active pointer";
  v->ptr_active = 1;
  EXPECT_EQ(ctrl(12, id).result, 0);
  ASSERT_EQ(triggers(), 1u);
  EXPECT_EQ(+mpm_nrst_stored(v)->kind, 8) << "the search is the drawing task's";
  kf::set_caller(MPM_TSK_MAIN);
  mpm_main_take_msgs();
  kf::set_caller(MPM_TSK_CTRL);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  EXPECT_EQ(+k->kind, 0);
  EXPECT_EQ(utl_get_le32(k->ref), dmv);
  EXPECT_EQ(v->redraw_state, MPM_REDRAW_IDLE);
  // The next update composes the view, so that the banner and the information box show the item.
  EXPECT_EQ(ctrl(0, id).data, (kf::bytes{1}));
  EXPECT_TRUE(fatal().empty());
}

// Between two points of an airway the pointer finds the segment: kind 2 with the airway's name,
// the segment's ends, altitudes and length in its data, at the point of the segment nearest the
// pointer; near an end the end is the item; off the airway nothing. With the airway hidden or
// the airway tables overflowed nothing is picked.
TEST_F(MpmNrst, BetweenTwoAirwayPointsThePointerFindsTheSegment) {
  start_prx();
  auto scir = [](double deg) { return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0)); };
  const uint32_t a = find("DEMOA", ADB_CLS_INT), d = find("DEMOD", ADB_CLS_INT);
  ASSERT_NE(a, uint32_t{MPM_NO_WPT});
  ASSERT_NE(d, uint32_t{MPM_NO_WPT});
  // V901 runs DEMOA (39.15 N 95.0 W) to DEMOD (39.05 N 94.85 W); its middle.
  const int32_t mlat = scir(39.1), mlon = scir(-94.925);
  const uint8_t id = view_at(mlat, mlon, 10);
  mpm_view* v = view(id);
  v->cls_mask[1] |= 3u << 6;   // the airway classes 38 and 39, as the map page enables them
  ASSERT_NE(mpm_avd_awy_admitted(v), 0) << "airways are shown at this range";
  point_at(v, mlat, mlon, 3);
  search(id);
  const mpm_ptr_item* k = mpm_nrst_stored(v);
  ASSERT_EQ(+k->kind, 2);
  EXPECT_STREQ(k->text, "V901");
  EXPECT_EQ(k->sym, 38);
  mpm_avd_awy_seg seg;
  memcpy(&seg, k->data, sizeof seg);
  EXPECT_EQ(seg.wpt[0], a);
  EXPECT_EQ(seg.wpt[1], d);
  EXPECT_EQ(+seg.count, 1);
  EXPECT_EQ(+seg.cls, 2) << "V901 is a high airway";
  EXPECT_NEAR(seg.mea[0], 3000 / 3.28084, 1.0) << "3000 ft one way";
  EXPECT_NEAR(seg.mea[1], 18000 / 3.28084, 1.0) << "18000 ft the other";
  EXPECT_NEAR(seg.len, 16880, 200) << "about 9.1 NM";
  // The item stands on the segment, 3 pixels or less from the pointer.
  const int32_t dx = k->sx - v->ptr_sx, dy = k->sy - v->ptr_sy;
  EXPECT_LE(dx * dx + dy * dy, 10);
  EXPECT_EQ(v->ptr_asp, uint32_t{MPM_NO_WPT}) << "no airspace under an airway";
  // The pointer's information box: the segment between its ends in the selected style and the
  // box up and to the right of the item, away from the line falling to the south-east.
  {
    std::vector<uint8_t> px(480 * 400, 0);
    GFX_bm bm{};
    bm.pixels = px.data(), bm.width = 480, bm.height = 400, bm.stride = 480, bm.bpp = 8;
    GFX_ctx c{};
    GFX_init_ctx(&c, &bm, 0);
    GFX_set_clip(&c, 0, 0, 480, 400);
    // The shown part of the picture is moved on the display: 20 - 30 pixels across, 10 - 40 down.
    v->dsp_x = 20, v->dsp_y = 10, v->dsp_w = 460, v->dsp_h = 390, v->pan_x = 30, v->pan_y = 40;
    v->ptr_moved = 0;
    mpm_draw_pointer_info(v, &c);
    const int ix = k->sx - 10, iy = k->sy - 30;   // the item on the display
    int up_right = 0, down_left = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 480; ++x) {
        if (!px[y * 480 + x]) continue;
        if (x > ix + 10 && y < iy - 10) ++up_right;
        if (x < ix - 10 && y > iy + 10) ++down_left;
      }
    int near_item = 0;
    for (int y = iy - 2; y <= iy + 2; ++y)
      for (int x = ix - 2; x <= ix + 2; ++x) near_item += px[y * 480 + x] != 0;
    EXPECT_GT(near_item, 0) << "the segment runs through the item's point";
    EXPECT_GT(up_right, 100) << "the box";
    EXPECT_LT(down_left, up_right / 4) << "the box is not below and left of the item";
  }

  // The pointer moved east of the middle, its position with it: 13 pixels east lie within 14
  // pixels of the line (which falls to the south-east), 30 pixels east do not; 4 pixels east of
  // DEMOD the end is the airway's item when the aviation objects are not searched.
  const auto move_east = [&](int32_t lat, int32_t lon, int16_t dx) {
    point_at(v, lat, lon, dx);
    const mpm_scrn s{v->ptr_sx, v->ptr_sy};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &s, &p);
    v->ptr_lat = p.lat, v->ptr_lon = p.lon;
  };
  struct {
    const char* what;
    int16_t dx;
    uint8_t kind;
  } rows[] = {
      {"13 pixels east of the middle", 13, 2},
      {"30 pixels east of the middle", 30, 8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    move_east(mlat, mlon, r.dx);
    search(id);
    EXPECT_EQ(+mpm_nrst_stored(v)->kind, r.kind);
  }
  int32_t pd[2];
  adb_wpt_get_posn_int(d, pd);
  const uint8_t id2 = view_at(pd[0], pd[1], 10);
  v = view(id2);
  v->cls_mask[1] |= 3u << 6;
  move_east(pd[0], pd[1], 4);
  {
    uint16_t best = MPM_NRST_DIST2_MAX;
    mpm_avd_pick_res res{MPM_AVD_PICK_NONE, 0, 0};
    const mpm_scrn ptr{v->ptr_sx, v->ptr_sy};
    mpm_avd_awy_seg seg{};
    mpm_ptr_item box;
    ASSERT_TRUE(mpm_avd_pick_awy(v, &ptr, &best, &res, &box, &seg));
    EXPECT_EQ(+res.kind, 0);
    EXPECT_EQ(res.id, d);
    EXPECT_LE(best, 17);
    EXPECT_STREQ(box.text, "DEMOD");
  }
  v = view(id);
  // Hidden airways or an overflowed airway table: the segment is not picked.
  point_at(v, mlat, mlon, 3);
  v->cls_mask[1] &= ~(1u << (39 - 32));
  search(id);
  EXPECT_NE(+mpm_nrst_stored(v)->kind, 2) << "high airways hidden";
  v->cls_mask[1] |= 1u << (39 - 32);
  v->awy_overflow = 1;
  uint16_t best = MPM_NRST_DIST2_MAX;
  mpm_avd_pick_res res{MPM_AVD_PICK_NONE, 0, 0};
  const mpm_scrn ptr{v->ptr_sx, v->ptr_sy};
  EXPECT_FALSE(mpm_avd_pick_awy(v, &ptr, &best, &res, nullptr, nullptr));
  v->awy_overflow = 0;
  EXPECT_TRUE(mpm_avd_pick_awy(v, &ptr, &best, &res, nullptr, nullptr));
  EXPECT_EQ(+res.kind, 2);
  EXPECT_LT(best, 196);
  EXPECT_TRUE(fatal().empty());
}

// The information box of a picked segment: the minimum enroute altitudes of both ways (equal, or
// each with its arrow; flight levels; metres; a code or differing airways: "See Chart"), the
// airways' names on up to three lines, and the ends with the length between them.
TEST_F(MpmNrst, TheAirwayBoxShowsItsAltitudesNamesAndLength) {
  const uint32_t a = find("DEMOA", ADB_CLS_INT), d = find("DEMOD", ADB_CLS_INT);
  uint32_t v901 = 0xFFFFFFFF, j902 = 0xFFFFFFFF;
  for (uint32_t i = 0; i < adb_awy_cnt(); ++i) {
    char nm[8];
    mpm_avd_awy_name(i, nm);
    if (strcmp(nm, "V901") == 0) v901 = i;
    if (strcmp(nm, "J902") == 0) j902 = i;
  }
  ASSERT_NE(v901, 0xFFFFFFFFu);
  ASSERT_NE(j902, 0xFFFFFFFFu);
  const float ft = 1 / 3.2808f;
  const uint8_t units = SYS_get_alt_units();
  SYS_set_alt_units(12);
  struct {
    float mea0, mea1;
    uint8_t fl0, fl1, differs;
    const char* text;
  } rows[] = {
      {3000 * ft, 3000 * ft, 0, 0, 0, "MEA 3000\x80"},
      {3000 * ft, 18000 * ft, 0, 0, 0, "\x01" "3000\x80 MEA 18000\x80\x02"},
      {18000 * ft, 18000 * ft, 1, 1, 0, "MEA FL180"},
      {18000 * ft, 18000 * ft, 0, 1, 0, "\x01" "18000\x80 MEA FL180\x02"},
      {3000 * ft, 9, 0, 0, 0, "MEA - See Chart"},
      {3000 * ft, 3000 * ft, 0, 0, 1, "MEA - See Chart"},
  };
  for (const auto& r : rows) {
    mpm_avd_awy_seg s{};
    s.mea[0] = r.mea0, s.mea[1] = r.mea1;
    s.mea_fl[0] = r.fl0, s.mea_fl[1] = r.fl1, s.differs = r.differs;
    char t[64];
    mpm_avd_awy_mea_txt(&s, t, sizeof t);
    EXPECT_STREQ(t, r.text) << r.text;
  }
  SYS_set_alt_units(29);
  mpm_avd_awy_seg s{};
  s.mea[0] = s.mea[1] = 914.4f;
  char t[200];
  mpm_avd_awy_mea_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "MEA 914\x87") << "metres stay metres";
  SYS_set_alt_units(units);

  // Two airways on one segment with its ends and 9.1 NM; then twelve names and more.
  s = mpm_avd_awy_seg{};
  s.wpt[0] = a, s.wpt[1] = d, s.len = 16880, s.mea[0] = s.mea[1] = 3000 * ft, s.count = 2;
  s.awy[0] = v901, s.awy[1] = j902;
  const uint8_t du = SYS_get_dist_units();
  SYS_set_dist_units(0);
  SYS_set_alt_units(12);
  mpm_avd_awy_info_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "MEA 3000\x80\nV901-J902\nDEMOA 9.1\x88 DEMOD");
  char names[MPM_ITEM_TEXT];
  mpm_avd_awy_names(&s, names, sizeof names);
  EXPECT_STREQ(names, "V901-J902");
  s.count = 12;
  for (uint32_t i = 0; i < 12; ++i) s.awy[i] = i % 2 ? j902 : v901;
  s.overflow = 1;
  mpm_avd_awy_info_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "MEA 3000\x80\nV901-J902-V901-J902-V901\nJ902-V901-J902-V901-J902\nV901-J902...\nDEMOA 9.1\x88 DEMOD");
  SYS_set_dist_units(21);
  s.count = 1, s.overflow = 0, s.len = 1200000;
  mpm_avd_awy_info_txt(&s, t, sizeof t);
  EXPECT_STREQ(t, "MEA 3000\x80\nV901\nDEMOA 1200\x82 DEMOD") << "1000 km or more without a decimal";
  SYS_set_dist_units(du);
  SYS_set_alt_units(units);
}

}  // namespace
