// The upload-manager client and the aural messages on the double: routes of the upload targets,
// the request and cancel messages, the manager's region, and a message played through the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adb_hdr.h"
#include "adb_img.h"
#include "adb_upld_blk.h"
#include "clients_fixture.h"
#include "iop_aud_msg_intf.h"
#include "utl_bytes.h"
#include "iop_upld_mngr_intf.h"
#include "sim_host.h"

// Runs the upload client and the aural message client on the kernel double and checks what leaves
// them: messages in kf::sends(), log entries, host requests and bytes in a shared host block. The
// upload tests look up routes, then trace requests and cancels byte by byte, and last build the
// manager's region by hand and read it back. The aural tests store two tables, play a message and
// follow its entry into the host block. Both fixtures clear what outlives a test, the region
// mapping or the host block, before each test.
static sim_intf_blk g_host_blk;
extern "C" {
// Points at the static block, so what the client writes through SIM_intf can be read back from
// g_host_blk.
sim_intf_blk* SIM_intf = &g_host_blk;
}

namespace {

class Uploads : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    iop_upld_mngr_reset_mapping();
  }
  void TearDown() override {
    // The mapping is dropped before the base fixture goes down, so none made here is carried into
    // the next test.
    iop_upld_mngr_reset_mapping();
    ClientsTest::TearDown();
  }
  // The messages sent to I/O process B.
  static std::vector<kf::sent> to_b() {
    // The messages are copied in send order, so the result outlives a later kf::clear_sends().
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_B) v.push_back(s);
    return v;
  }
};

TEST_F(Uploads, RouteTable) {
  // Rows of kind 0 repeat the mask as data. In rows 45, 50 and 56 the high byte of data is the
  // code less 43 (50 gives 7, so 0x0704); in 57 and 68 it is the code less 55, so 45 and 57 share
  // one route.
  const struct {
    uint32_t code, mask;
    uint8_t kind;
    uint32_t data;
  } cases[] = {
      {0, 0x100, 0, 0x100},   {5, 0x100, 0, 0x100},    {2, 0x100, 6, 0},        {3, 0x100, 4, 0},
      {4, 0x100, 5, 0},       {11, 0x200, 0, 0x200},   {7, 0x200, 6, 0},        {9, 0x200, 4, 0},
      {10, 0x200, 5, 0},      {33, 0x100, 1, 1},       {37, 0x200, 1, 14},      {30, 0x100, 1, 2},
      {34, 0x200, 1, 3},      {25, 0x100, 1, 8},       {26, 0x200, 1, 15},      {29, 0x100, 2, 3},
      {43, 0x100, 2, 0x0104}, {44, 0x200, 2, 0x0104},  {45, 0x100, 2, 0x0204},  {50, 0x100, 2, 0x0704},
      {56, 0x100, 2, 0x0D04}, {57, 0x100, 2, 0x0204},  {68, 0x100, 2, 0x0D04},  {69, 0x400, 0, 0x400},
      {70, 0x400, 0, 0x400},  {71, 0x800, 0, 0x800},   {79, 0x1000, 0, 0x1000}, {80, 0x2000, 0, 0x2000},
  };
  for (const auto& c : cases) {
    // 99 is no expected value in the table, so an output left unwritten fails its comparison.
    uint32_t mask = 99, data = 99;
    uint8_t kind = 99;
    iop_upld_mngr_get_route(c.code, &mask, &kind, &data);
    EXPECT_EQ(mask, c.mask) << c.code;
    EXPECT_EQ(kind, c.kind) << c.code;
    EXPECT_EQ(data, c.data) << c.code;
  }
  // Nothing is reset inside the loop, so this covers every look-up above.
  EXPECT_TRUE(logged().empty());
}

TEST_F(Uploads, UnknownTargetsAreReported) {
  const struct {
    uint32_t code, line;
  } cases[] = {{12, 681}, {14, 681}, {38, 953}, {42, 953}, {72, 953}, {78, 953}, {81, 953}, {1000, 953},
               {23, 815}, {24, 840}};
  for (const auto& c : cases) {
    // Resetting per case leaves only this code's entry in the log, which is compared whole; the
    // caller is set again after each reset.
    kf::reset();
    kf::set_caller(9);
    uint32_t mask = 99, data = 99;
    uint8_t kind = 99;
    iop_upld_mngr_get_route(c.code, &mask, &kind, &data);
    EXPECT_EQ(mask, 0u) << c.code;
    EXPECT_EQ(kind, 7) << c.code;
    EXPECT_EQ(logged(), std::vector<std::string>{"iop_upld_mngr_intf " + std::to_string(c.line)}) << c.code;
  }
  // No display passes for the display routes: no route, and no report.
  kf::reset();
  kf::set_caller(9);
  uint32_t mask = 99, data = 99;
  uint8_t kind = 99;
  iop_upld_mngr_get_route(15, &mask, &kind, &data);
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(kind, 7);
}

TEST_F(Uploads, RequestCarriesItsFieldsAndAPathBelow128) {
  const std::string p127(127, 'p');
  // Code 50 routes to mask 0x100, kind 2 and data 0x0704, which come back at bytes 8, 4 and 12.
  iop_upld_mngr_upload(p127.c_str(), 0x1234, 5000, 50, 16);
  std::vector<kf::sent> s = to_b();
  ASSERT_EQ(s.size(), 1u);
  // This refers into s, so it must not be used once s is assigned again below.
  const kf::bytes& m = s[0].data;
  // 16 bytes of head, a 128-byte path field and two 32-bit words: 16 + 128 + 8 = 152.
  ASSERT_EQ(m.size(), 152u);
  EXPECT_EQ(s[0].op(), 0x8006);
  EXPECT_EQ(m[2] | m[3] << 8, 0);
  EXPECT_EQ(m[4], 2);
  EXPECT_EQ(m[5], 0);
  EXPECT_EQ(m[6] | m[7] << 8, 16);
  EXPECT_EQ(s[0].u32(8), 0x100u);
  EXPECT_EQ(s[0].u32(12), 0x0704u);
  // The string is read up to its first zero, so a missing terminator would run on into the word at
  // 144 and fail the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data() + 16)), p127);
  EXPECT_EQ(s[0].u32(144), 0x1234u);
  EXPECT_EQ(s[0].u32(148), 5000u);

  kf::clear_sends();
  const std::string p128(128, 'p');
  // 128 characters leave no room for the terminator in the path field; the request is refused with
  // a fatal report, not sent with a shortened path.
  iop_upld_mngr_send_file_rqst(p128.c_str(), 0, 1, 0x100, 0x100, 16, 0);
  EXPECT_TRUE(to_b().empty());
  EXPECT_EQ(fatal(), std::vector<std::string>{"iop_upld_mngr_intf 1039"});

  kf::clear_sends();
  iop_upld_mngr_send_8007();
  s = to_b();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].op(), 0x8007);
  EXPECT_EQ(s[0].data.size(), 4u);
}

TEST_F(Uploads, DatabaseUploadSendsSection76WithItsHeadOrCancels) {
  // 76 sections with the block's head: words 1 and 11 of its first 52 bytes.
  adb_img db;
  uint8_t* head = db.add(76, 52, 1);
  // Each word holds 1000 plus its index, so a value read from the wrong place shows which word it
  // came from.
  for (uint32_t w = 0; w < 13; ++w) utl_put_le32(head + 4 * w, 1000 + w);
  kf::rgn_set(ADB_RGN, db.done());
  adb_hdr_read_dir();
  uint32_t v = 0;
  ASSERT_TRUE(adb_sec76_word1(&v));
  EXPECT_EQ(v, 1001u);
  ASSERT_TRUE(adb_sec76_word11(&v));
  EXPECT_EQ(v, 1011u);
  iop_upld_mngr_upload_adb(50);
  std::vector<kf::sent> s = to_b();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].op(), 0x8006);
  EXPECT_EQ(s[0].data[6] | s[0].data[7] << 8, 16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s[0].data.data() + 16)), "/mnt/sys_nand0/avtn_db.bin");
  EXPECT_EQ(s[0].u32(144), db.secs[76].ofst);
  // The length sent is word 1 plus 4: 1001 + 4 = 1005.
  EXPECT_EQ(s[0].u32(148), 1005u);

  // 75 sections, a section 76 too short for its head, or a length that would wrap: the cancel.
  struct Case {
    const char* what;
    // 48 bytes would still hold word 11 (bytes 44 to 47) but not the whole 52-byte head.
    // 0xFFFFFFFD + 4 wraps to 1 in 32 bits.
    uint32_t secs, size, word1;
  } cases[] = {{"75 sections", 75, 52, 10}, {"short head", 76, 48, 10}, {"wrapping length", 76, 52, 0xFFFFFFFD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adb_img d;
    uint8_t* h = d.add(76, c.size, 1);
    utl_put_le32(h + 4, c.word1);
    // Section 76 is added in every case, so the first one differs only in the count given here.
    kf::rgn_set(ADB_RGN, d.done(c.secs));
    // The directory has to be read again after the region is replaced, or the look-ups would work
    // from the previous one.
    adb_hdr_read_dir();
    kf::clear_sends();
    iop_upld_mngr_upload_adb(50);
    s = to_b();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].op(), 0x8007);
  }
}

TEST_F(Uploads, StateAndStatusFromTheRegion) {
  uint8_t state = 9;
  iop_upld_sts sts;
  EXPECT_FALSE(iop_upld_mngr_is_attached());
  EXPECT_FALSE(iop_upld_mngr_get_state(&state));
  EXPECT_FALSE(iop_upld_mngr_get_status(&sts));
  // A failed read leaves the caller's value as it was.
  EXPECT_EQ(state, 9);
  // The region appears after failed calls and without a mapping reset, so the client has to try
  // the mapping again.
  uint8_t* r = kf::iop_build_region(IOP_UPLD_MNGR_PATH, IOP_UPLD_MNGR_SIZE);
  ASSERT_NE(r, nullptr);
  r[0] = 2;
  strcpy(reinterpret_cast<char*>(r + 6), "/mnt/sys_nand0/avtn_db.bin");
  const uint16_t value = 16;
  const uint32_t mask = 0x200, len = 70000, sent = 4096;
  memcpy(r + 134, &value, 2);
  memcpy(r + 140, &mask, 4);
  memcpy(r + 144, &len, 4);
  memcpy(r + 152, &sent, 4);
  EXPECT_TRUE(iop_upld_mngr_is_attached());
  EXPECT_TRUE(iop_upld_mngr_get_state(&state));
  EXPECT_EQ(state, 2);
  ASSERT_TRUE(iop_upld_mngr_get_status(&sts));
  EXPECT_EQ(sts.mask, 0x200u);
  EXPECT_STREQ(sts.path, "/mnt/sys_nand0/avtn_db.bin");
  EXPECT_EQ(sts.len, 70000u);
  EXPECT_EQ(sts.value, 16);
  EXPECT_EQ(sts.state, 2);
  EXPECT_EQ(sts.sent, 4096u);
  // A path that fills its field unterminated is cut, not read past.
  memset(r + 6, 'x', 128);
  ASSERT_TRUE(iop_upld_mngr_get_status(&sts));
  // The x's fill bytes 6 to 133 and byte 134 holds 16, not zero, so an unbounded copy would run on
  // into the value field.
  EXPECT_EQ(strlen(sts.path), 127u);
}

class Aural : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    // The block is static, so bytes from an earlier message could otherwise pass for this test's.
    memset(&g_host_blk, 0, sizeof g_host_blk);
  }
  static void put_tables(const kf::bytes& slots) {
    kf::bytes entries(IOP_AUD_ENTRIES * IOP_AUD_ENTRY_SIZE);
    // Every byte of an entry holds the entry's own index, so any copied byte tells which entry it
    // came from.
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(i / IOP_AUD_ENTRY_SIZE);
    kf::reg_set(6208, entries);
    kf::reg_set(6209, slots);
  }
};

TEST_F(Aural, MessagePlaysItsSlotThroughTheHost) {
  kf::bytes slots(256, 0);
  // The slot index is twice the message plus the voice: 2 * 38 + 1 = 77.
  slots[77] = 5;    // message 38, voice 1
  slots[76] = 127;
  slots[0] = 128;   // past the entries
  put_tables(slots);
  uint8_t s = 0;
  EXPECT_TRUE(iop_aud_msg_get_slot(38, 1, &s));
  EXPECT_EQ(s, 5);
  EXPECT_TRUE(iop_aud_msg_get_slot(38, 0, &s));
  EXPECT_EQ(s, 127);
  EXPECT_FALSE(iop_aud_msg_get_slot(0, 0, &s));
  // Bytes 100 and 2, where messages 50 and voice 2 would land, hold 0, a usable slot, so these two
  // refusals come from the message and voice numbers themselves.
  EXPECT_FALSE(iop_aud_msg_get_slot(50, 0, &s));
  EXPECT_FALSE(iop_aud_msg_get_slot(0, 2, &s));

  iop_aud_msg_play(38, 1);
  for (uint32_t i = 0; i < IOP_AUD_ENTRY_SIZE; ++i) ASSERT_EQ(g_host_blk.aud_msg[i], 5) << i;
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&g_host_blk) + 24, g_host_blk.aud_msg);
  EXPECT_EQ(kf::sim_rqsts(), std::vector<uint32_t>{40});
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& m = kf::sends()[0];
  EXPECT_EQ(m.to, 26u);
  EXPECT_EQ(m.op(), 0x801D);
  // The opcode is little-endian, and byte 4 carries the slot, 5, not the message number 38.
  EXPECT_EQ(m.data, (kf::bytes{0x1D, 0x80, 0xFF, 0xFF, 5, 0}));
}

TEST_F(Aural, MissingMessageIsOnlyReported) {
  iop_aud_msg_play(3, 0);   // no tables
  EXPECT_EQ(logged(), std::vector<std::string>{"iop_aud_msg_intf 586"});
  EXPECT_TRUE(kf::sends().empty());
  // The failed look-up stops the play before the host request as well as before the send.
  EXPECT_TRUE(kf::sim_rqsts().empty());
}

TEST_F(Aural, DefaultVoiceFromItsSetting) {
  kf::bytes slots(256, 0);
  slots[2 * 7] = 10;
  slots[2 * 7 + 1] = 11;
  put_tables(slots);
  iop_aud_msg_play_dflt(7);   // tag 3138 unreadable: voice 1
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].data[4], 11);
  kf::reg_set(3138, {0});
  iop_aud_msg_play_dflt(7);
  // The sends are not cleared in between, so the second play is at index 1.
  ASSERT_EQ(kf::sends().size(), 2u);
  EXPECT_EQ(kf::sends()[1].data[4], 10);
  uint8_t e[80];
  ASSERT_TRUE(iop_aud_msg_get_entry(7, 0, e));
  EXPECT_EQ(e[0], 10);
  // The first and last of the 80 bytes both hold 10, so the entry was copied to its end.
  EXPECT_EQ(e[79], 10);
}

}  // namespace
