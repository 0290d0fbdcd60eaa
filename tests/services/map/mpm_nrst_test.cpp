// The items under the map pointer: the ranked list's admission and insertion rules, the 14-pixel
// radius over the demo database's waypoints, the empty item kept after the pointer leaves every
// item, the 0x8004 reply, an unknown view that is logged and searches nothing, and the navaids,
// user waypoints, airspaces and base-map lines that the search finds.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

}  // namespace
