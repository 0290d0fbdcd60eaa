// The engine pages' layout choice: the narrow layout in system state 1, in configuration mode and
// in an engine window narrower than the full layout; and each page with that rule opened on the
// small display (its 210-wide window) draws the narrow layout, on the larger ones the full one.
#include <gtest/gtest.h>

#include <functional>

#include "cdp_main.h"
#include "cdp_pg_eis_cessna_mustang_page.h"
#include "cdp_pg_eis_embraer_vlj_page.h"
#include "cdp_pg_eis_piper_pa46_page.h"
#include "cdp_pg_eis_raytheon_c90_page.h"
#include "cdp_pg_eis_socata_tbm850_page.h"
#include "eis_pg_layout.h"
#include "engdisp_t.h"
#include "jet_page_fixture.h"

namespace {

enum : uint32_t { VAR_SIZE = 12, VAR_MODE = 28, VAR_STATE = 33 };
enum : uint8_t { STATE_STANDARD = 2, MODE_NORMAL = 1 };

TEST(EisPgLayout, NarrowInStateOneInConfigurationModeAndInANarrowWindow) {
  const struct {
    uint8_t state, mode;
    int32_t wnd_w;
    bool narrow;
  } cases[] = {{2, 1, 279, false}, {0, 0, 279, false}, {1, 1, 279, true}, {2, 2, 279, true}, {2, 4, 279, false},
               {2, 1, 210, true},  {2, 1, 278, true},  {2, 1, 0, false},  {1, 0, 0, true},    {2, 1, 742, false}};
  for (const auto& c : cases)
    EXPECT_EQ(eis_pg_layout_narrow(c.state, c.mode, c.wnd_w), c.narrow)
        << int(c.state) << " " << int(c.mode) << " " << c.wnd_w;
}

// One page with the rule: its airframe and what it keeps as its layout.
struct page_case {
  const char* name;
  uint8_t arfrm;
  std::function<int(const cdp_page_inst*)> narrow;   // -1: not this page's data
};

const page_case PAGES[] = {
    {"TBM 850", EIS_T_SOCATA_TBM850,
     [](const cdp_page_inst* p) { auto* d = cdp_pg_eis_tbm850_data(p); return d ? int{d->narrow} : -1; }},
    {"King Air C90", EIS_T_RAYTHEON_C90,
     [](const cdp_page_inst* p) { auto* d = cdp_pg_eis_c90_data(p); return d ? int{d->narrow} : -1; }},
    {"Mustang", EIS_T_CESSNA_MUSTANG,
     [](const cdp_page_inst* p) { auto* d = cdp_pg_eis_mustang_data(p); return d ? int{d->rev} : -1; }},
    {"PA-46 350PF", EIS_T_PIPER_PA46_350PF,
     [](const cdp_page_inst* p) {
       auto* d = cdp_pg_eis_pa46_data(p);
       return d ? int{(d->layout & PA46_LAYOUT_NARROW) != 0} : -1;
     }},
    {"Embraer jet", EIS_T_EMBRAER_VLJ,
     [](const cdp_page_inst* p) { auto* d = cdp_pg_eis_evlj_data(p); return d ? int{d->narrow} : -1; }},
};

// In the standard state of normal use, after two updates: the small display (size 0) draws the
// narrow layout, whose instruments keep inside its 210-wide window; sizes 1 and 2 (279 wide) the
// full one.
TEST(EisPgLayoutPages, EachPageTakesTheLayoutOfItsWindowsWidth) {
  for (const page_case& pc : PAGES) {
    for (uint8_t size : {0, 1, 2}) {
      SCOPED_TRACE(std::string(pc.name) + " on display size " + std::to_string(size));
      eis_fixture::reset_kernel();
      jet_fixture::build_stores();
      jet_fixture::var8(VAR_STATE, STATE_STANDARD);
      jet_fixture::var8(VAR_MODE, MODE_NORMAL);
      kf::reg_set(jet_fixture::TAG_ARFRM, {pc.arfrm});
      jet_fixture::var8(VAR_SIZE, size);
      jet_fixture::var32(jet_fixture::VAR_LRU, 0x04);
      eis_fixture::start_strip("CDP_eis C");
      for (uint32_t i = 0; i < 2; ++i) jet_fixture::update_at(kf::ms() + 125);
      const cdp_ctx* ctx = cdp_main_ctx();
      ASSERT_NE(ctx->top, nullptr);
      EXPECT_EQ(ctx->page_w, size == 0 ? 210 : 279);
      EXPECT_EQ(pc.narrow(ctx->top), size == 0 ? 1 : 0);
      kf::reset();
    }
  }
}

}  // namespace
