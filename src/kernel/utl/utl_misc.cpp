// Small kernel helpers: keyed table search, the engine display of an aircraft type, the
// fixed-point first-order filter, byte sums and the internet checksum, hexadecimal numbers and
// the random-byte source.
#include <openssl/rand.h>

#include <climits>
#include <cstring>

#include "utl.h"

extern "C" int32_t utl_tbl_find(const void* key, int32_t key_len, const void* table, int32_t row_size,
                                int32_t row_count, int32_t not_found) {
  if (key == nullptr || table == nullptr || key_len <= 0 || row_size <= 0 || row_count <= 0) return not_found;
  const uint8_t* rows = static_cast<const uint8_t*>(table);
  for (int32_t i = row_count - 1; i >= 0; i--)
    if (memcmp(rows + static_cast<size_t>(i) * static_cast<size_t>(row_size), key, static_cast<size_t>(key_len)) == 0)
      return i;
  return not_found;
}

// Engine display by SYS_ac_type: 1 the piston engine display, 0 the turbine display.
static const uint8_t AC_PISTON[38] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   //  0 ..  9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 10 .. 19
    1, 1, 0, 1, 1, 1, 0, 1, 0, 0,   // 20 .. 29
    1, 0, 0, 0, 0, 1, 1, 1,         // 30 .. 37
};

extern "C" int32_t sys_ac_is_piston(uint32_t ac_type) {
  if (ac_type >= sizeof AC_PISTON) return 2;
  return AC_PISTON[ac_type];
}

// value += ((input - value) * gain - 2^31) >> 32, the product taken whole and the shift
// arithmetic (a half rounds toward the lower value). A step that adds nothing, or that would
// move the value away from the input (a difference too small for the gain), moves it by one
// toward the input instead, and no step carries it past the input: the filter always settles
// on its input and stays there.
extern "C" int32_t utl_iir_fltr_step(utl_iir_fltr_type* fltr, int32_t input) {
  int64_t diff = static_cast<int64_t>(input) - fltr->value;
  if (diff == 0) return fltr->value;
  __int128 prod = static_cast<__int128>(diff) * fltr->gain;
  int64_t step = static_cast<int64_t>((prod - (static_cast<__int128>(1) << 31)) >> 32);
  if (step == 0 || (step < 0) != (diff < 0)) step = diff > 0 ? 1 : -1;
  if (diff > 0 ? step > diff : step < diff) step = diff;
  fltr->value = static_cast<int32_t>(fltr->value + step);
  return fltr->value;
}

extern "C" uint32_t utl_byte_sum(const void* p, uint32_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < n; i++) sum += b[i];
  return sum;
}

extern "C" uint16_t utl_inet_cksum(const void* p, uint32_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  uint64_t sum = 0;
  uint32_t i = 0;
  for (; i + 1 < n; i += 2) sum += static_cast<uint32_t>(b[i] | b[i + 1] << 8);
  if (i < n) sum += b[i];
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum & 0xFFFF);
}

extern "C" bool utl_hex_to_u32(const char* text, int32_t len, uint32_t* out) {
  if (text == nullptr || out == nullptr || len < 0) return false;
  uint32_t v = 0;
  for (int32_t i = 0; i < len; i++) {
    char c = text[i];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      d = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      d = static_cast<uint32_t>(c - 'a' + 10);
    else
      return false;
    v = v << 4 | d;
  }
  *out = v;
  return true;
}

// Salts and keys come from the crypto library's generator, which seeds itself from the host's
// entropy source.
extern "C" int32_t utl_rand_fill(void* buf, uint32_t size) {
  if (size == 0) return 0;
  if (buf == nullptr) return ERR_GENERIC;
  uint8_t* b = static_cast<uint8_t*>(buf);
  uint32_t done = 0;
  while (done < size) {
    uint32_t chunk = size - done > static_cast<uint32_t>(INT_MAX) ? static_cast<uint32_t>(INT_MAX) : size - done;
    if (RAND_bytes(b + done, static_cast<int>(chunk)) != 1) {
      memset(buf, 0, size);
      return ERR_GENERIC;
    }
    done += chunk;
  }
  return 0;
}
