// The map client library against the real request task: a display task's requests go through
// the client's messages to task 33's own handling, as the kernel would hand them over, and the
// replies come back through the client's checks.
#include <cstring>

#include "gfx.h"
#include "mpm_fixture.h"
#include "mpm_draw.h"
#include "mpm_intf.h"
#include "pvt_intf.h"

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
  // A view that the drawing task draws and the request task composes: without a position, the
  // black map with "NO GPS POSITION" in colour 12.
  pvt_intf_init();
  kf::pvt_build_region();
  uint8_t id = 255;
  ASSERT_EQ(mpm_intf_open_view(&id, 1, 0, 9), 0);
  uint8_t geom[10] = {};
  utl_put_le16(geom + 6, 150);
  utl_put_le16(geom + 8, 30);
  ASSERT_EQ(mpm_intf_send_ctrl(3, id, geom), 0u);
  ASSERT_EQ(mpm_intf_set_view_opts(0, 0, id), 0);
  ASSERT_EQ(mpm_intf_send_ctrl(4, id, nullptr), 0u);
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  kf::set_caller(CLIENT);
  uint8_t ready = 0;
  ASSERT_EQ(mpm_intf_send_ctrl(0, id, &ready), 0u);
  ASSERT_EQ(ready, 1) << "composed";

  kf::bytes dst(160 * 40, 0x55);
  GFX_bm bm = {dst.data(), 40, 160, 8, 0, 160};
  GFX_ctx ctx;
  GFX_init_ctx(&ctx, &bm, 0);
  EXPECT_EQ(mpm_intf_draw_view(&ctx, 5, 3, 150, 30), 0);
  const uint8_t* rgn = static_cast<const uint8_t*>(mpm_rgn);
  const uint32_t stride = mpm_intf_view_stride(150);
  size_t text = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 150; ++x) {
      ASSERT_EQ(dst[(y + 3) * 160 + x + 5], rgn[y * stride + x]) << x << "," << y;
      text += rgn[y * stride + x] == 12;
    }
  EXPECT_GT(text, 50u) << "the message's text";
  EXPECT_EQ(dst[0], 0x55) << "nothing outside the view's place";

  // A view the region cannot hold is not read; the whole region is, clipped to the canvas.
  kf::bytes big(160 * 40, 0x55);
  GFX_bm big_bm = {big.data(), 40, 160, 8, 0, 160};
  GFX_ctx big_ctx;
  GFX_init_ctx(&big_ctx, &big_bm, 0);
  EXPECT_EQ(mpm_intf_draw_view(&big_ctx, 0, 0, 1024, 1025), 3);
  EXPECT_EQ(big, kf::bytes(160 * 40, 0x55));
  EXPECT_EQ(mpm_intf_draw_view(&big_ctx, 0, 0, 1024, 1024), 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_EQ(big[y * 160 + x], rgn[y * 1024 + x]) << x << "," << y;

  // A client that forgot its mapping maps the region again and copies the same picture.
  mpm_intf_rst_ptr();
  EXPECT_EQ(*mpm_intf_desc.slot, nullptr);
  kf::bytes again(160 * 40, 0x55);
  GFX_bm again_bm = {again.data(), 40, 160, 8, 0, 160};
  GFX_ctx again_ctx;
  GFX_init_ctx(&again_ctx, &again_bm, 0);
  EXPECT_EQ(mpm_intf_draw_view(&again_ctx, 5, 3, 150, 30), 0);
  EXPECT_NE(*mpm_intf_desc.slot, nullptr);
  EXPECT_EQ(again, dst);
  pvt_intf_init();
}

}  // namespace
