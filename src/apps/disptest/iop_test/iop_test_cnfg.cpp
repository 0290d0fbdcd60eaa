// The configuration test screen: its softkey list, the step code of the last run, and the runs:
// the load requests of SKEY1, SKEY6 and SKEY12 while the registry's system configuration file is
// moved aside; the configuration-manager requests of SKEY2 and SKEY3 with out-of-range products,
// units and items, a pause after most of them; the integrated units' calls of SKEY4 (unit index 2
// is one past the last, so the first of them ends the process with its fatal report); the
// engine/airframe unit conversions of SKEY6; the display units' configuration reads of SKEY7; and
// the general interface run of SKEY11, which checks the unit, index and bit conversions of the
// display units and integrated units against their known values and leaves 199 on a mismatch.
#include <cstring>

#include "iohub_cdu_cnfg_intf.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_test.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_intf.h"
#include "tst_file_swap.h"
#include "tsk_usr.h"

uint8_t cnfg_test_step = 0;

namespace {

enum : uint8_t { STEP_LOAD_ZOK_HUX = 1, STEP_PXO_FNS = 4, STEP_ZOK_FNS = 6, STEP_CDU_FNS = 7, STEP_LOAD_HUX = 12 };
enum : uint8_t { PROD_ARFRM = 0, PROD_ZOK = 12, PROD_HUX = 8 };
enum : uint32_t { SYS_CNFG_AWAY_MS = 2000 };
enum : uint8_t { STEP_PXO_RQST = 2, STEP_ZOK_RQST = 3, STEP_GENERAL = 11, STEP_TXT_FAILED = 99, STEP_GENERAL_FAILED = 199 };
enum : uint32_t { PAUSE_MS = 1000, LONG_NAME = 2000 };

// One configuration-manager request of a run: for action 2 the product, item and version
// record's first byte; for action 4 also the side and the length of data.
struct mngr_step {
  uint8_t product, side, unit, ver;
  uint32_t len;
};

void pause() { (void)tsk_usr_suspend(PAUSE_MS); }

// Action-2 requests, each with its version record, a pause after each.
void send_action2_each(const mngr_step* steps, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const iohub_cnfg_ver ver = {steps[i].ver, 0};
    iohub_cnfg_mngr_send_action2(steps[i].product, steps[i].unit, &ver);
    pause();
  }
}

// Action-4 requests with len bytes of zero data (none for 0), a pause after each.
void send_action4_each(const mngr_step* steps, uint32_t n) {
  static const uint8_t zeros[4] = {};
  for (uint32_t i = 0; i < n; ++i) {
    const iohub_cnfg_ver ver = {steps[i].ver, 0};
    iohub_cnfg_mngr_send_action4(steps[i].product, steps[i].side, steps[i].unit, &ver, steps[i].len ? zeros : nullptr,
                                 steps[i].len);
    pause();
  }
}

// The product handler with a one-byte parameter and no room for an answer.
void call_prod(uint32_t product, uint8_t kind, uint8_t param) {
  uint8_t out[IOHUB_CNFG_MNGR_DATA_MAX];
  (void)iohub_cnfg_mngr_call_prod_hndlr(product, 0, kind, &param, out, 0);
}

// SKEY1, SKEY6 and SKEY12: the unit configuration file's load request for the product while the
// registry's system configuration file is away.
void load_without_sys_cnfg(uint8_t product) {
  const bool moved = tst_swap_move_aside(IOP_TEST_REG_SYS);
  iohub_cnfg_mngr_load_file(product, IOP_TEST_UNIT_CNFG);
  (void)tsk_usr_suspend(SYS_CNFG_AWAY_MS);
  if (moved) (void)tst_swap_restore(IOP_TEST_REG_SYS);
}

// SKEY6's engine/airframe unit calls with inputs, products, units and kinds one past the last.
void zok_fns() {
  (void)iop_zok_cnfg_is_cnfgd(308);
  (void)iop_zok_cnfg_is_cnfgd(0);
  (void)iop_zok_cnfg_is_cnfgd(2);
  (void)iop_zok_cnfg_unit_to_idx(30);          // the product's unit
  (void)iop_zok_cnfg_unit_pkt(3);
  char name[IOP_ZOK_UNIT_NAME_SIZE];
  iop_zok_cnfg_frmt_unit_name(3, 0, name);
  (void)iop_zok_cnfg_input_kind_txt(8);        // the label of a kind past the table
}

// SKEY4: the integrated units' configuration calls with unit index 2, then the item reads of
// products past the last and with an item kind past the last. The packet 5 send of index 2 is a
// fatal report, so on the unit the run ends at its first call.
void pxo_fns() {
  iop_pxo_cnfg_ping(2);
  iop_pxo_cnfg_rqst_1(2);
  iop_pxo_cnfg_rqst_0(2);
  uint8_t byte = 0;
  (void)iop_pxo_cnfg_get_byte21(2, &byte);
  (void)iop_pxo_cnfg_get_fc_rec(2, nullptr);
  static uint8_t out[IOP_PXO_CNFG_SIZE];
  (void)iop_pxo_cnfg_get_sts_pkt(2, out);
  const uint8_t item = 0;
  (void)iop_pxo_cnfg_hndlr(30, IOHUB_CNFG_SRC_STORED, 8, &item, nullptr, 0);
  (void)iop_pxo_cnfg_hndlr(7, IOHUB_CNFG_SRC_STORED, 8, &item, out, sizeof out);
  (void)iop_pxo_cnfg_hndlr(7, IOHUB_CNFG_SRC_STORED, 24, &item, out, sizeof out);
  (void)iop_pxo_cnfg_get_pkt(2, out);
}

// SKEY7: the display units' configuration reads with entries, units and item kinds past the
// last, and item reads without room for their answer.
void cdu_fns() {
  uint8_t out[IOHUB_KVR_LRU_SIZE];
  (void)iohub_cdu_cnfg_get_sel(0, 2, out);       // two bytes of an entry
  (void)iohub_cdu_cnfg_get_dscrt(0, 1, out);     // the word of entry 0
  (void)iohub_cnfg_file_get_pair(0, 2, out);
  (void)iohub_cnfg_file_get_pair(0, 255, out);
  (void)iohub_cdu_cnfg_get_lru_rec(3, 0, out);   // the 48-byte block
  const uint8_t kinds[] = {0, 2, 3, 7, 15, 24};
  const uint8_t entry = 0;
  for (uint8_t k : kinds) (void)iohub_cdu_cnfg_hndlr(3, IOHUB_CNFG_SRC_STORED, k, &entry, out, 0);
}

// SKEY2: requests for the integrated unit's product 6 and for products and units past the last.
void pxo_rqsts() {
  static char long_name[LONG_NAME + 1];
  memset(long_name, 'a', LONG_NAME);
  const uint8_t one = 3;
  const iohub_cnfg_ver none = {0, 0}, ver8 = {8, 0};
  iohub_cnfg_mngr_send_action4(6, 1, 19, &none, &one, 1);
  iohub_cnfg_mngr_send_action2(30, 24, &ver8);
  pause();
  iohub_cnfg_mngr_load_file(30, long_name);
  pause();
  iohub_cnfg_mngr_rqst_5(30, 2, 24, nullptr);
  pause();
  const mngr_step a2[] = {{7, 0, 0, 8, 0}, {6, 0, 1, 5, 0}, {6, 0, 2, 11, 0}, {6, 0, 24, 11, 0}, {6, 0, 15, 0, 0}};
  send_action2_each(a2, sizeof a2 / sizeof a2[0]);
  const mngr_step a4[] = {{6, 0, 0, 8, 0},  {6, 0, 1, 5, 0},  {6, 0, 1, 4, 1},
                          {6, 0, 2, 11, 0}, {6, 0, 24, 11, 0}, {15, 0, 2, 11, 0}};
  send_action4_each(a4, sizeof a4 / sizeof a4[0]);
  call_prod(6, 8, 11);
}

// SKEY3: the engine/airframe unit's product 12 and its items, then units past the last.
void zok_rqsts() {
  const uint8_t kinds[] = {1, 5, 4, 10, 3};
  for (uint32_t i = 0; i < sizeof kinds; ++i) {
    call_prod(12, kinds[i], i == 0 ? 0xFE : 0);
    if (i) pause();
  }
  iohub_cnfg_mngr_send_action2(12, 15, nullptr);
  pause();
  iohub_cnfg_mngr_send_action2(13, 15, nullptr);
  pause();
  const mngr_step a4[] = {{12, 0, 2, 11, 0}, {12, 0, 2, 10, 1}, {12, 0, 11, 10, 1}, {12, 0, 24, 11, 0}, {12, 1, 24, 11, 0}};
  send_action4_each(a4, sizeof a4 / sizeof a4[0]);
  const iohub_cnfg_ver none = {0, 0};
  iohub_cnfg_mngr_send_action2(12, 7, &none);
}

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
  const int skey = key - IOP_KEY_SKEY1 + 1;
  if (skey == int{STEP_LOAD_ZOK_HUX}) {
    load_without_sys_cnfg(PROD_ARFRM);
    cnfg_test_step = STEP_LOAD_ZOK_HUX;
  } else if (skey == int{STEP_PXO_FNS}) {
    pxo_fns();
    cnfg_test_step = STEP_PXO_FNS;
  } else if (skey == int{STEP_CDU_FNS}) {
    cdu_fns();
    cnfg_test_step = STEP_CDU_FNS;
  } else if (skey == int{STEP_ZOK_FNS}) {
    load_without_sys_cnfg(PROD_ZOK);
    zok_fns();
    cnfg_test_step = STEP_ZOK_FNS;
  } else if (skey == int{STEP_LOAD_HUX}) {
    load_without_sys_cnfg(PROD_HUX);
    cnfg_test_step = STEP_LOAD_HUX;
  } else if (skey == int{STEP_PXO_RQST}) {
    pxo_rqsts();
    cnfg_test_step = STEP_PXO_RQST;
  } else if (skey == int{STEP_ZOK_RQST}) {
    zok_rqsts();
    cnfg_test_step = STEP_ZOK_RQST;
  } else if (skey == int{STEP_GENERAL}) {
    cnfg_test_step = STEP_GENERAL;
    cnfg_test_step = general_interface();
  }
}
