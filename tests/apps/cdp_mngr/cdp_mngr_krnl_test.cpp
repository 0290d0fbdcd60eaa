// The display manager's task library on the kernel: the kernel's weak reference binds its
// process header, the process manager's call creates process 1, the manager runs and publishes
// its texture store; the splash picture (made by ImageMagick, in an archive made by 7z) lands
// in textures 64 and 65 as file rows 128..639 and 0..127, and the other forms are refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fil_zip.h"
#include "gdi_krnl.h"
#include "gdi_state.h"
#include "gdi_wdw.h"
#include "host_files.h"
#include "krnl_reports.h"
#include "reg_store_fixture.h"
#include "sim_fake_display.h"
#include "tsk_proc_hdrs.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

constexpr uint32_t STORE_BYTES = 12 + 54064;
constexpr uint32_t SPLASH_ITEM = 6263;
const char STORE[] = "/shr_mem/cdp_mngr_intf.shr";
const char SPLASH_ARCH[] = "/mnt/sys_nand0/splsh_scrn.zip";

std::string sh_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The applications that the manager starts in the normal mode, as processes of one task that
// reports running and waits; the navigation process, which the manager waits for at its start.
void app_main() {
  TSK_pvg_set_proc_status(5);
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

#define APP_HDR(hdr, proc, task, name)                                                        \
  const int32_t hdr##_ids[] = {task};                                                         \
  const tsk_desc_type hdr##_descs[] = {test_desc(app_main, 60, name)};                        \
  }                                                                                           \
  extern "C" const tsk_hdr_type hdr = {TSK_HDR_MAGIC, proc, 1, task, hdr##_ids, hdr##_descs, \
                                       "8.20au", "TEST", name};                               \
  namespace {

APP_HDR(tsk_nav_hdr, 18, 34, "NAV")   // task ids clear of the registry fixture's
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
APP_HDR(tsk_mpm_hdr, 13, 33, "MPM")
APP_HDR(tsk_prx_taws_hdr, 23, 47, "TAWS")
#ifndef WITH_PWRP_STAND_IN
APP_HDR(tsk_cdp_pwrp_hdr, 9, 13, "PWRP")
#endif
APP_HDR(tsk_cdp_com_bar_hdr, 5, 2, "COM BAR")
APP_HDR(tsk_cdp_nav_bar_hdr, 6, 10, "NAV BAR")
APP_HDR(tsk_cdp_sts_hdr, 7, 12, "STS")

}  // namespace

class MngrOnKernel : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    sim_fake_display* d = sim_fake_display_open();
    ASSERT_NE(d, nullptr);
    gdi_dev.dev = d->dev;
    gdi_dev.host_wnd = d->wnd;
    char t[] = "/tmp/orl_mngr_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    start_registry();
  }
  void TearDown() override {
    RegTest::TearDown();
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    if (gdi_dev.ready.load()) gdi_dev_shutdown();
    gdi_dev.dev = nullptr;
    gdi_dev.host_wnd = 0;
    sim_fake_display_close();
    system(("rm -rf " + sh_quote(dir_)).c_str());
  }
  void sh(const std::string& cmd) {
    ASSERT_EQ(system(("cd " + sh_quote(dir_) + " && " + cmd + " >/dev/null").c_str()), 0) << cmd;
  }
  // The splash archive holding the file as "s.tga", and item 6263 naming it (or naming nothing).
  void put_splash(const std::string& file, const char* member = "s.tga", const char* password = nullptr) {
    sh("rm -f a.zip && cp " + sh_quote(file) + " s.tga && 7z a -tzip -mem=AES256 -p" +
       sh_quote(password ? password : fil_zip_splash_password()) + " a.zip s.tga");
    std::string data = host_read(dir_ + "/a.zip");
    ASSERT_EQ(run2([&] {
      int32_t h = FIL_vfs_open(SPLASH_ARCH, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0);
    char name[40] = {};
    strncpy(name, member, sizeof name - 1);
    ASSERT_EQ(run2([&] { return REG_write(SPLASH_ITEM, name, sizeof name); }), 0);
  }
  // A host file into the kernel's file system.
  void put_file(const char* path, const std::string& data) {
    ASSERT_EQ(run2([&] {
      int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0);
  }
  // Creates process 1 as the process manager does and runs until its store is published.
  std::string start_mngr() {
    uint32_t pair[2] = {};
    // A lone multi-function display 1.
    EXPECT_EQ(run2([] {
      uint32_t mfd1 = 4;
      return SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1) | SYS_pvg_var_ctrl(58, &mfd1);
    }), 0);
    EXPECT_EQ(run2([&] { return TSK_pvg_create_process("sys_nav.exe", 0, pair); }), 0);
    for (int i = 0; i < 50 && TSK_pvg_proc_status(18) != 5; ++i) step(10);
    EXPECT_EQ(run2([&] { return TSK_pvg_create_process("sys_cdp_mngr.exe", 0, pair); }), 0);
    EXPECT_EQ(pair[0], 1u);
    EXPECT_EQ(pair[1], 8u);
    std::string store;
    for (int i = 0; i < 300; ++i) {
      step(100);
      if (TSK_pvg_proc_status(1) != 5) continue;
      store = raw(STORE);
      if (store.size() == STORE_BYTES && store[9] == 0) break;
    }
    return store;
  }
  static uint8_t loaded(const std::string& store, uint32_t slot) { return uint8_t(store[12 + 24 * slot + 20]); }
  // Level 0 of the texture of a store slot, from the manager's window.
  static const gdi_tex_slot* texture(const std::string& store, uint32_t slot) {
    gdi_pvg_wdw* w = gdi_wdw_of(1, 0);
    if (!w) return nullptr;
    uint32_t id = rd32(store, 12 + 24 * slot) & 0xFFFFu;
    return id && id < GDI_TEX_SLOTS ? &w->st.tex_own[id] : nullptr;
  }
  std::string dir_;
};

#define NEED_TOOLS()                                                   \
  if (!have_tool("7z") || !have_tool("convert"))                       \
  GTEST_SKIP() << "7z (p7zip-full) and convert (imagemagick) are needed"

TEST_F(MngrOnKernel, Process1StartsAndItsSplashTexturesHoldTheFileRows) {
  NEED_TOOLS();
  ASSERT_NE(&tsk_cdp_mngr_hdr, nullptr) << "the kernel's reference to the manager's header is not bound";
  sh("convert -size 512x640 gradient:red-blue -alpha on -depth 8 -compress None s0.tga");
  std::string tga = host_read(dir_ + "/s0.tga");
  ASSERT_GE(tga.size(), 18u + 512u * 640u * 4u);
  ASSERT_EQ(tga[2], 2);
  ASSERT_EQ(uint8_t(tga[16]), 32);
  put_splash(dir_ + "/s0.tga");
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(TSK_pvg_proc_status(1), 5u);
  EXPECT_EQ(loaded(store, 64), 1);
  EXPECT_EQ(loaded(store, 65), 1);
  EXPECT_EQ(loaded(store, 27), 0) << "no system archive";

  struct half {
    uint32_t slot;
    int32_t rows;
    size_t first_file_row;
  };
  for (half h : {half{64, 512, 128}, half{65, 128, 0}}) {
    SCOPED_TRACE(h.slot);
    const gdi_tex_slot* t = texture(store, h.slot);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->has_pixels);
    EXPECT_EQ(t->width, 512);
    EXPECT_EQ(t->height, h.rows);
    EXPECT_EQ(memcmp(t->pixels, tga.data() + 18 + h.first_file_row * 2048, static_cast<size_t>(h.rows) * 2048), 0);
  }
}

#ifdef WITH_PWRP_STAND_IN
// The power-up page's stand-in shows the splash halves on the screen, read back from the back
// buffer: the picture upright as its file's origin says, its top at (50, 50), the seam at y = 562.
TEST_F(MngrOnKernel, ThePowerUpStandInShowsTheSplashPicture) {
  NEED_TOOLS();
  sh("convert -size 512x640 gradient:red-blue -fill lime -draw 'rectangle 0,0 100,50' -alpha on -depth 8 "
     "-compress None s0.tga");
  // The picture upright as the file's origin says (ImageMagick's reading, turned by it).
  sh("convert s0.tga -auto-orient -depth 8 rgb:pic.rgb");
  std::string rgb = host_read(dir_ + "/pic.rgb");
  ASSERT_EQ(rgb.size(), 512u * 640u * 3u);
  put_splash(dir_ + "/s0.tga");
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  step(600);
  // The screen: the back buffer, where the composition puts the screen at its place in the bezel.
  gfx_surface* bb = nullptr;
  ASSERT_EQ(gdi_dev.dev->get_back_buffer(&bb), GFX_OK);
  int bad = 0;
  for (int32_t y = 0; y < 640 && bad < 5; y += 7) {
    for (int32_t x = 0; x < 512 && bad < 5; x += 13) {
      const uint8_t* p = bb->data() + static_cast<ptrdiff_t>(GDI_SCR_Y + 50 + y) * bb->pitch() + (GDI_SCR_X + 50 + x) * 4;
      const uint8_t* want = reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * 512 + x) * 3;
      // The surface holds blue, green, red, unused.
      int d = std::abs(p[2] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[0] - want[2]);
      if (d > 12) {
        ++bad;
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int{p[2]} << " " << int{p[1]} << " " << int{p[0]}
                      << " instead of " << int{want[0]} << " " << int{want[1]} << " " << int{want[2]};
      }
    }
  }
  bb->release();   // the back buffer's reference keeps the device
}

#endif

// The texture table's members from the system archive: a run-length 32-bit picture is decoded
// into the texture as the same picture stored uncompressed; a 24-bit and a colour-mapped picture
// are refused.
TEST_F(MngrOnKernel, SystemArchivePicturesLoadByTheirTableNames) {
  NEED_TOOLS();
  sh("convert -size 64x32 gradient:'#ff2040-#10e0a0' -alpha on -channel A -fx 'i/w' +channel -depth 8 pic.png");
  sh("convert pic.png -compress RLE tga:odom_alt.tga_crc");
  sh("convert pic.png -compress None raw.tga");
  sh("convert pic.png -alpha off -type TrueColor -compress None tga:odom_spd.tga_crc");
  sh("convert pic.png -type Palette -compress None tga:vnav.tga_crc");
  std::string rle = host_read(dir_ + "/odom_alt.tga_crc");
  ASSERT_EQ(rle[2], 10) << "a run-length picture";
  ASSERT_EQ(uint8_t(host_read(dir_ + "/odom_spd.tga_crc")[16]), 24);
  ASSERT_NE(host_read(dir_ + "/vnav.tga_crc")[1], 0) << "a colour-mapped picture";
  sh("7z a -tzip -mem=AES256 -p" + sh_quote(fil_zip_sys_files_password()) +
     " s.tkz odom_alt.tga_crc odom_spd.tga_crc vnav.tga_crc");
  put_file("/mnt/sys_nand0/sys_files.tkz", host_read(dir_ + "/s.tkz"));
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 27), 1);
  EXPECT_EQ(loaded(store, 28), 0);
  EXPECT_EQ(loaded(store, 8), 0);
  EXPECT_EQ(loaded(store, 29), 0) << "not in the archive";
  const gdi_tex_slot* t = texture(store, 27);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->has_pixels);
  EXPECT_EQ(t->width, 64);
  EXPECT_EQ(t->height, 32);
  std::string raw = host_read(dir_ + "/raw.tga");
  ASSERT_GE(raw.size(), 18u + 64u * 32u * 4u);
  EXPECT_EQ(memcmp(t->pixels, raw.data() + 18 + uint8_t(raw[0]), 64 * 32 * 4), 0);
}

// A splash archive or picture that the loader refuses: both halves stay unloaded; only a
// run-length picture is reported, once per half.
struct refused_form {
  const char* name;
  const char* convert;
  const char* member;     // item 6263
  const char* password;   // null: the splash password
  int reports;
};

class SplashRefused : public MngrOnKernel, public ::testing::WithParamInterface<refused_form> {};

TEST_P(SplashRefused, LeavesBothHalvesUnloaded) {
  NEED_TOOLS();
  const refused_form& f = GetParam();
  sh(std::string("convert ") + f.convert + " s1.tga");
  put_splash(dir_ + "/s1.tga", f.member, f.password);
  const uint32_t mark = hwm_err_rpt_count();
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  EXPECT_EQ(loaded(store, 64), 0);
  EXPECT_EQ(loaded(store, 65), 0);
  int rle = 0;
  for (const HWM_err_rprt_type& r : krnl_reports_since(mark))
    rle += strcmp(r.file_name, "gdi_usr_util") == 0 && r.line_nmbr == 898 &&
           strcmp(r.msg, "Compressed splash screen TGA file is currently NOT supported") == 0;
  EXPECT_EQ(rle, f.reports);
}

INSTANTIATE_TEST_SUITE_P(Forms, SplashRefused, ::testing::Values(
    refused_form{"rle", "-size 512x640 gradient:red-blue -alpha on -depth 8 -compress RLE", "s.tga", nullptr, 2},
    refused_form{"rgb24", "-size 512x640 gradient:red-blue -alpha off -type TrueColor -compress None", "s.tga", nullptr, 0},
    refused_form{"square", "-size 512x512 gradient:red-blue -alpha on -depth 8 -compress None", "s.tga", nullptr, 0},
    refused_form{"image_id", "-size 512x640 gradient:red-blue -alpha on -depth 8 -set comment ID -compress None", "s.tga",
                 nullptr, 0},
    refused_form{"no_name", "-size 512x640 gradient:red-blue -alpha on -depth 8 -compress None", "", nullptr, 0},
    refused_form{"wrong_password", "-size 512x640 gradient:red-blue -alpha on -depth 8 -compress None", "s.tga",
                 "not the splash password", 0}),
    [](const ::testing::TestParamInfo<refused_form>& i) { return std::string(i.param.name); });
