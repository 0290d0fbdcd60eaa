// Identification records: the boot image and programmable-logic information blocks, the image
// end marker, the unit serial record and the device information by path.
#include "hwm_regs_fixture.h"
#include "sys_krnl.h"

using namespace hwtest;

namespace {

// Overwrites four bytes in place, low byte first, so the string must already reach at + 4.
// le32_at(s, 32, 400) leaves 90 01 00 00 at offsets 32 to 35.
void le32_at(std::string& s, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A boot image whose end offset is n: the information block at n - 118, the CRC register of
// bytes 0 to n + 1 in bytes n + 2 to n + 5, then some padding.
std::string boot_image(uint32_t n, const char* part, const char* vrsn) {
  // The text is n + 2 bytes long so that the CRC appended by with_crc() lands at n + 2. The end
  // offset and both strings go in before that call because the CRC covers them. n must be at least
  // 154, or clearing the block would wipe the end offset at 32 to 35.
  std::string s = pattern(n + 2, 11);
  le32_at(s, 32, n);
  // Clears up to the last byte, n + 1, which also terminates both strings. For n = 400 that is
  // offsets 282 to 401.
  memset(&s[n - 118], 0, 120);
  memcpy(&s[n - 118], part, strlen(part));
  memcpy(&s[n - 118 + 16], vrsn, strlen(vrsn));
  return with_crc(s) + std::string(40, '\x5A');
}

// A programmable-logic image with a header over a body of len bytes.
std::string fpga_image(uint32_t len) {
  std::string s = pattern(128 + len, 21);
  memset(&s[4], 0, 60);
  memcpy(&s[4], "006-C0123-00", 12);
  memcpy(&s[20], "1.07", 4);
  memcpy(&s[27], "logic image", 11);
  le32_at(s, 64, len);
  // The CRC goes in last because it covers everything behind its own four bytes, the length at 64
  // included: 124 remaining header bytes plus the body.
  le32_at(s, 0, utl_crc32_calc(s.data() + 4, 124 + len, 0xFFFFFFFFu));
  return s;
}

}  // namespace

TEST_F(HwTest, BootImageInformationNeedsItsEndOffsetAndItsCrc) {
  std::string good = boot_image(400, "006-B0339-0A", "3.02");
  std::string bad_crc = good;
  // Byte 200 lies before the information block at 282, so the block itself stays intact and the
  // CRC alone can give the damage away.
  bad_crc[200] ^= 1;
  std::string low_end = good;
  // With 118 the block would start at offset 0; 119 is the lowest end offset accepted.
  le32_at(low_end, 32, 118);
  std::string past_end = good;
  // The whole image is 446 bytes: 402 of content, 4 of CRC and 40 of padding.
  le32_at(past_end, 32, 4000);
  struct {
    const char* name;
    std::string image;
    int32_t want;
  } const cases[] = {{"good", good, 0},
                     {"bad CRC", bad_crc, ERR_INTEGRITY},
                     {"end offset below 119", low_end, -1},
                     {"end offset past the file", past_end, -1},
                     {"short header", good.substr(0, 20), -1}};
  for (const auto& c : cases) {
    put("/mnt/sys_nand0/boot.img", c.image);
    // Eight spare bytes behind the record and the 0xEE fill show both a write past the end and a
    // write on failure.
    uint8_t rec[HWM_INFO_REC_SIZE + 8];
    memset(rec, 0xEE, sizeof rec);
    EXPECT_EQ(call([&] { return hwm_boot_img_info(rec, "/mnt/sys_nand0/boot.img"); }), c.want) << c.name;
    EXPECT_EQ(rec[HWM_INFO_REC_SIZE], 0xEE) << c.name << ": 116 bytes at most";
    if (c.want == 0) {
      EXPECT_STREQ(reinterpret_cast<char*>(rec), "006-B0339-0A");
      EXPECT_STREQ(reinterpret_cast<char*>(rec + 16), "3.02");
    } else {
      EXPECT_EQ(rec[0], 0xEE) << c.name << ": the record is left alone";
    }
  }
  uint8_t rec[HWM_INFO_REC_SIZE];
  EXPECT_LT(call([&] { return hwm_boot_img_info(rec, "/mnt/sys_nand0/none.img"); }), 0);
}

TEST_F(HwTest, BootInformationReachesTheSystemVariable) {
  put("/dev/NOR_FLASH0", boot_image(300, "006-B0339-0B", "3.10"));
  uint8_t rec[SYS_VAR_INFO_SIZE] = {};
  EXPECT_EQ(call([&] { return SYS_pvg_var_ctrl(SYS_VAR_BOOT_INFO, rec); }), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 16), "3.10");
}

TEST_F(HwTest, ProgrammableLogicInformationIsReadOnceAndKept) {
  put("/dev/NOR_FLASH2", fpga_image(1000));
  uint8_t rec[HWM_INFO_REC_SIZE];
  EXPECT_EQ(call([&] { return hwm_fpga_img_info(rec); }), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(rec), "006-C0123-00");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 16), "1.07");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 36), "logic image");
  // An all-zero header has length 0 and would be refused if it were read, so the next success must
  // come from the kept copy.
  put("/dev/NOR_FLASH2", std::string(256, '\0'));
  EXPECT_EQ(call([&] { return hwm_fpga_img_info(rec); }), 0) << "kept until the next boot";
  hwm_fpga_info_reset();
  EXPECT_EQ(call([&] { return hwm_fpga_img_info(rec); }), ERR_NOENT);
  // Unlike the boot image call, a failure here still fills the record, with placeholder texts.
  EXPECT_STREQ(reinterpret_cast<char*>(rec), "???");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 16), "???");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 36), "Need to upload FPGA!");
}

TEST_F(HwTest, ProgrammableLogicHeaderIsRejectedForABadCrcOrLength) {
  std::string bad = fpga_image(500);
  bad[300] ^= 4;
  // This image carries a correct CRC, so its refusal comes from the zero length. The length of the
  // next one is changed after its CRC was computed and claims 0x50000 bytes over a body of 16.
  std::string empty = fpga_image(0);
  std::string huge = fpga_image(16);
  le32_at(huge, 64, 0x50000);
  for (const std::string* img : {&bad, &empty, &huge}) {
    put("/dev/NOR_FLASH2", *img);
    // Without the reset, information kept from an earlier read could answer in place of the new
    // image.
    hwm_fpga_info_reset();
    uint8_t rec[HWM_INFO_REC_SIZE];
    EXPECT_EQ(call([&] { return hwm_fpga_img_info(rec); }), ERR_NOENT);
  }
}

TEST_F(HwTest, ImageEndMarkerLiesWhereItsAddressPoints) {
  std::string img = pattern(0x400, 1);
  // The word at offset 32 is an address, and its distance from 0xA0000000 is the file offset:
  // 0xA0000300 points at the two marker bytes at 0x300. 0xA0000800 falls outside this file of
  // 0x400 bytes.
  le32_at(img, 32, 0xA0000300u);
  img[0x300] = '\x5A';
  img[0x301] = '\xA5';
  std::string none = img;
  le32_at(none, 32, 0xFFFFFFFFu);
  std::string wrong = img;
  wrong[0x301] = 0;
  std::string outside = img;
  le32_at(outside, 32, 0xA0000800u);
  struct {
    const std::string* img;
    bool want;
  } const cases[] = {{&img, true}, {&none, false}, {&wrong, false}, {&outside, false}};
  for (const auto& c : cases) {
    put("/mnt/sys_nand0/img.bin", *c.img);
    EXPECT_EQ(call([] {
                int32_t h = FIL_vfs_open("/mnt/sys_nand0/img.bin", FIL_O_READ, 0);
                bool ok = hwm_img_end_ok(h);
                FIL_vfs_close(h);
                return ok;
              }),
              c.want);
  }
}

TEST_F(HwTest, UnitSerialRecordRoundTripsAndABadRecordShowsItsFirstWord) {
  char text[SYS_VAR_SERIAL_SIZE + 1] = {};
  EXPECT_EQ(call([&] { return hwm_unit_serial_read(text); }), ERR_INVAL) << "no device";
  put("/dev/NOR_FLASH1", std::string(64, '\xFF'));
  EXPECT_EQ(call([] { return hwm_unit_serial_write("4KZ001234"); }), 0);
  std::string rec = raw("/dev/NOR_FLASH1").substr(0, 20);
  // The record is a 16-bit length of 20, 14 bytes of zero-padded text, then the CRC. The literal
  // is split because the hex escape would otherwise take in the digit 4, and its size is given
  // because it contains zeros.
  EXPECT_EQ(rec.substr(0, 16), std::string("\x14\x00" "4KZ001234\0\0\0\0\0", 16));
  // A CRC run over the data and its own stored value comes to 0.
  EXPECT_EQ(utl_crc32_calc(rec.data(), 20, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(call([&] { return hwm_unit_serial_read(text); }), 0);
  EXPECT_STREQ(text, "4KZ001234");
  // Through the system variable too.
  char var[SYS_VAR_SERIAL_SIZE] = {};
  EXPECT_EQ(call([&] { return SYS_pvg_var_ctrl(SYS_VAR_SERIAL, var); }), 0);
  EXPECT_EQ(std::string(var, 9), "4KZ001234");
  // Offset 5 is inside the text, so the CRC fails while the first four bytes, 14 00 34 4B, remain
  // for the fallback text. The read still answers 0.
  poke("/dev/NOR_FLASH1", 5, "X");
  memset(text, 0, sizeof text);
  EXPECT_EQ(call([&] { return hwm_unit_serial_read(text); }), 0);
  EXPECT_STREQ(text, "1261699092") << "the record's first u32, 0x4B340014";
  put("/dev/NOR_FLASH1", "short");
  EXPECT_EQ(call([&] { return hwm_unit_serial_read(text); }), ERR_INVAL);
}

TEST_F(HwTest, DeviceInformationByPathAnswersTheOpenError) {
  uint8_t rec[HWM_DEV_INFO_SIZE];
  EXPECT_LT(call([&] { return hwm_dev_info_by_path("/dev/none", rec); }), 0);
  EXPECT_EQ(call([&] { return hwm_dev_info_by_path(nullptr, rec); }), ERR_INVAL);
}
