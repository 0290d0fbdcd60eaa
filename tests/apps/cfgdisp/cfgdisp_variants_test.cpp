// The configuration build's own client functions on the kernel test double: the transponder
// code check, the remote channel map, the engine/airframe channel groups, the data
// concentrator's ids, the aural-alert owner, the lighting request, the hardware test file checked
// against Python's zlib, the hexadecimal digits and the video-input field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "cdp_fld.h"
#include "cfgdisp_upld.h"
#include "cfgdisp_variants.h"
#include "cfgdisp_wx.h"
#include "hwm_arnc_pvg.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "krnl_fake.h"
#include "utl_err.h"

namespace {

// Codes are passed as decimal numbers whose digits must each be 0 to 7, with four digits at most.
// So 7777 is the largest good one, 1280 fails on its 8 although it is below 7777, and plain 8
// fails although it is small. 0xFFFFFFFF covers a number far past the range.
TEST(CfgVariants, TransponderCodesAndRemoteChannels) {
  const struct {
    uint32_t code;
    bool ok;
  } codes[] = {{7777, true}, {1200, true}, {0, true}, {7, true}, {1280, false}, {8000, false}, {8, false},
               {780, false}, {10000, false}, {0xFFFFFFFF, false}};
  for (const auto& c : codes) EXPECT_EQ(iop_xpdr_is_valid_code(c.code), c.ok) << c.code;
  // Channels 2 to 5 map to 0 to 3 and anything else gives 4, so 4 means no such channel. The rows
  // for 0, 8 and 9 check both sides of the mapped range.
  const uint8_t want[][2] = {{2, 0}, {4, 2}, {3, 1}, {5, 3}, {8, 4}, {0, 4}, {9, 4}};
  // The braces turn the uint8_t into an int, since a stream would print the raw byte as a
  // character.
  for (const auto& w : want) EXPECT_EQ(iop_rmt_chnl_map(w[0]), w[1]) << int{w[0]};
}

TEST(CfgVariants, EngineUnitChannelGroups) {
  struct {
    bool b;
    // The offset counts from the group's first channel, and b picks which of the two numberings is
    // asked. Group 7 of unit 1 starts at 11 in the first numbering and at 86 in the second, so
    // offset 27 gives 38 and 113. Offset 28 is one past its 28 channels and is refused.
    uint32_t unit, group, offset;
    bool ok;
    uint8_t chnl;
  } cases[] = {
      {true, 1, 7, 27, true, 113}, {true, 1, 7, 28, false, 0},   {false, 1, 7, 27, true, 38},
      {false, 0, 4, 0, true, 38},  {true, 0, 4, 0, true, 23},    {true, 0, 4, 1, false, 0},
      {false, 0, 0, 0, true, 0},   {false, 0, 0, 1, false, 0},   // an empty group: channel 0 for offset 0
      {true, 3, 0, 0, false, 0},   {true, 0, 8, 0, false, 0},
      {false, 1, 7, 245, false, 0},                              // 11 + 245 wraps to 0 in 8 bits
      {true, 2, 7, 0xFFFFFFFF, false, 0},
  };
  for (const auto& c : cases) {
    // The preset differs from every expected channel. A success that left the output unwritten
    // would therefore show up, even in the empty-group case where the expected channel is 0.
    uint8_t out = 0xEE;
    const bool ok = c.b ? iop_zok_cnfg_chnl_b(c.unit, c.group, c.offset, &out)
                        : iop_zok_cnfg_chnl_a(c.unit, c.group, c.offset, &out);
    EXPECT_EQ(ok, c.ok) << c.b << " " << c.unit << " " << c.group << " " << c.offset;
    // The channel is compared only after a success. What a refused call leaves in the output is
    // not checked here.
    if (ok) {
      EXPECT_EQ(out, c.chnl) << c.b << " " << c.unit << " " << c.group << " " << c.offset;
    }
  }
  // Every listed group spans its channel count in both numberings.
  for (const cfg_zok_unit_grps& u : cfg_zok_grp_tbl)
    for (const cfg_zok_grp_row& g : u.grp)
      if (g.count) {
        // First and last are both inclusive, hence the + 1: channels 11 to 38 make 38 - 11 + 1 =
        // 28. Empty groups are skipped above because an inclusive range with first equal to last
        // already counts one channel, so it cannot express zero.
        EXPECT_EQ(g.a_last - g.a_first + 1, g.count) << int{u.unit};
        EXPECT_EQ(g.b_last - g.b_first + 1, g.count) << int{u.unit};
      }
  EXPECT_EQ(cfg_zok_grp_tbl[1].kind, 99);
}

// Base fixture for the tests that touch the kernel double. Sends, logs, kills, variables and
// stores live in the double and not in the fixture, so they are shared by the whole test program
// and have to be reset around each test.
class CfgVariantsKf : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(3);
    // The packet stores of earlier tests are mapped again on first use.
    iohub_b_pkt_reset_mapping();
    iohub_c_pkt_reset_mapping();
    iohub_d_pkt_reset_mapping();
  }
  // The second reset keeps what a test left in the double from reaching later tests that use no
  // fixture or another one.
  void TearDown() override { kf::reset(); }
  // The record's name field need not end in a zero byte when the name fills it, so the length is
  // taken with a bound of 21 bytes.
  static std::string file_of(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }
};

// Units 0 and 1 give consecutive packet ids and neighbouring mask bits, 1 << 12 and 1 << 13, and
// log nothing. Any code that adds a log on this path breaks the empty-log check made before the
// bad unit is tried.
TEST_F(CfgVariantsKf, DataConcentratorIdsAndMasks) {
  EXPECT_EQ(iop_qun_data_unit_pkt(0), 25u);
  EXPECT_EQ(iop_qun_data_unit_pkt(1), 26u);
  EXPECT_EQ(iop_qun_unit_mask(0), 4096u);
  EXPECT_EQ(iop_qun_unit_mask(1), 8192u);
  EXPECT_TRUE(kf::logs().empty());
  // A unit past the last one is logged but is not fatal: the caller gets the fallback packet 30 or
  // an empty mask and the task goes on.
  EXPECT_EQ(iop_qun_data_unit_pkt(2), 30u);
  EXPECT_EQ(iop_qun_unit_mask(2), 0u);
  ASSERT_EQ(kf::logs().size(), 2u);
  EXPECT_EQ(file_of(kf::logs()[0]), "iop_qun_data_intf");
  // The two records stand in call order, the packet id's first and the mask's second. The line
  // numbers are part of the expected record and are compared as fixed values.
  EXPECT_EQ(kf::logs()[0].line_nmbr, 185u);
  EXPECT_EQ(kf::logs()[1].line_nmbr, 236u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgVariantsKf, AuralAlertsSoundOnOneDisplayOnly) {
  // Both self and online are masks with one bit per display: 0x1 PFD1, 0x2 PFD2, 0x4 MFD1. When
  // the alert isn't played here, the function returns the display's own bit. For {0x2, 0x4} MFD1
  // is online, so PFD2 stays silent and 0x2 comes back.
  const struct {
    uint32_t self, online, result;   // result 0: played
  } cases[] = {
      {0x1, 0x7, 0},     // PFD1 always
      {0x4, 0x1, 0x4},   // MFD1 only while PFD1 is offline
      {0x4, 0x6, 0},
      {0x2, 0x4, 0x2},   // PFD2 only while PFD1 and MFD1 are offline
      {0x2, 0x1, 0x2},
      {0x2, 0x2, 0},
      {0x8, 0x0, 0x8},   // any other display never
  };
  for (const auto& c : cases) {
    // Both inputs are set anew for each row, so no row depends on the one before it.
    kf::var_set(35, &c.self, sizeof c.self);
    kf::hsdb_set_online(c.online);
    EXPECT_EQ(iop_aud_msg_play_owner(12), c.result) << c.self << " " << c.online;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgVariantsKf, LightingRequestGoesToTheManagersInputTask) {
  cdp_mngr_set_lighting(0x1234, 77);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, 7u);
  EXPECT_EQ(s.mode, 1u) << "at the back";
  EXPECT_EQ(s.timeout, 1000);
  EXPECT_EQ(s.data[0], 4);
  // The 16-bit argument lies little-endian at bytes 2 and 3: 0x34 | 0x12 << 8 = 0x1234. The shift
  // binds tighter than the or, so no brackets are needed.
  EXPECT_EQ(s.data[2] | s.data[3] << 8, 0x1234);
  EXPECT_EQ(s.data[4], 77);
}

// Test files made by Python: random bytes followed by zlib.crc32 of them, little-endian; then
// spoilt copies.
bool make_test_files(const std::string& dir) {
  const std::string py = dir + "/mk.py";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // python3 reads the script. Each good file is its data plus 4 CRC bytes, so good100 is 104 bytes
  // long. Cutting it to 99 drops the whole CRC and one data byte, while flipped and badcrc differ
  // from it in a single bit.
  std::ofstream(py) << "import os, struct, sys, zlib\n"
                       "d = sys.argv[1]\n"
                       "def put(name, body):\n"
                       "    open(os.path.join(d, name), 'wb').write(body)\n"
                       "def good(n):\n"
                       "    b = os.urandom(n)\n"
                       "    return b + struct.pack('<I', zlib.crc32(b) & 0xffffffff)\n"
                       "g = good(100)\n"
                       "put('good100', g)\n"
                       "put('good1500', good(1500))\n"
                       "f = bytearray(g); f[37] ^= 0x10\n"
                       "put('flipped', bytes(f))\n"
                       "put('short99', g[:99])\n"
                       "bad = bytearray(g); bad[-1] ^= 1\n"
                       "put('badcrc', bytes(bad))\n";
  // The status is 0 only if the shell found python3 and the script ended without an error. The
  // caller asserts on it, so a machine without python3 fails here and not later at a missing file.
  return std::system(("/usr/bin/python3 " + py + " " + dir).c_str()) == 0;
}

TEST_F(CfgVariantsKf, HardwareTestFileAgainstZlib) {
  const std::string card0 = kf::host_path("/mnt/card0"), card1 = kf::host_path("/mnt/card1");
  ::mkdir(kf::host_path("/mnt").c_str(), 0755);
  ::mkdir(card0.c_str(), 0755);
  ::mkdir(card1.c_str(), 0755);
  const std::string src = kf::host_path("/src");
  ::mkdir(src.c_str(), 0755);
  ASSERT_TRUE(make_test_files(src));
  // This has to run before the first rename below, while card 0 is still empty.
  EXPECT_EQ(hwm_test_file_ok(0), ERR_NOENT) << "no file: the open's error";
  const struct {
    const char* file;
    int32_t want;
  } cases[] = {{"good100", 0}, {"good1500", 0}, {"flipped", -14}, {"short99", -14}, {"badcrc", -14}};
  for (const auto& c : cases) {
    // The rename replaces the file of the previous case, so card 0 holds just the file under test.
    // good1500 shows that the length is not fixed to that of good100.
    ASSERT_EQ(std::rename((src + "/" + c.file).c_str(), (card0 + "/hwm_test.dat").c_str()), 0);
    EXPECT_EQ(hwm_test_file_ok(3), c.want) << c.file;
    // Checked after the failing files too: a rejected file must have its handle closed just like a
    // good one.
    EXPECT_EQ(kf::open_files(), 0u) << c.file;
  }
  // The file moved is the last case's, badcrc. The -14 for slot 256 therefore proves that card 1's
  // file was read, and slot 0 finds card 0 empty again.
  ASSERT_EQ(std::rename((card0 + "/hwm_test.dat").c_str(), (card1 + "/hwm_test.dat").c_str()), 0);
  EXPECT_EQ(hwm_test_file_ok(256), -14) << "slot 256 and above: card 1";
  EXPECT_EQ(hwm_test_file_ok(0), ERR_NOENT);
  EXPECT_TRUE(kf::kills().empty());
}

// The second argument is the number of digits, padded with zeros on the left. A value that needs
// more digits returns false, yet the buffer still gets the lowest ones: 0x12345 in 4 digits leaves
// "2345". The buffer needs one byte more than the digits for the terminator.
TEST(CfgVariants, HexDigits) {
  char buf[12];
  EXPECT_TRUE(utl_to_hex(0x1A2B, 4, buf));
  EXPECT_STREQ(buf, "1A2B");
  EXPECT_TRUE(utl_to_hex(0xF, 3, buf));
  EXPECT_STREQ(buf, "00F");
  EXPECT_FALSE(utl_to_hex(0x12345, 4, buf));
  EXPECT_STREQ(buf, "2345");
  EXPECT_TRUE(utl_to_hex(0xDEADBEEF, 8, buf));
  EXPECT_STREQ(buf, "DEADBEEF");
}

// ---- the video field ----

class CfgVideoField : public CfgVariantsKf {
 protected:
  // The field's state lasts through one test, so each send works on what the sends before it left.
  // Expected positions and scales below are therefore running totals.
  cfg_video_state st{};
  const uint32_t desc = CFG_FLD_VIDEO;
  // x is in the low 16 bits and y in the high 16, so this opens the field at x 100, y 50.
  const uint32_t pos = 100u | 50u << 16;
  // Builds one message and gives it straight to the field's event function, with no page or task
  // loop between. Byte 0 holds the signed knob count, bytes 2 and 3 the key code and bytes 4 and 5
  // the step amount. A count of -120 travels as the byte 136 and has to be read back as signed.
  uint32_t send(uint16_t op, uint16_t code = 0, int8_t count = 0, uint16_t amount = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.data[0] = static_cast<uint8_t>(count);
    memcpy(m.data + 2, &code, 2);
    memcpy(m.data + 4, &amount, 2);
    return cfg_fld_video_evnt(nullptr, &desc, &pos, &st, &m);
  }
  static size_t enables() { return kf::gdi_count("enable_video_input"); }
};

TEST_F(CfgVideoField, OpensAtItsPlaceAndScalesWithinLimits) {
  send(CDP_OP_OPEN);
  EXPECT_EQ(st.now.x, 100);
  EXPECT_EQ(st.now.y, 50);
  EXPECT_EQ(st.now.w, 720);
  EXPECT_EQ(st.now.h, 480);
  EXPECT_EQ(st.now.source, 2) << "no video input";
  EXPECT_EQ(st.now.src_enbl[0] + st.now.src_enbl[1], 0);
  EXPECT_EQ(st.now.src_enbl[2], 1);
  // Each count changes the scale by 0.01, held within 0.01 to 2.0, and the rows add up. From 1.0,
  // +5 gives 1.05; -120 would give -0.15 and is held at 0.01; +127 gives 1.28; +127 again would
  // give 2.55 and is held at 2.0. The width is rounded: 720 * 1.28 = 921.6 gives 922.
  const struct {
    int8_t count;
    float scale;
    int32_t w;
  } steps[] = {{5, 1.05f, 756}, {-120, 0.01f, 7}, {-1, 0.01f, 7}, {127, 1.28f, 922}, {127, 2.0f, 1440}};
  for (const auto& s : steps) {
    EXPECT_EQ(send(CDP_OP_KEY, 60, s.count), uint32_t{CDP_FLD_TAKEN});
    EXPECT_NEAR(st.now.scale, s.scale, 1e-4) << int{s.count};
    EXPECT_EQ(st.now.w, s.w) << int{s.count};
  }
}

TEST_F(CfgVideoField, MovesStayOnTheScreenAndSlewNeedsLeave) {
  send(CDP_OP_OPEN);
  send(CDP_OP_KEY, 49, 3);      // right
  EXPECT_EQ(st.now.x, 103);
  send(CDP_OP_KEY, 51, 4);      // down
  EXPECT_EQ(st.now.y, 54);
  send(CDP_OP_KEY, 46, 120);    // up and left, held at 0
  EXPECT_EQ(st.now.x, 0);
  EXPECT_EQ(st.now.y, 0);
  // This key puts the field back where it was opened, whatever moves came before.
  send(CDP_OP_KEY, 45);
  EXPECT_EQ(st.now.x, 100);
  EXPECT_EQ(st.now.y, 50);
  // A step carried in the message is taken only while slewing is allowed.
  kf::keys_set(0, 0, 0);
  // The step of 20 is refused as a whole: x stays at 100 and does not fall back to the knob count
  // of 1.
  send(CDP_OP_KEY, 49, 1, 20);
  EXPECT_EQ(st.now.x, 100);
  const uint8_t on = 1;
  kf::var_set(29, &on, 1);
  // With variable 29 set, the amount replaces the count: 100 + 20 = 120, not 101.
  send(CDP_OP_KEY, 49, 1, 20);
  EXPECT_EQ(st.now.x, 120);
  send(CDP_OP_KEY, 49, 7, 3);   // below 10: the knob count
  EXPECT_EQ(st.now.x, 127);
  const uint8_t off = 0;
  kf::var_set(29, &off, 1);
  // The variable is switched off first, so bit 23 of the third key word is the one thing left that
  // allows the step. The move left is then 127 - 27 = 100.
  kf::keys_set(0, 0, 1u << 23);
  send(CDP_OP_KEY, 53, 1, 27);  // left, allowed by the key bit
  EXPECT_EQ(st.now.x, 100);
  // A key the field has no use for is answered as not taken.
  EXPECT_EQ(send(CDP_OP_KEY, 33, 1), uint32_t{CDP_FLD_NOT_TAKEN});
}

TEST_F(CfgVideoField, AppliesOnlyWhatChangedAndStopsOnClose) {
  send(CDP_OP_OPEN);
  // Opening alone draws nothing; the first update turns the input on. Later updates compare with
  // what was last applied, so a second one without a change must not call the graphics interface
  // again.
  send(CDP_OP_UPDATE);
  ASSERT_EQ(enables(), 1u);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(enables(), 1u) << "nothing changed";
  send(CDP_OP_KEY, 60, 10);
  send(CDP_OP_UPDATE);
  ASSERT_EQ(enables(), 2u);
  const kf::gdi_call* last = nullptr;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "enable_video_input") last = &c;
  ASSERT_NE(last, nullptr);
  // The last four arguments are x, width, y and height. Ten counts raise the scale to 1.10, which
  // gives 720 * 1.10 = 792 and 480 * 1.10 = 528 at the unmoved place 100, 50.
  EXPECT_EQ(last->args, (std::vector<int64_t>{2, 0, 50, 50, 50, 100, 792, 50, 528}));
  send(0x8019);
  EXPECT_EQ(kf::gdi_count("disable_video_input"), 1u);
}

}  // namespace

namespace {

TEST_F(CfgVariantsKf, DataConcentratorConfigurationPacketAndItsMark) {
  // Unit 0's packet has 69 bytes, 68 of configuration and a mark byte at index 68. Unit 1's is
  // declared with 68 bytes and so has no room for the mark, which makes it count as not received.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{218, 69}, {223, 68}}), nullptr);
  kf::bytes pkt(69, 0x5A);
  pkt[68] = 1;
  kf::iop_store_pkt(kf::IOP_STORE_B, 218, pkt);
  kf::iop_store_pkt(kf::IOP_STORE_B, 223, kf::bytes(68, 0x11));
  uint8_t buf[68 + 4];
  memset(buf, 0xEE, sizeof buf);
  EXPECT_TRUE(iop_qun_cnfg_is_rcvd(0, buf));
  EXPECT_EQ(buf[0], 0x5A);
  EXPECT_EQ(buf[67], 0x5A);
  EXPECT_EQ(buf[68], 0xEE) << "nothing past the caller's 68 bytes";
  pkt[68] = 0;
  kf::iop_store_pkt(kf::IOP_STORE_B, 218, pkt);
  EXPECT_FALSE(iop_qun_cnfg_is_rcvd(0, buf));
  EXPECT_FALSE(iop_qun_cnfg_is_rcvd(1, buf)) << "a packet without its mark byte";
  EXPECT_TRUE(kf::kills().empty());
  // A unit number past 1 ends in a kill record here, while the data packet and mask lookups only
  // log one. The check for no kills stands before this call for that reason.
  EXPECT_FALSE(iop_qun_cnfg_is_rcvd(2, buf));
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(file_of(kf::kills()[0].rec), "iop_qun_cnfg_intf");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 550u);
}

TEST_F(CfgVariantsKf, ChartDatabaseInformation) {
  int16_t a = 0;
  int32_t b = 0;
  cht_rqst_db_info(&a, &b);
  EXPECT_EQ(a, 0x7FFF) << "no chart task answers";
  EXPECT_EQ(b, -1);
  // The reply holds a 16-bit value at byte 0 and a 32-bit one at byte 6, both little-endian, so it
  // takes 10 bytes. The 8-byte reply further down cuts the second value short, and then both
  // outputs go back to their defaults and do not keep the earlier answer.
  kf::reply_set(17, {0x34, 0x12, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}, 0);
  cht_rqst_db_info(&a, &b);
  EXPECT_EQ(a, 0x1234);
  EXPECT_EQ(b, 0x12345678);
  kf::reply_set(17, {1, 2, 3, 4, 5, 6, 7, 8}, 0);
  cht_rqst_db_info(&a, &b);
  EXPECT_EQ(a, 0x7FFF) << "a reply of 8 bytes";
  EXPECT_EQ(b, -1);
}

TEST_F(CfgVariantsKf, DatabaseHeaderRegions) {
  kf::rgn_set(21, {1, 2, 3, 4});
  uint8_t buf[4] = {9, 9, 9, 9};
  EXPECT_TRUE(hwm_db_hdr_rgn_read(1, buf, sizeof buf));
  EXPECT_EQ(buf[3], 4);
  // Filled again with a non-zero value, so the zeros checked next can only come from the failed
  // read.
  memset(buf, 9, sizeof buf);
  EXPECT_FALSE(hwm_db_hdr_rgn_read(3, buf, sizeof buf));
  EXPECT_EQ(buf[0] | buf[1] | buf[2] | buf[3], 0) << "cleared on failure";
}

TEST_F(CfgVariantsKf, AttitudeUnitItemsTakeOnlyValidValues) {
  uint8_t* r = kf::iop_build_region("/shr_mem/iop_vah_intf.shr", 216);
  ASSERT_NE(r, nullptr);
  cdp_cnfg_reset_rgns();
  r[108 + 5] = 42;   // unit 1, item 2's value; its validity byte 6 is 0
  uint8_t out = 7;
  // An item without its validity byte leaves the caller's variable alone, which is why it still
  // holds 7 afterwards.
  EXPECT_EQ(iop_vah_get_item(2, 1, &out), 0);
  EXPECT_EQ(out, 7);
  r[108 + 6] = 1;
  EXPECT_EQ(iop_vah_get_item(2, 1, &out), 1);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(iop_vah_get_item(9, 1, &out), 0) << "an item without a getter";
}

}  // namespace

namespace {

TEST_F(CfgVariantsKf, LightningStreamReaders) {
  kf::reg_hw_set(1, 0);
  // The init is called again after each change of the region or of the mode, before the readers
  // are asked.
  iop_strm_intf_init();
  uint32_t w[2] = {5, 5};
  EXPECT_FALSE(iop_strm_get_word(w)) << "no region";
  EXPECT_EQ(iop_strm_get_angle(), 0.0f);
  uint8_t* r = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
  ASSERT_NE(r, nullptr);
  iop_strm_intf_init();
  kf::put_u32(r, 0, 11);
  kf::put_u32(r, 4, 22);
  ASSERT_TRUE(iop_strm_get_word(w));
  EXPECT_EQ(w[1], 22u);
  // The bearing is a signed 32-bit fraction of half a turn: 0x40000000 is half of 2^31 and gives
  // pi / 2, and 0xC0000000 is the same angle negative. Without the has byte, or with the none byte
  // set, the answer is 1e25, which stands for no bearing.
  const struct {
    uint32_t semi;
    uint8_t has, none;
    float want;
  } bearings[] = {{0x40000000u, 1, 0, 1.5707964f}, {0xC0000000u, 1, 0, -1.5707964f}, {0x40000000u, 0, 0, 1e25f},
                  {0x40000000u, 1, 1, 1e25f}};
  for (const auto& b : bearings) {
    kf::put_u32(r, 20, b.semi);
    r[24] = b.has;
    r[18] = b.none;
    // The tolerance grows with the expected value. Floats near 1e25 lie so far apart that a fixed
    // 1e-5 would demand an exact match.
    EXPECT_NEAR(iop_strm_get_angle(), b.want, 1e-5f * (b.want > 1e20f ? 1e25f : 1.0f)) << b.semi;
  }
  // The newest record by the index at byte 9; an index past the region's records gives zeros.
  r[9] = 3;
  // Records of 504 bytes start at byte 40, so record 3 starts at 40 + 1512 = 1552. The text begins
  // at 45400, which leaves room for 45360 / 504 = 90 records, and index 200 lies well outside.
  memset(r + 40 + 504 * 3, 0x77, 504);
  uint8_t rec[504];
  ASSERT_TRUE(iop_strm_get_rec(rec));
  EXPECT_EQ(rec[0], 0x77);
  EXPECT_EQ(rec[503], 0x77);
  r[9] = 200;
  EXPECT_FALSE(iop_strm_get_rec(rec));
  EXPECT_EQ(rec[0], 0);
  // All 352 text bytes are filled with no zero among them, so the reader has to add the terminator
  // itself. The caller's buffer needs 353 bytes.
  memset(r + 45400, 'A', 352);
  char text[353];
  ASSERT_TRUE(iop_strm_get_text(text));
  EXPECT_EQ(strlen(text), 352u);
  // In the test-data mode the readers answer fixed data.
  kf::reg_hw_set(1, 1);
  iop_strm_intf_init();
  ASSERT_TRUE(iop_strm_get_text(text));
  EXPECT_STREQ(text, "THIS IS TEST DATA FOR THE WX-500");
  ASSERT_TRUE(iop_strm_get_word(w));
  EXPECT_EQ(w[0], 0xFFFFFFFFu);
  uint32_t state = 0;
  ASSERT_TRUE(iop_strm_get_state(&state));
  EXPECT_EQ(state, 1u);
  EXPECT_EQ(iop_strm_get_angle(), 0.0f);
}

}  // namespace

namespace {

// The packets the task sent to I/O process B with this id: {length, data}.
std::vector<std::pair<uint16_t, kf::bytes>> pkts_sent(uint16_t id) {
  std::vector<std::pair<uint16_t, kf::bytes>> r;
  for (const kf::sent& s : kf::sends()) {
    // A packet message has a 16-byte header with the length at byte 8 and the id at byte 10, both
    // little-endian. Other messages and ones shorter than 20 bytes are skipped, so the fixed
    // indices below stay inside the data.
    if (s.op() != IOP_MSG_PKT || s.data.size() < 20) continue;
    const uint16_t len = static_cast<uint16_t>(s.data[8] | s.data[9] << 8);
    const uint16_t at = static_cast<uint16_t>(s.data[10] | s.data[11] << 8);
    if (at == id) r.push_back({len, kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
  }
  return r;
}

TEST_F(CfgVariantsKf, AirDataComputerConfigurationItem) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{113, 328, 1}, {114, 328, 1}, {115, 328, 1}, {116, 328, 1}}), nullptr);
  // The second unit's answer of the configuration (code 9) is read; one of the other item (7) is not.
  kf::bytes ans(328, 0);
  ans[0] = 12;
  ans[1] = 9;
  ans[4] = 0x77;
  ans[327] = 0x88;
  kf::iop_store_pkt(kf::IOP_STORE_B, 116, ans);
  ans[1] = 7;
  kf::iop_store_pkt(kf::IOP_STORE_B, 114, ans);
  // The 328-byte answer is a 4-byte header and 324 bytes of data, so its byte 4 becomes out[0] and
  // its byte 327 becomes out[323]. The 4 extra bytes here catch a copy that runs on.
  uint8_t out[324 + 4];
  memset(out, 0xEE, sizeof out);
  ASSERT_TRUE(iop_pyb_get_cnfg(1, out));
  EXPECT_EQ(out[0], 0x77);
  EXPECT_EQ(out[323], 0x88);
  EXPECT_EQ(out[324], 0xEE) << "nothing past the 324 bytes";
  EXPECT_FALSE(iop_pyb_get_cnfg(0, out)) << "an answer of the other item";
  EXPECT_FALSE(iop_pyb_get_cnfg(2, out));
  EXPECT_FALSE(iop_pyb_get_cnfg(1, nullptr));
  // The value goes on the unit's send packet as request 8 with its two bytes.
  kf::clear_sends();
  EXPECT_TRUE(iop_pyb_set_cnfg(0, 0x1234));
  const auto sent = pkts_sent(113);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, 6u);
  // The first four bytes are the header: 12, the request 8, and the data length 2 in two
  // little-endian bytes. The value 0x1234 follows, low byte first, for a total of 6 bytes.
  EXPECT_EQ(sent[0].second, (kf::bytes{12, 8, 2, 0, 0x34, 0x12}));
  EXPECT_TRUE(pkts_sent(115).empty());
  EXPECT_FALSE(iop_pyb_set_cnfg(2, 1));
  // The sum is still the one packet sent before, so the refused unit 2 reached neither unit's send
  // packet.
  EXPECT_EQ(pkts_sent(115).size() + pkts_sent(113).size(), 1u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgVariantsKf, ComRadioCommand34) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{537, 1}, {545, 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, 545, kf::bytes{0});
  EXPECT_TRUE(iohub_com_send_cmd34(1));
  const auto sent = pkts_sent(545);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, kf::bytes{34});
  EXPECT_TRUE(pkts_sent(537).empty());
  // A unit past 1 is refused and logged, without a kill.
  EXPECT_FALSE(iohub_com_send_cmd34(2));
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(file_of(kf::logs()[0]), "iohub_com_intf");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 1355u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgVariantsKf, FlightControlCommandsAndReaders) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{158, 1300, 1}, {159, 1300, 1}, {164, 16}, {48, 149}}), nullptr);
  EXPECT_TRUE(iop_moq_cmd_b(1, 2, 0));
  EXPECT_TRUE(iop_moq_cmd_b(1, 2, 1));
  const uint8_t four[4] = {1, 2, 3, 4};
  EXPECT_TRUE(iop_moq_cmd_e(1, 5, 1, four));
  auto sent = pkts_sent(159);
  ASSERT_EQ(sent.size(), 3u);
  // A command is a 4-byte flag word, the byte 9, a command code, a 16-bit length and then the
  // payload, so one without payload has 8 bytes. In the flag word the on bit of channel 2 is bit 6
  // (0x40) with the off bit above it. For channel 5 the on bit is bit 12, seen below as 0x10 in
  // the second byte.
  EXPECT_EQ(sent[0].first, 8u);
  EXPECT_EQ(sent[0].second, (kf::bytes{0xC0, 0, 0, 0, 9, 63, 0, 0})) << "on and off bits of channel 2";
  EXPECT_EQ(sent[1].second, (kf::bytes{0x40, 0, 0, 0, 9, 61, 0, 0})) << "the on bit alone";
  EXPECT_EQ(sent[2].second, (kf::bytes{0x00, 0x10, 0, 0, 9, 18, 4, 0, 1, 2, 3, 4}));
  kf::clear_sends();
  EXPECT_FALSE(iop_moq_cmd_a(2, 0, 0));
  EXPECT_FALSE(iop_moq_cmd_a(0, 6, 0));
  // The packet is declared with 1300 bytes, so a payload of 1300 leaves no room for the 8 bytes in
  // front of it.
  cfg_moq_hdr big = {9, 1, 1300};
  EXPECT_FALSE(iop_moq_send_cmd(four, &big, 0, 0, 0)) << "a payload longer than the packet";
  EXPECT_TRUE(pkts_sent(158).empty());

  kf::bytes chnl(16, 0);
  chnl[0] = 3;
  // The two values lie on either side of the decision: 0.8 reads as on, while exactly 0.75 still
  // reads as off.
  const float on = 0.8f, off = 0.75f;
  memcpy(chnl.data() + 12, &on, 4);
  kf::iop_store_pkt(kf::IOP_STORE_B, 164, chnl);
  uint8_t out = 9;
  EXPECT_TRUE(iop_moq_get_chnl(1, 3, 0, &out));
  EXPECT_EQ(out, 1);
  memcpy(chnl.data() + 12, &off, 4);
  kf::iop_store_pkt(kf::IOP_STORE_B, 164, chnl);
  EXPECT_TRUE(iop_moq_get_chnl(1, 3, 0, &out));
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(iop_moq_get_chnl(1, 4, 0, &out)) << "another channel's packet";
  // The packet is 148 bytes of block and one extra byte, which is returned through its own
  // pointer. The different last value shows that the two are not mixed up.
  kf::bytes blk(149, 0x21);
  blk[148] = 0x99;
  kf::iop_store_pkt(kf::IOP_STORE_B, 48, blk);
  uint8_t b2[148 + 1] = {};
  uint8_t extra = 0;
  ASSERT_TRUE(iop_moq_get_blk2(0, b2, &extra));
  EXPECT_EQ(b2[147], 0x21);
  EXPECT_EQ(b2[148], 0) << "nothing past the 148 bytes";
  EXPECT_EQ(extra, 0x99);
  EXPECT_TRUE(kf::kills().empty());
}

// Packets taken whole pass their validators first: the attitude record the weather radar receives
// (also within its type's range), the display units' data packets (I/O process D, here a stand-in store) and the flight-control
// units' status, each only when it holds every byte its store declares.
TEST_F(CfgVariantsKf, CheckedPacketsHoldEveryDeclaredByte) {
  // The verifiers return 0 for a good packet, 1 for a null pointer, 2 for a wrong length and 3 for
  // a source out of range. The short string only serves as a pointer that is not null.
  EXPECT_EQ(iohub_dru_cnfg_verify(nullptr, 60, 60), 1u);
  EXPECT_EQ(iop_kvr_data_pkt_verify("x", 59, 60), 2u);
  EXPECT_EQ(iop_moq_status_verify("x", 32, 32), 0u);
  uint8_t buf[64] = {};
  EXPECT_FALSE(iohub_dru_get_cnfg_pkt(buf, sizeof buf)) << "no store of I/O process C";
  EXPECT_FALSE(iop_kvr_unit_has_data(3, buf, sizeof buf)) << "no store of I/O process D";
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{291, 60}, {289, 32}, {290, 32}}), nullptr);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{338, 20}, {339, 20}}), nullptr);
  EXPECT_FALSE(iohub_dru_get_cnfg_pkt(buf, sizeof buf)) << "never stored";
  kf::bytes rdr(60);
  // Every byte is different, so the compare further down would notice a shifted copy. The first
  // four bytes of this fill read as 0x04030201, which is the second bad source tried in the loop.
  for (size_t i = 0; i < rdr.size(); ++i) rdr[i] = static_cast<uint8_t>(i + 1);
  // The attitude record's source (a u32 at 0) passes its type's range 0..4; the other bytes are the
  // radar's.
  for (uint32_t src : {5u, 0x04030201u}) {
    memcpy(rdr.data(), &src, 4);
    EXPECT_EQ(iohub_dru_cnfg_verify(rdr.data(), 60, 60), 3u) << src;
    kf::iop_store_pkt(kf::IOP_STORE_C, 291, rdr);
    EXPECT_FALSE(iohub_dru_get_cnfg_pkt(buf, sizeof buf)) << src;
    uint32_t source = 9;
    int16_t pitch = 0, roll = 0;
    EXPECT_FALSE(iohub_dru_get_att(&source, &pitch, &roll)) << src;
  }
  const uint32_t hsdb_ahrs = 3, last = 4;
  memcpy(rdr.data(), &last, 4);
  EXPECT_EQ(iohub_dru_cnfg_verify(rdr.data(), 60, 60), 0u);
  memcpy(rdr.data(), &hsdb_ahrs, 4);
  kf::iop_store_pkt(kf::IOP_STORE_C, 291, rdr);
  ASSERT_TRUE(iohub_dru_get_cnfg_pkt(buf, sizeof buf));
  EXPECT_EQ(memcmp(buf, rdr.data(), rdr.size()), 0);
  EXPECT_EQ(buf[60], 0) << "nothing past the packet";
  EXPECT_FALSE(iohub_dru_get_cnfg_pkt(buf, 59)) << "a buffer too small for the packet";
  kf::iop_store_pkt(kf::IOP_STORE_C, 291, kf::bytes(rdr.begin(), rdr.end() - 1));
  EXPECT_FALSE(iohub_dru_get_cnfg_pkt(buf, sizeof buf)) << "a short packet fails its check";
  // The last argument stores the packet as not valid. Its size and contents are good, so the
  // validity alone makes the read fail.
  kf::iop_store_pkt(kf::IOP_STORE_C, 291, rdr, 0);
  EXPECT_FALSE(iohub_dru_get_cnfg_pkt(buf, sizeof buf)) << "an invalid packet";

  // Display units 3, 4, 5 read 338, 339, 340; another id falls back to 339.
  kf::iop_store_pkt(kf::IOP_STORE_D, 338, kf::bytes(20, 0x33));
  kf::iop_store_pkt(kf::IOP_STORE_D, 339, kf::bytes(20, 0x44));
  ASSERT_TRUE(iop_kvr_unit_has_data(3, buf, sizeof buf));
  EXPECT_EQ(buf[19], 0x33);
  // Id 9 gets 0x44, the fill of packet 339, and not a refusal. Unit 5 differs: its packet id is
  // known, but this store does not declare it.
  ASSERT_TRUE(iop_kvr_unit_has_data(9, buf, sizeof buf));
  EXPECT_EQ(buf[0], 0x44);
  EXPECT_TRUE(iop_kvr_unit_has_data(4, buf, sizeof buf));
  EXPECT_FALSE(iop_kvr_unit_has_data(5, buf, sizeof buf)) << "packet 340 not in the store";

  kf::bytes sts(32, 0);
  sts[0] = 7;
  kf::iop_store_pkt(kf::IOP_STORE_C, 290, sts);
  uint8_t out = 0;
  ASSERT_TRUE(iop_moq_get_status(1, &out));
  EXPECT_EQ(out, 7);
  EXPECT_FALSE(iop_moq_get_status(0, &out)) << "unit 0's packet never stored";
  EXPECT_FALSE(iop_moq_get_status(2, &out));
  EXPECT_FALSE(iop_moq_get_status(1, nullptr));
  EXPECT_TRUE(kf::kills().empty());
}

// The radar's configuration CRC: the register over its stored 60 bytes (zlib's CRC-32 inverted),
// the radar's own word in packet 293, or the stored one's on a unit of simulated units while the
// radar is offline.
TEST_F(CfgVariantsKf, RadarConfigurationCrcStoredOrReported) {
  uint32_t crc = 0;
  kf::bytes rec(60);
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(3 * i + 1);
  kf::reg_set(6200, rec);
  ASSERT_TRUE(iohub_dru_stored_cnfg_crc(&crc));
  EXPECT_EQ(~crc, cnfg_upld_crc32(rec.data(), 60)) << "zlib's CRC-32 of the record, not inverted";
  // Kept for the comparison below, since crc is overwritten by the radar's own word.
  const uint32_t stored = crc;
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{293, 4}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, 293, kf::bytes{0x78, 0x56, 0x34, 0x12});
  ASSERT_TRUE(iohub_dru_cnfg_crc(&crc));
  EXPECT_EQ(crc, 0x12345678u) << "the radar's own word";
  kf::reg_hw_set(1, 1);
  ASSERT_TRUE(iohub_dru_cnfg_crc(&crc));
  EXPECT_EQ(crc, stored) << "simulated units, the radar offline";
  // Bit 0x400 marks the radar as online. Simulated units stay switched on, so this step shows that
  // an online radar wins over the stored record.
  kf::hsdb_set_online(0x400);
  ASSERT_TRUE(iohub_dru_cnfg_crc(&crc));
  EXPECT_EQ(crc, 0x12345678u) << "the radar online answers itself";
  EXPECT_FALSE(iohub_dru_cnfg_crc(nullptr));
}

}  // namespace

// Stand-ins of the kernel's ARINC 429 channel calls: what the check opened, asked and closed.
namespace arnc {
HWM_arnc_open_type opened{};
int32_t sync_answer = 0;
std::vector<uint32_t> closed;
}  // namespace arnc
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type* rec) {
  arnc::opened = *rec;
  // Channels 0 and 1 open with their own number as the handle, and any other gives the channel
  // error. The closed list can therefore be compared directly with channel numbers.
  return rec->chnl <= 1 ? static_cast<int32_t>(rec->chnl) : int32_t{HWM_ARNC_ERR_CHNL};
}
extern "C" int32_t HWM_pvg_arnc_close(uint32_t chnl) {
  arnc::closed.push_back(chnl);
  return 0;
}
// Command 0 gets the answer the test has set. Any other command fails, so a check that asked for
// something else would not pass as a good one.
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t cmd) { return cmd == 0 ? arnc::sync_answer : -996; }
extern "C" int32_t HWM_pvg_arnc_read(uint32_t*, uint32_t, uint32_t) { return 0; }

namespace {

TEST(CfgVariants, ArincChannelSyncTest) {
  arnc::closed.clear();
  arnc::sync_answer = HWM_ARNC_ERR_SYNC;
  EXPECT_EQ(hwm_arnc_chnl_test(0x0105), HWM_ARNC_ERR_SYNC);
  EXPECT_EQ(arnc::opened.chnl, 1u) << "the word's high byte";
  EXPECT_EQ(arnc::opened.speed, 1);
  EXPECT_EQ(arnc::opened.rx_enable, 1);
  // The channel is closed even though the sync check failed.
  EXPECT_EQ(arnc::closed, (std::vector<uint32_t>{1}));
  arnc::sync_answer = 0;
  EXPECT_EQ(hwm_arnc_chnl_test(0x0000), 0);
  EXPECT_EQ(hwm_arnc_chnl_test(0x0200), HWM_ARNC_ERR_CHNL) << "the open's error";
  // The two entries come from the first and second call. The third, for channel 2, failed to open
  // and must not add one.
  EXPECT_EQ(arnc::closed.size(), 2u) << "nothing to close after a failed open";
}

}  // namespace
