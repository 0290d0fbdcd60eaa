// The display manager's task library on the kernel: the kernel's weak reference binds its
// process header, the process manager's call creates process 1, the manager runs and publishes
// its texture store; the splash picture (made by ImageMagick, in an archive made by 7z) lands
// in textures 64 and 65 as file rows 128..639 and 0..127, and the other forms are refused. With
// the power-up page application: its splash picture, the keys that end the power-up, and a
// power-up that ends reverted.
#include "cdp_mngr_krnl_fixture.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
#ifndef WITH_PWRP_APP
APP_HDR(tsk_cdp_pwrp_hdr, 9, 13, "PWRP")
#else
// What the end of the power-up starts on a multi-function display.
APP_HDR(tsk_app_hdr, 2, 9, "MFD")
APP_HDR(tsk_cdp_eis_d_hdr, 4, 5, "EIS D")
APP_HDR(tsk_cdp_eis_c_hdr, 4, 5, "EIS C")
APP_HDR(tsk_diag_hdr, 24, 4, "DIAG")
APP_HDR(tsk_mdb_hdr, 28, 49, "MDB")
APP_HDR(tsk_m3d_hdr, 19, 31, "M3D")
APP_HDR(tsk_cht_hdr, 25, 17, "CHARTS")
APP_HDR(tsk_cdp_pfd_hdr, 10, 14, "PFD")
APP_HDR(tsk_cdp_inst_hdr, 14, 51, "INST")   // task ids clear of the registry fixture's
APP_HDR(tsk_cdp_afd_hdr, 17, 50, "AFD")
#endif

}  // namespace

// The input task takes I/O process B's messages (the remote controllers' keys and knobs): the
// kernel queues nothing from a sender without a quota.
TEST(MngrHdr, TheInputTaskAdmitsIoProcessB) {
  const tsk_desc_type& io = tsk_cdp_mngr_hdr.descs[1];
  ASSERT_EQ(7, tsk_cdp_mngr_hdr.tsk_ids[1]);
  uint32_t b = 0, sum = 0;
  for (uint32_t i = 0; i < io.quota_cnt; ++i) {
    if (io.quotas[i].tsk_id == 26) b = io.quotas[i].allowance;
    sum += io.quotas[i].allowance;
  }
  EXPECT_GT(b, 0u);
  EXPECT_LE(sum, io.q_depth);
}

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

#ifdef WITH_PWRP_APP
// The power-up page shows the splash halves on the screen, read back from the back buffer: the
// picture upright as its file's origin says, its top at (50, 50), the seam at y = 562.
TEST_F(MngrOnKernel, ThePowerUpPageShowsTheSplashPicture) {
  NEED_TOOLS();
  sh("convert -size 512x640 gradient:red-blue -fill lime -draw 'rectangle 0,0 100,50' -alpha on -depth 8 "
     "-compress None s0.tga");
  // The picture upright as the file's origin says (ImageMagick's reading, turned by it).
  sh("convert s0.tga -auto-orient -depth 8 rgb:pic.rgb");
  std::string rgb = host_read(dir_ + "/pic.rgb");
  ASSERT_EQ(rgb.size(), 512u * 640u * 3u);
  put_splash(dir_ + "/s0.tga");
  start_to_pwrp();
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
  // The picture stands still: with both halves shown nothing on the page moves (the rotating
  // earth is drawn only without them), so the screen presents no new frame.
  const int paints = sim_fake_display_open()->paints.load();
  step(1000);
  EXPECT_EQ(sim_fake_display_open()->paints.load(), paints);
}

// ENT (bezel key bit 53) or SOFT 12 (bit 26) through the key and knob input task ends the
// power-up page without start-up pictures; the manager's end of the power-up then starts the
// display's own applications. Any other key leaves the page running.
class PwrpEndKey : public MngrOnKernel, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PwrpEndKey, EndsThePowerUpPageAndThePowerUp) {
  const uint32_t bit = GetParam();
  start_to_pwrp();
  EXPECT_NE(TSK_pvg_proc_status(2), 5u) << "the display's application waits for the end of the power-up";
  auto press = [&](uint32_t b) {
    uint32_t k[3] = {};
    k[b / 32] = 1u << (b % 32);
    sim_fake_keys_set(k[0], k[1], k[2]);
    step(200);
    sim_fake_keys_set(0, 0, 0);
    step(1000);
  };
  press(36);   // CLR: not an end key
  EXPECT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
  // The power-up ends reverted (the test host answers every request, reversion switch 1 too,
  // with 204): the flight display and the engine display come up.
  uint32_t k[3] = {};
  k[bit / 32] = 1u << (bit % 32);
  sim_fake_keys_set(k[0], k[1], k[2]);
  step(200);
  sim_fake_keys_set(0, 0, 0);
  bool eis = false, pfd = false;
  for (int i = 0; i < 300 && !(eis && pfd); ++i) {
    step(10);
    eis = eis || TSK_pvg_proc_status(4) == 5;
    pfd = pfd || TSK_pvg_proc_status(10) == 5;
  }
  EXPECT_NE(TSK_pvg_proc_status(PWRP_PROC), 5u);
  EXPECT_TRUE(eis);
  EXPECT_TRUE(pfd);
  EXPECT_EQ(TSK_pvg_proc_status(1), 5u);
}

INSTANTIATE_TEST_SUITE_P(Keys, PwrpEndKey, ::testing::Values(53u, 26u),
                         [](const ::testing::TestParamInfo<uint32_t>& i) { return i.param == 53 ? "ENT" : "SOFT_12"; });

// A power-up that ends with reversion switch 1 set: the multi-function display's pool goes, the
// flight display's comes, and the flight set with the engine display runs instead of process 2,
// each process created once. With the switch off the next check ends reversion: the flight set
// is ended and cleaned up, and process 2 comes with its pool.
TEST_F(MngrOnKernel, APowerUpEndedInReversionRunsTheFlightSetAndProcess2ComesWhenItEnds) {
  g_rvsn_1 = 1;
  sim_fake_rqst_set(mfd1_strapping);
  struct unset {
    ~unset() { sim_fake_rqst_set(nullptr); }
  } unset_strapping;
  start_to_pwrp();
  EXPECT_EQ(gdi_wdw_sets[9].alloc, 1);
  const uint32_t mark = hwm_err_rpt_count();
  sim_fake_keys_set(0, 1u << (53 - 32), 0);   // ENT
  step(200);
  sim_fake_keys_set(0, 0, 0);
  static const uint32_t FLIGHT_SET[] = {28, 19, 10, 14, 17};   // rows 16, 15, 6, 4, 0
  auto all_running = [] {
    for (uint32_t p : FLIGHT_SET)
      if (TSK_pvg_proc_status(p) != 5) return false;
    return TSK_pvg_proc_status(4) == 5;
  };
  for (int i = 0; i < 300 && !all_running(); ++i) step(10);
  step(1000);
  for (uint32_t p : FLIGHT_SET) EXPECT_EQ(TSK_pvg_proc_status(p), 5u) << "process " << p;
  EXPECT_EQ(TSK_pvg_proc_status(4), 5u) << "the engine display";
  EXPECT_EQ(TSK_pvg_proc_status(2), 0u) << "no multi-function display application while reverted";
  EXPECT_EQ(gdi_wdw_sets[9].alloc, 0);
  EXPECT_EQ(gdi_wdw_sets[10].alloc, 1);
  EXPECT_EQ(gdi_wdw_sets[2].alloc, 0);
  EXPECT_EQ(krnl_reports_from(mark, "tsk_proc_mngr"), 0) << "a process created twice";

  g_rvsn_1 = 0;
  for (int i = 0; i < 300 && TSK_pvg_proc_status(2) != 5; ++i) step(10);
  step(500);
  EXPECT_EQ(TSK_pvg_proc_status(2), 5u);
  EXPECT_EQ(TSK_pvg_proc_status(4), 5u) << "the engine display stays";
  for (uint32_t p : FLIGHT_SET) EXPECT_EQ(TSK_pvg_proc_status(p), 2u) << "process " << p << " ended and cleaned up";
  EXPECT_EQ(gdi_wdw_sets[10].alloc, 0);
  EXPECT_EQ(gdi_wdw_sets[2].alloc, 1);
  EXPECT_EQ(krnl_reports_from(mark, "tsk_proc_mngr"), 0);
  EXPECT_EQ(TSK_pvg_proc_status(1), 5u);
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
