// The weather radar screen ("IOP DRU Test"): SKEY1 to SKEY3 look up the packet lists of store
// kinds 0, 4 and 255 (the first 16-bit value of kind 0's list, and whether the kinds past the last
// give a list at all); SKEY4 puts a simulated upload acknowledgement into I/O process C's store.
// The screen shows each result beside the expected one.
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_test.h"
#include "iop_unit_pkt_tbl.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120, KEYS_Y = 120, RSLT_Y = 200, STEP_Y = 20 };
enum : uint16_t { PKT_UPLD_ACK = 225 };
enum : uint32_t { ACK_SIZE = 8, ACT_ACK = 3, LIST_0_COUNT = 233 };
// The store kinds whose packet lists SKEY1 to SKEY3 look up.
const uint32_t LIST_KINDS[] = {0, 4, 255};

const char* const KEY_LINES[IOP_DRU_TESTS] = {
    "SKEY 1 - Test iop_get_dru_pkt_lst() (1)",
    "SKEY 2 - Test iop_get_dru_pkt_lst() (2)",
    "SKEY 3 - Test iop_get_dru_pkt_lst() (3)",
    "SKEY 4 - Test iop_proc_upld_ack()",
};

// The acknowledgement as the radar's upload sends it: record {1, 0, ...} of 8 bytes, flag 0. A
// fixed-size packet goes out at the size the store records for it, so the record sits at the
// start of a buffer that holds any packet. The mark 1 records that it was put.
int16_t put_upld_ack() {
  alignas(4) uint8_t rec[IOP_PKT_DATA_MAX] = {1};
  (void)iop_put_c_pkt_data_sim_proc(PKT_UPLD_ACK, rec, 0, ACK_SIZE, 0);
  return 1;
}

// The packet list of the kind: SKEY1 its first 16-bit value (0 without a list), SKEY2 and SKEY3
// whether there is one.
int16_t look_up_list(int32_t action) {
  const iop_pkt_list_ent* l = iop_pkt_list_by_kind(LIST_KINDS[action]);
  if (action == 0) return l ? static_cast<int16_t>(l[0].pkt_id) : 0;
  return l ? 1 : 0;
}

}  // namespace

extern "C" void iop_test_scrn_dru(GFX_ctx* c, const uint8_t* font, const iop_test_dru* d) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(27));
  for (uint32_t i = 0; i < IOP_DRU_TESTS; ++i)
    iop_test_text(c, font, LINE_X, static_cast<int16_t>(KEYS_Y + STEP_Y * i), KEY_LINES[i]);
  int16_t y = RSLT_Y;
  auto next = [&y] { const int16_t at = y; y = static_cast<int16_t>(y + STEP_Y); return at; };
  if (d->done[0])
    iop_test_line(c, font, LINE_X, next(), "1 iop_get_dru_pkt_lst() Expected result: %d, actual result: %d",
                  static_cast<int>(LIST_0_COUNT), d->res[0]);
  if (d->done[1]) iop_test_line(c, font, LINE_X, next(), "2 iop_get_dru_pkt_lst() Expected result: 0, actual result: %d", d->res[1]);
  if (d->done[2]) iop_test_line(c, font, LINE_X, next(), "3 iop_get_dru_pkt_lst() Expected result: 0, actual result: %d", d->res[2]);
  if (d->done[3]) iop_test_line(c, font, LINE_X, next(), "4 iop_proc_upld_ack() Expected result: 1, actual result: %d", d->res[3]);
}

extern "C" void iop_test_key_dru(iop_test_dru* d, int32_t action) {
  if (action < 0 || action > static_cast<int32_t>(ACT_ACK)) return;
  iohub_dru_reset_map();
  d->res[action] = action == static_cast<int32_t>(ACT_ACK) ? put_upld_ack() : look_up_list(action);
  d->done[action] = 1;
}
