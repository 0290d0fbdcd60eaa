// The configuration test screen: its softkey list, the step code of the last run and the
// general interface run of SKEY11, which checks the unit, index and bit conversions of the
// display units and integrated units against their known values and leaves 199 on a mismatch.
#include "iohub_cdu_unit_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_test.h"

uint8_t cnfg_test_step = 0;

namespace {

enum : uint8_t { STEP_GENERAL = 11, STEP_TXT_FAILED = 99, STEP_GENERAL_FAILED = 199 };

const char* const SKEY_LINES[] = {
    "SKEY1 -- Reg Sys Config Missing -- Airframe, ZOK, HUX",
    "SKEY2 -- PXO Test Config REG Read",
    "SKEY3 -- ZOK Test Config REG Read",
    "SKEY4 -- PXO Interface Functions & Reg Sys Config Missing",
    "SKEY5 -- HUX Interface Functions",
    "SKEY6 -- ZOK Interface Functions",
    "SKEY7 -- CDU Interface Functions",
    "SKEY8 -- Config Manager Interface Functions",
    "SKEY9 -- Config Interface Functions",
    "SKEY10 -- Serial Text Label",
    "SKEY11 -- General Interface",
    "SKEY12 -- Reg Sys Config Missing -- HUX",
};

typedef uint32_t (*conversion)(uint32_t arg);
struct check {
  uint32_t arg, expected;
};

// The checked arguments of a conversion, then its out-of-range ones (results not compared):
// false on the first mismatch.
template <size_t N, size_t M>
bool conversion_holds(conversion f, const check (&checked)[N], const uint32_t (&unchecked)[M]) {
  bool ok = true;
  for (const check& c : checked) ok = f(c.arg) == c.expected && ok;
  for (uint32_t a : unchecked) (void)f(a);
  return ok;
}

uint32_t cdu_to_iop_id(uint32_t u) { return iohub_cdu_unit_to_iop_id(static_cast<int32_t>(u)); }
uint32_t cdu_to_lru_ofst(uint32_t u) { return iohub_cdu_unit_to_lru_ofst(static_cast<int32_t>(u)); }
uint32_t cdu_to_port_id(uint32_t u) { return iohub_cdu_unit_to_port_id(static_cast<int32_t>(u)); }
uint32_t cdu_from_iop_id(uint32_t id) { return static_cast<uint32_t>(iohub_cdu_unit_from_iop_id(id)); }

// The general interface run: every conversion in turn; the step stays 11 while they all hold.
uint8_t general_interface() {
  bool ok = true;
  ok = conversion_holds(cdu_to_iop_id, {{0, 3}, {1, 4}, {2, 5}}, {3u, 255u}) && ok;
  ok = conversion_holds(cdu_to_lru_ofst, {{0, 4}, {1, 1}, {2, 2}}, {3u, 255u}) && ok;
  ok = conversion_holds(cdu_to_port_id, {{0, 13}, {1, 12}, {2, 14}}, {3u, 255u}) && ok;
  ok = conversion_holds(cdu_from_iop_id, {{3, 0}, {4, 1}, {5, 2}}, {30u, 255u}) && ok;
  ok = conversion_holds(iop_pxo_data_unit_to_idx, {{6, 0}, {7, 1}}, {30u, 255u}) && ok;
  ok = conversion_holds(iop_pxo_data_idx_to_unit, {{0, 6}, {1, 7}}, {2u, 255u}) && ok;
  ok = conversion_holds(iop_pxo_data_addr, {{0, 256}, {1, 512}}, {2u, 255u}) && ok;
  ok = conversion_holds(iop_pxo_data_idx_to_cnfg_id, {{0, 0}, {1, 6}}, {2u, 255u}) && ok;
  ok = conversion_holds(iop_pxo_data_addr_to_idx, {{256, 0}, {512, 1}}, {0xC0FFFFu, 255u}) && ok;
  // The last: an index one past the last gives the code of an invalid index.
  ok = iop_pxo_data_code(2) == 82 && ok;
  return ok ? STEP_GENERAL : STEP_GENERAL_FAILED;
}

}  // namespace

extern "C" void iop_test_scrn_cnfg(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, 100, 100, iop_test_scrn_name(6));
  int16_t y = 120;
  for (const char* l : SKEY_LINES) {
    iop_test_text(c, font, 120, y, l);
    y = static_cast<int16_t>(y + 20);
  }
  if (cnfg_test_step == STEP_TXT_FAILED) iop_test_text(c, font, 120, 360, "ERROR -- Serial Text Label");
  if (cnfg_test_step == STEP_GENERAL_FAILED) iop_test_text(c, font, 120, 380, "ERROR -- Unit Conversion Functions");
  iop_test_line(c, font, 120, 400, "SKEY%d Test returned.", cnfg_test_step);
}

extern "C" void iop_test_key_cnfg(uint16_t key) {
  if (key - IOP_KEY_SKEY1 + 1 == int{STEP_GENERAL}) {
    cnfg_test_step = STEP_GENERAL;
    cnfg_test_step = general_interface();
  }
}
