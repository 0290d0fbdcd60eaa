// The transponder screens: the configuration screen runs softkey tests of the transponder
// configuration client on two pages of softkeys (SKEY12 switches pages) and shows each test's
// stored results; the interface screen shows the selected transponder's values at every refresh
// and drives selection, code and mode with three softkeys.
#include <cstring>

#include "iohub_cnfg_mngr_intf.h"
#include "iohub_com_intf.h"
#include "iop_test.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_xpdr_intf.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120, PAGE_Y = 120, RSLT_Y = 160, STEP_Y = 20 };
enum : uint32_t { PAGE_KEYS = 11, PAGE_CNT = 2, LBL_CMD = 32, ADDR_CNT = 5, REG_CNT = 9, REG_TXT = 10 };
enum : uint32_t { UNIT_OUT_OF_RANGE = 99, SIDE_UNIT = 2, TEST_CODE = 9999, ITEM_WAIT_MS = 250, MNGR_WAIT_MS = 100 };
enum : uint8_t { MNGR_ACTION_5 = 5 };
enum : uint8_t { XPDR_PROD = 10, SIDE_1 = 1, FORM_TEXT = 2, FORM_TEXT_LEN = 7 };
// Tests whose clients the screen knows; a softkey of another test changes nothing.
enum : uint8_t {
  T_ITEMS = 0, T_ITEMS_4 = 1, T_ITEM_12 = 2, T_ITEM_12_REC = 3, T_FIX = 5,
  T_UNIT = 11, T_TO_REG = 12, T_TO_ADDR = 13, T_STALE_RQST_5 = 14, T_ITEM_11 = 15, T_SIDE = 17, T_PFD = 18,
};

// Each test's slice of the result bytes: first byte and count (0: the test stores nothing).
struct rslt_slice {
  uint8_t first, count;
};
const rslt_slice SLICES[IOP_XPDR_CNFG_TESTS] = {
    {0, 0},  {0, 0},   {0, 0},   {0, 0},   {0, 5},   {5, 1},  {6, 7},   {13, 3},  {16, 1},  {17, 5},
    {22, 8}, {30, 2},  {32, 70}, {102, 45}, {147, 1}, {0, 0}, {148, 1}, {149, 1}, {150, 1},
};
static_assert(sizeof(iop_test_xpdr_cnfg::res) == 151);

const uint32_t ADDRS[ADDR_CNT] = {0xFFFFF, 0xA18D50, 0xAFFFFF, 0xA00868, 0xA00854};
const char* const REGS[REG_CNT] = {"12345", ".234", "1234A", "5.A?", "9999", "12JW", "1ABC", "123456", "1IO23"};

uint8_t* slice(iop_test_xpdr_cnfg* x, uint8_t test) { return x->res + SLICES[test].first; }
const uint8_t* slice(const iop_test_xpdr_cnfg* x, uint8_t test) { return x->res + SLICES[test].first; }

// The configuration manager's item requests of the transponder, each after the one before has had
// its time; the display task sleeps in between instead of spinning on the clock.
void rqst_items_2(const uint8_t* items, uint32_t n, uint8_t value) {
  const iohub_cnfg_ver ver = {value, 0};
  for (uint32_t i = 0; i < n; ++i) {
    if (i) (void)tsk_usr_suspend(ITEM_WAIT_MS);
    iohub_cnfg_mngr_send_action2(XPDR_PROD, items[i], &ver);
  }
}

// The action-4 request for the transponder's side 1 item: the value as its version record and
// len bytes of data (none when len is 0).
void send_item_4(uint8_t item, uint8_t value, const uint8_t* data, uint32_t len) {
  const iohub_cnfg_ver ver = {value, 0};
  iohub_cnfg_mngr_send_action4(XPDR_PROD, SIDE_1, item, &ver, len ? data : nullptr, len);
}

// Runs one test and stores its results into its slice; false for a test the screen does not know.
bool run_test(iop_test_xpdr_cnfg* x, uint8_t test) {
  uint8_t* out = slice(x, test);
  uint8_t form[IOP_XPDR_FORM_SIZE] = {};
  switch (test) {
    case T_ITEMS: {
      const uint8_t items[] = {2, 0, 24};
      rqst_items_2(items, 3, 100);
      return true;
    }
    case T_ITEMS_4:
      send_item_4(2, 69, form, sizeof form);
      (void)tsk_usr_suspend(ITEM_WAIT_MS);
      send_item_4(11, 69, form, 0);
      (void)tsk_usr_suspend(ITEM_WAIT_MS);
      send_item_4(24, 69, form, 0);
      return true;
    case T_ITEM_12:
      send_item_4(12, 3, form, sizeof form);
      return true;
    case T_ITEM_12_REC: {
      const uint8_t rec[2] = {2, 0};
      send_item_4(12, 0, rec, sizeof rec);
      return true;
    }
    case T_FIX:
      memset(form + FORM_TEXT, ' ', FORM_TEXT_LEN);
      out[0] = iop_xpdr_cnfg_fix(form, 0) ? 1 : 0;
      return true;
    case T_STALE_RQST_5: {
      // The manager's request 5 while the transponder region is stale, and the state it leaves.
      const iohub_cnfg_ver ver = {63, 0};
      (void)iop_test_rgn_stale(IOP_RBN_PATH);
      iohub_cnfg_mngr_send_rqst(MNGR_ACTION_5, nullptr, &ver, XPDR_PROD, SIDE_1, 11, 0);
      (void)tsk_usr_suspend(MNGR_WAIT_MS);
      out[0] = 0;
      (void)iohub_cnfg_mngr_get_state(out);
      (void)iop_test_rgn_fresh(IOP_RBN_PATH);
      return true;
    }
    case T_ITEM_11: {
      const uint8_t items[] = {11};
      rqst_items_2(items, 1, 63);
      return true;
    }
    case T_UNIT:
      out[0] = static_cast<uint8_t>(iop_xpdr_cnfg_unit_idx(UNIT_OUT_OF_RANGE));
      out[1] = static_cast<uint8_t>(iop_xpdr_cnfg_unit_pkt(UNIT_OUT_OF_RANGE));
      return true;
    case T_TO_REG:
      for (uint32_t i = 0; i < ADDR_CNT; ++i) {
        char text[REG_TXT] = {};
        utl_put_le32(out + 4 * i, iop_xpdr_addr_to_reg(ADDRS[i], text));
        memcpy(out + 4 * ADDR_CNT + REG_TXT * i, text, REG_TXT);
      }
      return true;
    case T_TO_ADDR:
      for (uint32_t i = 0; i < REG_CNT; ++i) {
        uint32_t addr = 0;
        out[i] = iop_xpdr_reg_to_addr(&addr, REGS[i]) ? 1 : 0;
        utl_put_le32(out + REG_CNT + 4 * i, addr);
      }
      return true;
    case T_SIDE:
      out[0] = iop_is_side_unit_cnfgd(SIDE_UNIT) ? 1 : 0;
      return true;
    case T_PFD:
      out[0] = IOP_is_flt_id_pfd_entry() ? 1 : 0;
      return true;
    default:
      return false;
  }
}

// Appends " %d" for the first value and ", %d" for each further one.
void append_val(char* line, bool first, int32_t v) {
  const size_t n = strlen(line);
  utl_snprintf(line + n, static_cast<int32_t>(IOP_TEST_LINE - n), first ? " %d" : ", %d", v);
}

// Draws one ran test's lines from y; returns the y of the next line.
int16_t draw_test(GFX_ctx* c, const uint8_t* font, const iop_test_xpdr_cnfg* x, uint8_t test, uint32_t skey, int16_t y) {
  const uint8_t* r = slice(x, test);
  const uint32_t count = SLICES[test].count;
  if (count == 0 || (count > 10 && test != T_TO_REG && test != T_TO_ADDR)) {
    iop_test_line(c, font, LINE_X, y, "SKEY %u coverage finished.", static_cast<unsigned>(skey));
    return static_cast<int16_t>(y + STEP_Y);
  }
  char line[IOP_TEST_LINE];
  utl_snprintf(line, sizeof line, "SKEY %u - Actual Results: ", static_cast<unsigned>(skey));
  if (test == T_TO_REG) {
    for (uint32_t i = 0; i < ADDR_CNT; ++i) append_val(line, i == 0, static_cast<int32_t>(utl_get_le32(r + 4 * i)));
  } else if (test == T_TO_ADDR) {
    for (uint32_t i = 0; i < REG_CNT; ++i) append_val(line, i == 0, r[i]);
  } else {
    for (uint32_t i = 0; i < count; ++i) append_val(line, i == 0, r[i]);
  }
  iop_test_text(c, font, LINE_X, y, line);
  y = static_cast<int16_t>(y + STEP_Y);
  if (test == T_TO_REG) {
    for (uint32_t i = 0; i < ADDR_CNT; ++i, y = static_cast<int16_t>(y + STEP_Y)) {
      char text[REG_TXT + 1] = {};
      memcpy(text, r + 4 * ADDR_CNT + REG_TXT * i, REG_TXT);
      iop_test_line(c, font, LINE_X, y, "(continued):   \"%s\"", text);
    }
  } else if (test == T_TO_ADDR) {
    for (uint32_t i = 0; i < REG_CNT; ++i, y = static_cast<int16_t>(y + STEP_Y))
      iop_test_line(c, font, LINE_X, y, "(continued): %d", static_cast<int32_t>(utl_get_le32(r + REG_CNT + 4 * i)));
  }
  return y;
}

uint32_t keys_on_page(uint8_t page) { return page == 0 ? uint32_t{PAGE_KEYS} : uint32_t{IOP_XPDR_CNFG_TESTS} - PAGE_KEYS; }

// The selected transponder is in the mode given; the status is read and nothing is sent.
bool xpdr_mode_is(uint32_t mode) {
  IOP_xpdr_status_type s = {};
  return IOP_get_xpdr_status(&s) && s.xpdr_mode == mode;
}

}  // namespace

extern "C" void iop_test_scrn_xpdr_cnfg(GFX_ctx* c, const uint8_t* font, const iop_test_xpdr_cnfg* x) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(7));
  iop_test_line(c, font, LINE_X, PAGE_Y, "Page %d of %d.  Softkey 12 switches pages.", x->page + 1, PAGE_CNT);
  int16_t y = RSLT_Y;
  for (uint32_t k = 1; k <= keys_on_page(x->page); ++k) {
    const uint8_t test = static_cast<uint8_t>(x->page * PAGE_KEYS + k - 1);
    if (x->done[test]) y = draw_test(c, font, x, test, k, y);
  }
}

extern "C" void iop_test_key_xpdr_cnfg(uint16_t key, iop_test_xpdr_cnfg* x) {
  if (key == IOP_KEY_SKEY12) {
    x->page = x->page ? 0 : 1;
    return;
  }
  if (key < IOP_KEY_SKEY1 || key >= IOP_KEY_SKEY12) return;
  const uint32_t k = key - IOP_KEY_SKEY1 + 1u;
  if (k > keys_on_page(x->page)) return;
  const uint8_t test = static_cast<uint8_t>(x->page * PAGE_KEYS + k - 1);
  if (run_test(x, test)) x->done[test] = 1;
}

extern "C" void iop_test_scrn_xpdr(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(18));
  int16_t y = PAGE_Y;
  auto next = [&y] { const int16_t at = y; y = static_cast<int16_t>(y + STEP_Y); return at; };
  iop_test_line(c, font, LINE_X, next(), "IOP_get_selected_xpdr() = %d", IOP_get_selected_xpdr());
  char flt_id[9] = {};
  bool ok = IOP_get_xpdr_flt_id(flt_id);
  flt_id[8] = 0;
  iop_test_line(c, font, LINE_X, next(), "IOP_get_xpdr_flt_id( flt_id ) = %d, flt_id = %s", ok, flt_id);
  uint8_t rply = 0;
  ok = IOP_get_xpdr_reply_status(&rply);
  iop_test_line(c, font, LINE_X, next(), "IOP_get_xpdr_reply_status( &rply_status ) = %d, rply_status = %d", ok, rply);
  IOP_xpdr_status_type s = {};
  ok = IOP_get_xpdr_status(&s);
  iop_test_line(c, font, LINE_X, next(), "IOP_get_xpdr_status( &xpdr_status  ) = %d, xpdr_status.ident_data  = %u", ok,
                s.ident_data);
  const struct {
    const char* name;
    uint32_t v;
  } fields[] = {{"xpdr_mode", s.xpdr_mode}, {"xpdr_vfr", s.xpdr_vfr},  {"sys_mode", s.sys_mode},
                {"test_status", s.test_status}, {"vfr_code", s.vfr_code}, {"xpdr_code", s.squawk}};
  for (const auto& f : fields)
    iop_test_line(c, font, LINE_X, next(), "%43sxpdr_status.%-12s= %u", "", f.name, static_cast<unsigned>(f.v));
  iop_test_line(c, font, LINE_X, next(), "IOP_get_xpdr_vfr_code( IOP_XPDR_1_DATA ) = %d", IOP_get_xpdr_vfr_code(0));
  iop_test_line(c, font, LINE_X, next(), "IOP_get_xpdr_vfr_code( IOP_XPDR_2_DATA ) = %d", IOP_get_xpdr_vfr_code(1));
  iop_test_line(c, font, LINE_X, next(), "IOP_is_flt_id_pfd_entry() = %d", IOP_is_flt_id_pfd_entry());
  iop_test_line(c, font, LINE_X, next(), "IOP_is_xpdr_cnfgd( IOP_XPDR_1_DATA ) = %d", IOP_is_xpdr_cnfgd(0));
  iop_test_line(c, font, LINE_X, next(), "IOP_is_xpdr_cnfgd( IOP_XPDR_2_DATA ) = %d", IOP_is_xpdr_cnfgd(1));
  iop_test_line(c, font, LINE_X, next(), "IOP_is_xpdr_code_vld( xpdr_status.vfr_code ) = %d", IOP_is_xpdr_code_vld(s.vfr_code));
  iop_test_line(c, font, LINE_X, next(), "IOP_is_xpdr_code_vld( xpdr_status.xpdr_code ) = %d", IOP_is_xpdr_code_vld(s.squawk));
}

extern "C" void iop_test_key_xpdr(uint16_t key) {
  if (key == IOP_KEY_SKEY1) {
    (void)IOP_set_selected_xpdr(0);
    (void)IOP_get_xpdr_vfr_code(1);
    (void)IOP_is_xpdr_cnfgd(2);
    const uint8_t lbl[2] = {LBL_CMD, 0};
    (void)iop_send_lbl_cmd(2, lbl);
    (void)IOP_set_xpdr_code(TEST_CODE);
    (void)xpdr_mode_is(1);
    (void)IOP_set_xpdr_mode(3);
    IOP_xpdr_data_type rec = {};
    rec.mode = 6;
    rec.vfr = 0;
    rec.byte11 = 8;
    rec.squawk = TEST_CODE;
    rec.vfr_code = TEST_CODE;
    (void)iop_xpdr_get_cmd(2, &rec);   // index 2 is out of range: nothing is read
    (void)iop_xpdr_send_cmd(2, &rec);
  } else if (key == IOP_KEY_SKEY1 + 1) {
    // The reads meet a stale transponder region, which the page leaves marked until it closes.
    (void)IOP_set_selected_xpdr(1);
    (void)xpdr_mode_is(0);
    (void)iop_test_rgn_stale(IOP_RBN_PATH);
    char flt_id[9] = {};
    (void)IOP_get_xpdr_flt_id(flt_id);
    (void)iop_test_rgn_stale(IOP_RBN_PATH);
    (void)IOP_get_xpdr_vfr_code(0);
    (void)iop_test_rgn_stale(IOP_RBN_PATH);
    (void)IOP_is_flt_id_pfd_entry();
    (void)IOP_set_selected_xpdr(2);
  } else if (key == IOP_KEY_SKEY1 + 2) {
    (void)xpdr_mode_is(0);
  }
}
