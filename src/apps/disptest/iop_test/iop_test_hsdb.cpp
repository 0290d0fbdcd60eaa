// The data-bus configuration screen: SKEY1 calls the data-bus configuration file reader with no
// text, no record and size 0, once with each flag; both calls meet the reader's argument check.
// The screen shows no result.
#include "iop_hsdb_cnfg_ini_file_intf.h"
#include "iop_test.h"

extern "C" void iop_test_scrn_hsdb_cnfg(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, 100, 100, iop_test_scrn_name(29));
  iop_test_text(c, font, 120, 120, "SKEY1 -- IOP HSDB Config File INI");
}

extern "C" void iop_test_key_hsdb_cnfg(uint16_t key) {
  if (key != IOP_KEY_SKEY1) return;
  (void)iop_hsdb_cnfg_ini_read(nullptr, 0, nullptr, 0);
  (void)iop_hsdb_cnfg_ini_read(nullptr, 1, nullptr, 0);
}
