// The writers of the single map settings: each stores a view setting's new value under its
// registry tag with the tag's fixed size. A write that fails is logged and changes nothing else:
// the view keeps its value and the next change writes it again.
#include <cstring>

#include "mpm_ovl.h"
#include "reg_pvg.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_wr_setting";
enum : uint32_t { LINE_WRITE = 40, LINE_TAG = 41, TAG_CH57_A = 3074, TAG_CH57_B = 3177, ERR_NO_TAG = 0xFFFFFFFFu };

struct tag_size {
  uint16_t tag;
  uint8_t size;
};
constexpr tag_size SIZES[] = {{3059, 1}, {3060, 1}, {3061, 1}, {3062, 1}, {3063, 1}, {3064, 1}, {3065, 1},
                              {3066, 1}, {3067, 1}, {3068, 1}, {3069, 1}, {3070, 1}, {3071, 1}, {3072, 4},
                              {3074, 1}, {3075, 1}, {3076, 1}, {3139, 2}, {3142, 1}, {3160, 1}, {3177, 1},
                              {3183, 4}, {3184, 4}, {3188, 4}};

uint32_t size_of(uint32_t tag) {
  for (const tag_size& t : SIZES)
    if (t.tag == tag) return t.size;
  return 0;
}

uint32_t write(uint32_t tag, const void* data, uint32_t size) {
  const int32_t r = REG_write(tag, data, size);
  if (r != 0) UTL_rpt_err(SRC, LINE_WRITE, 0, "map setting not stored");
  return static_cast<uint32_t>(r);
}

}  // namespace

extern "C" {

uint32_t mpm_wr_setting_size(uint32_t tag) { return size_of(tag); }

uint32_t mpm_wr_setting(uint32_t tag, uint32_t value) {
  const uint32_t size = size_of(tag);
  if (size == 0) {
    UTL_rpt_err(SRC, LINE_TAG, 0, "not a single map setting");
    return ERR_NO_TAG;
  }
  uint8_t b[4];
  for (uint32_t i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  return write(tag, b, size);
}

uint32_t mpm_wr_setting_ch57(const uint8_t* rec) {
  if (!rec) return ERR_NO_TAG;
  const uint32_t a = write(TAG_CH57_A, rec, 1);
  const uint32_t b = write(TAG_CH57_B, rec + 1, 1);
  return a != 0 ? a : b;
}

}  // extern "C"
