// The power-up page application on the kernel with the display manager: ENT without a start-up
// archive ends the power-up at once; the operator's start-up pictures (BMP files remapped to the
// kernel's palette by ImageMagick and put into an archive by Info-ZIP zip) page with ENT and CLR,
// each shown centred on the screen as ImageMagick reads its file, and the ENT after the last one
// ends the process, after which the manager starts the display's application.
#include <cstdio>
#include <vector>

#include "hwm_pvg.h"
#include "cdp_mngr_krnl_fixture.h"
#include "krnl_reports.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
// What the end of the power-up starts on a multi-function display.
APP_HDR(tsk_app_hdr, 2, 9, "MFD")
APP_HDR(tsk_cdp_eis_d_hdr, 4, 5, "EIS D")
APP_HDR(tsk_cdp_eis_c_hdr, 4, 5, "EIS C")
APP_HDR(tsk_diag_hdr, 24, 4, "DIAG")
APP_HDR(tsk_mdb_hdr, 28, 49, "MDB")
APP_HDR(tsk_m3d_hdr, 19, 31, "M3D")
APP_HDR(tsk_cht_hdr, 25, 17, "CHARTS")
APP_HDR(tsk_cdp_pfd_hdr, 10, 14, "PFD")
APP_HDR(tsk_cdp_inst_hdr, 14, 51, "INST")
APP_HDR(tsk_cdp_afd_hdr, 17, 50, "AFD")

enum : uint32_t { MFD = 2, KEY_ENT = 53, KEY_CLR = 36, IMG_W = 300, IMG_H = 200 };

// The power-up page with the unit strapped as the multi-function display 1, the reversion
// switches off: the end of the power-up starts the multi-function display's application.
class PwrpOnKernel : public MngrOnKernel {
 protected:
  void SetUp() override {
    MngrOnKernel::SetUp();
    g_rvsn_1 = 0;
    sim_fake_rqst_set(mfd1_strapping);
  }
  void TearDown() override {
    sim_fake_rqst_set(nullptr);
    MngrOnKernel::TearDown();
  }
  void press(uint32_t bit) {
    uint32_t k[3] = {};
    k[bit / 32] = 1u << (bit % 32);
    sim_fake_keys_set(k[0], k[1], k[2]);
    step(200);
    sim_fake_keys_set(0, 0, 0);
    step(600);
  }
  // The kernel's palette as a 256 x 1 picture, written for ImageMagick's -remap.
  void write_palette() {
    uint8_t pal[256 * 3] = {};
    ASSERT_EQ(run2([&] {
      for (uint32_t i = 0; i < 256; ++i)
        if (HWM_pvg_get_rgb(i, pal + 3 * i, pal + 3 * i + 1, pal + 3 * i + 2) != 0) return -1;
      return 0;
    }), 0);
    std::string ppm = "P6\n256 1\n255\n";
    ppm.append(reinterpret_cast<const char*>(pal), sizeof pal);
    FILE* f = fopen((dir_ + "/pal.ppm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(ppm.data(), 1, ppm.size(), f);
    fclose(f);
    sh("convert pal.ppm pal.png");
  }
  // Three start-up pictures of different colours in the archive on the card.
  void put_pictures(const char* card_path, uint32_t n = 3) {
    write_palette();
    const std::string card(card_path, strrchr(card_path, '/'));
    ASSERT_EQ(run2([&] {
      FIL_vfs_mkdir(card.c_str(), 0x777);
      return 0;
    }), 0);
    static const char* const GRAD[] = {"red-blue", "yellow-green", "white-black"};
    std::string names;
    for (uint32_t i = 0; i < n; ++i) {
      char name[32];
      snprintf(name, sizeof name, "startup_scrn%03u.bmp", i);
      sh(std::string("convert -size 300x200 gradient:") + GRAD[i % 3] + " -remap pal.png -type Palette -compress None BMP3:" + name);
      names += std::string(" ") + name;
    }
    sh("rm -f s.zip && zip -q s.zip" + names);
    put_file(card_path, host_read(dir_ + "/s.zip"));
  }
  // An archive of the given files (made in the test directory) on card 0; stored entries with -0.
  void put_archive(const std::string& files, const char* path = "/mnt/card0/startup_scrn.zip", bool stored = false) {
    const std::string card(path, strrchr(path, '/'));
    ASSERT_EQ(run2([&] {
      FIL_vfs_mkdir(card.c_str(), 0x777);
      return 0;
    }), 0);
    sh(std::string("rm -f a.zip && zip -q ") + (stored ? "-0 " : "") + "a.zip " + files);
    put_file(path, host_read(dir_ + "/a.zip"));
  }
  // The screen's area of a centred picture as a PPM file, from the back buffer.
  void capture(const std::string& file, int32_t w = IMG_W, int32_t h = IMG_H) {
    gfx_surface* bb = nullptr;
    ASSERT_EQ(gdi_dev.dev->get_back_buffer(&bb), GFX_OK);
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const int32_t x0 = 512 - w / 2, y0 = 384 - h / 2;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t* p = bb->data() + static_cast<ptrdiff_t>(GDI_SCR_Y + y0 + y) * bb->pitch() + (GDI_SCR_X + x0 + x) * 4;
        ppm += {char(p[2]), char(p[1]), char(p[0])};
      }
    bb->release();
    FILE* f = fopen((dir_ + "/" + file).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(ppm.data(), 1, ppm.size(), f);
    fclose(f);
  }
  // ImageMagick's count of pixels that differ by more than 3 % between the capture and the file.
  long differing(const std::string& capture_file, const std::string& bmp) {
    const std::string out = dir_ + "/ae.txt";
    system(("cd " + sh_quote(dir_) + " && compare -fuzz 3% -metric AE " + capture_file + " " + bmp +
            " null: 2>" + sh_quote(out)).c_str());
    std::string s = host_read(out);
    return s.empty() ? -1 : std::atol(s.c_str());
  }
  bool mfd_started() {
    for (int i = 0; i < 300 && TSK_pvg_proc_status(MFD) != 5; ++i) step(10);
    return TSK_pvg_proc_status(MFD) == 5;
  }
};

TEST_F(PwrpOnKernel, EntWithoutAnArchiveEndsThePowerUpAtOnce) {
  start_to_pwrp();
  EXPECT_NE(TSK_pvg_proc_status(MFD), 5u) << "the display's application waits for the end of the power-up";
  press(KEY_CLR);
  EXPECT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u) << "CLR is not an end key";
  press(KEY_ENT);
  EXPECT_TRUE(mfd_started());
  EXPECT_NE(TSK_pvg_proc_status(PWRP_PROC), 5u);
}

// Card 0's archive: ENT shows 000, 001, 002 centred on the screen, CLR at 000 does nothing, and
// the fourth ENT ends the process. Card 1's archive serves when card 0 has none.
class PwrpPictures : public PwrpOnKernel, public ::testing::WithParamInterface<const char*> {};

TEST_P(PwrpPictures, EntPagesThroughTheCardsPicturesAndEndsAfterTheLast) {
  if (!have_tool("convert") || !have_tool("zip") || !have_tool("compare"))
    GTEST_SKIP() << "convert, compare (imagemagick) and zip are needed";
  put_pictures(GetParam());
  start_to_pwrp();
  press(KEY_ENT);
  ASSERT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u) << "the first picture, not the end";
  capture("c0.ppm");
  EXPECT_EQ(differing("c0.ppm", "startup_scrn000.bmp"), 0);
  press(KEY_CLR);
  capture("c0b.ppm");
  EXPECT_EQ(differing("c0b.ppm", "startup_scrn000.bmp"), 0) << "CLR at the first picture stays";
  press(KEY_ENT);
  capture("c1.ppm");
  EXPECT_EQ(differing("c1.ppm", "startup_scrn001.bmp"), 0);
  press(KEY_CLR);
  capture("c1b.ppm");
  EXPECT_EQ(differing("c1b.ppm", "startup_scrn000.bmp"), 0) << "CLR goes back one";
  press(KEY_ENT);
  press(KEY_ENT);
  capture("c2.ppm");
  EXPECT_EQ(differing("c2.ppm", "startup_scrn002.bmp"), 0);
  EXPECT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
  EXPECT_NE(TSK_pvg_proc_status(MFD), 5u);
  press(KEY_ENT);
  EXPECT_TRUE(mfd_started());
  EXPECT_NE(TSK_pvg_proc_status(PWRP_PROC), 5u);
}

INSTANTIATE_TEST_SUITE_P(Cards, PwrpPictures,
                         ::testing::Values("/mnt/card0/startup_scrn.zip", "/mnt/card1/startup_scrn.zip"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param).find("card0") != std::string::npos ? "Card0" : "Card1";
                         });

// Pictures from the card are outside input: a bad header, a picture larger than the buffer and a
// short entry are refused and the loading picture (a stored "loading.bmp" of the system archive)
// stays on the screen; a picture wider or taller than the screen is cut to it, centred.
TEST_F(PwrpOnKernel, BadPicturesLeaveTheLoadingPictureAndLargeOnesAreCut) {
  if (!have_tool("convert") || !have_tool("zip") || !have_tool("compare"))
    GTEST_SKIP() << "convert, compare (imagemagick) and zip are needed";
  write_palette();
  sh("convert -size 40x30 xc:'#ff00ff' -remap pal.png -type Palette -compress None BMP3:loading.bmp");
  sh("rm -f sys.zip && zip -q -0 sys.zip loading.bmp");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/sys.zip"));
  // 000: not a BMP; 001: 1100 x 600, cut to 1024 x 600; 002: its pixels would not fit the buffer
  // as 32-bit pixels; 003: a header that promises more rows than the file holds.
  sh("head -c 5000 /dev/urandom > startup_scrn000.bmp");
  sh("convert -size 1100x600 gradient:red-blue -remap pal.png -type Palette -compress None BMP3:startup_scrn001.bmp");
  sh("convert -size 1024x1024 gradient:red-blue -type TrueColor -compress None BMP3:startup_scrn002.bmp");
  sh("convert -size 300x200 gradient:red-blue -remap pal.png -type Palette -compress None BMP3:full.bmp && "
     "head -c 30000 full.bmp > startup_scrn003.bmp");
  put_archive("startup_scrn000.bmp startup_scrn001.bmp startup_scrn002.bmp startup_scrn003.bmp");
  sh("convert loading.bmp loading.ppm");
  sh("convert startup_scrn001.bmp -gravity center -crop 1024x600+0+0 +repage cut.ppm");
  start_to_pwrp();
  press(KEY_ENT);
  capture("l0.ppm", 40, 30);
  EXPECT_EQ(differing("l0.ppm", "loading.ppm"), 0) << "not a picture: the loading picture stays";
  press(KEY_ENT);
  capture("c1.ppm", 1024, 600);
  EXPECT_EQ(differing("c1.ppm", "cut.ppm"), 0) << "the centred part that fits the screen";
  press(KEY_ENT);
  capture("l2.ppm", 40, 30);
  EXPECT_EQ(differing("l2.ppm", "loading.ppm"), 0) << "too large for the buffer";
  press(KEY_ENT);
  capture("l3.ppm", 40, 30);
  EXPECT_EQ(differing("l3.ppm", "loading.ppm"), 0) << "a short entry";
  EXPECT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
  press(KEY_ENT);
  EXPECT_TRUE(mfd_started());
}

// The loading picture of the demo unit's system archive (stored, not encrypted, among AES
// entries) is read without a password.
TEST_F(PwrpOnKernel, TheDemoLoadingPictureOpensWithoutAPassword) {
  if (!have_tool("convert") || !have_tool("zip") || !have_tool("compare") || !have_tool("unzip"))
    GTEST_SKIP() << "convert, compare (imagemagick), zip and unzip are needed";
#ifndef DEMO_SYS_FILES
  GTEST_SKIP() << "the demo unit's system archive is not made in this build";
#else
  sh("head -c 3000 /dev/urandom > startup_scrn000.bmp");
  put_archive("startup_scrn000.bmp");
  sh(std::string("cp ") + sh_quote(DEMO_SYS_FILES) + " demo.tkz && unzip -p demo.tkz loading.bmp > l.bmp && "
     "convert l.bmp l.ppm");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/demo.tkz"));
  start_to_pwrp();
  press(KEY_ENT);
  capture("shown.ppm", 64, 64);
  EXPECT_EQ(differing("shown.ppm", "l.ppm"), 0);
#endif
}

// An encrypted loading picture is left out: the screen keeps what it showed.
TEST_F(PwrpOnKernel, AnEncryptedLoadingPictureLeavesTheScreen) {
  if (!have_tool("convert") || !have_tool("zip") || !have_tool("compare") || !have_tool("7z"))
    GTEST_SKIP() << "convert, compare (imagemagick), zip and 7z are needed";
  sh("head -c 3000 /dev/urandom > startup_scrn000.bmp");
  put_archive("startup_scrn000.bmp");
  sh("convert -size 64x64 xc:'#ff00ff' -type TrueColor -compress None BMP3:loading.bmp && "
     "7z a -tzip -mem=AES256 -psecret -bso0 -bsp0 enc.tkz loading.bmp");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/enc.tkz"));
  start_to_pwrp();
  capture("before.ppm", 64, 64);
  press(KEY_ENT);
  EXPECT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
  capture("after.ppm", 64, 64);
  EXPECT_EQ(differing("after.ppm", "before.ppm"), 0);
}

}  // namespace
