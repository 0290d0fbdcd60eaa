// Configuration of the two transponders (unit ids 10 and 11): the stored 60-byte record, turned
// field by field into the 56-byte form that every caller sees, and the transponder region, which
// holds the reported forms with a valid flag per field group.
#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iop_232_rmt_intf.h"
#include "iop_vld_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_xpdr_cnfg_intf";

enum : uint32_t {
  LINE_UNIT = 649,
  LINE_CODE = 783,
  FIRST_UNIT = 10,
  XPDRS = 2,
  SIDE_UNIT_TYPE_0 = 5,
  SIDE_UNIT_TYPE_1 = 11,
};

// Region base pointer, shared through the slot of iop_rbn_intf_desc: the transponder client
// attaches and reads through the same slot, and iop_xpdr_intf_init sets it back to null.
void* g_rbn = nullptr;

// Makes no null test, so iop_rbn_intf_attach must have succeeded before this, form_of or flag is
// used.
const uint8_t* rbn() { return static_cast<const uint8_t*>(g_rbn); }
const uint8_t* form_of(uint32_t t) { return rbn() + IOP_XPDR_FORM_SIZE * t; }
bool flag(uint32_t at) { return rbn()[at] != 0; }

bool size_ok(uint32_t size, uint32_t min) {
  if (size >= min) return true;
  UTL_rpt_err(SRC, __LINE__, 0, nullptr);
  return false;
}

}  // namespace

const mem_usr_share_desc iop_rbn_intf_desc = {IOP_RBN_PATH, MEM_USR_SHARE_READER, IOP_RBN_SIZE, 0, &g_rbn};

extern "C" bool iop_rbn_intf_attach(void) { return mem_usr_share_attach(&iop_rbn_intf_desc); }

// Copies the form whether or not its groups are flagged valid; iop_xpdr_cnfg_hndlr tests the flags
// afterwards.
extern "C" bool iop_rbn_get_cnfg(uint32_t xpdr, void* out) {
  if (xpdr >= XPDRS || !out || !iop_rbn_intf_attach()) return false;
  memcpy(out, form_of(xpdr), IOP_XPDR_FORM_SIZE);
  return true;
}

// Returns the entry's valid flag. The entry is copied out even when that flag is 0, so a 0 result
// does not mean that out was left alone.
extern "C" uint8_t iop_rbn_get_code2(uint32_t xpdr, uint32_t entry, void* out) {
  if (xpdr >= XPDRS || entry >= IOP_XPDR_CODE2_ENTRIES || !out || !iop_rbn_intf_attach()) return 0;
  // Only the entry's low two bytes come from the region.
  uint32_t v = 0;
  // Bytes 2 and 3 of the four bytes handed out stay zero, whatever the region holds there.
  memcpy(&v, form_of(xpdr) + IOP_XPDR_FORM_CODE2 + 4 * entry, 2);
  memcpy(out, &v, 4);
  // Each transponder has six flags in a row, so entry 2 of transponder 1 is flag 6 + 2 = 8 of the
  // group.
  return rbn()[IOP_XPDR_FLAG_CODE2 + 6 * xpdr + entry];
}

extern "C" uint8_t iop_rbn_get_code0(uint32_t xpdr, uint32_t entry, void* out) {
  if (xpdr >= XPDRS || entry >= IOP_XPDR_CODE0_ENTRIES || !out || !iop_rbn_intf_attach()) return 0;
  memcpy(out, form_of(xpdr) + IOP_XPDR_FORM_CODE0 + 4 * entry, 4);
  return rbn()[IOP_XPDR_FLAG_CODE0 + 2 * xpdr + entry];
}

extern "C" bool iop_rbn_get_code17(uint32_t xpdr, void* out) {
  if (xpdr >= XPDRS || !out || !iop_rbn_intf_attach()) return false;
  memcpy(out, form_of(xpdr) + IOP_XPDR_FORM_CODE17, IOP_XPDR_CODE17_SIZE);
  return flag(IOP_XPDR_FLAG_CODE17 + xpdr);
}

// Closes the gaps of the stored record: its bytes 0, 1 and 13 to 15 are dropped, and byte 11 of
// the form is set to 0. An xpdr above 1 skips the read and gives an all-zero form.
extern "C" void iohub_cnfg_file_unpack_rec60(uint32_t xpdr, void* out) {
  uint8_t rec[IOP_XPDR_CNFG_SIZE] = {};
  uint8_t* f = static_cast<uint8_t*>(out);
  if (!f) return;
  if (xpdr < XPDRS) iohub_cnfg_file_read_xpdr_cnfg(static_cast<uint8_t>(xpdr), rec);
  memcpy(f + 0, rec + 2, 2);     // u16
  memcpy(f + 2, rec + 4, 4);     // u32
  memcpy(f + 6, rec + 8, 4);     // u32
  f[10] = rec[12];
  f[11] = 0;
  memcpy(f + 12, rec + 16, 12);  // the three code-17 words
  memcpy(f + 24, rec + 28, 32);  // code-2 entries 0..5, code-0 entries 0..1
}

extern "C" bool iop_is_side_unit_cnfgd(uint32_t side) {
  if (side == 0) return iohub_cnfg_is_unit_type_cnctd(SIDE_UNIT_TYPE_0);
  if (side == 1) return iohub_cnfg_is_unit_type_cnctd(SIDE_UNIT_TYPE_1);
  return false;
}

// Answers one configuration query, from the stored record or from the region. Code 0 or 2 gives
// one 4-byte entry chosen by in[0], code 17 its three words, and code 11 the whole form.
extern "C" bool iop_xpdr_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out,
                                    uint32_t size) {
  if (unit < FIRST_UNIT || unit >= FIRST_UNIT + XPDRS) {
    UTL_rpt_err(SRC, LINE_UNIT, 0, nullptr);
    return false;
  }
  const uint32_t t = unit - FIRST_UNIT;
  // A null input selects entry 0.
  const uint32_t entry = in ? in[0] : 0;
  uint32_t min;
  switch (code) {
    case 0: case 2: min = 4; break;
    case 11: min = IOP_XPDR_FORM_SIZE; break;
    case 17: min = IOP_XPDR_CODE17_SIZE; break;
    default:
      UTL_rpt_err(SRC, LINE_CODE, 0, nullptr);
      return false;
  }
  // The size is checked against the code's minimum before a byte is written, since the copies
  // below use fixed lengths.
  if (!out || !size_ok(size, min)) return false;
  const uint32_t entries = code == 0 ? IOP_XPDR_CODE0_ENTRIES : IOP_XPDR_CODE2_ENTRIES;
  if ((code == 0 || code == 2) && entry >= entries) return false;

  // A stored answer has no valid flags to test, so it succeeds once the arguments have passed.
  if (src == IOHUB_CNFG_SRC_STORED) {
    uint8_t form[IOP_XPDR_FORM_SIZE];
    iohub_cnfg_file_unpack_rec60(t, form);
    if (code == 0) memcpy(out, form + IOP_XPDR_FORM_CODE0 + 4 * entry, 4);
    if (code == 2) memcpy(out, form + IOP_XPDR_FORM_CODE2 + 4 * entry, 4);
    if (code == 11) memcpy(out, form, IOP_XPDR_FORM_SIZE);
    if (code == 17) memcpy(out, form + IOP_XPDR_FORM_CODE17, IOP_XPDR_CODE17_SIZE);
    return true;
  }
  switch (code) {
    case 0: return iop_rbn_get_code0(t, entry, out) != 0;
    case 2: return iop_rbn_get_code2(t, entry, out) != 0;
    case 17: return iop_rbn_get_code17(t, out);
    default: break;
  }
  // Code 11 fills out first and tests the flags after, so the caller may hold a partly reported
  // form when false comes back.
  if (!iop_rbn_get_cnfg(t, out)) return false;
  if (!flag(IOP_XPDR_FLAG_CODE0 + 2 * t) || !flag(IOP_XPDR_FLAG_CODE0 + 2 * t + 1) || !flag(IOP_XPDR_FLAG_CODE17 + t) || !flag(IOP_XPDR_FLAG_MAIN + t))
    return false;
  // With a side unit configured the six code-2 flags are not required; iop_xpdr_rqst_missing does
  // not ask for those items in that case either.
  if (iop_is_side_unit_cnfgd(t)) return true;
  for (uint32_t e = 0; e < IOP_XPDR_CODE2_ENTRIES; ++e)
    if (!flag(IOP_XPDR_FLAG_CODE2 + 6 * t + e)) return false;
  return true;
}
