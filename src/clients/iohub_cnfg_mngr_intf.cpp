// Client of I/O process B's configuration manager: three fields of the manager's region, its
// request message 0x8013, and the product-handler table that passes a configuration query to the
// handler of the unit's family.
#include "iohub_cnfg_mngr_intf.h"

#include <cstring>

#include "iohub_cdu_cnfg_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_qun_cnfg_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_zok_intf.h"
#include "utl_rpt.h"

namespace {

// Works with the configuration manager in two directions: requests go out as messages, and state
// comes back by reading its shared region, which the getters attach before they touch it. The
// action requests differ only in what they put into the shared message built by
// iohub_cnfg_mngr_send_rqst; an item value has a shorter message of its own. Apart from both,
// configuration queries are passed on through a product table to the handler functions of the unit
// families.
const char SRC[] = "iohub_cnfg_mngr_intf";

void* g_data = nullptr;

struct prod_row {
  uint32_t product;
  iohub_cnfg_hndlr_fn hndlr;
};

// Products 0..26 in order; 0, 1, 2, 18, 22, 23 and 24 have no handler.
const prod_row PROD_HNDLR[IOHUB_CNFG_PRODUCTS] = {
    {0, nullptr},  {1, nullptr},  {2, nullptr},
    {3, iohub_cdu_cnfg_hndlr}, {4, iohub_cdu_cnfg_hndlr}, {5, iohub_cdu_cnfg_hndlr},
    {6, iop_pxo_cnfg_hndlr}, {7, iop_pxo_cnfg_hndlr},
    {8, iop_hux_cnfg_hndlr}, {9, iop_hux_cnfg_hndlr},
    {10, iop_xpdr_cnfg_hndlr}, {11, iop_xpdr_cnfg_hndlr},
    {12, iop_zok_cnfg_handler}, {13, iop_zok_cnfg_handler}, {14, iop_zok_cnfg_handler},
    {15, iop_pyb_cnfg_hndlr}, {16, iop_pyb_cnfg_hndlr},
    {17, iop_unit17_cnfg_hndlr},
    {18, nullptr},
    {19, iohub_dru_cnfg_hndlr},
    {20, iop_232_rmt_cnfg_hndlr}, {21, iop_232_rmt_cnfg_hndlr},
    {22, nullptr}, {23, nullptr}, {24, nullptr},
    {25, iop_qun_cnfg_hndlr}, {26, iop_qun_cnfg_hndlr},
};

// Usable only after iohub_cnfg_mngr_is_attached has returned true, since the pointer starts as
// null.
const uint8_t* region() { return static_cast<const uint8_t*>(g_data); }

// Reports and nothing more: the request is still built and sent with the value it was given.
void check_range(uint32_t v, uint32_t limit, uint32_t line) {
  if (v >= limit) UTL_rpt_err(SRC, line, 0, nullptr);
}

}  // namespace

const mem_usr_share_desc iohub_cnfg_mngr_intf_desc = {IOHUB_CNFG_MNGR_PATH, MEM_USR_SHARE_READER,
                                                      IOHUB_CNFG_MNGR_SIZE, 0, &g_data};

extern "C" bool iohub_cnfg_mngr_is_attached(void) { return mem_usr_share_attach(&iohub_cnfg_mngr_intf_desc); }

extern "C" void iohub_cnfg_mngr_send_rqst(uint8_t action, const void* data, const iohub_cnfg_ver* ver, uint8_t product,
                                          uint8_t side, uint8_t unit, uint32_t len) {
  // The line is taken at the call, so each of these checks shows up under its own number.
  check_range(action, IOHUB_CNFG_ACTIONS, __LINE__);
  check_range(product, IOHUB_CNFG_PRODUCTS, __LINE__);
  check_range(side, IOHUB_CNFG_SIDES, __LINE__);
  check_range(unit, IOHUB_CNFG_UNITS, __LINE__);
  // The limit itself counts as out of range, so a length of exactly IOHUB_CNFG_MNGR_DATA_MAX is
  // reported too.
  if (data) check_range(len, IOHUB_CNFG_MNGR_DATA_MAX, __LINE__);
  iohub_cnfg_mngr_rqst m;
  // Whatever the caller leaves out goes as zero: no ver gives a zero version, no data gives length
  // 0 whatever len says. It also keeps old stack bytes out of the message.
  memset(&m, 0, sizeof m);
  m.code = IOHUB_CNFG_MNGR_RQST;
  m.action = action;
  m.product = product;
  m.side = side;
  m.unit = unit;
  if (ver) {
    m.ver_word = ver->word;
    m.ver_byte = ver->byte;
  }
  if (data) {
    // A length that does not fit the message goes out cut to the 1300 bytes the message holds.
    uint32_t n = len < sizeof m.data ? len : static_cast<uint32_t>(sizeof m.data);
    memcpy(m.data, data, n);
    // The length sent is the number of bytes copied: a len of 1400 goes out as 1300.
    m.len = n;
  }
  iohub_b_send_msg(&m);
}

extern "C" void iohub_cnfg_mngr_send_action0(uint8_t product) {
  // Side 0 and unit 11 are the same values that the name request sends.
  iohub_cnfg_mngr_send_rqst(0, nullptr, nullptr, product, 0, 11, 0);
}

extern "C" void iohub_cnfg_mngr_send_action4(uint8_t product, uint8_t side, uint8_t unit, const iohub_cnfg_ver* ver,
                                             const void* data, uint32_t len) {
  // The argument order changes here: data and ver go before product.
  iohub_cnfg_mngr_send_rqst(4, data, ver, product, side, unit, len);
}

extern "C" void iohub_cnfg_mngr_send_action6(uint8_t product, uint8_t item, const iohub_cnfg_ver* key) {
  // The item travels in the unit field and the key in the version fields, with side fixed at 1.
  iohub_cnfg_mngr_send_rqst(6, nullptr, key, product, 1, item, 0);
}

extern "C" bool iohub_cnfg_mngr_get_state2(uint8_t* out) {
  // The attach test must come before region() is read; when either test fails, out is left
  // untouched.
  if (!out || !iohub_cnfg_mngr_is_attached()) return false;
  *out = region()[IOHUB_CNFG_MNGR_STATE2_OFS];
  return true;
}

extern "C" bool iohub_cnfg_mngr_get_state(uint8_t* out) {
  if (!out || !iohub_cnfg_mngr_is_attached()) return false;
  *out = region()[IOHUB_CNFG_MNGR_STATE_OFS];
  return true;
}

extern "C" bool iohub_cnfg_mngr_get_status_text(char* out) {
  if (!out || !iohub_cnfg_mngr_is_attached()) return false;
  const char* text = reinterpret_cast<const char*>(region() + IOHUB_CNFG_MNGR_STS_OFS);
  // The text may fill its whole field with no terminator, so the scan is bounded. The caller's
  // buffer needs IOHUB_CNFG_MNGR_STS_LEN + 1 bytes, the last for the zero added below.
  size_t n = strnlen(text, IOHUB_CNFG_MNGR_STS_LEN);
  memcpy(out, text, n);
  out[n] = 0;
  return true;
}

extern "C" uint8_t iohub_cnfg_mngr_get_byte2(void) {
  // With no region the answer is a marker value, as there is no separate success result.
  if (!iohub_cnfg_mngr_is_attached()) return IOHUB_CNFG_MNGR_BYTE2_NONE;
  return region()[IOHUB_CNFG_MNGR_BYTE2_OFS];
}

extern "C" bool iohub_cnfg_mngr_call_prod_hndlr(uint32_t product, uint8_t src, uint8_t code, const uint8_t* in,
                                                void* out, uint32_t size) {
  // The row is found by its product field. A product with no handler returns false without a
  // report; only a number outside the table reaches the report below.
  for (const prod_row& r : PROD_HNDLR) {
    if (r.product != product) continue;
    // The product number doubles as the handler's unit id: product 4 reaches iohub_cdu_cnfg_hndlr
    // as unit 4, which becomes display index 1.
    return r.hndlr ? r.hndlr(product, src, code, in, out, size) : false;
  }
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return false;
}

namespace {

enum : uint32_t {
  LINE_ITEM_VAL = 428,
  LINE_ITEM_TXT = 780,
  LINE_PROD_TXT = 790,
  NAME_PARAM = 11,
  ACTION_NAME = 1,
  ACTION_2 = 2,
  ACTION_5 = 5,
  ACTION_6 = 6,
};

// Resource text of each configuration item's name, by item.
const uint16_t ITEM_TXT[IOHUB_CNFG_ITEMS] = {
    318,  3996, 2730, 2788, 3163, 3165, 1976, 1984, 1996, 1997, 2162, 2166, 1885, 1886, 1887,
    1839, 1844, 1870, 718,  2177, 1821, 2002, 541,  317,  925,  2128, 2129, 2067, 2073, 1955,
};

}  // namespace

extern "C" uint32_t iohub_cnfg_mngr_send_item_val(uint8_t item, uint8_t value) {
  // An item out of range is reported but still sent.
  if (item >= IOHUB_CNFG_ITEMS) UTL_rpt_err(SRC, LINE_ITEM_VAL, 0, nullptr);
  iohub_cnfg_item_val_msg m = {IOHUB_CNFG_MNGR_ITEM_VAL, 0, item, value};
  return iohub_b_send_msg(&m);
}

extern "C" uint16_t iohub_cnfg_mngr_item_txt(uint32_t item) {
  if (item >= IOHUB_CNFG_ITEMS) {
    UTL_rpt_err(SRC, LINE_ITEM_TXT, UTL_RPT_FATAL, nullptr);
    // No text has the number 0 in the table, so 0 marks an unknown item.
    return 0;
  }
  return ITEM_TXT[item];
}

extern "C" bool iohub_cnfg_mngr_attach(void) { return iohub_cnfg_mngr_is_attached(); }

extern "C" bool iohub_cnfg_mngr_get_item_sts(uint32_t i, uint8_t* out) {
  // The index is checked before the attach, so a bad one never becomes an offset into the region.
  if (!out || i >= IOHUB_CNFG_ITEMS || !iohub_cnfg_mngr_is_attached()) return false;
  *out = region()[IOHUB_CNFG_ITEM_STS_OFS + i];
  return true;
}

extern "C" void iohub_cnfg_mngr_rqst_5(uint8_t a, uint8_t b, uint8_t c, const iohub_cnfg_ver* record) {
  // The three bytes land in the product, side and unit fields, in that order.
  iohub_cnfg_mngr_send_rqst(ACTION_5, nullptr, record, a, b, c, 0);
}

extern "C" void iohub_cnfg_mngr_rqst_name(uint8_t product, const char* name) {
  if (!name) return;
  // The length leaves out the terminator. A name as long as the limit or longer is passed at
  // exactly the limit, which the range check then reports.
  const uint32_t len = static_cast<uint32_t>(strnlen(name, IOHUB_CNFG_MNGR_DATA_MAX));
  iohub_cnfg_mngr_send_rqst(ACTION_NAME, name, nullptr, product, 0, NAME_PARAM, len);
}

// The path is sent as plain text in a name request; the file is not opened here.
extern "C" void iohub_cnfg_mngr_load_file(uint8_t product, const char* path) { iohub_cnfg_mngr_rqst_name(product, path); }

extern "C" uint16_t iohub_cnfg_mngr_prod_txt(uint32_t product) {
  if (product >= IOHUB_CNFG_PRODUCTS) {
    UTL_rpt_err(SRC, LINE_PROD_TXT, 0, "product not in the product table");
    return 0;
  }
  // Products share the item table, as the first 27 of its 30 entries: product 3 gives text 2788.
  // More products than items would read past its end.
  return ITEM_TXT[product];
}

extern "C" void iohub_cnfg_mngr_send_action2(uint8_t product, uint8_t value, const iohub_cnfg_ver* record) {
  // The value goes into the unit field, with side 0.
  iohub_cnfg_mngr_send_rqst(ACTION_2, nullptr, record, product, 0, value, 0);
}

extern "C" void iohub_cnfg_mngr_rqst_6(uint8_t product, uint8_t value, const iohub_cnfg_ver* record) {
  // Builds the same message as iohub_cnfg_mngr_send_action6, with value in the place of item.
  iohub_cnfg_mngr_send_rqst(ACTION_6, nullptr, record, product, 1, value, 0);
}
