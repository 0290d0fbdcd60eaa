// The display manager's store filled with the build's own texture fonts, as the display manager
// makes them from the resource fonts, for page tests that measure or draw texts as wide and as high
// as on the unit.
#pragma once
#include <gtest/gtest.h>

#include "cdp_mngr_intf.h"
#include "gdi_usr_util.h"
#include "krnl_fake.h"

inline void build_unit_tex_fonts() {
  uint8_t* s = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", CDP_MNGR_INTF_SIZE);
  ASSERT_NE(s, nullptr);
  for (uint32_t i = 0; i < GDI_USR_FNT_CNT; ++i)
    gdi_usr_build_tex_font(i, reinterpret_cast<gdi_usr_fnt_rec*>(s + GDI_USR_FNT_STORE_OFST + i * GDI_USR_FNT_REC_SIZE));
  // The runtime keeps the store it found first: it finds this one anew.
  cdp_mngr_intf_reset();
  kf::clear_gdi_calls();
}
