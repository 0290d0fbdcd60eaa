// Copies of one value of 1, 2, 4 or 8 bytes between addresses that need not be aligned (whole
// words where both addresses allow, byte by byte otherwise), the fixed-length hexadecimal text
// parser, and the check-only forms of the five-float and 82-byte record checks.
#include "utl_val_copy.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "utl.h"

namespace {

bool aligned(const void* p, uintptr_t to) { return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0; }

void copy_bytes(uint8_t* d, const uint8_t* s, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) d[i] = s[i];
}

// One word moved whole when both addresses are aligned for it (memcpy of a fixed size compiles
// to a single move), else byte by byte.
template <typename T>
void copy_word(void* dst, const void* src) {
  if (aligned(dst, sizeof(T)) && aligned(src, sizeof(T))) {
    T v;
    memcpy(&v, src, sizeof v);
    memcpy(dst, &v, sizeof v);
  } else {
    copy_bytes(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), sizeof(T));
  }
}

int32_t hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

extern "C" void utl_copy8(const void* src, void* dst) {
  if (aligned(src, 4) && aligned(dst, 4)) {
    copy_word<uint32_t>(dst, src);
    copy_word<uint32_t>(static_cast<uint8_t*>(dst) + 4, static_cast<const uint8_t*>(src) + 4);
  } else {
    copy_bytes(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), 8);
  }
}

extern "C" void utl_copy_val(void* dst, const void* src, uint32_t size) {
  switch (size) {
    case 1: *static_cast<uint8_t*>(dst) = *static_cast<const uint8_t*>(src); break;
    case 2: copy_word<uint16_t>(dst, src); break;
    case 4: copy_word<uint32_t>(dst, src); break;
    case 8: utl_copy8(src, dst); break;
    default: break;
  }
}

extern "C" bool utl_hex_to_int(const char* text, int32_t length, uint32_t* out) {
  if (!text || length <= 0 || !out) return false;
  uint32_t v = 0;
  for (int32_t i = 0; i < length; ++i) {
    int32_t d = hex_digit(text[i]);
    if (d < 0) return false;
    v = v * 16u + static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

extern "C" int32_t utl_chk_flt5(const void* rec) { return adb_sph_def_type_chk(rec); }

extern "C" int32_t utl_chk_flt_rec82(const void* rec) { return adb_dtm_data_type_chk(rec); }
