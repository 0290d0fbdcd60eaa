// The boot logo: TGA images made by ImageMagick, in a system archive made by 7z, drawn into the
// console's framebuffer; what is drawn is compared with ImageMagick's own reading of the image
// (turned upright by its orientation), cut where the screen ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fil_zip.h"
#include "gdi_krnl.h"
#include "host_files.h"
#include "reg_store_fixture.h"
#include "sim_fake_display.h"

namespace {

const char SYS_ARCH[] = "/mnt/sys_nand0/sys_files.tkz";
const char ENTRY[] = "tavrik_logo_lrg.tga_crc";
constexpr uint32_t MARK = 0x12345678u;

}  // namespace

class BootLogoTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    ASSERT_NE(sim_fake_display_open(), nullptr);
    char t[] = "/tmp/orl_logo_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
  }
  void TearDown() override {
    hwm_console_set_mode(0);
    RegTest::TearDown();
    if (gdi_dev.ready.load()) gdi_dev_shutdown();
    gdi_dev.dev = nullptr;
    sim_fake_display_close();
    system(("rm -rf " + sh_quote(dir_)).c_str());
  }
  std::string sh(const std::string& cmd) {
    std::string out = dir_ + "/out.bin";
    EXPECT_EQ(system(("cd " + sh_quote(dir_) + " && " + cmd + " > out.bin").c_str()), 0) << cmd;
    return host_read(out);
  }
  // The system archive with the file (as the logo entry unless named otherwise).
  void put_arch(const std::string& tga, const char* entry = ENTRY) {
    std::string cmd = "cd " + sh_quote(dir_) + " && rm -f a.tkz && cp " + sh_quote(tga) + " " + entry +
                      " && 7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) + " a.tkz " + entry +
                      " >/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
    std::string data = host_read(dir_ + "/a.tkz");
    ASSERT_EQ(run2([&] {
      int32_t h = FIL_vfs_open(SYS_ARCH, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0);
  }
  // Marks the whole framebuffer, so that what the logo leaves alone can be told.
  static void mark_screen() {
    static uint32_t row[HWM_CNSL_W];
    for (uint32_t& p : row) p = MARK;
    for (int32_t y = 0; y < HWM_CNSL_H; ++y) hwm_console_put_pixels(0, y, row, HWM_CNSL_W);
  }
  static bool screen_marked() {
    const uint32_t* fb = hwm_console_fb();
    for (int32_t i = 0; i < HWM_CNSL_W * HWM_CNSL_H; ++i)
      if (fb[i] != MARK) return false;
    return true;
  }
  void show() {
    mark_screen();
    ASSERT_EQ(run2([] {
      sys_boot_logo_show();
      return 0;
    }), 0);
  }
  // Compares the screen with ImageMagick's upright pixels (RGB, or RGBA with alpha) of the
  // image, placed at x0, y0 (negative: cut), and black around it.
  void expect_drawn(const std::string& tga, int32_t w, int32_t h, bool alpha) {
    int32_t x0 = (HWM_CNSL_W - w) / 2, y0 = 384 - h / 2;
    std::string px = sh("convert " + sh_quote(tga) + " -auto-orient " + (alpha ? "rgba:-" : "rgb:-"));
    size_t bpp = alpha ? 4 : 3;
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * h * bpp);
    const uint8_t* fb = reinterpret_cast<const uint8_t*>(hwm_console_fb());
    int bad = 0;
    for (int32_t y = 0; y < HWM_CNSL_H && bad < 5; ++y) {
      for (int32_t x = 0; x < HWM_CNSL_W && bad < 5; ++x) {
        const uint8_t* got = fb + (static_cast<size_t>(y) * HWM_CNSL_W + x) * 4;
        int32_t ix = x - x0, iy = y - y0;
        uint8_t want[4] = {0, 0, 0, 0xFF};   // the console's black
        if (ix >= 0 && ix < w && iy >= 0 && iy < h) {
          const uint8_t* p = reinterpret_cast<const uint8_t*>(px.data()) + (static_cast<size_t>(iy) * w + ix) * bpp;
          memcpy(want, p, bpp);
        }
        if (memcmp(got, want, 4) != 0) {
          ++bad;
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << int{got[0]} << " " << int{got[1]} << " "
                        << int{got[2]} << " " << int{got[3]} << " instead of " << int{want[0]} << " "
                        << int{want[1]} << " " << int{want[2]} << " " << int{want[3]};
        }
      }
    }
  }
  std::string dir_;
};

#define NEED_TOOLS()                                                   \
  if (!have_tool("7z") || !have_tool("convert"))                       \
  GTEST_SKIP() << "7z (p7zip-full) and convert (imagemagick) are needed"

TEST_F(BootLogoTest, TrueColourImagesAreDrawnCentredUprightWithTheirIdFieldSkipped) {
  NEED_TOOLS();
  sh("convert -size 37x21 gradient:'#ff2040-#10e0a0' -fill '#3050ff' -draw 'rectangle 0,0 8,4' base.png");
  struct Case {
    const char* name;
    const char* options;
    bool alpha;
  } cases[] = {
      {"24-bit, bottom-left origin", "-type TrueColor", false},
      {"24-bit, top-left origin", "-type TrueColor -orient TopLeft", false},
      {"24-bit with an ID field", "-type TrueColor -set comment 'Orlenta start logo'", false},
      {"32-bit with alpha", "-alpha on -channel A -fx '0.25+0.5*i/w' +channel -type TrueColorAlpha", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sh(std::string("convert base.png ") + c.options + " -compress None logo.tga");
    std::string tga = host_read(dir_ + "/logo.tga");
    ASSERT_GT(tga.size(), 18u);
    ASSERT_EQ(tga[2], 2) << "an uncompressed true-colour image";
    ASSERT_EQ(uint8_t(tga[16]), c.alpha ? 32 : 24);
    put_arch(dir_ + "/logo.tga");
    show();
    expect_drawn(dir_ + "/logo.tga", 37, 21, c.alpha);
  }
}

TEST_F(BootLogoTest, AnImageLargerThanTheScreenIsCutAtItsEdges) {
  NEED_TOOLS();
  sh("convert -size 1100x800 gradient:'#0000ff-#ffff00' -fill red -draw 'rectangle 30,10 60,40' "
     "-draw 'rectangle 1040,760 1099,799' -type TrueColor -compress None big.tga");
  put_arch(dir_ + "/big.tga");
  show();
  expect_drawn(dir_ + "/big.tga", 1100, 800, false);
}

TEST_F(BootLogoTest, OtherImageKindsAndAMissingLogoLeaveTheScreen) {
  NEED_TOOLS();
  sh("convert -size 20x10 gradient:red-blue base.png");
  struct Case {
    const char* name;
    const char* options;
    int type;
  } cases[] = {
      {"run-length coded", "-type TrueColor -compress RLE", 10},
      {"grey scale", "-type Grayscale -compress None", 3},
      {"colour mapped", "-type Palette -compress None", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sh(std::string("convert base.png ") + c.options + " other.tga");
    std::string tga = host_read(dir_ + "/other.tga");
    ASSERT_EQ(tga[2], c.type);
    put_arch(dir_ + "/other.tga");
    show();
    EXPECT_TRUE(screen_marked());
  }
  // A 16-bit true-colour image is not drawn either.
  sh("convert base.png -type TrueColor -compress None other.tga");
  std::string tga = host_read(dir_ + "/other.tga");
  tga[16] = 16;
  host_write(dir_ + "/other.tga", tga);
  put_arch(dir_ + "/other.tga");
  show();
  EXPECT_TRUE(screen_marked());

  put_arch(dir_ + "/other.tga", "another_logo.tga");
  show();
  EXPECT_TRUE(screen_marked()) << "no logo entry";
  ASSERT_EQ(run2([] { return FIL_vfs_delete(SYS_ARCH); }), 0);
  show();
  EXPECT_TRUE(screen_marked()) << "no system archive";
  EXPECT_EQ(fil_zip_open_ent_cnt(), 0u);
}
