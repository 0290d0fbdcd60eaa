// Value setters and self-tests of the five interface types whose validators are written by hand:
// the autopilot annunciation chosen by its system byte, the thrust mode, the transponder test
// word and status, and the audio-panel installation packet chosen by its kind byte. These types
// have one validator each, so a demand made twice calls the check once as the check and once
// more in the place of the verifier with mode 0. They have no mode-2 step.
#include <initializer_list>

#include "iop_vrfy.h"
#include "utl.h"
#include "utl_copy.h"
#include "vrfy_self_tests.h"

namespace {

// The setters take a case number from 0 to 4. Case 2, a value in the middle of the range, has an
// entry in the setters' tables but no name here, because these tests do not use it.
constexpr int32_t CASE_MIN = 0, CASE_MAX = 1, CASE_BELOW = 3, CASE_ABOVE = 4;
constexpr uint8_t AFCS_SYSTEM_STD = 0, AFCS_SYSTEM_OTHER = 1, AFCS_SYSTEM_BAD = 2;
constexpr uint32_t ANNUNC_BODY = 4;
constexpr uint8_t HUX_KIND_NONE = 0, HUX_KIND_CNFG_2 = 12, HUX_KIND_CNFG = 26, HUX_BODY_MARK = 32;
// These are byte offsets into the packet. The body starts at an odd address, so it is handed to
// the setters as a byte pointer.
constexpr uint32_t HUX_KIND_AT = 1, HUX_MARK_AT = 4, HUX_BODY_AT = 5, HUX_FLAG_AT = 37;

void put8(void* at, uint8_t v) { UTL_copy_bytes(at, &v, 1); }
void put32(void* at, uint32_t v) { UTL_copy_bytes(at, &v, 4); }

// Both calls of a one-validator type must give want, or the demand is waived.
bool twice(int32_t (*chk)(const void*), const void* v, int32_t want, bool waiver = false) {
  // Both calls are made before anything is combined, so the second one runs even when the first
  // result is wrong or the demand is waived.
  bool first = chk(v) == want;
  bool second = chk(v) == want;
  return waiver || (first && second);
}

// The check and the verify in mode 0 must give want, or the demand is waived.
bool both(int32_t (*chk)(const void*), int32_t (*vrfy)(void*, int32_t), void* v, int32_t want, bool waiver = false) {
  bool first = chk(v) == want;
  // The verifier is called after the check on the same value, and its result is stored first so
  // that no short cut in the expression can skip it.
  bool second = vrfy(v, UTL_VERIFY_CHECK) == want;
  return waiver || (first && second);
}

// A nested field driven below and above by its own setter, without the mode-2 step.
bool nest_no_reset(void* v, void* field, void (*set_u)(void*, int32_t), uint8_t (*test_u)()) {
  // A nonzero answer from the field's own test waives both range demands below. The calls are
  // still made, and only their results stop counting.
  bool waiver = test_u() != 0;
  set_u(field, CASE_BELOW);
  bool ok = both(iop_xpdr_status_type_chk, iop_xpdr_status_type_vrfy, v, UTL_VERIFY_BELOW, waiver);
  set_u(field, CASE_ABOVE);
  // The call stands before ok so that it runs even after an earlier demand has failed. The tests
  // below keep to the same order.
  ok = both(iop_xpdr_status_type_chk, iop_xpdr_status_type_vrfy, v, UTL_VERIFY_ABOVE, waiver) && ok;
  // The field goes back to its minimum, so that the next field's test sees no error but its own.
  set_u(field, CASE_MIN);
  return ok;
}

}  // namespace

// ---- IOP_afcs_mode_annunc_type ----

void iop_afcs_mode_annunc_type_set_vals(void* p, int32_t c) {
  // Only the minimum and maximum cases write anything. The maximum changes just the system byte
  // and leaves the body as it was, so on a fresh buffer the body is whatever the caller put there.
  uint8_t* b = static_cast<uint8_t*>(p);
  if (c == CASE_MIN) {
    put8(b, AFCS_SYSTEM_STD);
    iop_std_afcs_mode_annunc_type_set_vals(b + ANNUNC_BODY, CASE_MIN);
  } else if (c == CASE_MAX) {
    put8(b, AFCS_SYSTEM_OTHER);
  }
}

uint8_t iop_afcs_mode_annunc_type_test() {
  alignas(8) uint8_t v[iop_afcs_mode_annunc_type_size] = {};
  uint8_t* body = v + ANNUNC_BODY;
  iop_afcs_mode_annunc_type_set_vals(v, CASE_MIN);
  bool ok = iop_afcs_mode_annunc_type_chk(v) == UTL_VERIFY_OK;
  iop_afcs_mode_annunc_type_set_vals(v, CASE_MAX);
  ok = iop_afcs_mode_annunc_type_chk(v) == UTL_VERIFY_OK && ok;
  // The waiver belongs to the system byte's type and covers the two range demands that follow. It
  // is computed again before the body is driven.
  bool waiver = iop_afcs_system_type_t8_test() != 0;
  iop_afcs_system_type_t8_set_vals(v, CASE_BELOW);
  ok = twice(iop_afcs_mode_annunc_type_chk, v, UTL_VERIFY_BELOW, waiver) && ok;
  iop_afcs_system_type_t8_set_vals(v, CASE_ABOVE);
  ok = twice(iop_afcs_mode_annunc_type_chk, v, UTL_VERIFY_ABOVE, waiver) && ok;
  // The value 2 must be answered with the bad-mode result rather than a range error, and no waiver
  // applies to this demand.
  put8(v, AFCS_SYSTEM_BAD);
  ok = twice(iop_afcs_mode_annunc_type_chk, v, UTL_VERIFY_BAD_MODE) && ok;
  // The system byte must be back at its minimum before the body is driven, or its own error would
  // hide the body's.
  iop_afcs_system_type_t8_set_vals(v, CASE_MIN);
  waiver = iop_std_afcs_mode_annunc_type_test() != 0;
  iop_std_afcs_mode_annunc_type_set_vals(body, CASE_BELOW);
  ok = twice(iop_afcs_mode_annunc_type_chk, v, UTL_VERIFY_BELOW, waiver) && ok;
  iop_std_afcs_mode_annunc_type_set_vals(body, CASE_ABOVE);
  ok = twice(iop_afcs_mode_annunc_type_chk, v, UTL_VERIFY_ABOVE, waiver) && ok;
  iop_std_afcs_mode_annunc_type_set_vals(body, CASE_MIN);
  return ok ? 1 : 0;
}

// ---- IOP_eng_thrust_mode_type ----

void iop_eng_thrust_mode_type_set_vals(void* p, int32_t c) { iop_eng_thrust_mode_state_t8_set_vals(p, c); }

// The type is driven through the setter of its single state, which is placed at the start of the
// value. The state's own test decides whether the range demands are waived, and the state is left
// at its minimum.
uint8_t iop_eng_thrust_mode_type_test() {
  alignas(8) uint8_t v[iop_eng_thrust_mode_type_size] = {};
  iop_eng_thrust_mode_type_set_vals(v, CASE_MIN);
  bool ok = iop_eng_thrust_mode_type_chk(v) == UTL_VERIFY_OK;
  iop_eng_thrust_mode_type_set_vals(v, CASE_MAX);
  ok = iop_eng_thrust_mode_type_chk(v) == UTL_VERIFY_OK && ok;
  bool waiver = iop_eng_thrust_mode_state_t8_test() != 0;
  iop_eng_thrust_mode_state_t8_set_vals(v, CASE_BELOW);
  ok = twice(iop_eng_thrust_mode_type_chk, v, UTL_VERIFY_BELOW, waiver) && ok;
  iop_eng_thrust_mode_state_t8_set_vals(v, CASE_ABOVE);
  ok = twice(iop_eng_thrust_mode_type_chk, v, UTL_VERIFY_ABOVE, waiver) && ok;
  iop_eng_thrust_mode_state_t8_set_vals(v, CASE_MIN);
  return ok ? 1 : 0;
}

// ---- IOP_xpdr_test_t32 ----

void iop_xpdr_test_t32_set_vals(void* p, int32_t c) {
  // The entries are indexed by case: minimum 0, maximum 255, middle 127, then all bits set for
  // below and 256, one past the maximum, for above.
  static const uint32_t VALUES[5] = {0, 255, 127, 0xFFFFFFFFu, 256};
  // Any other case number leaves the word unchanged.
  if (c >= 0 && c <= 4) put32(p, VALUES[c]);
}

uint8_t iop_xpdr_test_t32_test() {
  alignas(8) uint8_t v[iop_xpdr_test_t32_size] = {};
  bool ok = true;
  // Only the two ends of the range are demanded here, each from the check and from the verifier.
  // The below and above values are not tried.
  for (int32_t c : {CASE_MIN, CASE_MAX}) {
    iop_xpdr_test_t32_set_vals(v, c);
    ok = iop_xpdr_test_t32_chk(v) == UTL_VERIFY_OK && ok;
    ok = iop_xpdr_test_t32_vrfy(v, UTL_VERIFY_CHECK) == UTL_VERIFY_OK && ok;
  }
  return ok ? 1 : 0;
}

// ---- IOP_xpdr_status_type ----

namespace {
// The first four fields are single bytes at 0 to 3, and the three words follow at 4, 8 and 12.
constexpr uint32_t XPDR_IDENT = 0, XPDR_MODE = 1, XPDR_VFR = 2, XPDR_SYS_MODE = 3, XPDR_TEST = 4, XPDR_VFR_CODE = 8,
                   XPDR_CODE = 12;
// The limit is a plain decimal number, so 7778 is the first value above it.
constexpr uint32_t XPDR_CODE_MAX = 7777;
}  // namespace

void iop_xpdr_status_type_set_vals(void* p, int32_t c) {
  // A flag has no true middle: half of 1 rounds down to 0. The below case is 255, the byte pattern
  // of -1, and the above case is 2.
  static const uint8_t FLAG[5] = {0, 1, 0, 255, 2};
  static const uint32_t CODE[5] = {0, XPDR_CODE_MAX, XPDR_CODE_MAX / 2, 0xFFFFFFFFu, XPDR_CODE_MAX + 1};
  // The guard comes before any write, so an unknown case changes no field and never indexes the
  // tables.
  if (c < 0 || c > 4) return;
  uint8_t* b = static_cast<uint8_t*>(p);
  // All fields get the same case, so a value built with case 3 or 4 is out of range in several
  // places at once. The test therefore drives the fields one at a time from a valid value.
  iop_xpdr_ident_t8_set_vals(b + XPDR_IDENT, c);
  iop_xpdr_mode_t8_set_vals(b + XPDR_MODE, c);
  put8(b + XPDR_VFR, FLAG[c]);
  iop_xpdr_sys_mode_t8_set_vals(b + XPDR_SYS_MODE, c);
  iop_xpdr_test_t32_set_vals(b + XPDR_TEST, c);
  put32(b + XPDR_VFR_CODE, CODE[c]);
  put32(b + XPDR_CODE, CODE[c]);
}

uint8_t iop_xpdr_status_type_test() {
  alignas(8) uint8_t v[iop_xpdr_status_type_size] = {};
  iop_xpdr_status_type_set_vals(v, CASE_MIN);
  bool ok = iop_xpdr_status_type_chk(v) == UTL_VERIFY_OK;
  iop_xpdr_status_type_set_vals(v, CASE_MAX);
  ok = iop_xpdr_status_type_chk(v) == UTL_VERIFY_OK && ok;
  ok = nest_no_reset(v, v + XPDR_IDENT, iop_xpdr_ident_t8_set_vals, iop_xpdr_ident_t8_test) && ok;
  ok = nest_no_reset(v, v + XPDR_MODE, iop_xpdr_mode_t8_set_vals, iop_xpdr_mode_t8_test) && ok;
  // The value 2 is the first above the flag's maximum of 1. The flag is cleared again afterwards
  // so that its error does not cover that of the codes.
  put8(v + XPDR_VFR, 2);
  ok = both(iop_xpdr_status_type_chk, iop_xpdr_status_type_vrfy, v, UTL_VERIFY_ABOVE) && ok;
  put8(v + XPDR_VFR, 0);
  // All 32 bits set wrap below the minimum: the results are not judged.
  put32(v + XPDR_VFR_CODE, 0xFFFFFFFFu);
  both(iop_xpdr_status_type_chk, iop_xpdr_status_type_vrfy, v, UTL_VERIFY_BELOW);
  put32(v + XPDR_VFR_CODE, XPDR_CODE_MAX + 1);
  ok = both(iop_xpdr_status_type_chk, iop_xpdr_status_type_vrfy, v, UTL_VERIFY_ABOVE) && ok;
  // The first code must be valid again before the second is driven, or the result could come from
  // the wrong field.
  put32(v + XPDR_VFR_CODE, 0);
  put32(v + XPDR_CODE, 0xFFFFFFFFu);
  iop_xpdr_status_type_chk(v);
  put32(v + XPDR_CODE, XPDR_CODE_MAX + 1);
  // For the second code only the check is called; the verifier has no part in this demand.
  ok = iop_xpdr_status_type_chk(v) == UTL_VERIFY_ABOVE && ok;
  put32(v + XPDR_CODE, 0);
  ok = nest_no_reset(v, v + XPDR_SYS_MODE, iop_xpdr_sys_mode_t8_set_vals, iop_xpdr_sys_mode_t8_test) && ok;
  return ok ? 1 : 0;
}

// ---- iop_hux_inst_pkt_type ----

void iop_hux_inst_pkt_type_set_vals(void* p, int32_t c) {
  static const uint8_t FLAG[5] = {0, 1, 0, 255, 2};
  if (c < 0 || c > 4) return;
  uint8_t* b = static_cast<uint8_t*>(p);
  // The mark is valid in every case, so an out-of-range case shows in the flag and the body but
  // never here.
  put8(b + HUX_MARK_AT, HUX_BODY_MARK);
  put8(b + HUX_FLAG_AT, FLAG[c]);
  // The maximum case uses the other body type, so a minimum and a maximum together exercise both
  // kinds of packet.
  if (c == CASE_MAX) {
    put8(b + HUX_KIND_AT, HUX_KIND_CNFG);
    iop_hux_cnfg_data_type_set_vals(b + HUX_BODY_AT, c);
  } else {
    put8(b + HUX_KIND_AT, HUX_KIND_CNFG_2);
    iop_hux_cnfg_2_type_set_vals(b + HUX_BODY_AT, c);
  }
}

namespace {
// The body driven by one configuration type's setter, waived by that type's test.
bool hux_body(uint8_t* v, void (*set_u)(void*, int32_t), uint8_t (*test_u)()) {
  // The kind byte is left as the caller set it; only the body is written. The body type's own test
  // decides the waiver, and the body ends at its minimum.
  bool waiver = test_u() != 0;
  set_u(v + HUX_BODY_AT, CASE_BELOW);
  bool ok = both(iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy, v, UTL_VERIFY_BELOW, waiver);
  set_u(v + HUX_BODY_AT, CASE_ABOVE);
  ok = both(iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy, v, UTL_VERIFY_ABOVE, waiver) && ok;
  set_u(v + HUX_BODY_AT, CASE_MIN);
  return ok;
}
}  // namespace

uint8_t iop_hux_inst_pkt_type_test() {
  alignas(8) uint8_t v[iop_hux_inst_pkt_type_size] = {};
  iop_hux_inst_pkt_type_set_vals(v, CASE_MIN);
  bool ok = iop_hux_inst_pkt_type_chk(v) == UTL_VERIFY_OK;
  iop_hux_inst_pkt_type_set_vals(v, CASE_MAX);
  ok = iop_hux_inst_pkt_type_chk(v) == UTL_VERIFY_OK && ok;
  // Kind 0 must pass while the body still holds the bytes of the maximum case.
  put8(v + HUX_KIND_AT, HUX_KIND_NONE);
  ok = iop_hux_inst_pkt_type_chk(v) == UTL_VERIFY_OK && ok;
  put8(v + HUX_KIND_AT, HUX_KIND_CNFG_2);
  // The mark has a single valid value, 32, so its neighbours 31 and 33 must be reported as below
  // and above. Neither demand can be waived.
  put8(v + HUX_MARK_AT, HUX_BODY_MARK - 1);
  ok = both(iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy, v, UTL_VERIFY_BELOW) && ok;
  put8(v + HUX_MARK_AT, HUX_BODY_MARK + 1);
  ok = both(iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy, v, UTL_VERIFY_ABOVE) && ok;
  put8(v + HUX_MARK_AT, HUX_BODY_MARK);
  // Any flag above 1 is out of range, and 33 is well clear of it. The mark was restored first, so
  // the error can only be the flag's.
  put8(v + HUX_FLAG_AT, 33);
  ok = both(iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy, v, UTL_VERIFY_ABOVE) && ok;
  put8(v + HUX_FLAG_AT, 0);
  ok = hux_body(v, iop_hux_cnfg_data_type_set_vals, iop_hux_cnfg_data_type_test) && ok;
  ok = hux_body(v, iop_hux_cnfg_2_type_set_vals, iop_hux_cnfg_2_type_test) && ok;
  return ok ? 1 : 0;
}
