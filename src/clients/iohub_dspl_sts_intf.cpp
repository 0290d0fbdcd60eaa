// The display units' status records and port-status bytes (see iohub_dspl_sts_intf.h).
#include "iohub_dspl_sts_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"

namespace {

enum : uint32_t {
  PKT_STS_MFD1 = 247,
  PKT_STS_PFD1 = 246,
  PKT_STS_PFD2 = 248,
  PKT_PORTS_MFD1 = 82,
  PKT_PORTS_PFD1 = 81,
  PKT_PORTS_PFD2 = 83,
  STS_PRESENT_OFST = 132,   // one presence flag per version item
  STS_PRESENT_CNT = 8,
  PORT_STS_MAX = 3,
  PKT_MAX = 1300,
};

// The presence flags of the version items are each 0 or 1.
bool dspl_sts_fields_ok(const uint8_t* r) {
  for (uint32_t i = 0; i < STS_PRESENT_CNT; ++i)
    if (r[STS_PRESENT_OFST + i] > 1) return false;
  return true;
}

}  // namespace

extern "C" bool iohub_c_dspl_sts_get(uint32_t dspl, uint8_t* out) {
  static const uint16_t PKT[3] = {PKT_STS_MFD1, PKT_STS_PFD1, PKT_STS_PFD2};
  if (dspl > 2 || !out) return false;
  uint8_t buf[PKT_MAX];
  if (iohub_c_pkt_get(PKT[dspl], buf) != 1 || !dspl_sts_fields_ok(buf)) return false;
  memcpy(out, buf, IOHUB_DSPL_STS_SIZE);
  return true;
}

extern "C" bool iohub_port_sts_valid(const uint8_t* rec) {
  if (!rec) return false;
  for (uint32_t i = 0; i < IOHUB_PORT_STS_SIZE; ++i)
    if (rec[i] > PORT_STS_MAX) return false;
  return true;
}

extern "C" bool iohub_unit_port_sts(uint32_t unit_id, uint32_t port, uint8_t* out) {
  static const uint16_t PKT[3] = {PKT_PORTS_MFD1, PKT_PORTS_PFD1, PKT_PORTS_PFD2};
  if (unit_id < 3 || unit_id > 5 || port >= IOHUB_PORT_STS_SIZE || !out) return false;
  uint8_t buf[PKT_MAX];
  if (iohub_d_pkt_get(PKT[unit_id - 3], buf) != 1 || !iohub_port_sts_valid(buf)) return false;
  *out = buf[port];
  return true;
}
