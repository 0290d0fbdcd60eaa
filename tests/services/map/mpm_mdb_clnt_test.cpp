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
#include "mdb_db_lst.h"
#include "mdb_ftr.h"
#include "mdb_img.h"
#include "mdb_intf.h"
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

}  // namespace
