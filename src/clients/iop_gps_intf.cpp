// The GPS packets of I/O process C (fault-detection status, state and receiver state, checked by
// their record validators) and the SBAS packets of I/O process B for the two receivers.
#include "iop_gps_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_vld_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_gps_intf";
enum : uint32_t { CHNLS = 12, CHNL_KEY_OFST = 8, CHNL_BYTE_OFST = 20, NO_KEY = 0xFF };

bool rcvr_ok(uint32_t rcvr, uint32_t line) {
  if (rcvr <= 1) return true;
  UTL_rpt_err(SRC, line, 0, nullptr);
  return false;
}

// A whole packet of store C, valid and passing its record check, into out.
bool read_checked(uint16_t id, uint32_t size, int32_t (*check)(const void*), void* out) {
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  if (iohub_c_pkt_get(id, buf) != 1 || check(buf) != 0) return false;
  memcpy(out, buf, size);
  return true;
}

uint8_t waas_read(uint32_t rcvr, uint16_t first, void* out) {
  return iohub_b_pkt_get(static_cast<uint16_t>(rcvr == 1 ? first + 1 : first), out);
}

}  // namespace

extern "C" bool iop_gps_get_fde_status(uint32_t rcvr, IOP_gps_pvt_fde_status_type* out) {
  if (!rcvr_ok(rcvr, __LINE__)) return false;
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  if (iohub_c_pkt_get(static_cast<uint16_t>(rcvr ? IOP_GPS_FDE_PKT_2 : IOP_GPS_FDE_PKT_1), buf) != 1) return false;
  if (iop_gps_vld_fde(buf) != 0 || iop_gps_vld_fde(buf + 4) != 0) return false;
  memcpy(out, buf, sizeof *out);
  return true;
}

extern "C" bool iop_gps_get_state(uint32_t rcvr, void* out) {
  if (!rcvr_ok(rcvr, __LINE__)) return false;
  return read_checked(static_cast<uint16_t>(rcvr ? IOP_GPS_STATE_PKT_2 : IOP_GPS_STATE_PKT_1), IOP_GPS_STATE_SIZE,
                      iop_gps_vld_state, out);
}

extern "C" bool iop_gps_get_rcv_state(uint32_t rcvr, void* out) {
  if (!rcvr_ok(rcvr, __LINE__)) return false;
  return read_checked(static_cast<uint16_t>(rcvr ? IOP_GPS_RCV_STATE_PKT_2 : IOP_GPS_RCV_STATE_PKT_1),
                      IOP_GPS_RCV_STATE_SIZE, iop_gps_vld_rcv_state, out);
}

extern "C" uint8_t iop_gps_get_chnl_byte(uint32_t rcvr, uint8_t key) {
  if (key == NO_KEY) return 0;
  uint8_t rec[IOP_GPS_STATE_SIZE];
  if (!iop_gps_get_state(rcvr, rec)) return 0;
  for (uint32_t i = 0; i < CHNLS; ++i)
    if (rec[CHNL_KEY_OFST + i] == key) return rec[CHNL_BYTE_OFST + i];
  return 0;
}

extern "C" uint8_t iop_waas_get_pvt(uint32_t rcvr, void* out) { return waas_read(rcvr, 148, out); }
extern "C" uint8_t iop_waas_get_integ(uint32_t rcvr, void* out) { return waas_read(rcvr, 150, out); }
extern "C" uint8_t iop_waas_get_sat_vis(uint32_t rcvr, void* out) { return waas_read(rcvr, 152, out); }
extern "C" uint8_t iop_waas_get_chnl_stat(uint32_t rcvr, void* out) { return waas_read(rcvr, 154, out); }
extern "C" uint8_t iop_waas_get_rcvr_stat(uint32_t rcvr, void* out) { return waas_read(rcvr, 156, out); }

extern "C" uint8_t iop_gps_sol_from_flags(uint32_t flags) {
  if (flags & 0x4) return 1;
  if (flags & 0x10) return 3;
  return 5;
}

namespace {
enum : uint32_t { STS_FRESH_MS = 4000, STS_RECENT_MS = 1000, RQST_PKT = 0, RQST_SIZE = 8 };

// Asks the integrated unit of the receiver for a new copy of the packet: packet 0 of store C
// names the packet and this display, then goes to the unit.
void ask_for(uint32_t rcvr, uint16_t id) {
  uint8_t r[RQST_SIZE] = {};
  const uint32_t lru = SYS_get_this_lru();
  memcpy(r, &id, sizeof id);
  memcpy(r + 4, &lru, sizeof lru);
  iohub_c_pkt_send(RQST_PKT, r, 0, sizeof r, 1);
  iohub_c_pkt_rqst(RQST_PKT, iop_pxo_data_addr(rcvr));
}
}  // namespace

extern "C" bool iop_gps_get_status(uint32_t rcvr, uint32_t* out) {
  if (rcvr > 1 || !out) return false;
  const uint16_t id = static_cast<uint16_t>(rcvr ? IOP_GPS_STATUS_PKT_2 : IOP_GPS_STATUS_PKT_1);
  iohub_pkt_slot_sts sts;
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  bool have = iohub_c_pkt_get_status(id, &sts) && iohub_c_pkt_get(id, buf) == 1;
  bool fresh = false, recent = false;
  if (have) {
    memcpy(out, buf, sizeof *out);
    const uint32_t age = tsk_usr_get_timer() - sts.store_ms;
    fresh = age <= STS_FRESH_MS;
    recent = age > STS_RECENT_MS && fresh;
  }
  // A copy of 1 to 4 s is left alone; a younger one is refreshed early, an older or missing one
  // asked for again.
  if (!recent) ask_for(rcvr, id);
  return fresh;
}
