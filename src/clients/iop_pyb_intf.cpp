// The air data computers' configuration exchange: a request on the unit's send packet of I/O
// process B (a 4-byte header {12, request code, data length, 0} and its data), the answer on its
// answer packet, and the four settings kept in the registry.
#include "iop_pyb_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "reg_usr.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Builds request packets, checks the answers that come back and maps setting identifiers to
// registry tags. A request and its answer are separate calls: iop_pyb_set_item only sends, and
// iop_pyb_get_item later reads whatever the unit's answer packet then holds, matching it by code.
// The settings take another path, straight to the registry, and no state is kept between calls.
const char SRC[] = "iop_pyb_intf";

enum : uint32_t {
  LINE_UNIT = 300,
  LINE_SET_ITEM = 821,
  HDR_KIND = 12,
  VALUE_SIZE = 2,
};

// Indexed by item, in step with ANS_CODE: item 0 is sent as 6 and answered as 7, item 1 as 8 and
// 9.
const uint8_t RQST_CODE[2] = {6, 8};
const uint8_t ANS_CODE[2] = {7, 9};

struct set_row {
  uint16_t identifier, tag;
};
// The identifiers do not rise with the tags (0x0860 comes before 0x085F), so a tag has to be
// looked up rather than computed.
const set_row SETS[] = {{0x085E, 6195}, {0x0860, 6196}, {0x085F, 6197}, {0x0861, 6198}};

int32_t tag_of(uint32_t identifier) {
  for (const set_row& r : SETS)
    if (r.identifier == identifier) return r.tag;
  return -1;
}

}  // namespace

extern "C" uint32_t iop_pyb_unit_id(uint32_t unit) {
  if (unit <= 1) return 15 + unit;
  UTL_rpt_err(SRC, LINE_UNIT, 0, nullptr);
  return IOP_PYB_NO_UNIT;
}

// Gives the stored byte, 0 to 255, so -1 stays distinct as the answer for an unknown identifier or
// a failed read.
extern "C" int32_t iop_pyb_get_set(uint32_t identifier) {
  const int32_t tag = tag_of(identifier);
  if (tag < 0) return -1;
  uint8_t v = 0;
  if (REG_read_or_assert(static_cast<uint32_t>(tag), &v, 1) != ERR_OK) return -1;
  return v;
}

extern "C" int32_t iop_pyb_set_set(uint32_t identifier, uint8_t value) {
  const int32_t tag = tag_of(identifier);
  if (tag < 0) return -1;
  return REG_write_and_bkup_fwd(static_cast<uint32_t>(tag), &value, 1);
}

extern "C" uint32_t iop_pyb_rx_pkt(uint32_t unit) { return unit ? IOP_PYB_RX1 : IOP_PYB_RX0; }
extern "C" uint32_t iop_pyb_tx_pkt(uint32_t unit) { return unit ? IOP_PYB_TX1 : IOP_PYB_TX0; }

extern "C" void iop_pyb_send(const uint8_t header[4], const uint8_t* data, uint32_t unit) {
  if (!header || !data || unit > 1) return;
  uint8_t p[IOP_PYB_HDR_SIZE + IOP_PYB_ITEM_SIZE];
  memcpy(p, header, IOP_PYB_HDR_SIZE);
  // The full item size is copied whatever length the header gives, so data must point to that many
  // readable bytes. The length in header[2] only decides how much is sent.
  memcpy(p + IOP_PYB_HDR_SIZE, data, IOP_PYB_ITEM_SIZE);
  const uint16_t tx = static_cast<uint16_t>(iop_pyb_tx_pkt(unit));
  iohub_b_pkt_send(tx, p, 1, static_cast<uint16_t>(header[2] + IOP_PYB_HDR_SIZE), 1);
  iohub_b_pkt_rqst(tx, IOP_TX_ALL_UNITS);
}

extern "C" bool iop_pyb_get_item(uint8_t out[IOP_PYB_ITEM_SIZE], uint32_t unit, uint32_t item) {
  if (!out || unit > 1 || item > 1) return false;
  uint8_t b[IOP_PKT_DATA_MAX] = {};   // a short answer leaves zeros behind its data
  uint16_t len = 0;
  if (iohub_b_pkt_get_var(static_cast<uint16_t>(iop_pyb_rx_pkt(unit)), b, &len) != 1) return false;
  // One packet carries the answers to both items. If item 0 is wanted and the code is 9, the
  // packet holds item 1's answer and is refused before out is touched.
  if (b[1] != ANS_CODE[item]) return false;
  memcpy(out, b + IOP_PYB_HDR_SIZE, IOP_PYB_ITEM_SIZE);
  return true;
}

extern "C" bool iop_pyb_set_item(uint32_t unit, uint32_t item, uint16_t value) {
  if (unit > 1 || item > 1) {
    UTL_rpt_err(SRC, LINE_SET_ITEM, 0, nullptr);
    return false;
  }
  const uint8_t hdr[IOP_PYB_HDR_SIZE] = {HDR_KIND, RQST_CODE[item], VALUE_SIZE, 0};
  uint8_t data[IOP_PYB_ITEM_SIZE] = {};
  memcpy(data, &value, VALUE_SIZE);
  iop_pyb_send(hdr, data, unit);
  // True means the request was handed over, not that the unit accepted it.
  return true;
}

extern "C" bool iop_pyb_get_item0(uint32_t unit, uint8_t out[IOP_PYB_ITEM_SIZE]) { return iop_pyb_get_item(out, unit, 0); }
extern "C" bool iop_pyb_set_item0(uint32_t unit, uint16_t value) { return iop_pyb_set_item(unit, 0, value); }

extern "C" uint8_t iop_pyb_intf_alrt_enbld(uint32_t alert) {
  enum : uint32_t { FIRST_ALRT = 2142, LAST_ALRT = 2145, FIRST_TAG = 6195 };
  if (alert < FIRST_ALRT || alert > LAST_ALRT) return 0;
  uint8_t v = 0;
  // Alert 2143 reads tag 6196. A failed read counts as not enabled.
  if (REG_read(FIRST_TAG + (alert - FIRST_ALRT), &v, sizeof v) != ERR_OK) return 0;
  return v;
}
