// The chart client against a test stand-in of the chart task (task 17): the requests and their
// defaults on failure, the long answers copied out of the chart region, the messages that draw a
// chart and the region's readers.
#include "cht_intf.h"
#include "cht_os.h"

#include <cstring>
#include <fstream>

#include "adb_img.h"
#include "adb_hdr.h"
#include "cht_task_stand_in.h"
#include "clients_fixture.h"
#include "fil_usr.h"
#include "utl_bytes.h"

namespace {

class ChartClient : public ClientsTest {
 protected:
  // A nonzero availability answer is remembered between calls, so it is dropped before each test;
  // otherwise an earlier test could decide the result.
  void SetUp() override {
    ClientsTest::SetUp();
    cht_intf_clr_avbl();
  }
  // The client's mappings of the chart and bitmap regions are dropped as well, so that the next
  // test starts unmapped and builds its own regions.
  void TearDown() override {
    cht_intf_reset_map();
    cht_bm_intf_reset_map();
    ClientsTest::TearDown();
  }
  stand_in::cht_task task;
  // Both references point into task, which is declared first and so constructed before they are
  // bound.
  kf::bytes& last = task.last;
  int& calls = task.calls;
  // The chart task answers every request with data and status.
  void answer(const kf::bytes& data, int32_t status = 0) { task.answer(data, status); }
  static kf::bytes i32(int32_t v) { return stand_in::cht_task::i32(v); }
  uint8_t* region() { return kf::iop_build_region(CHT_INTF_PATH, CHT_INTF_SIZE); }
};

TEST_F(ChartClient, ChartListCopiesAtMostTheRegionsTable) {
  uint8_t* r = region();
  // A region entry is 142 bytes, with the reference at 2 and the name at 6. Numbering the entries
  // shows that the copy keeps their order: entry 63 must carry reference 1063.
  for (uint32_t i = 0; i < CHT_LIST_MAX; ++i) {
    uint8_t* e = r + 142 * i;
    e[0] = static_cast<uint8_t>(i);
    utl_put_le32(e + 2, 1000 + i);
    snprintf(reinterpret_cast<char*>(e + 6), 26, "CHART %u", i);
  }
  // Eight entries more than the table holds, while the reply claims 70.
  std::vector<cht_chrt_ent> out(CHT_LIST_MAX + 8);
  answer(i32(70));
  EXPECT_EQ(cht_intf_get_chrt_list("KOJC", 2, out.data()), 64) << "70 listed, 64 copied";
  EXPECT_EQ(out[63].ref, 1063);
  EXPECT_STREQ(out[5].name, "CHART 5");
  ASSERT_EQ(last.size(), 12u);
  EXPECT_EQ(utl_get_le16(last.data()), 0x8002);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data() + 4)), "KOJC");
  EXPECT_EQ(last[11], 2);

  answer(i32(0));
  strcpy(out[0].name, "OLD");
  EXPECT_EQ(cht_intf_get_chrt_list("KOJC", 2, out.data()), 0);
  EXPECT_EQ(out[0].name[0], 0) << "the first entry is cleared first";

  // The status outweighs the data: the reply carries a count of 3, but status 5 makes the result
  // -1. Comparing the whole log also shows that the two calls before it logged nothing.
  answer(i32(3), 5);
  EXPECT_EQ(cht_intf_get_chrt_list("KOJC", 2, out.data()), -1);
  ASSERT_EQ(logged(), (std::vector<std::string>{"cht_intf 874"}));
}

TEST_F(ChartClient, NotesAndIdentifiersAreBoundedAndTerminated) {
  answer(i32(2));
  // The region is checked before anything is sent, which is why the count of calls stays 0.
  EXPECT_EQ(cht_intf_get_notes("KMKC", nullptr), -1) << "no region";
  EXPECT_EQ(calls, 0);
  uint8_t* r = region();
  // The note has no terminator of its own. The copy keeps 1022 characters and adds a newline and
  // the terminator, which makes 1024; the short note gets its newline too.
  memset(r + CHT_OFS_NOTES, 'A', CHT_NOTE_TEXT);   // a note that fills its 1024 bytes
  r[CHT_OFS_NOTES + 1024] = 7;
  utl_put_le32(r + CHT_OFS_NOTES + 1026, 11);
  utl_put_le32(r + CHT_OFS_NOTES + 1030, 12);
  strcpy(reinterpret_cast<char*>(r + CHT_OFS_NOTES + CHT_NOTE_SIZE), "SHORT");
  // Without a buffer the call only returns the count, so a caller can size its array first.
  EXPECT_EQ(cht_intf_get_notes("KMKC", nullptr), 2);
  std::vector<cht_note> notes(2);
  EXPECT_EQ(cht_intf_get_notes("KMKC", notes.data()), 2);
  EXPECT_EQ(strlen(notes[0].text), 1023u);
  EXPECT_EQ(notes[0].text[1022], '\n');
  EXPECT_EQ(notes[0].b, 7);
  EXPECT_EQ(notes[0].a, 11);
  EXPECT_EQ(notes[0].c, 12);
  EXPECT_STREQ(notes[1].text, "SHORT\n");

  // Filling two entries with Z leaves the second without a terminator, so reading on into its
  // neighbour would show. The 7 bytes copied over the first include the terminator of RNAV18.
  memset(r + CHT_OFS_IDENTS, 'Z', CHT_IDENT_SIZE * 2);
  memcpy(r + CHT_OFS_IDENTS, "RNAV18", 7);
  kf::bytes reply(16, 0);
  utl_put_le32(reply.data(), 100);
  answer(reply);
  char ids[CHT_IDENT_MAX][CHT_IDENT_LEN + 1];
  EXPECT_EQ(cht_intf_get_idents("KMKC", 1, ids, "ILS 19"), 64);
  EXPECT_STREQ(ids[0], "RNAV18");
  EXPECT_STREQ(ids[1], "ZZZZZZZ") << "7 characters, terminated";
  EXPECT_EQ(last.size(), 49u);
  EXPECT_STREQ(reinterpret_cast<const char*>(last.data() + 23), "ILS 19");

  kf::bytes txt(26, 'T');
  answer(txt);
  char out[26];
  cht_intf_get_txt("KMKC", 1, "ABC", out);
  EXPECT_EQ(strlen(out), 25u);
  // out still holds 25 characters from the call before, so the empty string shows that a failure
  // clears old text.
  answer({}, 1);
  cht_intf_get_txt("KMKC", 1, "ABC", out);
  EXPECT_STREQ(out, "");
}

TEST_F(ChartClient, RequestsWithoutAChartReferenceSendNothing) {
  answer(kf::bytes(24, 1));
  // The first header field is the chart reference, and 0 means no chart. The outputs start at 5,
  // so the zeros checked below must have been written by the calls.
  cht_chrt_hdr none{0, 1, 2.0, 3};
  uint8_t rect[16];
  int16_t xy[2] = {5, 5};
  double conv[2] = {5, 5};
  int32_t abcd[4] = {1, 2, 3, 4};
  cht_intf_get_chrt_rect(rect, &none);
  EXPECT_EQ(cht_intf_get_chrt_posn(&none, abcd, xy), 0);
  EXPECT_EQ(cht_intf_get_chrt_conv(&none, conv, 9), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(xy[0], 0);
  EXPECT_EQ(conv[1], 0.0);

  // The reply has its valid flag at 0 and two signed 16-bit coordinates at 2 and 4; -40 checks
  // that the sign survives.
  kf::bytes reply(24, 0);
  reply[0] = 1;
  utl_put_le16(reply.data() + 2, static_cast<uint16_t>(-40));
  utl_put_le16(reply.data() + 4, 300);
  answer(reply);
  cht_chrt_hdr h{77, 2, 1.5, -9};
  EXPECT_EQ(cht_intf_get_chrt_posn(&h, abcd, xy), 1);
  EXPECT_EQ(xy[0], -40);
  EXPECT_EQ(xy[1], 300);
  // The request holds the header from 4 to 23 and the four integers from 24, so abcd[3] lies at 24
  // + 12 = 36.
  ASSERT_EQ(last.size(), 44u);
  EXPECT_EQ(utl_get_le32(last.data() + 4), 77u);
  EXPECT_EQ(last[8], 2);
  double scale;
  // The scale is at offset 12, which is not a multiple of 8, so it is copied out instead of being
  // read through a double pointer.
  memcpy(&scale, last.data() + 12, 8);
  EXPECT_EQ(scale, 1.5);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(last.data() + 20)), -9);
  EXPECT_EQ(utl_get_le32(last.data() + 36), 4u);

  kf::bytes conv_reply(24, 0);
  conv_reply[0] = 1;
  const double lat = 0.5, lon = -1.25;
  memcpy(conv_reply.data() + 8, &lat, 8);
  memcpy(conv_reply.data() + 16, &lon, 8);
  answer(conv_reply);
  // x goes in the low half and y in the high half. The cast to 16 bits keeps the sign bits of -12
  // (0xFFF4) out of the upper half, where they would turn 345 into 0xFFFF.
  EXPECT_EQ(cht_intf_get_chrt_conv(&h, conv, int32_t(uint32_t(uint16_t(-12)) | 345u << 16)), 1);
  EXPECT_EQ(conv[0], 0.5);
  EXPECT_EQ(conv[1], -1.25);
  ASSERT_EQ(last.size(), 44u);
  EXPECT_EQ(static_cast<int16_t>(utl_get_le16(last.data() + 40)), -12) << "x at 40, where the chart task reads it";
  EXPECT_EQ(utl_get_le16(last.data() + 42), 345) << "y at 42";
  EXPECT_EQ(utl_get_le32(last.data() + 24), 0u);
}

TEST_F(ChartClient, SmallRequestsAndTheirDefaults) {
  answer({9});
  EXPECT_EQ(cht_intf_rqst_8005(-1), 0);
  EXPECT_EQ(calls, 0) << "a negative value is not sent";
  EXPECT_EQ(cht_intf_rqst_8005(4), 9);
  EXPECT_EQ(cht_intf_rqst_8007(4), 9);
  cht_chrt_ent e{};
  strcpy(e.name, "VOR 36");
  EXPECT_EQ(cht_intf_find_chrt("KLXT", 3, &e), 9);
  EXPECT_STREQ(reinterpret_cast<const char*>(last.data() + 23), "VOR 36");

  uint8_t info[152];
  answer(kf::bytes(152, 0x42));
  EXPECT_EQ(cht_intf_get_db_info(info), 0);
  EXPECT_EQ(info[151], 0x42);
  // Two bytes short of the 152 needed. info still holds 0x42 from the good reply, so the zero at 0
  // and the markers from 138 on prove that a failure rewrites it.
  answer(kf::bytes(150, 0x42));
  EXPECT_EQ(cht_intf_get_db_info(info), -253) << "a short reply fails";
  EXPECT_EQ(static_cast<int16_t>(utl_get_le16(info + 138)), 0x7FFF);
  EXPECT_EQ(utl_get_le32(info + 140), 0xFFFFFFFFu);
  EXPECT_EQ(utl_get_le32(info + 144), 0xFFFFFFFFu);
  EXPECT_EQ(info[0], 0);
}

TEST_F(ChartClient, AvailabilityFollowsTheDatabaseStatus) {
  // An aviation database that passes the start check.
  adb_img img;
  img.pn("123-45678-00").type('e');
  kf::rgn_set(6, img.done(2));
  adb_hdr_start();
  ASSERT_EQ(adb_hdr_get_state(), ADB_HDR_PRESENT);

  // An injected send error fails the request before any reply counts. A time-out (3) gives
  // availability 2, another error (5) gives 1, the same as a database without charts.
  kf::inject_send(3);
  EXPECT_EQ(cht_intf_get_db_sts(), 13) << "a send time-out";
  kf::inject_send(3);
  EXPECT_EQ(cht_intf_get_avbl(), 2);
  kf::inject_send(5);
  EXPECT_EQ(cht_intf_get_avbl(), 1) << "another failed send gives status 10";

  answer({0});
  EXPECT_EQ(cht_intf_get_avbl(), 1) << "status 0, no charts";
  // Three queries follow but only two requests may be sent, so one of them is answered from
  // memory. A zero answer is not kept, or the 1 given now would not be seen.
  int before = calls;
  answer({1});
  EXPECT_EQ(cht_intf_get_avbl(), 0);
  EXPECT_EQ(cht_intf_chk_avbl(), 1);
  EXPECT_EQ(cht_intf_chk_avbl(), 1);
  EXPECT_EQ(calls, before + 2) << "a nonzero answer is remembered";
}

TEST_F(ChartClient, MessagesAndRegionReaders) {
  cht_chrt_ent e{};
  e.kind = 4;
  e.ref = 0x01020304;
  strcpy(e.name, "AIRPORT DIAGRAM");
  EXPECT_EQ(cht_intf_show_chrt(&e), -1);
  cht_chrt_hdr h{5, 1, 0.25, 6};
  cht_intf_send_800a(&h, 0xAB);
  ASSERT_EQ(kf::sends().size(), 2u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, CHT_TSK);
  EXPECT_EQ(s.op(), 0x8006);
  EXPECT_STREQ(reinterpret_cast<const char*>(s.data.data() + 4), "AIRPORT DIAGRAM");
  // The name takes 26 bytes from 4, so the reference follows at 30 and the kind at 34. In 0x800A
  // the 20-byte header comes first and the extra byte lies behind it at 24.
  EXPECT_EQ(s.u32(30), 0x01020304u);
  EXPECT_EQ(s.data[34], 4);
  EXPECT_EQ(kf::sends()[1].op(), 0x800A);
  EXPECT_EQ(kf::sends()[1].data[24], 0xAB);
  kf::inject_send(3);
  cht_intf_send_800a(&h, 0);
  EXPECT_EQ(logged(), (std::vector<std::string>{"cht_intf 471"}));

  int32_t ref = 5;
  EXPECT_FALSE(cht_intf_get_shown_ref(&ref));
  EXPECT_EQ(cht_intf_get_sts_byte(), 0);
  // All arguments are zero, so a reader that took a missing region for a zeroed one would wrongly
  // report a match.
  EXPECT_FALSE(cht_intf_is_shown_chrt(0, 0.0, 0, 0));
  uint8_t* r = region();
  utl_put_le32(r + CHT_OFS_SHOWN_REF, 812);
  double sc = 2.5;
  memcpy(r + CHT_OFS_SHOWN_SCALE, &sc, 8);
  r[CHT_OFS_SHOWN_PAGE] = 2;
  r[CHT_OFS_SHOWN_KIND] = 1;
  r[CHT_OFS_STS] = 0x5A;
  EXPECT_TRUE(cht_intf_get_shown_ref(&ref));
  EXPECT_EQ(ref, 812);
  EXPECT_EQ(cht_intf_get_sts_byte(), 0x5A);
  EXPECT_TRUE(cht_intf_is_shown_chrt(812, 2.5, 2, 1));
  EXPECT_FALSE(cht_intf_is_shown_chrt(812, 2.5, 3, 1));
  // Reference 0 means that no chart is shown, even with the region present and the other fields
  // still set.
  utl_put_le32(r + CHT_OFS_SHOWN_REF, 0);
  EXPECT_FALSE(cht_intf_get_shown_ref(&ref));
}

TEST_F(ChartClient, DatabasePairAndFailureNotice) {
  int16_t a = 0;
  int32_t b = 0;
  // The 16-bit value lies at 0 and the 32-bit one at 6, so a full reply takes 10 bytes. The 8-byte
  // reply further down would cut the second value, and both then fall back to their defaults.
  kf::bytes reply(10, 0);
  utl_put_le16(reply.data(), static_cast<uint16_t>(-12));
  utl_put_le32(reply.data() + 6, 123456);
  answer(reply);
  cht_intf_get_db_pair(&a, &b);
  EXPECT_EQ(a, -12);
  EXPECT_EQ(b, 123456);
  answer(kf::bytes(8, 0));
  cht_intf_get_db_pair(&a, &b);
  EXPECT_EQ(a, 0x7FFF) << "a reply of 8 bytes fails";
  EXPECT_EQ(b, -1);

  // Clears what came before, so that the indexes below count from the failure notice: first the
  // event to task 9, then message 0x8012.
  kf::clear_sends();
  cht_os_draw_failed();
  const uint8_t test_mode = 8;
  kf::var_set(28, &test_mode, 1);
  ASSERT_EQ(kf::sends().size(), 2u);
  EXPECT_EQ(kf::sends()[0].kind, kf::sent::EVNT);
  EXPECT_EQ(kf::sends()[0].to, 9u);
  EXPECT_EQ(kf::sends()[0].bits, 0x8000000u);
  EXPECT_EQ(kf::sends()[1].op(), 0x8012);
  EXPECT_EQ(kf::sends()[1].data[4], 1);
  EXPECT_EQ(kf::sends()[1].mode, uint32_t{TSK_MODE_FRONT}) << "at the front of the queue";
  kf::inject_send(3, 2);
  cht_os_draw_failed();
  EXPECT_EQ(logged(), (std::vector<std::string>{"cht_intf 1872"}));
}

TEST_F(ChartClient, FontPathsAndTheirBuffers) {
  const char names[] = "Font11.jtf\0Second\0";
  const char* next = cht_os_set_dflt_font(names);
  // Font11.jtf has 10 characters, and its terminator makes 11.
  EXPECT_EQ(next, names + 11) << "behind the terminator, to walk a block of names";
  cht_os_set_font_dir("/mnt/card0");
  char path[64];
  // Arial stands for the default font and is replaced by it; other names are used as they are.
  cht_os_font_path("Arial", path, sizeof path);
  EXPECT_STREQ(path, "/mnt/card0/Font11.jtf");
  cht_os_font_path("Font11", path, sizeof path);
  EXPECT_STREQ(path, "/mnt/card0/Font11.jtf");
  cht_os_font_path("Arial Bold", path, sizeof path);
  EXPECT_STREQ(path, "/mnt/card0/Arial Bold.jtf") << "only the exact name is replaced";

  // Names longer than the buffers are cut, never written past them.
  cht_os_set_font_dir("/mnt/card0/a/very/long/font/directory");
  EXPECT_EQ(strlen(cht_os_get_font_dir()), 23u);
  cht_os_set_dflt_font("AVeryLongFontNameIndeed.jtf");
  cht_os_font_path("Arial", path, sizeof path);
  // The directory is cut to 23 characters and then ends in a slash, and joining the name adds
  // another, hence the two. The name is cut to 15 characters, but the path still ends in .jtf.
  EXPECT_STREQ(path, "/mnt/card0/a/very/long//AVeryLongFontNa.jtf");
  char small[12];
  // Filled with X so that a missing terminator would show as a length other than 11.
  memset(small, 'X', sizeof small);
  cht_os_font_path("Font11", small, sizeof small);
  EXPECT_EQ(strlen(small), 11u);
}

TEST_F(ChartClient, ColoursAreRememberedOnceAndGivenBack) {
  // The colour table outlives a test, so it is emptied first; the count of 2 below relies on that.
  cht_os_forget_colors();
  uint8_t red = cht_os_get_color(255, 0, 0);
  EXPECT_EQ(cht_os_get_color(254, 0, 0), red);
  EXPECT_EQ(static_cast<int32_t>(red), kf::color_index(112, 0, 0)) << "pure red is asked as (112, 0, 0)";
  EXPECT_EQ(kf::color_index(255, 0, 0), -1);
  uint8_t blue = cht_os_get_color(0, 0, 255);
  cht_os_get_color(0, 0, 255);
  EXPECT_EQ(cht_os_color_cnt(), 2u);
  cht_os_free_colors();
  // Blue was asked for twice but is given back once, and the colours return in the order they were
  // first asked for.
  EXPECT_EQ(kf::color_unmaps(), (std::vector<uint32_t>{red, blue}));
  EXPECT_EQ(cht_os_color_cnt(), 0u);
  cht_os_get_color(1, 2, 3);
  cht_os_forget_colors();
  cht_os_free_colors();
  EXPECT_EQ(kf::color_unmaps().size(), 2u) << "forgotten colours are not given back";
}

TEST_F(ChartClient, FileAndMemoryHooks) {
  std::ofstream(kf::host_path("/chart.bin"), std::ios::binary) << "0123456789";
  int32_t h = cht_os_file_open("/chart.bin");
  ASSERT_GT(h, 0);
  char buf[4] = {};
  // Length 3 at offset 6 gives the bytes 6 to 8.
  EXPECT_EQ(cht_os_file_read_at(h, buf, 3, 6), 3);
  EXPECT_EQ(std::string(buf, 3), "678");
  EXPECT_EQ(cht_os_file_seek(h, 4, 0), 4);
  // Origin 7 is neither start (0) nor end (2), so the seek moves on from 4 to 6. Below, origin 2
  // counts from the end: 10 - 3 = 7.
  EXPECT_EQ(cht_os_file_seek(h, 2, 7), 6) << "another origin seeks from the current position";
  EXPECT_EQ(cht_os_file_size(h), 10);
  EXPECT_EQ(cht_os_file_seek(h, 0, 1), 6) << "the size leaves the position where it was";
  EXPECT_EQ(cht_os_file_seek(h, -3, 2), 7);
  fil_usr_close(h);
  EXPECT_EQ(cht_os_alloc(16, nullptr), nullptr);
  EXPECT_EQ(cht_os_realloc(nullptr, 16, nullptr), nullptr);
  cht_os_free(nullptr, nullptr);
}

}  // namespace

// ---- the chart bitmap copied to a canvas ----
#include "gfx.h"
#include "tsk_smphr.h"

namespace {

TEST_F(ChartClient, ChartBitmapIsCopiedUnderTheChartSemaphore) {
  kf::bytes px(30 * 10, 0);
  GFX_bm bm = {px.data(), 10, 30, 8, 0, 30};
  GFX_ctx ctx;
  GFX_init_ctx(&ctx, &bm, 0);
  ctx.org_x = 1;
  ctx.org_y = 2;

  // The arguments after the context are source x and y, target x and y, width and height. With the
  // origin at (1, 2), target (2, 3) lands on canvas pixel (3, 5).
  cht_intf_draw_bm(&ctx, 0, 1, 2, 3, 6, 3);   // no region: nothing drawn, the semaphore given back
  EXPECT_EQ(px, kf::bytes(30 * 10, 0));
  EXPECT_EQ(kf::smphr_holder(TSK_CHT_SMPHR), -1);

  // The chart bitmap: rows of a 6-pixel bitmap, 8 bytes each.
  uint8_t* d = kf::iop_build_region(CHT_BM_INTF_PATH, CHT_BM_INTF_SIZE);
  // Each visible pixel is 10 * row + column + 1, which is never 0 and differs everywhere, so a
  // shifted copy shows. The two padding bytes of a row hold 0xEE and must not reach the canvas.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) d[y * 8 + x] = static_cast<uint8_t>(x < 6 ? 10 * y + x + 1 : 0xEE);
  kf::smphr_hold(TSK_CHT_SMPHR, 17);
  cht_intf_draw_bm(&ctx, 0, 1, 2, 3, 6, 3);
  EXPECT_EQ(px, kf::bytes(30 * 10, 0));                 // the chart task holds it: nothing drawn
  EXPECT_EQ(kf::smphr_holder(TSK_CHT_SMPHR), 17);       // and nothing released
  // Frees the semaphore again, since the next call has to get it in order to draw.
  kf::smphr_hold(TSK_CHT_SMPHR, -1);

  cht_intf_draw_bm(&ctx, 0, 1, 2, 3, 6, 3);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, -1);
  EXPECT_EQ(kf::smphr_holder(TSK_CHT_SMPHR), -1);
  // Mismatches are counted over the whole canvas, so pixels drawn outside the rectangle fail too.
  // Canvas (3, 5) must hold source row 1, column 0: 10 * 1 + 0 + 1 = 11.
  int wrong = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool inside = x >= 3 && x < 9 && y >= 5 && y < 8;
      wrong += px[y * 30 + x] != (inside ? 10 * (y - 5 + 1) + (x - 3) + 1 : 0);
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
