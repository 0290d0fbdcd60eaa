// The version record of a display unit, as the display check compares it: the version block and
// its presence flags from the status record that the display publishes (I/O process C's packets
// 247 MFD 1, 246 PFD 1, 248 PFD 2; this display's own is in the same store).
#include <cstring>

#include "iohub_b_sw_chk.h"
#include "iohub_dspl_sts_intf.h"

namespace {

enum : uint32_t {
  DSPLS = 3,
  STS_VERS_OFST = 20,    // the version block in the status record
  STS_FLAGS_OFST = 132,  // one presence byte per version item
  VERS_TEXTS = 112,
  VERS_FLAGS = 8,
};

}  // namespace

extern "C" bool iohub_b_dspl_vers_rec(uint32_t unit, uint8_t* out) {
  if (unit >= DSPLS || !out) return false;
  uint8_t sts[IOHUB_DSPL_STS_SIZE];
  if (!iohub_c_dspl_sts_get(unit, sts)) return false;
  memset(out, 0, IOHUB_B_VERS_REC_SIZE);
  memcpy(out, sts + STS_VERS_OFST, VERS_TEXTS);
  memcpy(out + VERS_TEXTS, sts + STS_FLAGS_OFST, VERS_FLAGS);
  return true;
}
