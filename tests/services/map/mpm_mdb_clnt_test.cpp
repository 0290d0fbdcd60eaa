// The map-database requests of the map client answered by the map task's own request handlers:
// the client's calls go to task 33 as the display applications send them, and the request task
// serves them over the demo basemap in region 7 (region 25 left empty): the database names and
// versions, the region's volume information, the airport-diagram dates of a missing region, a
// tile's feature reference and its attribute of kind 24, and a label-block request.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "mdb/mdb_demo_basemap.h"
#include "fake_fixture.h"
#include "dbm_smbl.h"
#include "dbm_wpt_ref.h"
#include "mdb_db_lst.h"
#include "mdb_ftr.h"
#include "mdb_img.h"
#include "mdb_intf.h"
#include "mdb_pnt.h"
#include "mdb_tile_rec.h"
#include "mpm_draw.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "mdb_area.h"
#include "mpm_fixture.h"
#include "utl_bytes.h"

namespace {

class MpmMdbClnt : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
    // Task 33 answers with its request handlers, as the kernel would deliver the request.
    kf::set_replier(MDB_MAP_TSK, [this](const kf::bytes& rq, tsk_reply_type* rp) {
      ++served;
      uint8_t out[MPM_CTRL_IO_MAX] = {};
      uint32_t n = 0;
      int32_t result = -1;
      kf::bytes m(MPM_MSG_SIZE, 0);
      memcpy(m.data(), rq.data(), std::min(rq.size(), m.size()));
      mpm_ctrl_serve(m.data(), static_cast<uint32_t>(rq.size()), 9, out, &n, &result);
      const uint32_t k = std::min(n, rp->size);
      memcpy(rp->buf, out, k);
      rp->size = k;
      rp->result = result;
      return 0u;
    });
  }
  void TearDown() override {
    kf::set_replier(MDB_MAP_TSK, nullptr);
    mdb_clr_lists();
    MpmTest::TearDown();
  }
  int served = 0;

  // The reference of the first point of the basemap's tiles.
  static bool first_point(mdb_ftr_ref* ref) {
    for (uint16_t t = 0; t < mdb_lst_tile_cnt(0); ++t) {
      mdb_tile_ctx c{};
      if (mdb_tile_select(&c, t) != 0) continue;
      mdb_pnt_rec p{};
      const bool got = mdb_point_first(&c, &p) == 0;
      const uint32_t id = c.tile_id;
      mdb_tile_close(&c);
      if (!got) continue;
      const mdb_ftr_desc d{id, 0, 0, p.key};
      return mdb_ftr_ref_make(MDB_KIND_POINT, ref, &d) == 0;
    }
    return false;
  }
  static void put_ref(uint8_t* wpt, const mdb_ftr_ref& ref) {
    memset(wpt, 0, DBM_WPT_REF_SIZE);
    wpt[0] = DBM_WPT_KIND_FTR;
    memcpy(wpt + DBM_WPT_REF_AT, ref.b, sizeof ref.b);
  }
};

TEST_F(MpmMdbClnt, NamesInfoAndDatesComeFromTheMapDatabaseList) {
  char name[51] = {};   // the request's largest text
  int16_t version = 0;
  EXPECT_EQ(mdb_intf_map_get_db_name(7, name, sizeof name, &version), 1);
  EXPECT_EQ(version, 100) << "the demo basemap is version 1.00";
  EXPECT_EQ(std::string(name).substr(std::string(name).size() - 5), " 1.00") << name;
  EXPECT_EQ(mdb_intf_map_get_db_name(25, name, sizeof name, &version), 0);
  EXPECT_STREQ(name, "None");
  EXPECT_EQ(version, -1);

  // The region number is the u16 at +6 of the request, the upper half of the client's word.
  uint8_t info[MDB_INFO_SIZE];
  EXPECT_EQ(mdb_intf_map_get_info(info, 7u << 16), 0u);
  EXPECT_EQ(info[0], 0) << "the demo basemap names no product: an empty text";

  uint32_t a = 0, b = 0;
  mdb_intf_map_get_pair(&a, &b);
  EXPECT_EQ(a, 0xFFFF0000u) << "region 25 cannot be read: 0, 0, -1";
  EXPECT_EQ(b, 0xFFFF0000u);
  EXPECT_EQ(served, 4);
}

TEST_F(MpmMdbClnt, ATilesAttributeAndALabelBlockRequestReachTheirHandlers) {
  // The reference of tile 0 (request 0x800D), then its name of code 24 (query type 24, 0x8010).
  kf::bytes f(2, 0);
  const answer ref = rqst(MPM_RQ_TILE_REF, f);
  ASSERT_EQ(ref.data.size(), sizeof(mdb_ftr_ref));
  mdb_map_ctx ctx{};
  memcpy(ctx.v, ref.data.data(), sizeof ctx.v);
  char text[64];
  memset(text, 'x', sizeof text);
  const uint32_t pair[2] = {sizeof text, 0};
  mdb_map_query q = {24, pair, reinterpret_cast<uint8_t*>(text)};
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 0u);
  EXPECT_STREQ(text, "DEMO DATA - NOT FOR NAVIGATION BASEMAP") << "a tile without product file: its volume's description";

  // A label-block request (type 38, 0x8012) about a tile: the dispatcher's default answer, the
  // state sent back whole with the request's result.
  uint8_t state[MDB_RQST_BUF_SIZE];
  memset(state, 0x5A, sizeof state);
  mdb_map_query lb = {38, pair, state};
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &lb), 1u) << "no label block: the request's result 1";
  EXPECT_EQ(served, 2);
}

// A map point's glyph (request code 11) reaches the map task as a feature attribute request and
// comes back behind its result: the waypoint-reference helpers give the point's glyph and its
// label, the same as the map task's own dispatcher answers. A stale reference, an answer larger
// than the reply and a waypoint of the aviation database each take their own way.
TEST_F(MpmMdbClnt, AMapPointsGlyphAndIdentifierComeThroughTheFeatureRequest) {
  mdb_ftr_ref ref;
  ASSERT_TRUE(first_point(&ref)) << "the demo basemap has no point";
  char glyph[2] = {};
  mdb_attr_val gv{sizeof glyph, 0, glyph};
  ASSERT_EQ(mdb_ftr_request(&ref, 11, &gv), 0);
  ASSERT_NE(glyph[0], 0);
  char label[8] = {};
  mdb_attr_val lv{sizeof label, DBM_WPT_FTR_OPTS, label};
  ASSERT_EQ(mdb_ftr_request(&ref, 24, &lv), 0);
  ASSERT_GT(strlen(label), 0u) << "the point has a name";

  uint8_t wpt[DBM_WPT_REF_SIZE];
  put_ref(wpt, ref);
  uint16_t sym = 0;
  EXPECT_EQ(dbm_wpt_get_smbl(wpt, 0, &sym), 1);
  EXPECT_EQ(sym, static_cast<uint8_t>(glyph[0]));
  char ident[DBM_WPT_TEXT_SIZE];
  memset(ident, 'x', sizeof ident);
  dbm_wpt_get_ident(wpt, ident);
  EXPECT_STREQ(ident, label);
  EXPECT_EQ(served, 2);

  // The request's own message: the answer's bytes follow the result word.
  kf::bytes f(28, 0);
  memcpy(f.data(), ref.b, sizeof ref.b);
  utl_put_le32(f.data() + 16, 11);
  utl_put_le32(f.data() + 20, 2);
  const answer a = rqst(MPM_RQ_FTR_ATTR, f);
  EXPECT_EQ(a.result, 0);
  ASSERT_EQ(a.data.size(), 6u);
  EXPECT_EQ(utl_get_le32(a.data.data()), 0u);
  EXPECT_EQ(a.data[4], static_cast<uint8_t>(glyph[0]));
  // An answer larger than the reply can carry is refused without a request made.
  utl_put_le32(f.data() + 20, 200);
  EXPECT_EQ(rqst(MPM_RQ_FTR_ATTR, f).result, MPM_REFUSED);
  EXPECT_EQ(rqst(MPM_RQ_FTR_ATTR, f, 20).result, MPM_REFUSED) << "a message shorter than its fields";

  // A point of a tile that is not listed: the request answers 1, the symbol is 6, the text empty.
  const mdb_ftr_desc gone{0x7FFFFFF0u, 0, 0, 1};
  mdb_ftr_ref_make(MDB_KIND_POINT, &ref, &gone);
  put_ref(wpt, ref);
  EXPECT_EQ(dbm_wpt_get_smbl(wpt, 0, &sym), 0);
  EXPECT_EQ(sym, DBM_WPT_NO_SMBL);
  dbm_wpt_get_ident(wpt, ident);
  EXPECT_STREQ(ident, "");

  // The client refuses a glyph query whose answer cannot fit, and sends nothing.
  const int before = served;
  const uint32_t big[2] = {200, 0};
  uint8_t buf[200];
  mdb_map_ctx ctx{};
  const mdb_map_query q = {11, big, buf};
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 1u);
  EXPECT_EQ(served, before);

  // Another kind is an aviation-database waypoint: its database symbol, without a request.
  uint8_t adb[DBM_WPT_REF_SIZE] = {0};
  utl_put_le32(adb + DBM_WPT_REF_AT, 0x3FFFF);
  EXPECT_EQ(dbm_wpt_get_smbl(adb, 0, &sym), dbm_smbl_get_wpt_smbl(0x3FFFF, 0) != 0xFFFF ? 1 : 0);
  EXPECT_EQ(served, before);
}

// A map point as the view's target record is drawn over the map: its position, glyph and label
// come from the map task's feature requests (two per drawing), and the picture around the point
// changes; a stale reference draws nothing and leaves the picture as it was without a target.
TEST_F(MpmMdbClnt, AMapPointAsTheViewsTargetIsDrawnWithItsIdentifier) {
  mdb_ftr_ref ref;
  ASSERT_TRUE(first_point(&ref));
  int32_t pos[2] = {};
  mdb_attr_val pv{sizeof pos, 0, pos};
  ASSERT_EQ(mdb_ftr_request(&ref, 10, &pv), 0);
  kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
  const uint8_t id = open(1, 0, 9);
  ASSERT_NE(id, 255);
  ASSERT_EQ(geometry(id, 480, 400).result, 0);
  kf::bytes f(9, 0);
  f[8] = id;
  rqst(MPM_RQ_CNFG, f);
  ASSERT_EQ(ctrl(4, id).result, 0);
  mpm_view* v = view(id);
  v->ptr_active = 1;
  v->ptr_lat = pos[0];
  v->ptr_lon = pos[1];
  for (float& m : v->range_tbl) m = 50.f;
  v->prj.range_idx = 12;
  auto picture = [&] {
    v->redraw_state = 2;
    kf::set_caller(MPM_TSK_MAIN);
    mpm_draw_views();
    kf::set_caller(MPM_TSK_CTRL);
    ctrl(0, id);
    const uint8_t* px = static_cast<const uint8_t*>(mpm_rgn);
    std::vector<uint8_t> out;
    for (int y = 0; y < v->dsp_h; ++y) out.insert(out.end(), px + y * v->out_bm.stride, px + y * v->out_bm.stride + v->dsp_w);
    return out;
  };
  auto target = [&](const mdb_ftr_ref& r) {
    kf::bytes t(20, 0);
    t[0] = DBM_WPT_KIND_FTR;
    memcpy(t.data() + DBM_WPT_REF_AT, r.b, sizeof r.b);
    ASSERT_EQ(ctrl(18, id, t).result, 0);
  };
  const std::vector<uint8_t> plain = picture();
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(served, 0) << "no target, no feature request";
  target(ref);
  const std::vector<uint8_t> marked = picture();
  EXPECT_EQ(served, 2) << "the glyph and the identifier";
  // The label box stands above the point at the view's centre: the changed pixels lie around it.
  int changed = 0, near_centre = 0;
  for (int y = 0; y < v->dsp_h; ++y)
    for (int x = 0; x < v->dsp_w; ++x) {
      if (plain[y * v->dsp_w + x] == marked[y * v->dsp_w + x]) continue;
      ++changed;
      if (std::abs(x - v->dsp_w / 2) < 60 && std::abs(y - v->dsp_h / 2) < 40) ++near_centre;
    }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(near_centre, changed) << "the item is drawn at its position only";
  const mdb_ftr_desc gone{0x7FFFFFF0u, 0, 0, 1};
  mdb_ftr_ref stale;
  mdb_ftr_ref_make(MDB_KIND_POINT, &stale, &gone);
  target(stale);
  EXPECT_EQ(picture(), plain);
}

// A line item under the pointer is named as the map database names its line (the text query of
// code 24, up to 71 characters), not by the text the item keeps.
TEST_F(MpmMdbClnt, ALineItemIsNamedByTheMapDatabase) {
  mdb_ftr_ref ref{};
  bool found = false;
  std::vector<uint8_t> buf(sizeof(mdb_line_rec) + 600 * sizeof(mdb_pnt));
  auto* rec = reinterpret_cast<mdb_line_rec*>(buf.data());
  for (uint16_t t = 0; t < mdb_lst_tile_cnt(0) && !found; ++t) {
    mdb_tile_ctx c{};
    if (mdb_tile_select(&c, t) != 0) continue;
    for (int32_t r = mdb_line_first(&c, rec, 600); r == 0 && !found; r = mdb_line_next(&c, rec, 600)) {
      if (rec->lbl == 0xFFFFFFFFu || rec->lbl == 0) continue;
      const mdb_ftr_desc d{c.tile_id, rec->pnt[0].lat, rec->pnt[0].lon, rec->key};
      found = mdb_ftr_ref_make(MDB_KIND_LINE_POS, &ref, &d) == 0;
    }
    mdb_tile_close(&c);
  }
  ASSERT_TRUE(found) << "the demo basemap has no named line";
  char want[MPM_ITEM_TEXT] = {};
  mdb_attr_val val{sizeof want, 0, want};
  ASSERT_EQ(mdb_ftr_request(&ref, 24, &val), 0);
  ASSERT_GT(strlen(want), 0u);
  mpm_ptr_item it{};
  it.kind = MPM_ITEM_LINE;
  memcpy(it.ref, ref.b, sizeof it.ref);
  snprintf(it.text, sizeof it.text, "KEPT");
  char name[MPM_ITEM_TEXT] = {};
  mpm_item_name_txt(&it, name, sizeof name);
  EXPECT_STREQ(name, want);
}

}  // namespace
