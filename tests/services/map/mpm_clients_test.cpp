// The map client library against the real request task: a display task's requests go through
// the client's messages to task 33's own handling, as the kernel would hand them over, and the
// replies come back through the client's checks.
#include <cstring>

#include "gfx.h"
#include "mpm_fixture.h"
#include "mpm_intf.h"

namespace {

constexpr uint32_t CLIENT = 9;

class MpmClients : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    kf::set_caller(CLIENT);
    kf::set_replier(MPM_TSK_CTRL, [this](const kf::bytes& rq, tsk_reply_type* rp) { return serve(rq, rp); });
  }
  void TearDown() override {
    mpm_intf_rst_ptr();
    MpmTest::TearDown();
  }
  // The request task serves the request; while `late` is above 0 its reply reaches the client
  // too late (the kernel answers the client 16 and the task learns that its reply was lost).
  uint32_t serve(const kf::bytes& rq, tsk_reply_type* rp) {
    uint8_t rply[MPM_CTRL_IO_MAX];
    uint32_t n = 0;
    int32_t result = 0;
    mpm_ctrl_serve(rq.data(), static_cast<uint32_t>(rq.size()), CLIENT, rply, &n, &result);
    ++served;
    if (late > 0) {
      --late;
      mpm_ctrl_reply_lost(CLIENT);
      return 16;
    }
    if (rp) {
      if (rp->buf) memcpy(rp->buf, rply, n < rp->size ? n : rp->size);
      rp->size = n;
      rp->result = result;
    }
    return TSK_OK;
  }
  int late = 0;
  int served = 0;
};

TEST_F(MpmClients, OpenConfigureCloseThroughTheClient) {
  uint8_t id = 7;
  EXPECT_EQ(mpm_intf_open_view(&id, 0, 0, 9), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(mpm_intf_set_view_opts(0x2, 0, id), 0);
  EXPECT_EQ(view(id)->auto_zoom, 1);
  EXPECT_EQ(mpm_intf_reset_view(id), 0);
  EXPECT_EQ(mpm_intf_reset_view(id), 3);       // closed: the task's own 3
  EXPECT_EQ(mpm_intf_set_view_opts(0, 0, id), 3);
  uint8_t args[1] = {1};
  EXPECT_EQ(mpm_intf_send_ctrl(20, id, args), 1u);   // control status 1 without a view
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmClients, PropertiesAndControlRepliesComeBackWhole) {
  uint8_t id = 255;
  ASSERT_EQ(mpm_intf_open_view(&id, 1, 2, 9), 0);
  uint8_t out[32] = {};
  EXPECT_EQ(mpm_intf_get_view_prop(6, id, out), 0u);
  EXPECT_EQ(utl_get_le32(out), 2700u);
  EXPECT_EQ(mpm_intf_get_view_prop(29, id, out), 0u);
  EXPECT_EQ(mpm_intf_get_view_prop(19, 254, out), 0u);
  EXPECT_EQ(out[0], 12);
  uint8_t cls[5] = {7, 0, 0, 0, 0};
  EXPECT_EQ(mpm_intf_send_ctrl(5, id, cls), 0u);
  EXPECT_EQ(cls[1], 27);
  EXPECT_EQ(cls[4], 28);
  uint8_t item[100];
  EXPECT_TRUE(mpm_intf_get_nrst_item(id, item));
  EXPECT_TRUE(logged().empty());
}

TEST_F(MpmClients, ABusyControlIsResentAndAppliedOnce) {
  uint8_t id = 255;
  ASSERT_EQ(mpm_intf_open_view(&id, 0, 0, 9), 0);
  late = 3;
  uint8_t step[1] = {0};
  EXPECT_EQ(mpm_intf_send_ctrl(7, id, step), 0u);
  EXPECT_EQ(served, 1 + 4);   // the open, then the first send and three resends
  EXPECT_EQ(static_cast<int8_t>(step[0]), -1);
  EXPECT_EQ(view(id)->declutter, -1);
  // Every send late: six sends, the step applied once.
  late = 6;
  uint8_t again[1] = {0};
  EXPECT_EQ(mpm_intf_send_ctrl(7, id, again), 1u);
  EXPECT_EQ(view(id)->declutter, -2);
}

TEST_F(MpmClients, TheViewPictureIsCopiedFromTheRegionTheTaskMade) {
  uint8_t id = 255;
  ASSERT_EQ(mpm_intf_open_view(&id, 0, 0, 9), 0);
  uint8_t geom[10] = {};
  utl_put_le16(geom + 6, 10);
  utl_put_le16(geom + 8, 4);
  ASSERT_EQ(mpm_intf_send_ctrl(3, id, geom), 0u);
  uint8_t* px = static_cast<uint8_t*>(mpm_rgn);
  for (int i = 0; i < 48; ++i) px[i] = static_cast<uint8_t>(i + 1);
  kf::bytes dst(40 * 12, 0);
  GFX_bm bm = {dst.data(), 12, 40, 8, 0, 40};
  GFX_ctx ctx;
  GFX_init_ctx(&ctx, &bm, 0);
  EXPECT_EQ(mpm_intf_draw_view(&ctx, 0, 0, 10, 4), 0);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(dst[40], 13);   // the second row starts after the 12-byte stride
}

}  // namespace
