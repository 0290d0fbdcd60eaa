// Record checks of interface records: each field through the kernel's range checks in
// check-only mode, in the record's order, the first failure answered.
#include "iop_rec_chk.h"

#include <cstring>

#include "iop_vrfy.h"
#include "utl.h"

namespace {

constexpr int32_t CHECK_ONLY = 0;

// The range checks take a field's address; the record is the caller's and stays unchanged, so
// each field is checked in a copy.
int32_t chk_u32(const uint8_t* at, uint32_t max) {
  uint32_t v;
  memcpy(&v, at, sizeof v);
  return UTL_verify_uint32(&v, 0, max, 0, CHECK_ONLY);
}

}  // namespace

// The interface records' checks are the generated validators of their types; these names stay
// for the clients that call them.
extern "C" int32_t iohub_com_cal_chk(const uint8_t* rec) { return iop_com_cal_type_chk(rec); }
extern "C" int32_t iop_xpdr_data_chk(const uint8_t* rec) { return iop_xpdr_data_type_chk(rec); }
extern "C" int32_t iop_xpdr_status_chk(const uint8_t* rec) { return iop_xpdr_status_type_chk(rec); }
extern "C" int32_t iop_afcs_mode_annunc_chk(const uint8_t* rec) { return iop_afcs_mode_annunc_type_chk(rec); }

extern "C" int32_t vfy_rec_type11(const uint8_t* rec, uint32_t size) {
  if (!rec || size < 4) return -1;
  if (size > IOP_REC11_SIZE_MAX) return -2;
  return chk_u32(rec, IOP_REC11_RCVRS - 1);
}
