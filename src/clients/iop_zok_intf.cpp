// The engine/airframe units' inputs: the configured-input table rebuilt from the integrated units'
// and data concentrators' configurations and their format lists, raw input values from the
// packet that the engine/airframe data table names, their calibrations from the registry, the
// units' status from I/O process C's region, and the units' configuration handler.
#include "iop_zok_intf.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_frmt_info_tbl.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_zok_cnfg_utl.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_zok_intf";
constexpr float INVALID_F = 9.9e24f;
constexpr float VAL_LIM = 1e25f;

enum : uint32_t {
  C_MAX_ID = 1150, D_MAX_ID = 353,
  PXO_PROD_0 = 6, PXO_CODE_PORT = 2, PXO_CODE_SLOT = 9, PXO_FLAG_PORTS_FIRST = 1, PXO_FLAG_PORTS_LAST = 2,
  PXO_CODE_ASSIGN = 22, PXO_CODE_RS485 = 1, PXO_RS485_PORTS = 5, ZOK_CHNL_FIRST = 1, ZOK_CHNL_LAST = 78,
  QUN_PROD_0 = 25, QUN_CODE_CHNL = 2, QUN_CHNL_FIRST = 17, QUN_CHNL_LAST = 56,
  FUEL_FRMT = 3, FRMT_LIST_C = 1, FRMT_LIST_D = 2,
};

uint8_t g_cnfgd[IOP_ZOK_INPUTS];
void* g_zok = nullptr;
const mem_usr_share_desc DESC = {IOP_ZOK_INTF_PATH, MEM_USR_SHARE_READER, IOP_ZOK_INTF_SIZE, 0, &g_zok};

// The option bit that lets each fuel-quantity packet of format 3 mark its input.
struct fuel_opt {
  uint16_t id;
  uint32_t bit;
};
const fuel_opt FUEL_OPTS[] = {
    {120, 0x400}, {121, 0x800}, {126, 0x100}, {131, 0x200}, {122, 0x01}, {127, 0x02},
    {123, 0x04},  {128, 0x08},  {124, 0x10},  {129, 0x20},  {125, 0x40}, {130, 0x80},
};

// Marks the input that the packet feeds (reverse lookup of the data table).
void mark_pkt(uint8_t store, uint16_t id) {
  uint32_t input;
  if (iop_eau_data_find_idx(store, id, &input)) iop_zok_cnfg_set_cnfgd(input);
}

// Walks a format list of store C or D up to its end entry.
void mark_list(const iop_frmt_ent* list, uint8_t store, uint16_t end, bool fuel_fmt, uint32_t flags) {
  if (!list) return;
  for (uint32_t i = 0; i <= end && list[i].cls != IOP_FRMT_CLS_END; ++i) {
    if (list[i].cls != IOP_FRMT_CLS_PKT) continue;
    if (!fuel_fmt) {
      mark_pkt(store, list[i].id);
      continue;
    }
    bool known = false;
    for (const fuel_opt& f : FUEL_OPTS) {
      if (store != IOP_EAU_STORE_C || f.id != list[i].id) continue;
      known = true;
      if (flags & f.bit) mark_pkt(store, f.id);
    }
    if (!known) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, nullptr);
  }
}

void mark_format(const iop_frmt_ent* c_list, const iop_frmt_ent* d_list, bool fuel_fmt, uint32_t flags) {
  mark_list(c_list, IOP_EAU_STORE_C, IOP_FRMT_END_C, fuel_fmt, flags);
  mark_list(d_list, IOP_EAU_STORE_D, IOP_FRMT_END_D, fuel_fmt, flags);
}

// The option flags of both integrated units' stored slot rows (the CAN port rows), ORed (low
// byte: the option byte). The first word holds the port's formats, not options.
uint32_t collect_flags() {
  uint32_t flags = 0;
  for (uint32_t u = 0; u < 2; ++u)
    for (uint8_t row = 0; row < IOP_PXO_SLOT_ROWS; ++row) {
      uint32_t w[4] = {};
      if (!iohub_cnfg_mngr_call_prod_hndlr(PXO_PROD_0 + u, 1, PXO_CODE_SLOT, &row, w, sizeof w)) continue;
      for (uint32_t k = 1; k < 4; ++k) flags |= w[k];
    }
  return flags;
}

// The engine/airframe units on an integrated unit's RS-485 ports: a port's format 1, 2 or 3 (its
// output format when that differs from its input format) names unit 0, 1 or 2. Bit u of the result
// is set for unit u.
uint32_t zok_units_on(uint32_t pxo) {
  uint32_t units = 0;
  for (uint8_t port = 0; port < PXO_RS485_PORTS; ++port) {
    uint8_t row[8] = {};
    if (!iohub_cnfg_mngr_call_prod_hndlr(PXO_PROD_0 + pxo, 1, PXO_CODE_RS485, &port, row, sizeof row)) continue;
    const uint8_t f = row[1] != row[0] ? row[1] : row[0];
    if (f >= 1 && f <= IOP_ZOK_UNITS) units |= 1u << (f - 1);
  }
  return units;
}

// The inputs that each integrated unit's stored configuration assigns to the analog channels of
// the engine/airframe units on its ports (its word table of the unit, word = channel).
void mark_zok_chnls() {
  for (uint32_t u = 0; u < 2; ++u) {
    const uint32_t units = zok_units_on(u);
    for (uint8_t zok = 0; zok < IOP_ZOK_UNITS; ++zok) {
      if (!(units & 1u << zok)) continue;
      for (uint8_t ch = ZOK_CHNL_FIRST; ch <= ZOK_CHNL_LAST; ++ch) {
        const uint8_t key[2] = {zok, ch};
        uint16_t input = 0;
        if (!iohub_cnfg_mngr_call_prod_hndlr(PXO_PROD_0 + u, 1, PXO_CODE_ASSIGN, key, &input, sizeof input)) continue;
        iop_zok_cnfg_set_cnfgd(input);
      }
    }
  }
}

void mark_pxo_ports(uint32_t flags) {
  for (uint32_t u = 0; u < 2; ++u)
    for (uint8_t port = PXO_FLAG_PORTS_FIRST; port <= PXO_FLAG_PORTS_LAST; ++port) {
      uint8_t row[2] = {};
      if (!iohub_cnfg_mngr_call_prod_hndlr(PXO_PROD_0 + u, 1, PXO_CODE_PORT, &port, row, sizeof row)) continue;
      mark_format(iop_pxo_frmt_get_info(u, row[1], FRMT_LIST_C), iop_pxo_frmt_get_info(u, row[1], FRMT_LIST_D),
                  row[1] == FUEL_FRMT, flags);
    }
}

void mark_qun_chnls() {
  for (uint32_t u = 0; u < 2; ++u)
    for (uint8_t ch = QUN_CHNL_FIRST; ch <= QUN_CHNL_LAST; ++ch) {
      uint8_t row[2] = {};
      if (!iohub_cnfg_mngr_call_prod_hndlr(QUN_PROD_0 + u, 1, QUN_CODE_CHNL, &ch, row, sizeof row)) continue;
      if (row[1] != 3 && row[1] != 5 && row[1] != 7) continue;
      mark_format(iop_qun_frmt_get_info(u, row[1], FRMT_LIST_C), iop_qun_frmt_get_info(u, row[1], FRMT_LIST_D), false,
                  0);
    }
}

bool finite_in_range(float v) { return v >= -VAL_LIM && v <= VAL_LIM; }

// Reads count bytes of a calibration tag; an unreadable tag is reported and reads as zeros.
void read_cal_tag(uint32_t tag, void* buf, uint32_t size) {
  if (REG_read(tag, buf, size) == 0) return;
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  memset(buf, 0, size);
}

// Fuel-quantity sensors: {gain, offset} pairs and {maximum, minimum} pairs of a tank's tags.
bool fuel_cal(uint32_t input, iop_zok_cal_rec* rec) {
  uint32_t coeff, lim, first, n;
  if (input >= 58 && input <= 59) {
    coeff = IOP_ZOK_TAG_COEFF_CNTR, lim = IOP_ZOK_TAG_LIM_CNTR, first = 58, n = 2;
  } else if (input >= 60 && input <= 64) {
    coeff = IOP_ZOK_TAG_COEFF_LEFT, lim = IOP_ZOK_TAG_LIM_LEFT, first = 60, n = 5;
  } else if (input >= 65 && input <= 69) {
    coeff = IOP_ZOK_TAG_COEFF_RIGHT, lim = IOP_ZOK_TAG_LIM_RIGHT, first = 65, n = 5;
  } else {
    return false;
  }
  float c[10], l[10];
  read_cal_tag(coeff, c, 8 * n);
  read_cal_tag(lim, l, 8 * n);
  const uint32_t k = input - first;
  *rec = {c[2 * k], c[2 * k + 1], l[2 * k + 1], l[2 * k]};
  return true;
}

// The calibration of an input of the calibration table; false for any other input, and for a
// fuel temperature whose offset is not set (its invalid marker would read as a temperature).
bool cal_of(uint32_t input, iop_zok_cal_rec* rec) {
  if (fuel_cal(input, rec)) return true;
  switch (input) {
    case 78:
    case 79: {
      float ofst = INVALID_F;
      const float dflt = INVALID_F;
      REG_read_or_dflt(input == 78 ? IOP_ZOK_TAG_FUEL_TEMP_L : IOP_ZOK_TAG_FUEL_TEMP_R, &ofst, sizeof ofst, &dflt);
      if (!finite_in_range(ofst) || ofst == INVALID_F) return false;
      uint8_t units = 0;
      if (sys_usr_ftr_get(IOP_ZOK_FTR_TEMP_UNITS, &units) == 0 && units == IOP_ZOK_FTR_FAHRENHEIT)
        ofst = ofst * 5.0f / 9.0f;
      *rec = {1.0f, ofst, -VAL_LIM, VAL_LIM};
      return true;
    }
    case 103:
    case 104:
    case 105:
    case 112: {
      const uint32_t tag = input == 103   ? IOP_ZOK_TAG_RUDDER
                           : input == 104 ? IOP_ZOK_TAG_ELEVATOR
                           : input == 105 ? IOP_ZOK_TAG_FLAPS
                                          : IOP_ZOK_TAG_AILERON;
      uint8_t r[24];
      read_cal_tag(tag, r, sizeof r);
      memcpy(rec, r, sizeof *rec);
      return true;
    }
    case 152:
    case 153:
      *rec = {1.0f, 0.0f, -VAL_LIM, VAL_LIM};
      return true;
    default:
      return false;
  }
}

const uint8_t* zok_region() { return static_cast<const uint8_t*>(g_zok); }

void rpt_no_pkt(uint32_t input) {
  if (input == 0) return;
  char msg[40];
  snprintf(msg, sizeof msg, "NO PKT FOR TYPE %d\n", static_cast<int>(input));
  UTL_rpt_err(SRC, __LINE__, 0, msg);
}

}  // namespace

extern "C" void iop_zok_cnfg_init(void) {
  memset(g_cnfgd, 0, sizeof g_cnfgd);
  const uint32_t flags = collect_flags();
  mark_zok_chnls();
  mark_pxo_ports(flags);
  mark_qun_chnls();
}

extern "C" uint8_t iop_zok_cnfg_is_cnfgd(uint32_t input) {
  if (input >= IOP_ZOK_INPUTS) return 0;
  const uint8_t v = g_cnfgd[input];
  if (v > 1) {
    char msg[40];
    snprintf(msg, sizeof msg, "cnfgd[ %d ] = %d", static_cast<int>(input), v);
    UTL_rpt_err(SRC, __LINE__, 0, msg);
    return 0;
  }
  return v;
}

extern "C" void iop_zok_cnfg_set_cnfgd(uint32_t input) {
  if (input >= 1 && input < IOP_ZOK_INPUTS) g_cnfgd[input] = 1;
}

extern "C" uint32_t iop_zok_cnfg_reg_tag(uint32_t unit) {
  static const uint32_t TAGS[IOP_ZOK_UNITS] = {6006, 6007, 6008};
  if (unit >= IOP_ZOK_UNITS) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, nullptr);
    return 0;
  }
  return TAGS[unit];
}

extern "C" bool iop_zok_cnfg_handler(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out,
                                     uint32_t size) {
  iop_zok_cnfg_unit_to_idx(unit);   // reports an id that is not one of the three units
  if (unit < IOP_ZOK_UNIT_ID_FIRST || unit >= IOP_ZOK_UNIT_ID_FIRST + IOP_ZOK_UNITS) return false;
  if (src != 1 || !in || !out) return false;
  switch (code) {
    case 3:
      return size >= 12 && iop_zok_cnfg_read_entry_12(unit, in[0], in[1], in[2], out);
    case 4:
      if (size < 3) return false;
      iop_zok_cnfg_read_entry_3(unit, in[0], in[1], in[2], out);
      return true;
    case 5:
      if (size < 44) return false;
      iop_zok_cnfg_read_entry_44(unit, in[0], in[1], in[2], out);
      return true;
    case 10:
      if (size < 36) return false;
      iop_zok_cnfg_read_entry_36(unit, in[0], in[1], in[2], out);
      return true;
    default:
      return false;
  }
}

extern "C" bool iop_zok_get_anlg_in(uint32_t input, float* out) {
  if (input >= IOP_ZOK_INPUTS) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  uint8_t store = 0;
  uint16_t id = 0;
  if (!iop_eau_data_get(input, &store, &id)) return false;
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  uint8_t state;
  if (store == IOP_EAU_STORE_C) {
    if (id > C_MAX_ID) {
      rpt_no_pkt(input);
      return false;
    }
    state = iohub_c_pkt_get(id, buf);
  } else if (store == IOP_EAU_STORE_D) {
    if (id > D_MAX_ID) {
      rpt_no_pkt(input);
      return false;
    }
    state = iohub_d_pkt_get(id, buf);
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  float v;
  memcpy(&v, buf, sizeof v);
  if (state != 1 || !finite_in_range(v)) return false;
  *out = v;
  return true;
}

extern "C" float iop_zok_get_anlg_in_or_inv(uint32_t input) {
  float v;
  return iop_zok_get_anlg_in(input, &v) ? v : INVALID_F;
}

extern "C" float iop_zok_calc_cal(const iop_zok_cal_rec* rec, float raw) {
  float v = rec->gain * raw + rec->offset;
  if (v < rec->min) v = rec->min;
  if (v > rec->max) v = rec->max;
  return v;
}

extern "C" bool iop_zok_get_cal_anlg_in(uint32_t input, float* out) {
  iop_zok_cal_rec rec;
  if (!cal_of(input, &rec)) return false;
  float raw;
  if (!iop_zok_get_anlg_in(input, &raw) || !std::isfinite(raw)) return false;
  *out = iop_zok_calc_cal(&rec, raw);
  return true;
}

extern "C" void iop_zok_reset_mapping(void) { __atomic_store_n(&g_zok, nullptr, __ATOMIC_RELEASE); }

extern "C" bool iop_zok_is_attached(void) { return mem_usr_share_attach(&DESC); }

extern "C" bool iop_zok_get_unit_status(uint32_t unit, uint32_t* out) {
  if (unit >= IOP_ZOK_UNITS) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  if (!iop_zok_is_attached()) return false;
  uint32_t updt, sts;
  memcpy(&updt, zok_region() + IOP_ZOK_UPDT_MS_OFST + 4 * unit, sizeof updt);
  memcpy(&sts, zok_region() + IOP_ZOK_UNIT_STS_OFST + 4 * unit, sizeof sts);
  if (tsk_usr_get_timer() - updt >= IOP_ZOK_STS_MAX_AGE_MS) return false;
  *out = sts;
  return true;
}

extern "C" bool iop_zok_get_item_val(uint32_t unit, uint32_t item, uint32_t* out) {
  const uint32_t slot = iop_zok_item_slot(item);
  if (unit >= IOP_ZOK_UNITS || slot == IOP_ZOK_NO_SLOT || !out || !iop_zok_is_attached()) return false;
  uint32_t at, v;
  memcpy(&at, zok_region() + iop_zok_item_ms_ofst(unit, slot), sizeof at);
  memcpy(&v, zok_region() + iop_zok_item_val_ofst(unit, slot), sizeof v);
  if (tsk_usr_get_timer() - at >= IOP_ZOK_STS_MAX_AGE_MS) return false;
  *out = v;
  return true;
}

extern "C" bool iop_zok_get_unit_value(uint32_t unit, uint32_t id, float* out) {
  if (unit >= IOP_ZOK_UNITS || id < IOP_ZOK_VALUE_FIRST || id > IOP_ZOK_VALUE_LAST || !out) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  uint32_t bits;
  if (!iop_zok_get_item_val(unit, id, &bits)) return false;
  float v;
  memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v)) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  *out = v;
  return true;
}
