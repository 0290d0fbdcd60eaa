// The multi-function display's task library on the kernel: the display manager runs the power-up
// page application, ENT on the bezel ends it, the manager starts process 2 by its image name, and
// the display shows its first page, the NAVIGATION MAP (its map window empty: this kernel runs no
// map task), read back from the screen and compared with a reference picture by ImageMagick;
// nothing lies over the top of its pages (the status box names the page).
#include <string>
#include <vector>

#include "cdp_mngr_krnl_fixture.h"
#include "ref_picture.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

MNGR_FIRST_TICK_APPS()
APP_HDR(tsk_cdp_skey_hdr, 3, 11, "SKEY")
APP_HDR(tsk_cdp_eis_d_hdr, 4, 5, "EIS")
APP_HDR(tsk_diag_hdr, 24, 4, "DIAG")
// The flight set that a reverted display runs instead (task ids clear of the registry fixture's).
APP_HDR(tsk_mdb_hdr, 28, 49, "MDB")
APP_HDR(tsk_m3d_hdr, 19, 31, "M3D")
APP_HDR(tsk_cdp_pfd_hdr, 10, 14, "PFD")
APP_HDR(tsk_cdp_inst_hdr, 14, 51, "INST")
APP_HDR(tsk_cdp_afd_hdr, 17, 50, "AFD")

constexpr uint32_t MFD_PROC = 2;
constexpr uint32_t KEY_ENT_BIT = 53;   // bezel key bit of ENT
constexpr uint32_t KEY_SOFT_12_BIT = 26;   // the rightmost softkey, CHKLIST on the first page
constexpr int32_t SCR_W = 1024, SCR_H = 768;

// The screen: the back buffer at the screen's place in the bezel, as RGBA.
bool read_screen(std::vector<uint8_t>* rgba) {
  gfx_surface* bb = nullptr;
  if (gdi_dev.dev->get_back_buffer(&bb) != GFX_OK) return false;
  rgba->assign(static_cast<size_t>(SCR_W) * SCR_H * 4, 0);
  for (int32_t y = 0; y < SCR_H; ++y) {
    const uint8_t* p = bb->data() + static_cast<ptrdiff_t>(GDI_SCR_Y + y) * bb->pitch() + GDI_SCR_X * 4;
    uint8_t* o = rgba->data() + static_cast<size_t>(y) * SCR_W * 4;
    for (int32_t x = 0; x < SCR_W; ++x) {   // blue, green, red, unused
      o[x * 4] = p[x * 4 + 2];
      o[x * 4 + 1] = p[x * 4 + 1];
      o[x * 4 + 2] = p[x * 4];
      o[x * 4 + 3] = 255;
    }
  }
  bb->release();
  return true;
}

// The top rows of the page area on the screen, where each page has its first boxes.
constexpr int32_t PAGE_X = 151, PAGE_Y = 56, PAGE_TOP_H = 24;

// The pixels of the page area's top rows that are not black, the pages' ground here.
int32_t lit_in_page_top(const std::vector<uint8_t>& rgba) {
  int32_t n = 0;
  for (int32_t y = PAGE_Y; y < PAGE_Y + PAGE_TOP_H; ++y)
    for (int32_t x = PAGE_X; x < SCR_W; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * SCR_W + x) * 4];
      n += (p[0] | p[1] | p[2]) != 0;
    }
  return n;
}

}  // namespace

// The unit strapped as the multi-function display 1, the reversion switches off until a test
// sets switch 1.
class MfdOnKernel : public MngrOnKernel {
 protected:
  void SetUp() override {
    g_rvsn_1 = 0;
    sim_fake_rqst_set(mfd1_strapping);
    MngrOnKernel::SetUp();
  }
  void TearDown() override {
    MngrOnKernel::TearDown();
    sim_fake_rqst_set(nullptr);
  }
  // Presses and releases a bezel key, with the ticks that the key task needs to see each.
  void press_key(uint32_t bit) {
    sim_fake_keys_set(bit < 32 ? 1u << bit : 0, bit < 32 ? 0 : 1u << (bit - 32), 0);
    step(200);
    sim_fake_keys_set(0, 0, 0);
    step(200);
  }
  void press_ent() { press_key(KEY_ENT_BIT); }
  // Powers up, ends the power-up page with ENT and runs until the display's first page is up.
  void bring_up_first_page() {
    sh("convert -size 512x640 xc:navy -alpha on -depth 8 -compress None s0.tga");
    put_splash(dir_ + "/s0.tga");
    start_to_pwrp();
    if (HasFatalFailure()) return;
    EXPECT_NE(TSK_pvg_proc_status(MFD_PROC), 5u);
    press_ent();
    // The regions checked at the start, the start-up list does not wait for the aviation
    // database's flash region, which this kernel has not.
    for (int i = 0; i < 300 && TSK_pvg_proc_status(MFD_PROC) != 5; ++i) step(10);
    ASSERT_EQ(TSK_pvg_proc_status(MFD_PROC), 5u);
    step(1500);
    ASSERT_EQ(TSK_pvg_proc_status(MFD_PROC), 5u) << "the display's process did not stay running";
  }
};

TEST_F(MfdOnKernel, AfterEntOnThePowerUpPageTheDisplayShowsItsFirstPage) {
  NEED_TOOLS();
  ASSERT_NE(&tsk_app_hdr, nullptr) << "the kernel's reference to the display's header is not bound";
  const uint32_t reports_before = hwm_err_rpt_count();
  bring_up_first_page();
  if (HasFatalFailure()) return;
  // The display's colours come from the palette entries the manager filled.
  EXPECT_EQ(krnl_reports_from(reports_before, "hwm_dspl_prj"), 0);

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(read_screen(&rgba));
  expect_reference_picture(MAPDISP_REF_DIR, MAPDISP_GOT_DIR, "mfd_first_page", SCR_W, SCR_H, rgba);
}

// Nothing is drawn over the top of the pages: the first page's empty map window and, after the
// rightmost softkey, the CHECKLIST page (its title at the page's centre) leave the page area's
// top rows black.
TEST_F(MfdOnKernel, NothingLiesOverTheTopOfThePages) {
  NEED_TOOLS();
  bring_up_first_page();
  if (HasFatalFailure()) return;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(read_screen(&rgba));
  EXPECT_EQ(lit_in_page_top(rgba), 0) << "NAVIGATION MAP";
  press_key(KEY_SOFT_12_BIT);
  step(500);
  ASSERT_TRUE(read_screen(&rgba));
  EXPECT_EQ(lit_in_page_top(rgba), 0) << "CHECKLIST";
}

// A power-up that ends reverted runs no display application; when reversion ends the display's
// library comes up. Reverting again ends it, and the end of that reversion (after its 5 s hold)
// loads the cleaned-up process once more, and it runs again.
TEST_F(MfdOnKernel, AfterAPowerUpEndedInReversionTheDisplayComesWhenReversionEndsAndAgainAfterTheNext) {
  g_rvsn_1 = 1;
  start_to_pwrp();
  if (HasFatalFailure()) return;
  const uint32_t mark = hwm_err_rpt_count();
  press_ent();
  for (int i = 0; i < 300 && TSK_pvg_proc_status(10) != 5; ++i) step(10);
  ASSERT_EQ(TSK_pvg_proc_status(10), 5u) << "the flight display of the reverted display";
  EXPECT_EQ(TSK_pvg_proc_status(MFD_PROC), 0u);

  auto runs_after_reversion = [&] {
    g_rvsn_1 = 0;
    for (int i = 0; i < 300 && TSK_pvg_proc_status(MFD_PROC) != 5; ++i) step(10);
    step(500);
    return TSK_pvg_proc_status(MFD_PROC) == 5 && TSK_pvg_proc_status(10) == 2;
  };
  EXPECT_TRUE(runs_after_reversion()) << "status " << TSK_pvg_proc_status(MFD_PROC);
  g_rvsn_1 = 1;
  for (int i = 0; i < 300 && TSK_pvg_proc_status(MFD_PROC) != 2; ++i) step(10);
  EXPECT_EQ(TSK_pvg_proc_status(MFD_PROC), 2u) << "ended by the next reversion";
  step(5000);
  EXPECT_TRUE(runs_after_reversion()) << "status " << TSK_pvg_proc_status(MFD_PROC);
  EXPECT_EQ(krnl_reports_from(mark, "tsk_proc_mngr"), 0);
  EXPECT_EQ(krnl_reports_from(mark, "mem_vma"), 0) << "a mapping of the previous run unmapped";
}
