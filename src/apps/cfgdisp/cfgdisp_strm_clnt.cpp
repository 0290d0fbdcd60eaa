// The lightning sensor stream as the STORMSCOPE CONFIGURATION page reads it: the region's
// first word, the bearing of the last strike, the sensor's text, the newest record and the
// state, each read under the detector's semaphore; fixed test data while the hardware register
// said so at the client's start; and the stream commands 2 and 3.
#include <cstring>

#include "cfgdisp_variants.h"
#include "iop_tcas_intf.h"
#include "mth.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  SMPHR = 25,
  SMPHR_MS = 200,
  OFS_NEWEST = 9,
  OFS_NO_BEARING = 18,
  OFS_BEARING = 20,
  OFS_HAS_BEARING = 24,
  OFS_STATE = 32,
  OFS_RECS = 40,
  OFS_TEXT = 45400,
  TEST_MODE = 1,
};
constexpr float SEMI_TO_RAD = 1.4629181e-9f;   // pi / 2^31
constexpr float NO_BEARING = 1e25f;
constexpr const char TEST_TEXT[] = "THIS IS TEST DATA FOR THE WX-500";

bool test_data() { return iop_strm_intf_get_hw_reg() == TEST_MODE; }

// Runs the read under the semaphore; false when the region is not mapped or the semaphore not
// obtained (the region is then not touched).
template <typename F>
bool read_rgn(F read) {
  if (!iop_strm_intf_attach()) return false;
  const auto* r = static_cast<const uint8_t*>(*iop_strm_intf_desc.slot);
  if (!r || tsk_usr_reserve_smphr(SMPHR, SMPHR_MS) != TSK_OK) return false;
  read(r);
  tsk_usr_release_smphr(SMPHR);
  return true;
}

void test_rec(uint8_t* out) {
  memset(out, 0, IOP_STRM_REC_SIZE);
  out[0] = 1;
  const uint32_t words[3] = {30, 35, 1};
  memcpy(out + 24, words, sizeof words);
}

}  // namespace

extern "C" {

bool iop_strm_get_word(uint32_t out[2]) {
  if (!out) return false;
  if (test_data()) {
    out[0] = out[1] = 0xFFFFFFFFu;
    return true;
  }
  return read_rgn([&](const uint8_t* r) { memcpy(out, r, 2 * sizeof(uint32_t)); });
}

float iop_strm_get_angle(void) {
  if (test_data()) return 0.0f;
  float a = 0.0f;
  read_rgn([&](const uint8_t* r) {
    int32_t semi;
    memcpy(&semi, r + OFS_BEARING, 4);
    a = r[OFS_HAS_BEARING] == 0 || r[OFS_NO_BEARING] != 0 ? NO_BEARING
                                                          : mth_wrap_pi_s(static_cast<float>(semi) * SEMI_TO_RAD);
  });
  return a;
}

bool iop_strm_get_text(char out[CFG_STRM_TEXT + 1]) {
  if (!out) return false;
  if (test_data()) {
    memcpy(out, TEST_TEXT, sizeof TEST_TEXT);
    return true;
  }
  out[0] = 0;
  return read_rgn([&](const uint8_t* r) {
    memcpy(out, r + OFS_TEXT, CFG_STRM_TEXT);
    out[CFG_STRM_TEXT] = 0;
  });
}

// The newest record; zeros when the region cannot be read or names a record it does not hold.
bool iop_strm_get_rec(uint8_t out[IOP_STRM_REC_SIZE]) {
  if (!out) return false;
  if (test_data()) {
    test_rec(out);
    return true;
  }
  memset(out, 0, IOP_STRM_REC_SIZE);
  bool held = false;
  const bool read = read_rgn([&](const uint8_t* r) {
    const uint32_t n = r[OFS_NEWEST];
    if (n >= IOP_STRM_RECS) return;
    memcpy(out, r + OFS_RECS + IOP_STRM_REC_SIZE * n, IOP_STRM_REC_SIZE);
    held = true;
  });
  return read && held;
}

bool iop_strm_get_state(uint32_t* out) {
  if (!out) return false;
  if (test_data()) {
    *out = 1;
    return true;
  }
  return read_rgn([&](const uint8_t* r) { memcpy(out, r + OFS_STATE, 4); });
}

bool iop_strm_send_cmd2(const uint8_t* data) { return iop_strm_send_cmd(data, 2); }
bool iop_strm_send_cmd3(const uint8_t* data) { return iop_strm_send_cmd(data, 3); }

}  // extern "C"
