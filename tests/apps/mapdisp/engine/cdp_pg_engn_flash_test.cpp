// The flash of every engine page family on the kernel test double: with the readings invalid (the
// invalid boxes drawn translucent over the page), each flash of either phase draws the page as the
// update before it did, however many follow, and leaves the page's data as it was. The update
// begins with the page's opaque fill, so the same calls give the same picture.
#include <cstddef>
#include <functional>

#include "cdp_pg_engn_col_page.h"
#include "cdp_pg_engn_da40_page.h"
#include "cdp_pg_engn_exp_page.h"
#include "cdp_pg_engn_mny_page.h"
#include "cdp_pg_engn_pa32_page.h"
#include "cdp_pg_engn_sr2x_page.h"
#include "engn_page_fixture.h"

namespace {

using namespace engn_test;

struct flash_case {
  const char* name;
  uint32_t task;
  uint8_t arfrm;
  size_t data_size;
};

constexpr uint32_t FULL = CDP_ENGN_MFD_TASK, STRIP = CDP_ENGN_STRIP_TASK;
const flash_case CASES[] = {
    // The SR22 family's data up to its memory of the last update's drawing, which a flash forgets.
    {"sr22_full", FULL, 3, offsetof(cdp_sr2x_data, drawn)},      {"sr22f_full", FULL, 37, offsetof(cdp_sr2x_data, drawn)},
    {"sr22f_strip", STRIP, 37, offsetof(cdp_sr2x_data, drawn)},  {"sr22t_strip", STRIP, 36, offsetof(cdp_sr2x_data, drawn)},
    {"col_full", FULL, 23, sizeof(cdp_col_data)},       {"col_strip", STRIP, 24, sizeof(cdp_col_data)},
    {"exp_full", FULL, 27, sizeof(cdp_exp_data)},       {"exp_strip", STRIP, 27, sizeof(cdp_exp_data)},
    {"da40_full", FULL, 1, sizeof(cdp_da40_data)},      {"da40_strip", STRIP, 20, sizeof(cdp_da40_data)},
    {"mny_full", FULL, 15, sizeof(cdp_mny_data)},       {"mny_strip", STRIP, 16, sizeof(cdp_mny_data)},
    {"pa32_full", FULL, 8, sizeof(cdp_pa32_data)},      {"pa32_strip", STRIP, 9, sizeof(cdp_pa32_data)},
};

class EngnFlash : public EngnPage {
 public:
  std::vector<uint8_t> data_bytes(size_t n) const {
    const auto* p = static_cast<const uint8_t*>(page->data);
    return {p, p + n};
  }
  // Every engine/airframe input invalid, then one update.
  void draw_invalid() {
    for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in) {
      uint8_t store = 0;
      uint16_t id = 0;
      if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_PKT) input(in, INV);
    }
    draw();
  }
  std::vector<kf::gdi_call> flash(uint16_t op) {
    kf::clear_gdi_calls();
    send(op);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
    return kf::gdi_calls();
  }
};

bool same_calls(const std::vector<kf::gdi_call>& a, const std::vector<kf::gdi_call>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].args != b[i].args || a[i].f != b[i].f) return false;
  return true;
}

TEST_F(EngnFlash, EveryFlashDrawsTheUpdatesPictureAndLeavesThePageAsItWas) {
  for (const flash_case& c : CASES) {
    SCOPED_TRACE(c.name);
    start(c.task, c.arfrm);
    ASSERT_NE(page->data, nullptr);
    // A page that keeps the picture of an update of unchanged data (and leaves it at a flash
    // when it does not flash) is made to paint.
    auto paint_next = [&] {
      if (cdp_engn_page_get(c.arfrm) == cdp_pg_engn_afrm3_hndlr) cdp_pg_engn_drawn_forget(&cdp_pg_engn_sr2x_data(page)->drawn);
    };
    draw_invalid();
    paint_next();
    draw_invalid();   // the second update draws the same as the first
    paint_next();
    const std::vector<kf::gdi_call> update = kf::gdi_calls();
    ASSERT_GT(update.size(), 100u);
    const std::vector<uint8_t> before = data_bytes(c.data_size);
    int n = 0;
    for (uint16_t op : {CDP_ENGN_OP_FLASH_ON, CDP_ENGN_OP_FLASH_ON, CDP_ENGN_OP_FLASH_ON, CDP_ENGN_OP_FLASH_ON,
                        CDP_ENGN_OP_FLASH_ON, CDP_ENGN_OP_FLASH_OFF}) {
      SCOPED_TRACE(++n);
      EXPECT_TRUE(same_calls(flash(op), update)) << "flash " << n << " of op " << op;
      EXPECT_EQ(ctx->msg->op, op) << "the message is left as it came";
    }
    EXPECT_TRUE(data_bytes(c.data_size) == before) << "a flash changes nothing of the page";
  }
}

// During the glide of lean assist's zoom, only updates step it: flashes between them leave the
// same ten updates to reach the zoomed page.
TEST_F(EngnFlash, TheColFamilysZoomGlidesOverTenUpdatesWhateverFlashesComeBetween) {
  for (const bool flashes : {false, true}) {
    SCOPED_TRACE(flashes);
    start(FULL, 23);
    send(CDP_OP_SKEY_PRESS, CDP_COL_ROW_ASSIST);
    const cdp_col_data* d = cdp_pg_engn_col_data(page);
    ASSERT_EQ(d->lean_on, 1);
    std::vector<float> avg;
    for (int i = 0; i < 10; ++i) {
      draw();
      if (flashes)
        for (uint16_t op : {CDP_ENGN_OP_FLASH_ON, CDP_ENGN_OP_FLASH_OFF, CDP_ENGN_OP_FLASH_ON}) send(op);
      avg.push_back(d->zoom.avg[0]);
    }
    EXPECT_FLOAT_EQ(avg[0], 8.5f);
    EXPECT_FLOAT_EQ(avg[8], 76.5f);
    EXPECT_FLOAT_EQ(avg[9], 85);
  }
}

}  // namespace
