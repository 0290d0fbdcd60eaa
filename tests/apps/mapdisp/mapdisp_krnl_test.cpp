// The multi-function display's task library on the kernel: the display manager runs the power-up
// page's stand-in, ENT on the bezel ends it, the manager starts process 2 by its image name, and
// the display shows its first page with the page title band over it, read back from the screen
// and compared with a reference picture by ImageMagick.
#include <atomic>
#include <vector>

#include "cdp_mngr_krnl_fixture.h"
#include "ref_picture.h"
#include "sim_fake_intf.h"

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

constexpr uint32_t MFD_PROC = 2, PWRP_PROC = 9;
constexpr uint32_t KEY_ENT_BIT = 53;   // bezel key bit of ENT
constexpr int32_t SCR_W = 1024, SCR_H = 768;
// Host requests behind the strapping registers: the reversion switches and the position code.
constexpr uint32_t RQST_REVN_1 = 20, RQST_REVN_2 = 21, RQST_SYS_ID_0 = 29, RQST_SYS_ID_2 = 31;

// The unit strapped as the multi-function display (position code 4), reversion switches off.
uint32_t mfd_strapping(uint32_t rqst) {
  if (rqst == RQST_REVN_1 || rqst == RQST_REVN_2 || (rqst >= RQST_SYS_ID_0 && rqst < RQST_SYS_ID_2)) return 0;
  if (rqst == RQST_SYS_ID_2) return 1;
  return 204;
}

// The same with reversion switch 1 as the test sets it.
std::atomic<uint32_t> g_rvsn_1{0};
uint32_t mfd_strapping_rvsn(uint32_t rqst) { return rqst == RQST_REVN_1 ? g_rvsn_1.load() : mfd_strapping(rqst); }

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

}  // namespace

class MfdOnKernel : public MngrOnKernel {
 protected:
  void SetUp() override {
    sim_fake_rqst_set(mfd_strapping);
    MngrOnKernel::SetUp();
  }
  void TearDown() override {
    MngrOnKernel::TearDown();
    sim_fake_rqst_set(nullptr);
  }
  // Presses and releases ENT on the bezel, with the ticks that the key task needs to see each.
  void press_ent() {
    sim_fake_keys_set(0, 1u << (KEY_ENT_BIT - 32), 0);
    step(200);
    sim_fake_keys_set(0, 0, 0);
    step(200);
  }
};

TEST_F(MfdOnKernel, AfterEntOnThePowerUpPageTheDisplayShowsItsFirstPageWithTheTitleBand) {
  NEED_TOOLS();
  ASSERT_NE(&tsk_app_hdr, nullptr) << "the kernel's reference to the display's header is not bound";
  sh("convert -size 512x640 xc:navy -alpha on -depth 8 -compress None s0.tga");
  put_splash(dir_ + "/s0.tga");
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  for (int i = 0; i < 100 && TSK_pvg_proc_status(PWRP_PROC) != 5; ++i) step(10);
  ASSERT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
  EXPECT_NE(TSK_pvg_proc_status(MFD_PROC), 5u);
  const uint32_t reports_before = hwm_err_rpt_count();
  press_ent();
  // The start-up list waits up to 40 s for the aviation database's flash region, which this kernel
  // has not.
  for (int i = 0; i < 4500 && TSK_pvg_proc_status(MFD_PROC) != 5; ++i) step(10);
  ASSERT_EQ(TSK_pvg_proc_status(MFD_PROC), 5u);
  step(1500);
  ASSERT_EQ(TSK_pvg_proc_status(MFD_PROC), 5u) << "the display's process did not stay running";
  // The display's colours come from the palette entries the manager filled.
  EXPECT_EQ(krnl_reports_from(reports_before, "hwm_dspl_prj"), 0);

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(read_screen(&rgba));
  expect_reference_picture(MAPDISP_REF_DIR, MAPDISP_GOT_DIR, "mfd_title_band", SCR_W, SCR_H, rgba);
}

// A power-up that ends reverted runs no display application; when reversion ends the display's
// library comes up. Reverting again ends it, and the end of that reversion (after its 5 s hold)
// loads the cleaned-up process once more, and it runs again.
TEST_F(MfdOnKernel, AfterAPowerUpEndedInReversionTheDisplayComesWhenReversionEndsAndAgainAfterTheNext) {
  g_rvsn_1 = 1;
  sim_fake_rqst_set(mfd_strapping_rvsn);
  std::string store = start_mngr();
  ASSERT_EQ(store.size(), STORE_BYTES);
  for (int i = 0; i < 100 && TSK_pvg_proc_status(PWRP_PROC) != 5; ++i) step(10);
  ASSERT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
  const uint32_t mark = hwm_err_rpt_count();
  press_ent();
  for (int i = 0; i < 300 && TSK_pvg_proc_status(10) != 5; ++i) step(10);
  ASSERT_EQ(TSK_pvg_proc_status(10), 5u) << "the flight display of the reverted display";
  EXPECT_EQ(TSK_pvg_proc_status(MFD_PROC), 0u);

  auto runs_after_reversion = [&] {
    g_rvsn_1 = 0;
    for (int i = 0; i < 4500 && TSK_pvg_proc_status(MFD_PROC) != 5; ++i) step(10);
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
