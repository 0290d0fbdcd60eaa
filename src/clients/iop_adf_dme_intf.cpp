// Installed ADF and DME receivers (see iop_adf_dme_intf.h).
#include "iop_adf_dme_intf.h"

#include "iohub_cnfg_unit_intf.h"

namespace {
// The ADF types come in two pairs, plain and LTD; the DME units have a single type per position.
enum : uint32_t {
  UNIT_ADF1 = 5,
  UNIT_ADF2 = 6,
  UNIT_DME1 = 8,
  UNIT_DME2 = 9,
  UNIT_ADF1_LTD = 10,
  UNIT_ADF2_LTD = 11,
};

bool cnctd(uint32_t type) { return iohub_cnfg_is_unit_type_cnctd_b(type); }
}  // namespace

// Either unit type makes the ADF count as installed. Numbers other than 1 and 2, 0 included, give
// false.
extern "C" bool iop_is_adf_instld(uint32_t n) {
  if (n == 1) return cnctd(UNIT_ADF1) || cnctd(UNIT_ADF1_LTD);
  if (n == 2) return cnctd(UNIT_ADF2) || cnctd(UNIT_ADF2_LTD);
  return false;
}

extern "C" bool iop_is_dme_instld(uint32_t n) {
  if (n == 1) return cnctd(UNIT_DME1);
  if (n == 2) return cnctd(UNIT_DME2);
  return false;
}

extern "C" bool iop_adf_is_limited(void) { return cnctd(UNIT_ADF1_LTD) || cnctd(UNIT_ADF2_LTD); }
