// The engine/airframe units' records and commands of the test and configuration pages (see
// iop_zok_unit_rec.h): the region's input-configuration records are checked by their kind before
// they are handed out.
#include "iop_zok_unit_rec.h"

#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_zok_intf.h"
#include "mem_pvg.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_zok_unit_rec";

void* g_rgn = nullptr;
const mem_usr_share_desc DESC = {IOP_ZOK_INTF_PATH, MEM_USR_SHARE_READER, IOP_ZOK_INTF_SIZE, 0, &g_rgn};

const uint8_t* region() { return mem_usr_share_attach(&DESC) ? static_cast<const uint8_t*>(g_rgn) : nullptr; }

bool unit_ok(uint32_t unit) {
  if (unit < IOP_ZOK_UNITS) return true;
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return false;
}

// Message {code, 0, unit, 0, 0, 0, record} to I/O process C.
void send_cmd(uint16_t code, uint32_t unit, const void* rec48) {
  uint8_t msg[8 + IOP_ZOK_CNFG_REC_SIZE] = {};
  memcpy(msg, &code, sizeof code);
  msg[4] = static_cast<uint8_t>(unit);
  if (rec48) memcpy(msg + 8, rec48, IOP_ZOK_CNFG_REC_SIZE);
  iohub_c_send_msg(msg);
}

bool floats_finite(const uint8_t* rec, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    float v;
    memcpy(&v, rec + first + 4 * i, sizeof v);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The record's checks by its kind (byte 44: 0..3); false for another kind.
bool cnfg_rec_ok(const uint8_t* r) {
  if (r[1] >= IOP_ZOK_INPUT_TYPES) return false;
  switch (r[IOP_ZOK_CNFG_KIND_OFST]) {
    case 0: return r[2] < 7 && r[3] <= 5 && r[5] < 6 && floats_finite(r, 12, 8);
    case 1: return r[2] < 2;
    case 2: return r[2] == 5 && r[3] <= 5 && floats_finite(r, 4, 8);
    case 3: return r[2] < 2 && floats_finite(r, 4, 2);
    default: return false;
  }
}

}  // namespace

extern "C" {

bool iop_zok_get_unit_info(uint32_t unit, iop_prod_info* out) {
  if (!unit_ok(unit)) return false;
  return iop_get_unit_info(IOP_ZOK_PROD_FIRST + unit, out);
}

void iop_zok_reset_mapping2(void) { __atomic_store_n(&g_rgn, nullptr, __ATOMIC_RELEASE); }

void iop_zok_clr_input_cnfg(uint32_t unit) {
  if (unit_ok(unit)) send_cmd(IOP_ZOK_MSG_CLR_CNFG, unit, nullptr);
}

void iop_zok_clr_unit_rec(uint32_t unit) {
  if (unit_ok(unit)) send_cmd(IOP_ZOK_MSG_CLR_UNIT, unit, nullptr);
}

void iop_zok_set_input_cnfg(uint32_t unit, const void* rec48) {
  if (unit_ok(unit) && rec48) send_cmd(IOP_ZOK_MSG_SET_CNFG, unit, rec48);
}

void iop_zok_set_unit_sts(uint32_t unit) {
  if (unit_ok(unit)) send_cmd(IOP_ZOK_MSG_SET_STS, unit, nullptr);
}

uint32_t iop_zok_get_input_cnfg(uint32_t unit, void* out48) {
  if (!unit_ok(unit)) return 0;
  const uint8_t* r = region();
  if (!r) return 0;
  const uint8_t* rec = r + IOP_ZOK_CNFG_REC_SIZE * unit;
  memcpy(out48, rec, IOP_ZOK_CNFG_REC_SIZE);
  if (rec[IOP_ZOK_CNFG_KIND_OFST] == IOP_ZOK_CNFG_NONE) return 0;
  if (cnfg_rec_ok(rec)) return 1;
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return 0;
}

uint8_t iop_zok_get_unit_rec(uint32_t unit, uint32_t* out2) {
  if (!unit_ok(unit)) return 0;
  const uint8_t* r = region();
  if (!r) return 0;
  memcpy(out2, r + IOP_ZOK_UNIT_REC_OFST + IOP_ZOK_UNIT_REC_SIZE * unit, IOP_ZOK_UNIT_REC_SIZE);
  return r[IOP_ZOK_UNIT_FLAG_OFST + unit];
}

bool iop_zok_read_input_echo(uint32_t unit, void* out48) {
  if (!unit_ok(unit) || !out48) return false;
  const uint8_t* r = region();
  if (!r) return false;
  memcpy(out48, r + IOP_ZOK_CNFG_REC_SIZE * unit, IOP_ZOK_CNFG_REC_SIZE);
  return static_cast<const uint8_t*>(out48)[IOP_ZOK_CNFG_KIND_OFST] != IOP_ZOK_CNFG_NONE;
}

// The identifier and its present flag where I/O process C keeps them (iop_zok_intf.h).
bool iop_zok_get_cnfg_id(uint32_t unit, void* out8) {
  if (!unit_ok(unit)) return false;
  const uint8_t* r = region();
  if (!r) return false;
  if (out8) memcpy(out8, r + IOP_ZOK_ID_OFST + IOP_ZOK_ID_SIZE * unit, IOP_ZOK_ID_SIZE);
  return r[IOP_ZOK_ID_PRSNT_OFST + unit] == 1;
}

void iop_zok_inval_input_cnfg(uint32_t unit) { iop_zok_clr_input_cnfg(unit); }
void iop_zok_clr_cnfg_id(uint32_t unit) { iop_zok_clr_unit_rec(unit); }
void iop_zok_put_input_cnfg(uint32_t unit, const void* rec48) { iop_zok_set_input_cnfg(unit, rec48); }
void iop_zok_set_cnfg_id_prsnt(uint32_t unit) { iop_zok_set_unit_sts(unit); }

}  // extern "C"
