// The client library's former payload checks against the interface type validators generated
// from the type catalogue: on every probe that a separate script computes from the catalogue's
// text (each field's limits, the nearest values past them, infinities and NaNs, the self-tests'
// five test values) and on pseudo-random bytes, both answer alike. This held for their
// hand-written bodies before the old names became forwarders; it now keeps each on its type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "iop_vld_intf.h"
#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "utl_val_copy.h"
#include "vrfy_probe_script.h"

namespace {

using vrfy_probe::script_values;
using vrfy_probe::noise;

struct Pair {
  const char* old_name;
  int32_t (*old_chk)(const void* rec);
  const char* type;
};

const Pair PAIRS[] = {
    {"iohub_d_vld_sts4", iohub_d_vld_sts4, "IOP_cdu_port_status_type"},
    {"iohub_d_vld_sts23", iohub_d_vld_sts23, "IOP_pxo_port_status_type"},
    {"iohub_d_vld_sts56", iohub_d_vld_sts56, "IOP_qun_port_status_type"},
    {"iop_vld_byte03", iop_vld_byte03, "IOP_port_status_t8"},
    {"iop_hux_sts_vld", iop_hux_sts_vld, "IOP_hux_status_type"},
    {"iop_hux_vld_blk_a", iop_hux_vld_blk_a, "IOP_hux_cnfg_data_type"},
    {"iop_hux_vld_blk_b", iop_hux_vld_blk_b, "IOP_hux_cnfg_2_type"},
    {"iohub_dru_vld_cnfg", iohub_dru_vld_cnfg, "IOP_dru_cfg_type"},
    {"iop_unit17_vld", iop_unit17_vld, "IOP_xmwx_cnfg_msg_type"},
    {"iop_gps_vld_fde", iop_gps_vld_fde, "IOP_gps_pvt_fde_status_type"},
    {"iop_gps_vld_sat", iop_gps_vld_sat, "IOP_gps_sat_sts_type"},
    {"iop_gps_vld_rcv_state", iop_gps_vld_rcv_state, "IOP_gps_rcv_state_type"},
    {"iop_gps_vld_state", iop_gps_vld_state, "IOP_gps_state_data_type"},
    {"iop_vld_posn_dbl", iop_vld_posn_dbl, "posn_type"},
    {"iop_vld_unit_info", iop_vld_unit_info, "manifest_entry_type"},
    {"utl_chk_flt5", utl_chk_flt5, "ADB_sph_def_type"},
    {"utl_chk_flt_rec82", utl_chk_flt_rec82, "adb_dtm_data_type"},
};

const vrfy_entry_type* entry(const char* name) {
  for (const vrfy_entry_type& e : iop_vrfy_types)
    if (std::string(e.name) == name) return &e;
  for (const vrfy_entry_type& e : rec_vrfy_types)
    if (std::string(e.name) == name) return &e;
  return nullptr;
}

TEST(IopVldGenerated, OldChecksAnswerAsTheGeneratedOnEveryProbe) {
  auto values = script_values();
  for (const Pair& pr : PAIRS) {
    SCOPED_TRACE(std::string(pr.old_name) + " " + pr.type);
    const vrfy_entry_type* e = entry(pr.type);
    ASSERT_NE(e, nullptr);
    std::vector<std::vector<uint8_t>> probes = values[pr.type];
    ASSERT_GE(probes.size(), 5u);
    for (uint32_t s = 0; s < 64; s++) probes.push_back(noise(e->size, s));
    size_t differ = 0;
    for (const std::vector<uint8_t>& in : probes)
      if (pr.old_chk(in.data()) != e->chk(in.data())) differ++;
    EXPECT_EQ(differ, 0u) << probes.size();
  }
}

// The GPS state record now takes the catalogue's limit of the double at 48, 1e25 in double
// precision; it was 1e25 taken as a float (9.9999996e24), a little narrower. What the former check
// accepted is still accepted.
TEST(IopVldGenerated, TheGpsStatesDoubleAt48IsLimitedBy1e25AsADouble) {
  const struct {
    double v;
    int32_t want;
  } CASES[] = {
      {static_cast<double>(1e25f), 0},   // the former limit
      {1e25, 0},                         // refused before
      {-1e25, 0},
      {std::nextafter(1e25, 2e25), -2},
      {std::nextafter(-1e25, -2e25), -1},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.v);
    std::vector<uint8_t> r(iop_gps_state_data_type_size + 1, 0);
    memcpy(r.data() + 1 + 48, &c.v, 8);   // at an odd address too
    EXPECT_EQ(iop_gps_vld_state(r.data() + 1), c.want);
  }
}

}  // namespace
