// The screen capture and the display capture device "/dev/Display.bmp".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi_capture.h"
#include "gdi_win_fixture.h"
#include "hwm_dspl_fil_intf.h"
#include "hwm_krnl.h"
#include "utl_err.h"
#include "test_tmp_dir.h"

// These tests capture the emulated screen as an in-memory bitmap, then check it byte by byte and
// through an outside image reader. The GDI tests take a capture first and then copy ranges out of
// it with explicit offsets. The device tests reach the same image through the file operations,
// where opening the file takes the capture and reads advance a position. Both groups expect
// 2359350 bytes: a 54-byte header plus 1024 x 768 pixels of three bytes.
static uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
static uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }

class GdiCaptureTest : public GdiWinTest {
 protected:
  // Marks three screen pixels in the back buffer: top-left red, bottom-left green,
  // bottom-right blue; the bezel around the screen white.
  void paint_marks() {
    gfx_surface* bb = nullptr;
    dev_->get_back_buffer(&bb);
    dev_->color_fill(bb, nullptr, 0xFFFFFFFFu);
    // Right and bottom are exclusive, so the screen is 1145 - 121 = 1024 wide and 808 - 40 = 768
    // high. The white left around it would show up in the image if the capture were taken from the
    // wrong place.
    gfx_rect scr = {121, 40, 1145, 808};
    dev_->color_fill(bb, &scr, 0);
    gfx_rect tl = {121, 40, 122, 41}, bl = {121, 807, 122, 808}, br = {1144, 807, 1145, 808};
    dev_->color_fill(bb, &tl, 0xFFFF0000u);
    dev_->color_fill(bb, &bl, 0xFF00FF00u);
    dev_->color_fill(bb, &br, 0xFF0000FFu);
    bb->release();
  }
  std::vector<uint8_t> read_all() {
    std::vector<uint8_t> img(GDI_CAP_SIZE);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(gdi_pvg_read_screen_capture(img.data(), static_cast<int32_t>(img.size()), 0), 0);
    return img;
  }
};

TEST_F(GdiCaptureTest, ReadsBeforeAnyCaptureOrOutOfRangeAreRefused) {
  uint8_t buf[32];
  EXPECT_EQ(gdi_pvg_read_screen_capture(buf, 10, 0), ERR_INVAL) << "no capture yet";
  ASSERT_EQ(gdi_pvg_capture_screen(), 2359350);
  struct Case {
    int32_t count, offset, want;
  } cases[] = {
      {10, -1, ERR_INVAL}, {-1, 0, ERR_INVAL}, {20, 2359350 - 10, ERR_INVAL}, {1, 2359350, ERR_INVAL},
      {10, 2359350 - 10, 0}, {0, 2359350, 0}, {32, 0x7FFFFFF0, ERR_INVAL},
  };
  // A range must fit completely: ten bytes at size - 10 pass, twenty there fail, and zero bytes
  // exactly at the end are allowed. 32 at 0x7FFFFFF0 adds up to more than an int32_t holds, so a
  // wrapped sum must not let it through.
  for (const auto& k : cases) EXPECT_EQ(gdi_pvg_read_screen_capture(buf, k.count, k.offset), k.want)
      << k.count << " at " << k.offset;
  EXPECT_EQ(gdi_pvg_read_screen_capture(nullptr, 4, 0), ERR_FAULT);
}

TEST_F(GdiCaptureTest, ImageIsABottomUpBitmapOfTheScreen) {
  paint_marks();
  ASSERT_EQ(gdi_pvg_capture_screen(), 2359350);
  std::vector<uint8_t> img = read_all();
  const uint8_t* h = img.data();
  EXPECT_EQ(h[0], 'B');
  EXPECT_EQ(h[1], 'M');
  EXPECT_EQ(le32(h + 2), 2359350u);
  EXPECT_EQ(le32(h + 6), 0u);
  EXPECT_EQ(le32(h + 10), 54u);
  EXPECT_EQ(le32(h + 14), 40u);
  EXPECT_EQ(le32(h + 18), 1024u);
  EXPECT_EQ(le32(h + 22), 768u);
  EXPECT_EQ(le16(h + 26), 1u);
  EXPECT_EQ(le16(h + 28), 24u);
  EXPECT_EQ(le32(h + 30), 0u);
  EXPECT_EQ(le32(h + 34), 2359296u);
  for (int32_t i = 38; i < 54; ++i) EXPECT_EQ(h[i], 0) << "byte " << i;
  // The first row of the file is the screen's bottom row (blue, green, red bytes).
  const uint8_t* first = h + 54;
  // Rows are 1024 * 3 = 3072 bytes, already a multiple of four, so no padding comes between them
  // and the top screen row starts 767 rows in.
  const uint8_t* last = h + 54 + 767 * 3072;
  EXPECT_EQ(first[0], 0x00);
  EXPECT_EQ(first[1], 0xFF) << "bottom-left green";
  EXPECT_EQ(first[2], 0x00);
  EXPECT_EQ(first[1023 * 3], 0xFF) << "bottom-right blue";
  EXPECT_EQ(last[2], 0xFF) << "top-left red";
  EXPECT_EQ(last[0], 0x00);
  EXPECT_EQ(last[3], 0x00) << "none of the bezel";
  // A part read: offset 10, ten bytes, is header bytes 10 to 19.
  uint8_t part[10];
  ASSERT_EQ(gdi_pvg_read_screen_capture(part, 10, 10), 0);
  EXPECT_EQ(memcmp(part, h + 10, 10), 0);
  // A read across the header's end continues with the pixels.
  uint8_t cross[8];
  // Takes the last four header bytes and the first four pixel bytes.
  ASSERT_EQ(gdi_pvg_read_screen_capture(cross, 8, 50), 0);
  EXPECT_EQ(memcmp(cross, h + 50, 8), 0);
}

TEST_F(GdiCaptureTest, WithoutADeviceTheCaptureIsBlack) {
  gdi_dev.dev = nullptr;
  ASSERT_EQ(gdi_pvg_capture_screen(), 2359350);
  gdi_dev.dev = dev_;
  std::vector<uint8_t> img = read_all();
  // 4099 leaves a remainder of 1 when divided by 3, so successive samples move through the blue,
  // green and red bytes.
  for (size_t i = 54; i < img.size(); i += 4099) ASSERT_EQ(img[i], 0);
}

TEST_F(GdiCaptureTest, ImageMagickReadsTheCapture) {
  paint_marks();
  ASSERT_EQ(gdi_pvg_capture_screen(), 2359350);
  std::vector<uint8_t> img = read_all();
  test_tmp_dir tmp;
  std::string path = tmp.file("gdi_capture_test.bmp");
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fwrite(img.data(), 1, img.size(), f), img.size());
  // Closing flushes the buffered bytes, so the external program sees the complete file.
  fclose(f);
  std::string cmd = "identify -format '%m %w %h %z' '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[256] = {};
  size_t n = fread(out, 1, sizeof out - 1, p);
  int rc = pclose(p);
  out[n] = 0;
  // The shell reports a missing program on stderr, which reaches this buffer only because the
  // command ends in 2>&1.
  if (rc != 0 && strstr(out, "not found")) GTEST_SKIP() << "ImageMagick is not installed";
  EXPECT_EQ(rc, 0) << out;
  EXPECT_STREQ(out, "BMP3 1024 768 8") << "a version 3 bitmap, 8 bits per channel";
  // Row 767 must come out green, which proves that an independent reader also takes the rows as
  // bottom-up.
  std::string pix = "convert '" + path + "' -format '%[pixel:p{0,0}] %[pixel:p{0,767}]' info: 2>&1";
  p = popen(pix.c_str(), "r");
  ASSERT_NE(p, nullptr);
  n = fread(out, 1, sizeof out - 1, p);
  out[n] = 0;
  pclose(p);
  EXPECT_STREQ(out, "srgb(255,0,0) srgb(0,255,0)") << "top-left red, bottom-left green";
  remove(path.c_str());
}

// The device file: a record of the inode and the open file as the file layer hands them over.
class DisplayFileTest : public GdiCaptureTest {
 protected:
  fil_inode_obj ino_{};
  fil_file file_{};
  int32_t open_as(uint32_t mode) {
    file_.mode = mode;
    return hwm_dspl_fil_open(&ino_, &file_);
  }
};

TEST_F(DisplayFileTest, OpenForReadingCapturesAndSizesTheFile) {
  paint_marks();
  ASSERT_EQ(open_as(FIL_O_READ), 0);
  EXPECT_EQ(ino_.size, 2359350u);
  EXPECT_TRUE(gdi_capture_taken());
  uint8_t h[54];
  int64_t pos = 0;
  EXPECT_EQ(hwm_dspl_fil_read(&file_, h, 54, &pos), 54);
  EXPECT_EQ(pos, 54);
  EXPECT_EQ(h[0], 'B');
  EXPECT_EQ(le32(h + 10), 54u);
}

TEST_F(DisplayFileTest, OpenInAnyOtherModeIsRefused) {
  // Reading has to be the only mode bit: read with write is refused, and so is no mode at all.
  for (uint32_t mode : {uint32_t{FIL_O_WRITE}, uint32_t{FIL_O_READ | FIL_O_WRITE}, 0u}) EXPECT_EQ(open_as(mode), ERR_NODEV) << mode;
  EXPECT_FALSE(gdi_capture_taken()) << "no capture for a refused open";
}

TEST_F(DisplayFileTest, ReadsAreShortenedAtTheEnd) {
  ASSERT_EQ(open_as(FIL_O_READ), 0);
  uint8_t buf[64];
  struct Case {
    int64_t pos;
    uint32_t count;
    int32_t want;      // result
    int64_t pos_after;
  } cases[] = {
      {0, 64, 64, 64},
      {2359350 - 10, 64, 10, 2359350},
      {2359350, 64, 0, 2359350},
      {2359351, 1, ERR_INVAL, 2359351},
      {-1, 1, ERR_INVAL, -1},
  };
  // Unlike the direct call, which refuses a range crossing the end, the file read returns what is
  // left: 64 bytes asked at size - 10 give 10. Exactly at the end it returns 0, one byte further
  // is an error, and a failed read leaves the position alone.
  for (const auto& k : cases) {
    int64_t pos = k.pos;
    EXPECT_EQ(hwm_dspl_fil_read(&file_, buf, k.count, &pos), k.want) << k.pos;
    EXPECT_EQ(pos, k.pos_after) << k.pos;
  }
}

TEST_F(DisplayFileTest, DeviceClassTwoNamesTheCapture) {
  hwm_dev_reset();
  hwm_disp_dev_register();
  uint16_t devno = 0;
  ASSERT_EQ(hwm_dev_find("Display.bmp", &devno), 0);
  EXPECT_EQ(devno, hwm_devno(2, 0));
  hwm_dev_class* c = hwm_dev_get(devno);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->data, &hwm_dspl_fil_fops);
  EXPECT_EQ(hwm_dspl_fil_fops.open, hwm_dspl_fil_open);
  EXPECT_EQ(hwm_dspl_fil_fops.write, nullptr);
  // Pairs with the hwm_dev_get above.
  hwm_dev_put(c);
  hwm_dev_reset();
}
