// The diagnostics task's frame exchange on the kernel test double: open requests and what they
// write into the frame region, the notice and its receiver, the close, the start page on the
// cards and the archive's passwords; the display's region client reading what the task wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "diagapp.h"
#include "fake_fixture.h"
#include "utl_bytes.h"

namespace {

// Requests are built byte by byte, handed to diag_pg_exchange and checked in three places: the
// bytes of the shared frame region, the sends the kernel double recorded, and the page view. An
// accepted open writes the header, the requester and the active byte into the region, and
// diag_rgn_notice later reads the last two back to decide whether and to whom to send. A close
// zeroes them again. The clock moves only when a test sets it, so times are compared exactly.
enum : uint32_t { MFD = 9 };

class DiagPage : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(DIAG_TASK);
    kf::set_ms(100000);
    // The page state and the region attachment outlive a fixture object, so both are dropped
    // before and after each test.
    diag_pg_reset();
    cdp_diag_intf_detach();
  }
  void TearDown() override {
    diag_pg_reset();
    cdp_diag_intf_detach();
    FakeKernelTest::TearDown();
  }
  // The exchange returns true for a refused open too: it says that the message was recognised, not
  // that a page was loaded. Callers must look at the view or the region for the outcome. A
  // negative size travels as its 16-bit pattern, so -5 is sent as 0xFFFB.
  static void open(uint32_t requester, int16_t w, int16_t h) {
    uint8_t m[DIAG_RQST_SIZE] = {};
    utl_put_le16(m, DIAG_OP_OPEN_RQST);
    utl_put_le32(m + DIAG_RQST_TASK_OFST, requester);
    utl_put_le16(m + DIAG_RQST_W_OFST, static_cast<uint16_t>(w));
    utl_put_le16(m + DIAG_RQST_H_OFST, static_cast<uint16_t>(h));
    EXPECT_TRUE(diag_pg_exchange(m, sizeof m));
  }
  static void close_rqst(uint16_t op = DIAG_OP_CLOSE_RQST) {
    uint8_t m[8] = {};
    utl_put_le16(m, op);
    EXPECT_TRUE(diag_pg_exchange(m, sizeof m));
  }
  static size_t notices() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.op() == DIAG_OP_NOTICE;
    return n;
  }
  static void card_file(const std::string& path, const std::string& text = "x") {
    std::filesystem::path p = kf::root() + path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  static uint16_t u16(uint32_t at) { return utl_get_le16(diag_rgn() + at); }
};

TEST_F(DiagPage, AnAcceptedOpenWritesTheHeaderAndNotifiesTheRequester) {
  open(MFD, 700, 686);
  const uint8_t* r = diag_rgn();
  ASSERT_NE(r, nullptr);
  // The first word is the address of the picture, which starts 12 bytes in, cut to 32 bits; on a
  // 64-bit host only the low half can be compared.
  EXPECT_EQ(utl_get_le32(r + 0), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r + 12)));
  // The header holds the height before the width, the reverse of the order open() takes them in.
  EXPECT_EQ(u16(4), 686);
  EXPECT_EQ(u16(6), 700);
  EXPECT_EQ(r[8], 8);
  EXPECT_EQ(r[9], 0);
  EXPECT_EQ(u16(10), 768);
  // The fields after the picture sit behind room for the largest one: 12 + 1024 * 768 = 786444.
  // Their place does not move with the size of the window.
  EXPECT_EQ(r[786444], 255);
  EXPECT_EQ(r[786445], 1);
  EXPECT_EQ(utl_get_le32(r + 786448), MFD);
  EXPECT_EQ(utl_get_le32(r + 786452), 100000u);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, MFD);
  EXPECT_EQ(s.op(), DIAG_OP_NOTICE);
  // The operation 0x8021 goes out low byte first, followed by six zero bytes.
  EXPECT_EQ(s.data, kf::bytes({0x21, 0x80, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.timeout, 1000);
  EXPECT_EQ(s.mode, 1u);
  EXPECT_EQ(kf::smphr_holder(CDP_DIAG_SMPHR), -1) << "released after the frame";
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves()[0].timeout, 20000);
}

TEST_F(DiagPage, StrideIsTheWidthRoundedUpTo256) {
  const struct {
    uint16_t w, stride;
  } cases[] = {{700, 768}, {256, 256}, {1, 256}, {257, 512}, {1024, 1024}};
  // A width of 700 needs three blocks of 256, giving 768, while 256 is already a whole block and
  // stays as it is. One pixel more, 257, takes a second block.
  for (const auto& c : cases) EXPECT_EQ(diag_rgn_stride(c.w), c.stride) << c.w;
}

TEST_F(DiagPage, OpensOutsideTheScreenOrFromHighTasksAreIgnored) {
  // The rows stand on both sides of each limit: 1024 x 768 is the largest window and 53 the
  // highest requester accepted.
  const struct {
    uint32_t requester;
    int16_t w, h;
    bool accepted;
  } cases[] = {
      {MFD, 1024, 768, true}, {MFD, 1025, 768, false}, {MFD, 1024, 769, false}, {54, 100, 100, false},
      {53, 100, 100, true},   {MFD, 0, 100, false},    {MFD, -5, 100, false},   {MFD, 100, -1, false},
  };
  for (const auto& c : cases) {
    // Without this reset, a second open by the same requester at the same clock reading would be
    // ignored as an early reload, whatever its size.
    diag_pg_reset();
    kf::clear_sends();
    ASSERT_NE(diag_rgn_map(), nullptr);
    // Clearing the region by hand keeps the active byte of an accepted row from showing up in the
    // next one.
    diag_rgn_clear();
    open(c.requester, c.w, c.h);
    EXPECT_EQ(diag_pg_view()->loaded, c.accepted ? 1 : 0) << c.requester << " " << c.w << "x" << c.h;
    EXPECT_EQ(diag_rgn()[786445], c.accepted ? 1 : 0) << c.requester << " " << c.w << "x" << c.h;
  }
  // Task 53 is served but is no display task: it gets no notices.
  EXPECT_EQ(notices(), 0u);
}

TEST_F(DiagPage, TheSameRequesterReloadsOnlyAfter8000MsAnotherAtOnce) {
  open(MFD, 1024, 746);
  ASSERT_EQ(notices(), 1u);
  kf::set_ms(105000);
  open(MFD, 1024, 746);
  EXPECT_EQ(notices(), 1u) << "5 s later: ignored";
  EXPECT_EQ(diag_pg_view()->load_ms, 100000u);
  // The wait counts from the last load, not from the last request: 109000 is 9000 ms after the
  // load at 100000 but only 4000 ms after the ignored request.
  kf::set_ms(109000);
  open(MFD, 1024, 746);
  EXPECT_EQ(notices(), 2u) << "9 s later: reloaded";
  EXPECT_EQ(diag_pg_view()->load_ms, 109000u);
  kf::set_ms(109500);
  // Nonzero bytes are planted in the picture so that the zero found below proves it was cleared.
  // Only 500 ms have passed since the last load, which does not hold back a different requester.
  memset(diag_rgn() + 12, 7, 1000);
  open(14, 512, 300);
  EXPECT_EQ(diag_rgn()[12 + 999], 0) << "the page before is closed with its picture";
  ASSERT_EQ(notices(), 3u);
  EXPECT_EQ(kf::sends().back().to, 14u) << "the notices follow the new requester";
  EXPECT_EQ(utl_get_le32(diag_rgn() + 786448), 14u);
  EXPECT_EQ(u16(6), 512);
}

TEST_F(DiagPage, CloseClearsTheWholeRegionAndStopsTheNotices) {
  for (uint16_t op : {uint16_t{DIAG_OP_CLOSE_RQST}, uint16_t{DIAG_OP_CLOSE}}) {
    diag_pg_reset();
    kf::clear_sends();
    open(MFD, 1024, 746);
    uint8_t* r = diag_rgn();
    ASSERT_NE(r, nullptr);
    memset(r + 12, 7, 1000);
    close_rqst(op);
    uint8_t* end = r + CDP_DIAG_INTF_SIZE;
    // The scan covers header, picture and trailing fields. It has to come before diag_rgn_notice,
    // which writes the clock into the region even when it sends nothing.
    EXPECT_EQ(std::find_if(r, end, [](uint8_t b) { return b != 0; }), end) << std::hex << op;
    EXPECT_EQ(diag_pg_view()->loaded, 0);
    diag_rgn_notice();
    EXPECT_EQ(notices(), 1u) << "only the open's notice";
  }
}

TEST_F(DiagPage, WithoutTheSemaphoreTheFrameIsNotWritten) {
  // The region is mapped beforehand because the test reads it after an open that fails.
  ASSERT_NE(diag_rgn_map(), nullptr);
  kf::smphr_hold(CDP_DIAG_SMPHR, 30);
  open(MFD, 1024, 746);
  EXPECT_EQ(diag_rgn()[786445], 0);
  EXPECT_EQ(notices(), 0u);
  EXPECT_EQ(kf::smphr_holder(CDP_DIAG_SMPHR), 30) << "nothing released that was not taken";
  kf::smphr_hold(CDP_DIAG_SMPHR, -1);
  // This open succeeds at the same clock reading as the failed one, so an open that could not take
  // the semaphore does not start the 8000 ms wait.
  open(MFD, 1024, 746);
  EXPECT_EQ(diag_rgn()[786445], 1);
}

TEST_F(DiagPage, NoticeNeedsADisplayTaskAndTheActiveByte) {
  // Tasks 1 and 52 are the lowest and highest that get notices, with 0 and 53 just outside. The
  // last row has a valid receiver but an inactive frame.
  const struct {
    uint32_t to;
    uint8_t active;
    bool sent;
  } cases[] = {{0, 1, false}, {1, 1, true}, {52, 1, true}, {53, 1, false}, {MFD, 0, false}};
  ASSERT_NE(diag_rgn_map(), nullptr);
  for (const auto& c : cases) {
    kf::clear_sends();
    utl_put_le32(diag_rgn() + 786448, c.to);
    diag_rgn()[786445] = c.active;
    // Adding the task number gives each row its own time, so a clock value left by the row before
    // cannot pass the check.
    kf::set_ms(123456 + c.to);
    diag_rgn_notice();
    EXPECT_EQ(notices(), c.sent ? 1u : 0u) << c.to << " " << int(c.active);
    EXPECT_EQ(utl_get_le32(diag_rgn() + 786452), 123456 + c.to) << "the clock is written in any case";
  }
  kf::clear_sends();
  // The double records a send even when it refuses it, so the count below is still 1.
  kf::inject_send(13);
  utl_put_le32(diag_rgn() + 786448, MFD);
  diag_rgn()[786445] = 1;
  diag_rgn_notice();   // a refusal is ignored
  EXPECT_EQ(notices(), 1u);
}

// What the task writes, the display's client reads: the window, the selection and the task to
// send to.
TEST_F(DiagPage, TheDisplaysClientReadsTheTasksHeader) {
  open(MFD, 700, 686);
  // The caller changes to the display task because the client side runs there; it changes back
  // before the close, which the diagnostics task handles.
  kf::set_caller(MFD);
  ASSERT_TRUE(cdp_diag_intf_attach());
  const cdp_diag_wnd same = {686, 700, 8, 768};
  EXPECT_EQ(cdp_diag_wnd_differs(&same), 0u);
  // Each entry differs from the header in one field only, so a comparison that skipped a field
  // would miss one. The last has the plain width, 700, where the rounded stride of 768 belongs.
  const cdp_diag_wnd others[] = {{686, 701, 8, 768}, {687, 700, 8, 768}, {686, 700, 32, 768}, {686, 700, 8, 700}};
  for (const cdp_diag_wnd& w : others) EXPECT_EQ(cdp_diag_wnd_differs(&w), 1u) << w.h << " " << w.w;
  EXPECT_EQ(cdp_diag_is_stale(), 0u);
  kf::clear_sends();
  uint8_t m[20] = {};
  utl_put_le16(m, DIAG_OP_KEY);
  EXPECT_EQ(cdp_diag_send(m, sizeof m, 0), 0u);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, MFD) << "the serving task's id is the requester's";
  kf::set_caller(DIAG_TASK);
  close_rqst();
  kf::set_caller(MFD);
  EXPECT_EQ(cdp_diag_wnd_differs(&same), 1u);
  // The receiver is taken from the region's requester field, which the close has zeroed, so there
  // is no task left to send to.
  EXPECT_EQ(cdp_diag_send(m, sizeof m, 0), CDP_DIAG_NO_TASK);
}

TEST_F(DiagPage, StartPageOrderOnTheCards) {
  // An archive on either card comes before a page on either card, and within each kind the first
  // card wins. With no file at all the answer is still the first card's page, so a returned path
  // need not exist.
  const struct {
    std::vector<std::string> files;
    const char* want;
  } cases[] = {
      {{}, "/mnt/card0/html/index.htm"},
      {{"/mnt/card1/html/index.htm"}, "/mnt/card1/html/index.htm"},
      {{"/mnt/card0/html/index.htm", "/mnt/card1/html/index.htm"}, "/mnt/card0/html/index.htm"},
      {{"/mnt/card1/oem_diag.zip", "/mnt/card0/html/index.htm"}, "/mnt/card1/oem_diag.zip"},
      {{"/mnt/card0/oem_diag.zip", "/mnt/card1/oem_diag.zip"}, "/mnt/card0/oem_diag.zip"},
  };
  for (const auto& c : cases) {
    // Both cards are emptied for each row, or files from earlier rows would take part in the
    // search.
    std::filesystem::remove_all(kf::root() + "/mnt/card0");
    std::filesystem::remove_all(kf::root() + "/mnt/card1");
    for (const std::string& f : c.files) card_file(f);
    EXPECT_STREQ(diag_start_path(), c.want);
  }
}

TEST_F(DiagPage, ArchivePasswordsItemFirstThenTheTwoSettings) {
  kf::set_krnl_setting("diag_arch_password_1", "second");
  kf::set_krnl_setting("diag_arch_password_2", "third");
  // The item fills all 64 bytes and has no terminating zero, so one character must give way to it
  // and 63 remain.
  kf::bytes item(DIAG_ARCH_PW_SIZE, 'a');   // 64 characters: the last one is dropped
  kf::reg_set(DIAG_ARCH_PW_ITEM, item);
  char buf[DIAG_ARCH_PW_SIZE];
  const char* pw[3];
  diag_arch_passwords(buf, pw);
  EXPECT_EQ(std::string(pw[0]), std::string(63, 'a'));
  EXPECT_STREQ(pw[1], "second");
  EXPECT_STREQ(pw[2], "third");
  // A setting that is not there must come out as an empty string and not as a null pointer, which
  // EXPECT_STREQ would tell apart.
  kf::set_krnl_setting("diag_arch_password_2", nullptr);
  kf::reg_set(DIAG_ARCH_PW_ITEM, kf::bytes(DIAG_ARCH_PW_SIZE, 0));
  diag_arch_passwords(buf, pw);
  EXPECT_STREQ(pw[0], "");
  EXPECT_STREQ(pw[2], "");
}

}  // namespace
