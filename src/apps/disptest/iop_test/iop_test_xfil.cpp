// The crossfill screen: SKEY1 crossfills registry item 0 to no I/O process and to B, C and D in
// turn, then takes the RAM registry file away for a second and puts it back, and counts its runs.
#include "iop_test.h"
#include "reg_pvg.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120 };
enum : uint32_t { AWAY_MS = 1000 };
const uint32_t XFIL_FLAGS[] = {0, REG_XFIL_IOP_B, REG_XFIL_IOP_C, REG_XFIL_IOP_D};

}  // namespace

extern "C" void iop_test_scrn_xfil(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(17));
  iop_test_line(c, font, LINE_X, 120, "SKEY1 - Test iop_xfil_reg_data() run count=%d", st->xfil_runs);
  iop_test_text(c, font, LINE_X, 140, "SKEY2 - Lock Crossfill Semaphore");
  iop_test_text(c, font, LINE_X, 160, "SKEY3 - REG_TAG_V1_REF = 5467.0");
  iop_test_line(c, font, LINE_X, 180, "SKEY1 - Test iop_xfil_reg_data() run count=%d", st->xfil_runs);
}

// SKEY2 and SKEY3 have no action.
extern "C" void iop_test_key_xfil(uint16_t key, iop_test_pg_state* st) {
  if (key != IOP_KEY_SKEY1) return;
  for (uint32_t flags : XFIL_FLAGS) iop_xfil_reg_data(0, 0, flags);
  (void)iop_test_file_away_for(IOP_TEST_REG_RAM, AWAY_MS);
  ++st->xfil_runs;
}
