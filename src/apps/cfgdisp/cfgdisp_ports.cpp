// The serial-port look-ups of the unit pages: where a port of a unit sits in the stored port
// configuration (registry tag 6286) and in the port-status packet that the unit itself reports
// through I/O process D's store. One index rule serves both; a unit, kind or port outside it has
// no index, and no look-up reads outside the record or the packet.
#include "cfgdisp_shell.h"
#include "iohub_pkt_intf.h"
#include "reg_usr.h"
#include "utl.h"

namespace {

enum : uint32_t {
  DU_CNT = 4, INTEG_CNT = 23, CONC_CNT = 56,
  DU_OFST = 46, INTEG_OFST = 0, CONC_OFST = 58,
  PROTO_MAX = 3,
};

// The unit's class: its place in the stored record, its count of ports and its status packet.
struct unit_class {
  uint32_t ofst;
  uint32_t cnt;
  uint16_t pkt;
};

bool unit_of(uint32_t unit, unit_class* out) {
  switch (unit) {
    case 3: case 4: case 5:
      *out = {DU_OFST + DU_CNT * (unit - 3), DU_CNT, static_cast<uint16_t>(unit == 3 ? 82 : unit == 4 ? 81 : 83)};
      return true;
    case 6: case 7:
      *out = {INTEG_OFST + INTEG_CNT * (unit - 6), INTEG_CNT, static_cast<uint16_t>(unit == 6 ? 85 : 86)};
      return true;
    case 25: case 26:
      *out = {CONC_OFST + CONC_CNT * (unit - 25), CONC_CNT, static_cast<uint16_t>(unit == 25 ? 349 : 350)};
      return true;
    default:
      return false;
  }
}

// The port's index within its unit's ports, -1 when the rule gives none.
int32_t port_index(uint32_t unit, uint32_t kind, uint32_t port) {
  int64_t i = -1;
  if (unit >= 3 && unit <= 5) {
    if (kind == 0) i = port;
    if (kind == 2) i = int64_t{port} + 2;
    return i >= 0 && i < DU_CNT ? static_cast<int32_t>(i) : -1;
  }
  if (unit == 6 || unit == 7) {
    if (kind == 0) i = port;
    if (kind == 1) i = int64_t{port} + 8;
    if (kind == 2 && port < 8) i = int64_t{port} + 13;
    if (kind == 9) i = int64_t{port} + 21;
    return i >= 0 && i < INTEG_CNT ? static_cast<int32_t>(i) : -1;
  }
  if (unit == 25 || unit == 26) {
    if (kind == 1 && port <= 15) i = port;
    if (kind == 2 && port >= 17 && port <= 41) i = port;
    return i >= 0 && i < CONC_CNT ? static_cast<int32_t>(i) : -1;
  }
  return -1;
}

}  // namespace

extern "C" uint8_t cdp_cnfg_get_port_cnfg(uint32_t unit, uint32_t kind, const uint8_t* port) {
  unit_class c;
  if (!port || !unit_of(unit, &c)) return 0;
  const int32_t i = port_index(unit, kind, *port);
  if (i < 0) return 0;
  uint8_t rec[CFG_PORTS_SIZE] = {};
  REG_read_or_assert(CFG_TAG_PORTS, rec, sizeof rec);
  return rec[c.ofst + static_cast<uint32_t>(i)];
}

extern "C" bool cdp_cnfg_get_port_live(uint32_t unit, uint32_t kind, const uint8_t* port, uint8_t* out) {
  unit_class c;
  if (!port || !out || !unit_of(unit, &c)) return false;
  const int32_t i = port_index(unit, kind, *port);
  if (i < 0) return false;
  uint8_t proto[CONC_CNT] = {};
  if (iohub_d_pkt_get_part(c.pkt, 0, static_cast<uint16_t>(c.cnt), proto) != 1) return false;
  for (uint32_t k = 0; k < c.cnt; ++k)
    if (UTL_verify_uint8(&proto[k], 0, PROTO_MAX, 0, UTL_VERIFY_CHECK) != UTL_VERIFY_OK) return false;
  *out = proto[i];
  return true;
}
