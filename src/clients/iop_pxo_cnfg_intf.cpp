// Configuration queries of the two integrated avionics units (unit ids 6 and 7), answered from
// the stored record (registry) or the one the unit reports (I/O process B packet 6 / 9). Every
// query zeroes the task library's one work record, reads the chosen copy into it and copies the
// addressed field; a stored record that cannot be read answers false.
#include "iop_pxo_cnfg_intf.h"

#include <cstring>

#include "hwm_usr.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_pxo_cnfg_intf";

enum : uint32_t {
  LINE_GET_PKT = 2138,
  LINE_CODE = 2077,
  HW_REG_SIMULATED = 1,
  NO_LINE = 0,
};

// What makes a stored field usable.
enum use_test : uint8_t { USE_ALWAYS, USE_FMT, USE_DSCRT_IN, USE_DSCRT_OUT, USE_SLOT };

struct field {
  uint8_t code;
  uint16_t ofs;
  uint16_t rows;         // input values 0..rows-1 (1 for a field without input)
  uint16_t row_size;
  uint16_t out_size;
  use_test use;
  bool check_after_read; // stored getter: the input is checked only after reading (and answers true)
  uint16_t line_stored;  // fatal report of a bad index or input; NO_LINE: no stored getter
  uint16_t line_rptd;    // NO_LINE: the reported getter answers false without a report
};

const field FIELDS[] = {
    {0, IOP_PXO_OFS_UNITS, IOP_PXO_UNITS, 4, 4, USE_ALWAYS, true, 349, NO_LINE},
    {1, IOP_PXO_OFS_UNITS_B, IOP_PXO_UNITS_B, 8, 8, USE_ALWAYS, true, 401, 902},
    {2, IOP_PXO_OFS_PORTS, IOP_PXO_PORTS, 4, 2, USE_FMT, false, 455, 958},
    {3, IOP_PXO_OFS_DSCRT_IN, IOP_PXO_DSCRT_INS, 12, 12, USE_DSCRT_IN, false, 512, 1013},
    {4, IOP_PXO_OFS_DSCRT_OUT, IOP_PXO_DSCRT_OUTS, 4, 4, USE_DSCRT_OUT, false, 568, 1069},
    {5, IOP_PXO_OFS_SET5, 10, 1, 1, USE_ALWAYS, false, 623, 1124},
    {6, IOP_PXO_OFS_SET6, 11, 1, 1, USE_ALWAYS, false, 679, 1180},
    {7, IOP_PXO_OFS_SET7, 1, 1, 1, USE_ALWAYS, false, NO_LINE, 1236},
    {8, IOP_PXO_OFS_BLOCK8, 1, 16, 16, USE_ALWAYS, false, 735, NO_LINE},
    {9, IOP_PXO_OFS_SLOTS, IOP_PXO_SLOT_ROWS, 16, 16, USE_SLOT, false, 790, 1291},
    {22, IOP_PXO_OFS_WORDS, IOP_PXO_WORD_TBLS * IOP_PXO_WORDS, 2, 2, USE_ALWAYS, false, 846, 1347},
};

uint8_t g_work[IOP_PXO_CNFG_SIZE];

const field* field_of(uint8_t code) {
  for (const field& f : FIELDS)
    if (f.code == code) return &f;
  return nullptr;
}

uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The row the input addresses, or f.rows when it is out of range. Code 22 takes a table and a word.
uint32_t row_of(const field& f, const uint8_t* in) {
  if (f.rows == 1) return 0;
  if (!in) return f.rows;
  if (f.code == 22) {
    if (in[0] >= IOP_PXO_WORD_TBLS || in[1] >= IOP_PXO_WORDS) return f.rows;
    return uint32_t{in[0]} * IOP_PXO_WORDS + in[1];
  }
  return in[0] < f.rows ? in[0] : f.rows;
}

bool usable(const field& f, const uint8_t* row) {
  switch (f.use) {
    case USE_FMT: return row[1] < IOP_PXO_FRMT_CNT;
    case USE_DSCRT_IN: return u16_at(row + 2) < IOHUB_DSCRT_IN_CNT;
    case USE_DSCRT_OUT: return u16_at(row + 2) < IOHUB_DSCRT_OUT_CNT;
    case USE_SLOT: return row[0] < IOP_PXO_SLOT_CODES && row[1] < IOP_PXO_SLOT_CODES;
    default: return true;
  }
}

const uint8_t* row_ptr(const field& f, uint32_t row) { return g_work + f.ofs + row * f.row_size; }

bool get_stored(const field& f, uint32_t idx, const uint8_t* in, void* out) {
  uint32_t row = row_of(f, in);
  if (!f.check_after_read && (idx > 1 || row >= f.rows)) {
    UTL_rpt_err(SRC, f.line_stored, UTL_RPT_FATAL, nullptr);
    return false;
  }
  memset(g_work, 0, sizeof g_work);
  bool read = idx <= 1 && iohub_cnfg_file_read_pxo_cnfg(static_cast<uint8_t>(idx), g_work) == ERR_OK;
  if (idx > 1 || row >= f.rows) {
    UTL_rpt_err(SRC, f.line_stored, UTL_RPT_FATAL, nullptr);
    return read;
  }
  memcpy(out, row_ptr(f, row), f.out_size);
  return read && usable(f, row_ptr(f, row));
}

bool get_reported(const field& f, uint32_t idx, const uint8_t* in, void* out) {
  uint32_t row = row_of(f, in);
  if (f.line_rptd == NO_LINE) {
    if (idx > 1 || row >= f.rows) return false;
  } else if ((f.code != 1 && idx > 1) || row >= f.rows) {
    UTL_rpt_err(SRC, f.line_rptd, UTL_RPT_FATAL, nullptr);
    return false;
  }
  memset(g_work, 0, sizeof g_work);
  bool read = iop_pxo_cnfg_get_pkt(idx, g_work);
  memcpy(out, row_ptr(f, row), f.out_size);
  return read;
}

}  // namespace

extern "C" bool iop_pxo_cnfg_get_pkt(uint32_t idx, void* buf) {
  if (idx > 1) {
    UTL_rpt_err(SRC, LINE_GET_PKT, UTL_RPT_FATAL, nullptr);
    return false;
  }
  return iohub_b_pkt_get(idx == 0 ? IOP_PXO_PKT_UNIT0 : IOP_PXO_PKT_UNIT1, buf) == 1;
}

extern "C" bool iop_pxo_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out,
                                   uint32_t size) {
  uint32_t idx = iop_pxo_data_unit_to_idx(unit);
  if (idx == IOP_PXO_NO_IDX) return false;
  const field* f = field_of(code);
  if (!f) {
    UTL_rpt_err(SRC, LINE_CODE, 0, nullptr);
    return false;
  }
  // The output must hold the field: a smaller one is refused, never written past.
  if (!out || size < f->out_size) {
    UTL_rpt_err(SRC, __LINE__, 0, nullptr);
    return false;
  }
  bool stored = src == IOHUB_CNFG_SRC_STORED;
  if (code == 22 && hwm_usr_read_reg(HW_REG_SIMULATED) != 0) stored = true;
  if (f->line_stored == NO_LINE) stored = false;
  return stored ? get_stored(*f, idx, in, out) : get_reported(*f, idx, in, out);
}

namespace {

enum : uint32_t {
  LINE_STS_PKT = 1559,
  LINE_PING = 1647,
  LINE_RQST_0 = 1752,
  LINE_BYTE21 = 1178,
  STS_VALID_OFS = 24,
  BYTE21_OFS = 21,
  LINE_GET_BYTE = 788,
  DME_SRC_OFS = 1228,
  RQST_PARAM = 11,
  STATES = 6,
};

bool idx_ok_or_fatal(uint32_t idx, uint32_t line) {
  if (idx <= 1) return true;
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
  return false;
}

uint8_t unit_type(uint32_t idx) { return static_cast<uint8_t>(iop_pxo_data_idx_to_unit(idx)); }

}  // namespace

extern "C" bool iop_pxo_cnfg_get_sts_pkt(uint32_t idx, void* out) {
  if (!idx_ok_or_fatal(idx, LINE_STS_PKT) || !out) return false;
  if (iohub_b_pkt_get(idx == 0 ? IOP_PXO_STS_PKT_0 : IOP_PXO_STS_PKT_1, out) != 1) return false;
  uint32_t valid;
  memcpy(&valid, static_cast<const uint8_t*>(out) + STS_VALID_OFS, sizeof valid);
  return valid != 0;
}

extern "C" void iop_pxo_cnfg_ping(uint32_t idx) {
  if (!idx_ok_or_fatal(idx, LINE_PING)) return;
  const uint8_t zeros[4] = {};
  iohub_b_pkt_send(IOP_PXO_PING_PKT, zeros, 0, sizeof zeros, 1);
  iohub_b_pkt_rqst(IOP_PXO_PING_PKT, iop_pxo_data_addr(idx));
}

extern "C" void iop_pxo_cnfg_rqst_1(uint32_t idx) {
  if (idx > 1) return;
  iohub_cnfg_mngr_rqst_5(unit_type(idx), 1, RQST_PARAM, nullptr);
}

extern "C" void iop_pxo_cnfg_rqst_0(uint32_t idx) {
  if (!idx_ok_or_fatal(idx, LINE_RQST_0)) return;
  iohub_cnfg_mngr_rqst_5(unit_type(idx), 0, RQST_PARAM, nullptr);
}

extern "C" bool iop_pxo_cnfg_get_byte21(uint32_t idx, uint8_t* out) {
  if (!idx_ok_or_fatal(idx, LINE_BYTE21) || !out) return false;
  alignas(4) uint8_t buf[IOP_PXO_CNFG_SIZE] = {};
  bool read = iop_pxo_cnfg_get_pkt(idx, buf);
  *out = buf[BYTE21_OFS];
  return read;
}

extern "C" bool iop_pxo_cnfg_get_byte(uint32_t idx, bool from_file, uint8_t* out) {
  if (!idx_ok_or_fatal(idx, LINE_GET_BYTE) || !out) return false;
  alignas(4) uint8_t buf[IOP_PXO_CNFG_SIZE] = {};
  const bool read = from_file ? iohub_cnfg_file_read_pxo_cnfg(static_cast<uint8_t>(idx), buf) == ERR_OK
                              : iop_pxo_cnfg_get_pkt(idx, buf);
  *out = buf[DME_SRC_OFS];
  return read;
}

extern "C" bool iop_pxo_cnfg_get_inpt_type(uint32_t idx, uint32_t zok, uint32_t chan, uint16_t* out) {
  if (idx > 1 || zok >= IOP_PXO_WORD_TBLS || chan >= IOP_PXO_WORDS || !out) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, nullptr);
    return false;
  }
  alignas(4) uint8_t buf[IOP_PXO_CNFG_SIZE] = {};
  *out = iop_pxo_cnfg_get_pkt(idx, buf) ? utl_get_le16(buf + IOP_PXO_OFS_WORDS + 2 * (IOP_PXO_WORDS * zok + chan)) : 0;
  return true;
}

extern "C" bool iop_pxo_cnfg_get_fc_rec(uint32_t idx, void* out) {
  if (idx > 1 || !out) return false;
  alignas(4) uint8_t buf[IOP_PXO_CNFG_SIZE] = {};
  if (!iop_pxo_cnfg_get_pkt(idx, buf)) return false;
  memcpy(out, buf + IOP_PXO_OFS_BLOCK8, IOP_PXO_FC_REC_SIZE);
  return true;
}

extern "C" bool iop_pxo_state_pkt_is(uint32_t idx, uint32_t state, void* rec) {
  if (idx > 1 || !rec) return false;
  if (iohub_b_pkt_get(idx == 0 ? IOP_PXO_STATE_PKT_0 : IOP_PXO_STATE_PKT_1, rec) != 1) return false;
  if (state >= STATES) state = 0;
  return static_cast<const uint8_t*>(rec)[0] == 3 + 2 * state;
}
