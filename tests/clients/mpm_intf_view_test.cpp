// Map view requests against the map task's stand-in: the messages' layouts, the retry of a busy
// control request, the reply checks and failure values of each request, the view bitmap's copy,
// and the message size tables.
#include "mpm_intf.h"

#include <cstring>

#include "clients_fixture.h"
#include "gfx.h"
#include "mpm_task_fake.h"
#include "mpm_utl_intf.h"
#include "utl_bytes.h"

namespace {

class MpmView : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    mpmf::install();
  }
  void TearDown() override {
    // The client keeps a pointer between calls. It is dropped while the kernel double is still up,
    // before the base class takes that down.
    mpm_intf_rst_ptr();
    ClientsTest::TearDown();
  }
  // Builds the expected log when the same report is made n times in a row.
  static std::vector<std::string> times(const std::string& r, size_t n) { return std::vector<std::string>(n, r); }
};

TEST_F(MpmView, OpenViewSendsItsRecordAndGivesTheViewId) {
  uint8_t view = 0;
  EXPECT_EQ(mpm_intf_open_view(&view, 3, 2, 0xA1B2C3D4), 0);
  EXPECT_EQ(view, 0);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, 33u);
  EXPECT_EQ(s.timeout, 300);
  EXPECT_EQ(s.mode, uint32_t{TSK_MODE_RQST});
  // The code 0x8009 and the last argument are little endian; the second and third arguments are
  // single bytes at 4 and 5, followed by two zero bytes.
  EXPECT_EQ(s.data, (kf::bytes{0x09, 0x80, 0, 0, 3, 2, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_TRUE(mpmf::view_at(0).open);
  EXPECT_EQ(mpmf::view_at(0).owner, 0xA1B2C3D4u);
  // The ids are given in order from 0, so the second view is 1.
  EXPECT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 0);
  EXPECT_EQ(view, 1);
  EXPECT_TRUE(logged().empty());
}

TEST_F(MpmView, OpenViewFailuresLeaveNoView) {
  uint8_t view = 7;
  mpmf::busy(1);
  EXPECT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 2);   // busy: at once, not logged
  // The id was 7 before the call. 255 is written on each failure here, so a caller cannot go on
  // with an old id.
  EXPECT_EQ(view, 255);
  EXPECT_EQ(kf::sends().size(), 1u);
  EXPECT_TRUE(logged().empty());

  // A failed send gives 1. A bad status and a reply one byte short both give 3 and share one
  // report, which is why the log below names 910 twice.
  kf::inject_send(TSK_DORMANT);
  view = 7;
  EXPECT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 1);
  EXPECT_EQ(view, 255);
  mpmf::next_status(1);
  EXPECT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 3);
  mpmf::next_len_delta(-1);
  EXPECT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 3);
  EXPECT_EQ(view, 255);
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_intf 900", "mpm_intf 910", "mpm_intf 910"}));

  // Every view given: the map task's own result, no report.
  mpmf::open_views(mpmf::VIEWS);
  kf::clear_sends();
  view = 7;
  EXPECT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 3);
  EXPECT_EQ(view, 255);
  // Still the three reports from above: a refusal given in a whole reply with status 0 is an
  // answer, not a fault of the exchange.
  EXPECT_EQ(logged().size(), 3u);
}

TEST_F(MpmView, ViewOptionsNeedResultByteZero) {
  mpmf::open_views(2);
  EXPECT_EQ(mpm_intf_set_view_opts(0x11223344, 0x55667788, 1), 0);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].data.size(), 16u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8005);
  EXPECT_EQ(mpmf::view_at(1).opts1, 0x11223344u);
  EXPECT_EQ(mpmf::view_at(1).opts2, 0x55667788u);
  // The third argument follows the two option words, at offset 12.
  EXPECT_EQ(kf::sends()[0].data[12], 1);

  mpmf::next_status(5);   // the status is not looked at
  EXPECT_EQ(mpm_intf_set_view_opts(1, 2, 0), 0);
  EXPECT_TRUE(logged().empty());

  // The result byte, a reply one byte too long and a failed send cannot be told apart by the
  // caller: each gives 3 and the same report.
  mpmf::next_opts_result(1);
  EXPECT_EQ(mpm_intf_set_view_opts(1, 2, 0), 3);
  mpmf::next_len_delta(1);
  EXPECT_EQ(mpm_intf_set_view_opts(1, 2, 0), 3);
  kf::inject_send(TSK_DORMANT);
  EXPECT_EQ(mpm_intf_set_view_opts(1, 2, 0), 3);
  EXPECT_EQ(logged(), times("mpm_intf 476", 3));
}

TEST_F(MpmView, ControlSendsTheChannelsArgumentsAndTakesItsReplyBack) {
  mpmf::open_views(1);
  mpmf::set_ctrl_reply(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  uint8_t args[12];
  for (int i = 0; i < 12; ++i) args[i] = static_cast<uint8_t>(0x40 + i);
  EXPECT_EQ(mpm_intf_send_ctrl(10, 254, args), 0u);
  ASSERT_EQ(kf::sends().size(), 1u);   // channel 10 is no shared setting
  const kf::sent& s = kf::sends()[0];
  // Four bytes of header, two of channel, one for the second argument and channel 10's 12 argument
  // bytes, from 7 to 18.
  ASSERT_EQ(s.data.size(), 19u);
  EXPECT_EQ(s.op(), 0x8006);
  EXPECT_EQ(utl_get_le16(s.data.data() + 4), 10);
  EXPECT_EQ(s.data[6], 254);
  EXPECT_EQ(s.data[7], 0x40);
  EXPECT_EQ(s.data[18], 0x4B);
  // The block is used both ways: the reply overwrites the arguments, so a caller that needs them
  // again must keep a copy.
  EXPECT_EQ(kf::bytes(args, args + 12), (kf::bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // Channel 0 has no arguments and a 1-byte reply: a null block is allowed.
  EXPECT_EQ(mpm_intf_send_ctrl(0, 0, nullptr), 0u);
  EXPECT_EQ(kf::sends().back().data.size(), 7u);
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmView, ControlOfASharedSettingNotifiesTheOtherMapClientsFirst) {
  mpmf::open_views(1);
  uint8_t args[4] = {1, 2, 3, 4};
  EXPECT_EQ(mpm_intf_send_ctrl(63, 254, args), 0u);
  // Channel 63 sends two things where channel 10 sent one, and the order counts: the event to task
  // 9 first, then the request.
  ASSERT_EQ(kf::sends().size(), 2u);
  EXPECT_EQ(kf::sends()[0].kind, kf::sent::EVNT);
  EXPECT_EQ(kf::sends()[0].to, 9u);
  EXPECT_EQ(kf::sends()[0].bits, 0x1000u);
  EXPECT_EQ(kf::sends()[1].kind, kf::sent::MSG_EX);
  EXPECT_EQ(mpmf::ctrls().back().args, (kf::bytes{1, 2, 3, 4}));
}

TEST_F(MpmView, BusyControlIsSentSixTimesAtMost) {
  mpmf::open_views(1);
  uint8_t args[1] = {9};
  // Six refusals use up all the sends. The first five are each reported as a retry and the sixth
  // as the failure, so the log has 5 + 1 entries.
  mpmf::busy(6);
  EXPECT_EQ(mpm_intf_send_ctrl(20, 254, args), 1u);   // channel 20: 1 argument, no reply
  EXPECT_EQ(kf::sends().size(), 6u);
  std::vector<std::string> want = times("mpm_intf 637", 5);
  want.push_back("mpm_intf 654");
  EXPECT_EQ(logged(), want);
  EXPECT_TRUE(mpmf::ctrls().empty());

  kf::reset();
  kf::set_caller(9);
  mpmf::install();
  mpmf::open_views(1);
  // The limit from the other side: five refusals and then success, with five retry reports and no
  // failure report.
  mpmf::busy(5);   // served at the sixth send
  EXPECT_EQ(mpm_intf_send_ctrl(20, 254, args), 0u);
  EXPECT_EQ(kf::sends().size(), 6u);
  EXPECT_EQ(logged(), times("mpm_intf 637", 5));
  EXPECT_EQ(mpmf::ctrls().size(), 1u);
}

TEST_F(MpmView, ControlFailures) {
  // 16 bytes because channel 1 takes 16 argument bytes and returns as many into the same block.
  uint8_t args[16] = {};
  EXPECT_EQ(mpm_intf_send_ctrl(20, 254, args), 1u);   // no view selected: status 1
  mpmf::open_views(1);
  mpmf::next_len_delta(-1);
  EXPECT_EQ(mpm_intf_send_ctrl(1, 254, args), 1u);    // 15 of 16 reply bytes
  kf::inject_send(TSK_DORMANT);
  EXPECT_EQ(mpm_intf_send_ctrl(20, 254, args), 1u);
  EXPECT_EQ(logged(), times("mpm_intf 654", 3));
  EXPECT_TRUE(fatal().empty());

  const size_t sent = kf::sends().size();
  // A missing block is fatal only when the channel has arguments; channel 0 accepts null. The
  // double returns from the fatal call, so the result 1 can be checked as well.
  EXPECT_EQ(mpm_intf_send_ctrl(5, 254, nullptr), 1u);   // 5 argument bytes without a block
  EXPECT_EQ(fatal(), (std::vector<std::string>{"mpm_intf 609"}));
  // Channels run from 0 to 66, so 67 is the first one outside the size tables. It adds two fatal
  // reports, and still no message goes out.
  EXPECT_EQ(mpm_intf_send_ctrl(67, 254, args), 1u);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"mpm_intf 609", "mpm_utl_intf 653", "mpm_utl_intf 800"}));
  EXPECT_EQ(kf::sends().size(), sent);
}

TEST_F(MpmView, PropertyRepliesHaveTheTypesSize) {
  const struct {
    uint8_t type;
    uint32_t size;
  } cases[] = {{21, 24}, {29, 22}, {35, 14}, {1, 4}, {10, 8}, {23, 1}};
  for (const auto& c : cases) {
    kf::bytes data(c.size);
    for (uint32_t i = 0; i < c.size; ++i) data[i] = static_cast<uint8_t>(c.type + i);
    // The bytes start at the type's own number, so a reply left over from the previous case would
    // not match.
    mpmf::set_prop(c.type, data);
    uint8_t out[40];
    memset(out, 0x77, sizeof out);
    EXPECT_EQ(mpm_intf_get_view_prop(c.type, 2, out), 0u) << int(c.type);
    EXPECT_EQ(kf::bytes(out, out + c.size), data) << int(c.type);
    // The byte just behind the property keeps its fill: exactly the type's size is written.
    EXPECT_EQ(out[c.size], 0x77) << int(c.type);
    EXPECT_EQ(kf::sends().back().data, (kf::bytes{0x03, 0x80, 0, 0, c.type, 2}));
  }
  EXPECT_TRUE(logged().empty());
}

TEST_F(MpmView, PropertyFailures) {
  uint8_t out[32] = {};
  // One byte too few and one too many are both refused, so the length must match exactly.
  for (int delta : {-1, 1}) {
    mpmf::next_len_delta(delta);
    EXPECT_EQ(mpm_intf_get_view_prop(21, 0, out), 3u) << delta;
  }
  mpmf::next_status(2);
  EXPECT_EQ(mpm_intf_get_view_prop(21, 0, out), 3u);
  kf::inject_send(TSK_DORMANT);
  // Only a failed send gives 1 here; a bad reply gives 3. The fourth log entry, 315, belongs to
  // it.
  EXPECT_EQ(mpm_intf_get_view_prop(21, 0, out), 1u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_intf 324", "mpm_intf 324", "mpm_intf 324", "mpm_intf 315"}));

  const size_t sent = kf::sends().size();
  // Types end at 36. Type 37 has no size, which is fatal before a message is sent.
  EXPECT_EQ(mpm_intf_get_view_prop(37, 0, out), 1u);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"mpm_utl_intf 422"}));
  EXPECT_EQ(kf::sends().size(), sent);
}

TEST_F(MpmView, PointerItemTextIsAlwaysTerminated) {
  mpmf::open_views(1);
  // A text that fills all 100 bytes and brings no terminator of its own.
  mpmf::set_item(kf::bytes(100, 'A'));
  uint8_t out[100] = {};
  EXPECT_TRUE(mpm_intf_get_nrst_item(0, out));
  EXPECT_EQ(kf::sends().back().data, (kf::bytes{0x04, 0x80, 0, 0, 0}));
  EXPECT_EQ(out[97], 'A');
  // The client writes the 0 at 98 itself. Byte 99 lies behind the text and is passed on as
  // received.
  EXPECT_EQ(out[98], 0);
  EXPECT_EQ(out[99], 'A');

  memset(out, 0x55, sizeof out);
  mpmf::next_len_delta(-1);
  EXPECT_FALSE(mpm_intf_get_nrst_item(0, out));
  EXPECT_EQ(out[0], 0x55);   // nothing written on failure
  // A null buffer is an ordinary failure here, not a fatal one, and accounts for the second of the
  // two reports.
  EXPECT_FALSE(mpm_intf_get_nrst_item(0, nullptr));
  EXPECT_EQ(logged(), times("mpm_intf 396", 2));
}

TEST_F(MpmView, ResetGivesTheViewBack) {
  uint8_t view = 255;
  ASSERT_EQ(mpm_intf_open_view(&view, 0, 0, 0), 0);
  EXPECT_EQ(mpm_intf_reset_view(view), 0);
  EXPECT_EQ(kf::sends().back().data, (kf::bytes{0x07, 0x80, 0, 0, 0}));
  EXPECT_FALSE(mpmf::view_at(view).open);
  // A second reset of the same view is refused in a proper reply, so it gives 3 without a report.
  // The reply of the wrong length below also gives 3 but is reported.
  EXPECT_EQ(mpm_intf_reset_view(view), 3);   // the map task does not know it any more
  EXPECT_TRUE(logged().empty());
  mpmf::next_len_delta(1);
  EXPECT_EQ(mpm_intf_reset_view(0), 3);
  EXPECT_EQ(logged(), times("mpm_intf 749", 1));
}

TEST_F(MpmView, RefreshIsAPlainMessageWithoutReply) {
  EXPECT_EQ(mpm_intf_rqst_refresh(5), 0);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.kind, kf::sent::MSG);
  EXPECT_EQ(s.to, 33u);
  EXPECT_EQ(s.timeout, 60000);
  // A mode of 0 and kind MSG: nothing is waited for as an answer, so success means only that the
  // message was sent.
  EXPECT_EQ(s.mode, 0u);
  EXPECT_EQ(s.op(), 0x8008);
  EXPECT_EQ(s.data[4], 5);
  kf::inject_send(TSK_DORMANT);
  EXPECT_EQ(mpm_intf_rqst_refresh(5), 3);
  EXPECT_EQ(logged(), times("mpm_intf 805", 1));
}

// A canvas of 40 x 12 pixels, all 0, with its origin at (2, 1).
struct canvas {
  // Must be declared before bm, since members are initialised in that order and bm takes the
  // address of these pixels. For the same reason a canvas must not be copied: the copy's bm would
  // still point at the first one's pixels.
  kf::bytes px = kf::bytes(40 * 12, 0);
  GFX_bm bm = {px.data(), 12, 40, 8, 0, 40};
  GFX_ctx ctx;
  canvas() {
    GFX_init_ctx(&ctx, &bm, 0);
    ctx.org_x = 2;
    ctx.org_y = 1;
  }
  uint8_t at(int x, int y) const { return px[size_t(y) * 40 + x]; }
};

// The copy itself is shown against pictures the real map task composed (the map task's client
// tests); here, only what the client decides before it reads the region.
TEST_F(MpmView, DrawViewNeedsTheRegionAndPadsItsRowsToFourBytes) {
  canvas c;
  // The call fails with 3 before drawing, and the check below shows all 480 pixels still 0.
  EXPECT_EQ(mpm_intf_draw_view(&c.ctx, 3, 2, 10, 4), 3);   // no region yet
  EXPECT_EQ(c.px, kf::bytes(40 * 12, 0));
  // Rounded up to a multiple of four: 10 becomes 12 and 1 becomes 4, while 1024 already is one and
  // stays.
  EXPECT_EQ(mpm_intf_view_stride(10), 12u);
  EXPECT_EQ(mpm_intf_view_stride(1024), 1024u);
  EXPECT_EQ(mpm_intf_view_stride(1), 4u);
}

// The size tables against the lists they are kept from.
TEST(MpmUtlIntf, SizeTables) {
  // Each row is a size followed by the indexes that have it, and indexes in no row keep the
  // default. An index must be below n, as the vector is written without a range check.
  auto by = [](std::initializer_list<std::pair<uint32_t, std::initializer_list<uint32_t>>> rows, uint32_t n,
               uint32_t dflt) {
    std::vector<uint32_t> v(n, dflt);
    for (auto& r : rows)
      for (uint32_t i : r.second) v[i] = r.first;
    return v;
  };
  // Type 23 is in no row and so has the default size 1, the size the property test uses for it.
  const std::vector<uint32_t> prop = by({{4, {1, 2, 3, 6}}, {8, {10, 20, 30}}, {24, {21}}, {22, {29}}, {14, {35}}}, 37, 1);
  const std::vector<uint32_t> rqst =
      by({{0, {0, 4, 9, 11, 12, 62}}, {16, {1, 8, 66}}, {12, {2, 10}}, {10, {3}}, {5, {5, 28}},
          {4, {6, 14, 15, 16, 26, 29, 46, 63}}, {20, {18}}, {2, {19, 64, 65}}, {48, {22}}, {140, {24}},
          {8, {33, 39, 57}}, {24, {40}}, {52, {42}}, {3, {44}}},
         67, 1);
  // The default is 0 here but 1 for requests. Channel 20 is in neither list, so it sends one
  // argument byte and gets nothing back, as the busy test relies on.
  const std::vector<uint32_t> rply =
      by({{1, {0, 7, 37, 56, 61}}, {16, {1, 8}}, {5, {5, 28}}, {4, {6, 29}}, {12, {10}}, {8, {39}}, {2, {64, 65}}}, 67, 0);
  // Every valid index is compared, defaults included. The loops stop at 36 and 66 because the next
  // type or channel is fatal.
  for (uint32_t t = 0; t < 37; ++t) EXPECT_EQ(mpm_utl_intf_prop_size(t), prop[t]) << t;
  for (uint32_t ch = 0; ch < 67; ++ch) {
    EXPECT_EQ(mpm_utl_intf_ctrl_rqst_size(ch), rqst[ch]) << ch;
    EXPECT_EQ(mpm_utl_intf_ctrl_rply_size(ch), rply[ch]) << ch;
  }
}

}  // namespace
