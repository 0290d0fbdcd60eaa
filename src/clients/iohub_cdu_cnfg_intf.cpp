// Configuration handler of the display units (unit ids 3, 4, 5): the fields of the stored
// 24-byte display-unit record and the display's LRU record. Display units have only the stored
// configuration, so the source is not used. Every getter reads the whole record again.
#include "iohub_cdu_cnfg_intf.h"

#include <cstring>

#include "iohub_cdu_unit_intf.h"
#include "sys_usr.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Answers a configuration query about one display unit: the handler turns the unit id into an
// index, checks the caller's buffer size for the requested code, and calls the getter for that
// code. The getters and the stored-record reader take the index, not the id. No state is kept
// between calls, so an answer rests only on what the registry holds at that moment.
const char SRC[] = "iohub_cdu_cnfg_intf";

enum : uint32_t {
  LINE_CODE0_SIZE = 530,
  LINE_CODE2_SIZE = 547,
  LINE_CODE3_SIZE = 564,
  LINE_CODE7_SIZE = 581,
  LINE_CODE15_SIZE = 597,
  LINE_CODE = 610,
  CODE_LNK = 0,
  CODE_SEL = 2,
  CODE_DSCRT = 3,
  CODE_BYTE0 = 7,
  CODE_LRU = 15,
  ENTRY_SIZE = 4,
  DSCRT_ID_SHIFT = 16,
};

// The display's record, zeroed first so that a missing record reads as zeros.
iohub_kvr_cnfg read_rec(uint8_t unit) {
  iohub_kvr_cnfg rec;
  memset(&rec, 0, sizeof rec);
  iohub_cnfg_file_read_kvr_cnfg(unit, &rec);
  return rec;
}

// A refused size is reported under the line of its own code, so the report tells which query had
// the short buffer.
bool size_ok(uint32_t size, uint32_t min, uint32_t line) {
  if (size >= min) return true;
  UTL_rpt_err(SRC, line, 0, nullptr);
  return false;
}

}  // namespace

extern "C" bool iohub_cdu_cnfg_get_sel(uint8_t unit, uint8_t entry, void* out) {
  if (entry > 1 || !out) return false;
  iohub_kvr_cnfg rec = read_rec(unit);
  memcpy(out, rec.sel[entry], 2);
  // The two bytes are already in out when the second one is checked, so a false result still
  // leaves the stored values there.
  return rec.sel[entry][1] < IOHUB_KVR_SELS;
}

extern "C" bool iohub_cdu_cnfg_get_dscrt(uint8_t unit, uint8_t entry, void* out) {
  if (entry != 0 || !out) return false;
  iohub_kvr_cnfg rec = read_rec(unit);
  memcpy(out, &rec.dscrt, sizeof rec.dscrt);
  // Only the upper half of the word is checked: 0x00050001 gives 5, which is compared with the
  // input count, while the lower half passes as stored.
  return (rec.dscrt >> DSCRT_ID_SHIFT) < IOHUB_DSCRT_IN_CNT;
}

extern "C" bool iohub_cdu_cnfg_get_byte0(uint8_t unit, uint8_t, void* out) {
  if (!out) return false;
  iohub_kvr_cnfg rec = read_rec(unit);
  *static_cast<uint8_t*>(out) = rec.setting;
  return true;
}

extern "C" bool iohub_cdu_cnfg_get_lru_rec(uint8_t unit, uint8_t, void* out) {
  if (!out) return false;
  uint32_t lru = iohub_cdu_unit_to_lru_ofst(unit);
  // The lookup gives 0 for an index outside its table and no row holds 0, so this ends the query
  // before any record is read.
  if (lru == 0) return false;
  return sys_usr_read_lru_recs(out, nullptr, lru) == ERR_OK;
}

extern "C" bool iohub_cdu_cnfg_hndlr(uint32_t unit, uint8_t, uint8_t code, const uint8_t* in, void* out,
                                     uint32_t size) {
  uint32_t dspl = iohub_cdu_unit_from_iop_id(unit);
  // Ids 3, 4 and 5 become 0, 1 and 2. An unknown id comes back as the unit count and has been
  // reported by the lookup.
  if (dspl >= IOHUB_CDU_UNITS) return false;
  const uint8_t d = static_cast<uint8_t>(dspl);
  // A null in selects entry 0. Codes 7 and 15 take no entry and pass 0.
  const uint8_t entry = in ? in[0] : 0;
  switch (code) {
    case CODE_LNK:
      // The size test must stand left of the getter: a short buffer then ends the query before
      // anything is written to out.
      return size_ok(size, ENTRY_SIZE, LINE_CODE0_SIZE) && iohub_cnfg_file_get_pair(d, entry, out);
    case CODE_SEL:
      return size_ok(size, ENTRY_SIZE, LINE_CODE2_SIZE) && iohub_cdu_cnfg_get_sel(d, entry, out);
    case CODE_DSCRT:
      return size_ok(size, ENTRY_SIZE, LINE_CODE3_SIZE) && iohub_cdu_cnfg_get_dscrt(d, entry, out);
    case CODE_BYTE0:
      return size_ok(size, 1, LINE_CODE7_SIZE) && iohub_cdu_cnfg_get_byte0(d, 0, out);
    case CODE_LRU:
      return size_ok(size, IOHUB_KVR_LRU_SIZE, LINE_CODE15_SIZE) && iohub_cdu_cnfg_get_lru_rec(d, 0, out);
    default:
      UTL_rpt_err(SRC, LINE_CODE, 0, nullptr);
      return false;
  }
}
