// The multi-function display's task library on the kernel: the display manager runs the power-up
// page application, ENT on the bezel ends it, the manager starts process 2 by its image name, and
// the display shows its first page, the NAVIGATION MAP (its map window empty: this kernel runs no
// map task), with the page title band over it, read back from the screen and compared with a
// reference picture by ImageMagick; the titles' letters stand apart.
#include <cmath>
#include <string>
#include <vector>

#include "cdp_mngr_krnl_fixture.h"
#include "ref_picture.h"
#include "res_bank.h"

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

// The title band on the screen: the rows of the page area's top and the columns it shows.
constexpr int32_t BAND_X = 151, BAND_Y = 56, BAND_H = 24;
// The title's texture font is built from the resource font of cap height 12 and drawn 16 pixels
// high.
constexpr int32_t TITLE_CAP = 12;
constexpr float TITLE_SCALE = 16.0f;
// Red of a pixel at least half covered by the white title over the band's dark blue.
constexpr uint8_t HALF_INK_RED = (0x20 + 0xFF + 1) / 2;

struct ink_run {
  int32_t x0, x1;   // first and last column
};

// The band's columns with a pixel at least half covered by the title, as runs of columns.
std::vector<ink_run> title_ink_runs(const std::vector<uint8_t>& rgba) {
  std::vector<ink_run> runs;
  bool in_run = false;
  for (int32_t x = BAND_X; x < SCR_W; ++x) {
    bool ink = false;
    for (int32_t y = BAND_Y; y < BAND_Y + BAND_H; ++y) ink |= rgba[(static_cast<size_t>(y) * SCR_W + x) * 4] >= HALF_INK_RED;
    if (ink && !in_run) runs.push_back({x, x});
    if (ink) runs.back().x1 = x;
    in_run = ink;
  }
  return runs;
}

// What the title shows of each letter: a run of its own for every letter, no wider than the
// letter's ink magnified, which a pixel takes only when its centre lies on the ink (the
// filter's half-way point is the ink's edge). Touching letters make fewer runs; a mark of the
// glyph beside it in the font's texture widens a letter's run.
void expect_title_letters_apart(const std::vector<uint8_t>& rgba, const std::string& title) {
  const uint8_t* f = FNT_get_fnt_hdr(FNT_pick_font(0, TITLE_CAP, 2));
  ASSERT_NE(f, nullptr);
  std::string letters;
  for (char c : title)
    if (c != ' ') letters += c;
  const std::vector<ink_run> runs = title_ink_runs(rgba);
  std::string seen;
  for (const ink_run& r : runs) seen += "[" + std::to_string(r.x0) + ", " + std::to_string(r.x1) + "] ";
  ASSERT_EQ(runs.size(), letters.size()) << title << ": ink runs " << seen;
  for (size_t i = 0; i < letters.size(); ++i) {
    const int32_t ink_w = f[36 + 4 * (static_cast<uint8_t>(letters[i]) - f[34]) + 3];
    const int32_t widest = static_cast<int32_t>(std::ceil(ink_w * TITLE_SCALE / TITLE_CAP));
    EXPECT_LE(runs[i].x1 - runs[i].x0 + 1, widest) << title << " letter " << i << " '" << letters[i] << "': " << seen;
  }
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

TEST_F(MfdOnKernel, AfterEntOnThePowerUpPageTheDisplayShowsItsFirstPageWithTheTitleBand) {
  NEED_TOOLS();
  ASSERT_NE(&tsk_app_hdr, nullptr) << "the kernel's reference to the display's header is not bound";
  const uint32_t reports_before = hwm_err_rpt_count();
  bring_up_first_page();
  if (HasFatalFailure()) return;
  // The display's colours come from the palette entries the manager filled.
  EXPECT_EQ(krnl_reports_from(reports_before, "hwm_dspl_prj"), 0);

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(read_screen(&rgba));
  expect_reference_picture(MAPDISP_REF_DIR, MAPDISP_GOT_DIR, "mfd_title_band", SCR_W, SCR_H, rgba);
}

// The first page's title and, after the rightmost softkey, the checklist's: every letter apart
// from the next and nothing of another glyph beside it.
TEST_F(MfdOnKernel, PageTitlesShowEveryLetterApart) {
  NEED_TOOLS();
  bring_up_first_page();
  if (HasFatalFailure()) return;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(read_screen(&rgba));
  expect_title_letters_apart(rgba, "NAVIGATION MAP");
  press_key(KEY_SOFT_12_BIT);
  step(500);
  ASSERT_TRUE(read_screen(&rgba));
  expect_title_letters_apart(rgba, "CHECKLIST");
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
