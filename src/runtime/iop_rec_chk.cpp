// Record checks of interface records: each field through the kernel's range checks in
// check-only mode, in the record's order, the first failure answered.
#include "iop_rec_chk.h"

#include <cstring>
#include <initializer_list>

#include "utl.h"

namespace {

constexpr int32_t CHECK_ONLY = 0;
constexpr int32_t DISCR_NOT_SUPPORTED = -4;

// The range checks take a field's address; the record is the caller's and stays unchanged, so
// each field is checked in a copy.
int32_t chk_u8(const uint8_t* at, uint8_t min, uint8_t max) {
  uint8_t v = *at;
  return UTL_verify_uint8(&v, min, max, min, CHECK_ONLY);
}
int32_t chk_bool(const uint8_t* at) {
  uint8_t v = *at;
  return UTL_verify_boolean(&v, 0, CHECK_ONLY);
}
int32_t chk_u16(const uint8_t* at, uint16_t max) {
  uint16_t v;
  memcpy(&v, at, sizeof v);
  return UTL_verify_uint16(&v, 0, max, 0, CHECK_ONLY);
}
int32_t chk_u32(const uint8_t* at, uint32_t max) {
  uint32_t v;
  memcpy(&v, at, sizeof v);
  return UTL_verify_uint32(&v, 0, max, 0, CHECK_ONLY);
}

}  // namespace

extern "C" int32_t iohub_com_cal_chk(const uint8_t* rec) {
  for (uint32_t at : {10u, 4u, 9u, 5u, 6u})
    if (int32_t r = chk_u8(rec + at, 0, 63)) return r;
  return 0;
}

extern "C" int32_t iop_xpdr_data_chk(const uint8_t* rec) {
  if (int32_t r = chk_u16(rec + 12, IOP_XPDR_CODE_MAX)) return r;
  if (int32_t r = chk_u8(rec + 0, 0, 6)) return r;
  if (int32_t r = chk_u8(rec + 11, 0, 8)) return r;
  if (int32_t r = chk_bool(rec + 1)) return r;
  return chk_u16(rec + 14, IOP_XPDR_CODE_MAX);
}

extern "C" int32_t iop_xpdr_status_chk(const uint8_t* rec) {
  if (int32_t r = chk_u8(rec + 0, 0, 3)) return r;
  if (int32_t r = chk_u8(rec + 1, 0, 6)) return r;
  if (int32_t r = chk_bool(rec + 2)) return r;
  if (int32_t r = chk_u8(rec + 3, 0, 4)) return r;
  if (int32_t r = chk_u32(rec + 8, IOP_XPDR_CODE_MAX)) return r;
  return chk_u32(rec + 12, IOP_XPDR_CODE_MAX);
}

extern "C" int32_t iop_afcs_mode_annunc_chk(const uint8_t* rec) {
  if (int32_t r = chk_u8(rec + 0, 0, 2)) return r;
  if (rec[0] == 2) return DISCR_NOT_SUPPORTED;
  // Discriminator 1 passes without its body; the standard body of discriminator 0 has no field
  // ranges of its own here yet, and passes too.
  return 0;
}

extern "C" int32_t vfy_rec_type11(const uint8_t* rec, uint32_t size) {
  if (!rec || size < 4) return -1;
  if (size > IOP_REC11_SIZE_MAX) return -2;
  return chk_u32(rec, IOP_REC11_RCVRS - 1);
}
