// Configuration queries of the two data concentrators (unit ids 25 and 26), answered from the
// stored record (registry) or the one the unit reports (I/O process B packet 226 / 227), through
// the task library's one zeroed work record; a stored record that cannot be read answers false.
#include "iop_qun_cnfg_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_frmt.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Answers a query by field code: the FIELDS table says where the field's rows lie in the
// configuration record, and the input byte picks the row. iop_qun_cnfg_hndlr checks unit, code and
// output size, then get_stored or get_reported fills g_work and copies the row out. The byte
// getters at the end bypass the table and use a buffer of their own.
const char SRC[] = "iop_qun_cnfg_intf";

enum : uint32_t {
  LINE_GET_PKT = 891,
  LINE_CODE = 830,
};

enum use_test : uint8_t { USE_ALWAYS, USE_FMT, USE_DSCRT_IN };

// The output may be shorter than the row: code 2 steps through rows of 4 bytes but delivers the
// first 2.
struct field {
  uint8_t code;
  uint16_t ofs;
  uint16_t first;        // input of row 0
  uint16_t rows;
  uint16_t row_size;
  uint16_t out_size;
  use_test use;
  bool check_after_read; // stored getter: the input is checked only after reading (and answers true)
  uint16_t line_stored;
  uint16_t line_rptd;
};

const field FIELDS[] = {
    {1, IOP_QUN_OFS_ROWS, 0, IOP_QUN_ROWS, 8, 8, USE_ALWAYS, true, 227, 169},
    {2, IOP_QUN_OFS_CHNLS, IOP_QUN_CHNL_FIRST, IOP_QUN_CHNLS, 4, 2, USE_FMT, false, 340, 284},
    {3, IOP_QUN_OFS_DSCRT_IN, 0, IOP_QUN_DSCRT_INS, 16, 16, USE_DSCRT_IN, false, 494, 438},
};

// Shared by both getters and overwritten by each query, so queries must not overlap, and a row_ptr
// result holds only until the next one.
uint8_t g_work[IOP_QUN_CNFG_SIZE];

const field* field_of(uint8_t code) {
  for (const field& f : FIELDS)
    if (f.code == code) return &f;
  return nullptr;
}

uint32_t row_of(const field& f, const uint8_t* in) {
  // f.rows is one past the last row, so callers catch a null, too low or too high input with the
  // single test row >= f.rows.
  if (!in || in[0] < f.first || in[0] - f.first >= f.rows) return f.rows;
  return in[0] - f.first;
}

bool usable(const field& f, const uint8_t* row) {
  switch (f.use) {
    case USE_FMT: return row[1] < IOP_QUN_FRMT_CNT;
    // The number is stored low byte first: bytes 0x34, 0x12 give 0x1234.
    case USE_DSCRT_IN: return static_cast<uint16_t>(row[2] | row[3] << 8) < IOHUB_DSCRT_IN_CNT;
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
  // Without the clearing, a failed read could deliver bytes left by the previous query.
  memset(g_work, 0, sizeof g_work);
  bool read = idx <= 1 && iohub_cnfg_file_read_qun_cnfg(static_cast<uint8_t>(idx), g_work) == ERR_OK;
  if (idx > 1 || row >= f.rows) {
    UTL_rpt_err(SRC, f.line_stored, UTL_RPT_FATAL, nullptr);
    // Only a check_after_read field gets here. Nothing is copied to out, and the result tells only
    // whether the record was read; an idx above 1 skips the read and gives false.
    return read;
  }
  // The row is copied before it is judged, so out is filled even when the answer is false.
  memcpy(out, row_ptr(f, row), f.out_size);
  return read && usable(f, row_ptr(f, row));
}

// Unlike get_stored, it checks the input before reading for all fields and does not apply usable
// to the row.
bool get_reported(const field& f, uint32_t idx, const uint8_t* in, void* out) {
  uint32_t row = row_of(f, in);
  if (idx > 1 || row >= f.rows) {
    UTL_rpt_err(SRC, f.line_rptd, UTL_RPT_FATAL, nullptr);
    return false;
  }
  memset(g_work, 0, sizeof g_work);
  bool read = iop_qun_cnfg_get_pkt(idx, g_work);
  memcpy(out, row_ptr(f, row), f.out_size);
  return read;
}

}  // namespace

extern "C" bool iop_qun_cnfg_get_pkt(uint32_t idx, void* buf) {
  if (idx > 1) {
    UTL_rpt_err(SRC, LINE_GET_PKT, UTL_RPT_FATAL, nullptr);
    return false;
  }
  // No size is passed, so buf must have room for the whole packet.
  return iohub_b_pkt_get(idx == 0 ? IOP_QUN_PKT_UNIT0 : IOP_QUN_PKT_UNIT1, buf) == 1;
}

extern "C" bool iop_qun_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out,
                                   uint32_t size) {
  uint32_t idx = iop_qun_data_fmt_to_idx(unit);
  if (idx > 1) return false;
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
  // A source other than the stored one is answered from the reported packet.
  return src == IOHUB_CNFG_SRC_STORED ? get_stored(*f, idx, in, out) : get_reported(*f, idx, in, out);
}

extern "C" bool iop_qun_get_cnfg_byte(uint32_t unit, uint8_t* out) {
  enum : uint32_t { CNFG_BYTE_OFS = 1008 };
  // Here unit is the index 0 or 1, not the unit id that iop_qun_cnfg_hndlr takes.
  if (!out || unit > 1) return false;
  alignas(4) uint8_t buf[IOP_QUN_CNFG_SIZE] = {};
  bool read = iop_qun_cnfg_get_pkt(unit, buf);
  *out = buf[CNFG_BYTE_OFS];
  return read;
}

extern "C" uint8_t IOP_get_qun_fuel_type(uint32_t unit) {
  uint8_t b = 0;
  // A result of 0 can be the reported byte or a failed read.
  return iop_qun_get_cnfg_byte(unit, &b) ? b : 0;
}
