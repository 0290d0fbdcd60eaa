// The map-database, scheduler and I/O diagnostics clients and the system helpers on the kernel
// test double, with stand-ins of the map task, the database manager and the diagnostics region.
#include "mdb_intf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_fixture.h"
#include "iohub_diag_intf.h"
#include "sys_usr_posn.h"
#include "utl_bytes.h"

namespace {

// A stand-in task: remembers the request and answers with the bytes and the status.
struct answer {
  // Holds just the latest request. A second serve() installs a new replier on the same object, so
  // calls goes on counting while last is overwritten.
  kf::bytes last;
  int calls = 0;
  // Data and status are captured by value, so a test that alters its reply bytes must call serve()
  // again before the change is seen. The object itself is captured by pointer and has to live as
  // long as the replier is installed.
  void serve(uint32_t id, kf::bytes data, int32_t status) {
    kf::set_replier(id, [this, data, status](const kf::bytes& rq, tsk_reply_type* rp) {
      last = rq;
      ++calls;
      // Copies no more than the client offered room for and gives the copied count back in size.
      // With 20 bytes offered and 19 served, size becomes 19, which is how the tests make a short
      // reply.
      uint32_t n = std::min<uint32_t>(rp->size, static_cast<uint32_t>(data.size()));
      memcpy(rp->buf, data.data(), n);
      rp->size = n;
      rp->result = status;
      // The send itself succeeds; a refusal by the task travels in rp->result alone. Failed sends
      // are produced with kf::inject_send instead.
      return 0u;
    });
  }
};

// Counting bytes make the position readable from the value: byte i is from + i, modulo 256. So
// seq(20, 1) ends in 20 and seq(84, 100) ends in 183.
kf::bytes seq(size_t n, uint8_t from) {
  kf::bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(from + i);
  return b;
}

class MapDb : public FakeKernelTest {
 protected:
  answer map;
};

TEST_F(MapDb, QueryOfType24SendsPairAndContextAndReadsItsLength) {
  map.serve(MDB_MAP_TSK, seq(20, 1), 0);
  // The low 16 bits of 0x10014 are 0x14, which is 20, the length of the reply served above.
  const uint32_t pair[2] = {0x10014, 7};   // 20 bytes
  mdb_map_ctx ctx = {{1, 2, 3, 4}};
  uint8_t buf[140] = {};
  mdb_map_query q = {24, pair, buf};
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 0u);
  // The pair lies at 92 and 96 and the four context words at 100 to 115, so the last word, 4, is
  // read at 112 and the message ends at 116.
  ASSERT_EQ(map.last.size(), 116u);
  EXPECT_EQ(utl_get_le16(map.last.data()), 0x8010);
  EXPECT_EQ(utl_get_le32(map.last.data() + 92), 0x10014u);
  EXPECT_EQ(utl_get_le32(map.last.data() + 96), 7u);
  EXPECT_EQ(utl_get_le32(map.last.data() + 112), 4u);
  // Byte 19 is the last one served (1 + 19 = 20). Byte 20 still being 0 shows that the copy stops
  // at the reply's length although the buffer has 140 bytes.
  EXPECT_EQ(buf[19], 20);
  EXPECT_EQ(buf[20], 0);

  // A short reply or a nonzero status fails with the assertion.
  map.serve(MDB_MAP_TSK, seq(19, 1), 0);
  // 19 of the 20 bytes fail even with status 0, and below the full 20 bytes fail with status 3:
  // length and status are both conditions.
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 1u);
  map.serve(MDB_MAP_TSK, seq(20, 1), 3);
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 1u);
  ASSERT_EQ(kf::logs().size(), 2u);
  EXPECT_EQ(rec_file(kf::logs()[0]), "mdb_intf_map");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 254u);
}

// The buffer is input and output here. The 84 bytes of 0x5A go out behind the type word, at
// offsets 8 to 91, and are then replaced by the reply. This type works without a context, hence
// the null pointer.
TEST_F(MapDb, QueryOfType38SendsTheBufferAndTakesItBack) {
  map.serve(MDB_MAP_TSK, seq(84, 100), 0);
  const uint32_t pair[2] = {1, 2};
  uint8_t buf[84];
  memset(buf, 0x5A, sizeof buf);
  mdb_map_query q = {38, pair, buf};
  EXPECT_EQ(mdb_intf_map_rqst(nullptr, &q), 0u);
  EXPECT_EQ(utl_get_le16(map.last.data()), 0x8012);
  EXPECT_EQ(utl_get_le32(map.last.data() + 4), 38u);
  EXPECT_EQ(map.last[8], 0x5A);
  EXPECT_EQ(map.last[91], 0x5A);
  EXPECT_EQ(buf[0], 100);
  EXPECT_EQ(buf[83], 183);
}

// Type 11 is a feature attribute request: the reference, the code, the answer's size and the
// options; the answer follows the request's result in the reply, and a result other than 0 fails.
TEST_F(MapDb, QueryOfType11SendsTheFeatureRequestAndTakesTheAnswerBehindItsResult) {
  // Four bytes of result, 0, then the two bytes of the answer. Only those two reach the caller's
  // buffer.
  kf::bytes rp = {0, 0, 0, 0, '%', 0};
  map.serve(MDB_MAP_TSK, rp, 0);
  // For this type the pair is the answer's size, 2, and the options. They are expected at 24 and
  // 28, behind the context words at 4 to 19 and the type at 20.
  const uint32_t pair[2] = {2, 0x0C2C};
  mdb_map_ctx ctx = {{1, 2, 3, 4}};
  uint8_t buf[2] = {};
  mdb_map_query q = {11, pair, buf};
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 0u);
  ASSERT_EQ(map.last.size(), 32u);
  EXPECT_EQ(utl_get_le16(map.last.data()), 0x800B);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(utl_get_le32(map.last.data() + 4 + 4 * i), i + 1);
  EXPECT_EQ(utl_get_le32(map.last.data() + 20), 11u);
  EXPECT_EQ(utl_get_le32(map.last.data() + 24), 2u);
  EXPECT_EQ(utl_get_le32(map.last.data() + 28), 0x0C2Cu);
  EXPECT_EQ(buf[0], '%');

  // The request's result 1 (no such feature) and a short reply both fail, the buffer untouched.
  buf[0] = 0;
  // This result sits inside the reply's data; the task's status stays 0. The client has to check
  // both.
  rp[0] = 1;
  map.serve(MDB_MAP_TSK, rp, 0);
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 1u);
  // Five bytes are one short of the 4 + 2 needed. The buffer was zeroed beforehand, so a '%'
  // copied in spite of the failure would show.
  map.serve(MDB_MAP_TSK, kf::bytes{0, 0, 0, 0, '%'}, 0);
  EXPECT_EQ(mdb_intf_map_rqst(&ctx, &q), 1u);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(MapDb, UnknownTypeAssertsWithoutSending) {
  const uint32_t pair[2] = {1, 2};
  uint8_t buf[84];
  // Type 25 is refused before a message is built. No replier is installed in this test, so the
  // empty send list is what proves it.
  mdb_map_query q = {25, pair, buf};
  EXPECT_EQ(mdb_intf_map_rqst(nullptr, &q), 1u);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(map.calls, 0);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(kf::logs()[0].line_nmbr, 231u);
}

TEST_F(MapDb, DatabaseNameIsCutAndFailsToNone) {
  // The reply's layout: the return value in byte 0, a 16-bit value at 2 and the name from 4 on.
  kf::bytes rp(56, 0);
  rp[0] = 2;
  utl_put_le16(rp.data() + 2, 1234);
  memcpy(rp.data() + 4, "TERRAIN-9", 9);
  map.serve(MDB_MAP_TSK, rp, 0);
  // Room for five characters and the terminator, so TERRAIN-9 arrives as TERRA. The request
  // carries this size, 6, at offset 4 and the first argument, 3, at 6.
  char name[6];
  int16_t v = 0;
  EXPECT_EQ(mdb_intf_map_get_db_name(3, name, sizeof name, &v), 2);
  EXPECT_STREQ(name, "TERRA");
  EXPECT_EQ(v, 1234);
  EXPECT_EQ(utl_get_le16(map.last.data() + 4), 6);
  EXPECT_EQ(utl_get_le16(map.last.data() + 6), 3);

  // The same reply with status 1 must not be used: the result and the value become -1 and the name
  // is the default text, cut to two characters by the 3-byte buffer.
  map.serve(MDB_MAP_TSK, rp, 1);
  char small[3];
  EXPECT_EQ(mdb_intf_map_get_db_name(3, small, sizeof small, &v), -1);
  EXPECT_STREQ(small, "No");
  EXPECT_EQ(v, -1);
}

TEST_F(MapDb, InfoRecordAndPair) {
  map.serve(MDB_MAP_TSK, seq(51, 1), 0);
  uint8_t info[51];
  EXPECT_EQ(mdb_intf_map_get_info(info, 9), 0u);
  EXPECT_EQ(info[0], 1);
  // The reply's last byte is 51, yet the record ends in 0: the client terminates the record
  // itself, at the cost of the last byte.
  EXPECT_EQ(info[50], 0);
  map.serve(MDB_MAP_TSK, seq(51, 1), 4);
  // The task's status is passed on as the result, and the record is cleared rather than left with
  // the earlier reply's bytes.
  EXPECT_EQ(mdb_intf_map_get_info(info, 9), 4u);
  EXPECT_EQ(info[0], 0);

  map.serve(MDB_MAP_TSK, seq(8, 1), 0);
  uint32_t a = 0, b = 0;
  mdb_intf_map_get_pair(&a, &b);
  // Bytes 1 to 8 read as two little-endian words, the first from bytes 1 to 4.
  EXPECT_EQ(a, 0x04030201u);
  EXPECT_EQ(b, 0x08070605u);
  map.serve(MDB_MAP_TSK, seq(8, 1), 2);
  mdb_intf_map_get_pair(&a, &b);
  // This function has no result, so a caller recognises a failure by both words being 0xFFFF0000.
  EXPECT_EQ(a, 0xFFFF0000u);
  EXPECT_EQ(b, 0xFFFF0000u);

  EXPECT_TRUE(kf::kills().empty());
  // A null record is fatal, not an error result. The double only notes the kill and returns, so
  // the test can go on to look at it.
  mdb_intf_map_get_info(nullptr, 0);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 390u);
}

TEST_F(MapDb, SchedulerEntryRefusedLeavesTheDefaults) {
  answer db;
  db.serve(UDB_SCHD_TSK, seq(40, 1), 7);
  uint8_t rec[40];
  // Filled with a value that is neither a default nor a reply byte, so each field checked below
  // must have been written by the client.
  memset(rec, 0xEE, sizeof rec);
  EXPECT_FALSE(udb_intf_schd_get(9, rec));
  EXPECT_EQ(db.last.size(), 72u);
  EXPECT_EQ(utl_get_le32(db.last.data() + 4), 9u);
  // The defaults stand although the refused reply carried 40 bytes: 0x7FFFFFFF in the words at 0,
  // 4 and 32, 0 in byte 8 and 1 in byte 36.
  EXPECT_EQ(utl_get_le32(rec), 0x7FFFFFFFu);
  EXPECT_EQ(utl_get_le32(rec + 4), 0x7FFFFFFFu);
  EXPECT_EQ(rec[8], 0);
  EXPECT_EQ(utl_get_le32(rec + 32), 0x7FFFFFFFu);
  EXPECT_EQ(rec[36], 1);
  EXPECT_TRUE(kf::logs().empty());   // only a failed send is reported

  db.serve(UDB_SCHD_TSK, seq(40, 1), 0);
  EXPECT_TRUE(udb_intf_schd_get(2, rec));
  EXPECT_EQ(rec[39], 40);
  db.serve(UDB_SCHD_TSK, {5, 0, 0, 0}, 0);
  EXPECT_EQ(udb_intf_schd_get_cnt(), 5u);
  EXPECT_EQ(db.last.size(), 72u);   // a whole request message
  EXPECT_EQ(utl_get_le16(db.last.data()), 0x8018);

  // The replier holds a pointer to the local db. With it removed, setting and clearing an entry
  // are judged by the sends and the log alone.
  kf::set_replier(UDB_SCHD_TSK, nullptr);
  kf::clear_sends();
  udb_intf_schd_set(4, rec);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8015);
  EXPECT_EQ(kf::sends()[0].data.size(), 72u);
  // The record lies behind the 8 bytes of header and entry number, so its byte 39, which is 40
  // from the successful read, is found at 47.
  EXPECT_EQ(kf::sends()[0].data[8 + 39], 40);
  kf::inject_send(13);
  udb_intf_schd_clr(4);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(rec_file(kf::logs()[0]), "udb_intf_schd");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 169u);
}

class IoDiag : public FakeKernelTest {
 protected:
  uint8_t* rgn = nullptr;
  void SetUp() override {
    FakeKernelTest::SetUp();
    // The client keeps its mapping of the region between calls. Dropping it before and after each
    // test makes a test start unattached unless it calls publish().
    iohub_diag_intf_reset_map();
  }
  void TearDown() override {
    iohub_diag_intf_reset_map();
    FakeKernelTest::TearDown();
  }
  // Builds the region as the client reads it: status in byte 0, read index at 4, write index at 8,
  // the ring from 12 on. The ASSERT leaves only this helper, not the calling test.
  void publish(uint32_t r, uint32_t w) {
    rgn = kf::iop_build_region("/shr_mem/iohub_diag_intf.shr", IOHUB_DIAG_INTF_SIZE);
    ASSERT_NE(rgn, nullptr);
    for (uint32_t i = 0; i < IOHUB_DIAG_RING_SIZE; ++i) rgn[12 + i] = static_cast<uint8_t>('a' + i % 26);
    rgn[0] = 3;
    utl_put_le32(rgn + 4, r);
    utl_put_le32(rgn + 8, w);
  }
};

// The ring's bytes as the fixture writes them: position i holds 'a' + i % 26.
std::string ring_text(uint32_t from, uint32_t to) {
  // The range is half open, so text across the ring's end is joined from two calls: 7990 to 7999,
  // then 0 to 4, 15 characters in all.
  std::string s;
  for (uint32_t i = from; i < to; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Three outcomes are told apart: equal indexes leave the buffer alone, an index of 8000, one past
// the ring's last position, gives an empty text, and the rest give the bytes from r up to but not
// including w.
TEST_F(IoDiag, TextIsTheUnreadPartOfTheRing) {
  static char out[8100];
  const struct {
    uint32_t r, w;
    bool left;          // out left as it is
    std::string want;
  } cases[] = {
      {10, 14, false, ring_text(10, 14)},
      {7990, 5, false, ring_text(7990, 8000) + ring_text(0, 5)},   // across the end: r .. w - 1
      {1, 0, false, ring_text(1, 8000)},
      {20, 20, true, ""},
      {8000, 3, false, ""},
      {3, 8000, false, ""},
  };
  for (const auto& c : cases) {
    publish(c.r, c.w);
    memset(out, '=', sizeof out);
    // Makes the buffer the string "=", so an untouched buffer differs from one that the client set
    // to an empty text.
    out[1] = 0;
    iohub_diag_intf_get_text(out);
    EXPECT_EQ(std::string(out), c.left ? std::string("=") : c.want) << c.r << " " << c.w;
  }
  EXPECT_EQ(iohub_diag_intf_get_sts(), 3);
}

TEST_F(IoDiag, NotAttachedOrHeldRing) {
  char out[8000];
  out[0] = 'x';
  // Without the region the text is emptied, unlike the held ring below, where the old text stays.
  // The mask command reports 0 but sends nothing.
  iohub_diag_intf_get_text(out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(iohub_diag_intf_get_sts(), 0);
  EXPECT_EQ(iohub_diag_intf_set_mask(1), 0u);
  EXPECT_TRUE(kf::sends().empty());

  publish(0, 4);
  // Task 30 holds semaphore 21, so the client's reserve with a timeout of 100 fails and it must
  // not read the ring.
  kf::smphr_hold(21, 30);
  strcpy(out, "old");
  iohub_diag_intf_get_text(out);
  EXPECT_STREQ(out, "old");
  EXPECT_EQ(kf::smphr_reserves().back().n, 21u);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 100);
}

TEST_F(IoDiag, CommandsGoToTask29WithTheirPayload) {
  // The indexes do not matter here, but the region must exist: unattached, the mask command sends
  // nothing.
  publish(0, 0);
  EXPECT_EQ(iohub_diag_intf_set_mask(0x01020304), 0u);
  const uint8_t item[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  iohub_diag_intf_set_item(item);
  iohub_diag_intf_send_8024();
  ASSERT_EQ(kf::sends().size(), 3u);
  EXPECT_EQ(kf::sends()[0].to, 29u);
  EXPECT_EQ(kf::sends()[0].op(), 0x800E);
  EXPECT_EQ(kf::sends()[0].u32(4), 0x01020304u);
  // Four bytes of header and the 10 of the item, so the item's last byte is at 13.
  EXPECT_EQ(kf::sends()[1].data.size(), 14u);
  EXPECT_EQ(kf::sends()[1].data[13], 10);
  EXPECT_EQ(kf::sends()[2].op(), 0x8024);
}

TEST_F(IoDiag, DumpWritesTheTextAndTwoNewlines) {
  publish(0, 3);
  std::filesystem::create_directories(kf::root() + "/mnt/card0");
  iohub_diag_intf_dump();
  // Opened as binary so that the two newlines are compared byte for byte.
  std::ifstream f(kf::root() + "/mnt/card0/diag_buf.txt", std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_EQ(s.str(), "abc\n\n");
}

class SysHelpers : public FakeKernelTest {};

// In these rows the text is cut at its first space. The second word goes to out, at most four
// characters of it, but only when a third word follows; otherwise out is four dashes.
TEST_F(SysHelpers, LastWordSplit) {
  const struct {
    const char* in;
    const char* text;
    const char* out;
  } cases[] = {
      {"JEPPESEN NAVDATA 2601", "JEPPESEN", "NAVD"},
      {"A BC D", "A", "BC"},
      {"ONE TWO", "ONE", "----"},
      {"ONE", "ONE", "----"},
      {"", "", "----"},
  };
  for (const auto& c : cases) {
    char text[40];
    char out[5] = "xxxx";
    strcpy(text, c.in);
    str_split_last_word(text, out);
    EXPECT_STREQ(text, c.text) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

// The mode is compared as a whole value, not tested bit by bit: 1, 2, 4 and 8 pass while 3, which
// is 1 and 2 together, does not. Without the feature, mode 1 fails too.
TEST_F(SysHelpers, ChartsNeedTheFeatureAndAModeThatOffersThem) {
  const struct {
    uint8_t ftr, mode, want;
  } cases[] = {{1, 1, 1}, {1, 2, 1}, {1, 4, 1}, {1, 8, 1}, {1, 0, 0}, {1, 3, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    kf::ftr_set(61, c.ftr);
    kf::var_set(28, &c.mode, 1);
    EXPECT_EQ(sys_usr_ftr61_in_mode(), c.want) << int(c.ftr) << " " << int(c.mode);
  }
}

TEST_F(SysHelpers, PositionFormatIsStoredAndCheckedForRange) {
  sys_usr_set_posn_frmt(3);
  EXPECT_EQ(kf::reg_get(3010), kf::bytes{3});
  EXPECT_TRUE(kf::kills().empty());
  // 3 is the highest format accepted. 4 is fatal, and the register still holding 3 shows that the
  // check comes before the store.
  sys_usr_set_posn_frmt(4);
  EXPECT_EQ(kf::reg_get(3010), kf::bytes{3});
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "sys_usr_set_posn");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 125u);
}

}  // namespace
