// The steps of the generated type self-tests. Every demand is ANDed into the verdict and every
// step runs whatever an earlier one gave. Fields are written and read through byte copies, as a
// field may lie at any address.
#include "vrfy_test_util.h"

#include "utl.h"
#include "utl_copy.h"

namespace {

// Drives a type's check and verify functions with values at and beyond its limits and compares
// their answers with the expected codes. The setters write a test case into the caller's value,
// both validators are asked about it, and the blocks then demand that a reset reports a fix. The
// value is shared by all steps and changed in place, so the order of set, probe and reset matters.
constexpr int32_t CASE_MIN = 0, CASE_BELOW = 3, CASE_ABOVE = 4;
constexpr uint8_t TEXT_FILL = 'X';

// Byte i is taken by shifting, so the result does not depend on the host's byte order: 0x1234 with
// width 2 writes 34, then 12. Width must not exceed 8.
void put_bits(uint8_t* at, uint64_t bits, uint32_t width) {
  uint8_t le[8];
  for (uint32_t i = 0; i < 8; i++) le[i] = static_cast<uint8_t>(bits >> (8 * i));
  UTL_copy_bytes(at, le, width);
}

bool holds_bits(const uint8_t* at, uint64_t bits, uint32_t width) {
  uint8_t got[8] = {};
  UTL_copy_bytes(got, at, width);
  for (uint32_t i = 0; i < width; i++)
    if (got[i] != static_cast<uint8_t>(bits >> (8 * i))) return false;
  return true;
}

// Both validators give want (the check, then the verify in mode 0).
bool both_give(const vrfy_type_fns& t, uint8_t* v, int32_t want) {
  bool chk_ok = t.chk(v) == want;
  bool vrfy_ok = t.vrfy(v, UTL_VERIFY_CHECK) == want;
  return chk_ok && vrfy_ok;
}

// Both run; their results count only when judged.
bool both_give_if(const vrfy_type_fns& t, uint8_t* v, int32_t want, bool judged) {
  bool ok = both_give(t, v, want);
  return ok || !judged;
}

}  // namespace

void vrfy_plain_set(uint8_t* v, const vrfy_plain_field& f, int32_t c) {
  // The field has five cases; any other number leaves it untouched.
  if (c < 0 || c > 4) return;
  for (uint32_t i = 0; i < f.count; i++) put_bits(v + f.offset + i * f.stride, f.cases[c], f.width);
}

void vrfy_text_set(uint8_t* at, uint32_t n, int32_t c) {
  uint8_t fill = c >= CASE_BELOW ? TEXT_FILL : 0;
  for (uint32_t i = 0; i < n; i++) UTL_copy_bytes(at + i, &fill, 1);
}

bool vrfy_case_valid(const vrfy_type_fns& t, uint8_t* v, int32_t c) {
  t.set(v, c);
  return both_give(t, v, UTL_VERIFY_OK);
}

bool vrfy_plain_block(const vrfy_type_fns& t, uint8_t* v, const vrfy_plain_field& f) {
  bool ok = true;
  if (!f.is_bool) {
    vrfy_plain_set(v, f, CASE_BELOW);
    // The probe stands left of && so that an earlier failure cannot skip it.
    ok = both_give_if(t, v, UTL_VERIFY_BELOW, f.judge_below != 0) && ok;
  }
  vrfy_plain_set(v, f, CASE_ABOVE);
  ok = both_give_if(t, v, UTL_VERIFY_ABOVE, f.judge_above != 0) && ok;
  ok = t.vrfy(v, UTL_VERIFY_DEFAULT) == UTL_VERIFY_FIXED && ok;
  for (uint32_t i = 0; i < f.count; i++) ok = holds_bits(v + f.offset + i * f.stride, f.dflt, f.width) && ok;
  return ok;
}

bool vrfy_text_block(const vrfy_type_fns& t, uint8_t* v, uint32_t offset, uint32_t n) {
  vrfy_text_set(v + offset, n, CASE_ABOVE);
  bool ok = both_give(t, v, UTL_VERIFY_NO_NUL);
  vrfy_text_set(v + offset, n, CASE_ABOVE);
  ok = t.vrfy(v, UTL_VERIFY_REPAIR) == UTL_VERIFY_FIXED && ok;
  // The reset must report a fix even though the repair has just run.
  return t.vrfy(v, UTL_VERIFY_DEFAULT) == UTL_VERIFY_FIXED && ok;
}

bool vrfy_nest_block(const vrfy_type_fns& t, uint8_t* v, uint32_t offset, vrfy_set_fn set_u, vrfy_test_fn test_u) {
  // A passing nested test waives the two probe demands, but not the reset below.
  bool waiver = test_u() != 0;
  set_u(v + offset, CASE_BELOW);
  bool ok = both_give_if(t, v, UTL_VERIFY_BELOW, !waiver);
  set_u(v + offset, CASE_ABOVE);
  ok = both_give_if(t, v, UTL_VERIFY_ABOVE, !waiver) && ok;
  ok = t.vrfy(v, UTL_VERIFY_DEFAULT) == UTL_VERIFY_FIXED && ok;
  // Leaves the nested field at case 0 for the steps that follow.
  set_u(v + offset, CASE_MIN);
  return ok;
}

bool vrfy_text_type_steps(const vrfy_type_fns& t, uint8_t* v, uint32_t n) {
  vrfy_text_set(v, n, CASE_ABOVE);
  bool ok = both_give(t, v, UTL_VERIFY_NO_NUL);
  ok = t.vrfy(v, UTL_VERIFY_REPAIR) == UTL_VERIFY_FIXED && ok;
  vrfy_text_set(v, n, CASE_MIN);
  ok = t.vrfy(v, UTL_VERIFY_CHECK) == UTL_VERIFY_OK && ok;
  return t.vrfy(v, UTL_VERIFY_DEFAULT) == UTL_VERIFY_FIXED && ok;
}
