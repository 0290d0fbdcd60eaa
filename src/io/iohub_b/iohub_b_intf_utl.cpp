// Small operations shared by I/O process B's modules.
#include "iohub_b_intf_utl.h"

#include "gps_pvt.h"
#include "iohub_pkt_intf.h"
#include "iop_zok_intf.h"
#include "mon_log_intf.h"
#include "pvt_io_prj.h"
#include "reg_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC_QUN[] = "iop_qun_data_intf";
enum : uint32_t {
  LINE_QUN = 337,
  QUN1 = 0x1000,
  QUN2 = 0x2000,
  MSG_XPDR_WORD = 0x8018,
  MSG_XPDR_ITEM = 0x8017,
  MSG_SIZE = 12,
};

const uint16_t PYB_PKTS[] = {114, 116, 113, 115};
const uint16_t HUX_PKTS[] = {551, 556};

}  // namespace

// Bits other than the two are ignored, so 0x1004 still gives 0. A caller must compare the result
// with IOHUB_B_NO_UNIT before using it as an index.
extern "C" uint32_t iop_qun_data_unit_idx(uint32_t bus_bit) {
  const bool one = bus_bit & QUN1, two = bus_bit & QUN2;
  if (!one && !two) {
    UTL_rpt_err(SRC_QUN, LINE_QUN, 0, nullptr);
    return IOHUB_B_NO_UNIT;
  }
  // Both bits name two units, which no single index can express, so 0x3000 gives the same 2 as no
  // bit, but unreported.
  if (one && two) return IOHUB_B_NO_UNIT;
  return one ? 0 : 1;
}

extern "C" uint16_t iop_pyb_pkt_id(uint32_t idx) { return idx < 4 ? PYB_PKTS[idx] : 0; }

extern "C" uint16_t iop_hux_pkt_id(uint32_t idx) { return idx < 2 ? HUX_PKTS[idx] : 0; }

extern "C" uint32_t iohub_d_xpdr_word_rqst(uint8_t xpdr) {
  uint8_t m[MSG_SIZE] = {};
  // The code goes low byte first, 0x8018 as 18 80; bytes the function does not set stay zero from
  // the initializer.
  utl_put_le16(m, MSG_XPDR_WORD);
  m[4] = xpdr;
  return iohub_d_send_msg(m);
}

extern "C" uint32_t iohub_d_xpdr_item_note(uint8_t xpdr, uint8_t cnfg_type, const uint8_t* sel) {
  uint8_t m[MSG_SIZE] = {};
  utl_put_le16(m, MSG_XPDR_ITEM);
  m[4] = xpdr;
  m[5] = cnfg_type;
  // Without a selector bytes 6 to 8 stay zero, so the message is the same as for a selector of
  // three zeros.
  if (sel) {
    m[6] = sel[0];
    m[7] = sel[1];
    m[8] = sel[2];
  }
  return iohub_d_send_msg(m);
}

extern "C" bool iohub_b_get_lrus_cnfgd(uint32_t* out) {
  uint8_t b[4];
  // On a null pointer or a failed read the caller's value is left untouched.
  if (!out || REG_read(IOHUB_B_TAG_LRUS_CNFGD, b, sizeof b) != 0) return false;
  *out = utl_get_le32(b);
  return true;
}

extern "C" void iop_pvt_intf_reset_mapping(void) {
  pvt_io_prj_reset_mapping();
  gps_pvt_reset_mapping();
}

extern "C" void iop_zok_intf_reset_mapping(void) { iop_zok_reset_mapping(); }

extern "C" void iop_mon_intf_reset_mapping(void) { mon_intf_reset_mapping(); }
