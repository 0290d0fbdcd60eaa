// Bounded text helpers: copies, appends and formatted text that never overrun their buffers
// and always leave them terminated.
#include <cstdio>
#include <cstring>

#include "utl.h"

// Returns the bytes stored including the terminator, or -1 when the text was cut. With size 4,
// "abc" gives 4, while "abcd" stores "abc" and gives -1.
extern "C" int32_t UTL_strncpy(char* dst, const char* src, int32_t size) {
  if (size <= 0 || dst == nullptr) return -1;
  if (src == nullptr) {
    dst[0] = 0;
    return -1;
  }
  int32_t i = 0;
  while (i < size - 1 && src[i] != 0) {
    dst[i] = src[i];
    i++;
  }
  dst[i] = 0;
  return src[i] == 0 ? i + 1 : -1;
}

// The result counts only the appended part and its terminator: adding "cd" to "ab" in 8 bytes
// gives 3.
extern "C" int32_t utl_strncat(char* dst, const char* src, int32_t size) {
  if (size <= 0 || dst == nullptr) return -1;
  const void* nul = memchr(dst, 0, static_cast<size_t>(size));
  if (nul == nullptr) return -1;   // no room left, not even for the terminator
  int32_t used = static_cast<int32_t>(static_cast<const char*>(nul) - dst);
  return UTL_strncpy(dst + used, src, size - used);
}

extern "C" int32_t utl_vsnprintf(char* buf, int32_t size, const char* format, va_list args) {
  if (size < 1 || buf == nullptr) return -1;
  if (format == nullptr) {
    buf[0] = 0;
    return -1;
  }
  int n = vsnprintf(buf, static_cast<size_t>(size), format, args);
  if (n < 0) {
    // After a formatting error the buffer's contents cannot be relied on, so it is emptied.
    buf[0] = 0;
    return -1;
  }
  buf[size - 1] = 0;
  // Unlike UTL_strncpy, the length leaves out the terminator. A result of size or more was cut,
  // but the part that fitted stays in buf.
  return n >= size ? -1 : n;
}

extern "C" int32_t utl_snprintf(char* buf, int32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = utl_vsnprintf(buf, size, format, args);
  va_end(args);
  return n;
}

// Returns the offset of the first zero byte, so 0 is a valid find and -2 means none within len.
extern "C" int32_t utl_find_nul(const void* p, int32_t len) {
  if (p == nullptr || len <= 0) return -2;
  const void* nul = memchr(p, 0, static_cast<size_t>(len));
  return nul ? static_cast<int32_t>(static_cast<const uint8_t*>(nul) - static_cast<const uint8_t*>(p)) : -2;
}
