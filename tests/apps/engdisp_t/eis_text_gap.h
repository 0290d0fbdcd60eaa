// Texts of a page measured one by one in the build's fonts, each where the page placed it (a
// readout at its widest): two texts that share a line must leave a blank column between them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_t_dial_lay.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr_util.h"
#include "krnl_fake.h"
#include "mem_usr_share.h"
#include "unit_tex_fonts.h"

// The display manager's store with the build's own texture fonts.
inline void eis_build_fonts() { build_unit_tex_fonts(); }

struct eis_named_box {
  std::string name;
  cdp_eis_t_box box;
};

// The readout's box at its widest; a failed measure fails the test.
inline eis_named_box eis_rdout_of(const std::string& name, const cdp_gauge_rdout_rec& r, const cdp_gauge_rdout_fmt& f) {
  cdp_eis_t_box b{};
  EXPECT_TRUE(cdp_eis_t_rec_rdout_box(cdp_main_ctx(), &r, &f, &b)) << name << " cannot be measured";
  return {name, b};
}

inline eis_named_box eis_txt_of(const std::string& name, const cdp_gauge_txt& t) {
  return {name, cdp_eis_t_txt_box(&t)};
}

// Every pair on a shared line has at least one blank column between them.
inline void expect_blank_column_between(const std::vector<eis_named_box>& texts) {
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const cdp_eis_t_box &a = texts[i].box, &b = texts[j].box;
      if (!(a.y0 < b.y1 && b.y0 < a.y1)) continue;
      EXPECT_TRUE(a.x1 + 1 <= b.x0 || b.x1 + 1 <= a.x0)
          << texts[i].name << " [" << a.x0 << ", " << a.x1 << "] meets " << texts[j].name << " [" << b.x0 << ", "
          << b.x1 << "] on rows [" << std::max(a.y0, b.y0) << ", " << std::min(a.y1, b.y1) << ")";
    }
}

// Gauge record n's readout range (item 6211 + n).
inline void eis_set_rdout_range(uint32_t n, float lo, float hi) {
  kf::bytes b(8);
  memcpy(b.data(), &lo, 4);
  memcpy(b.data() + 4, &hi, 4);
  kf::reg_set(6211 + n, b);
}
