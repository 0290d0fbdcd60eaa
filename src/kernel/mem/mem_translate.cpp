// User-memory access: every kernel service reads and writes its caller's buffers through these.
#include <cstring>

#include "mem_user.h"

static const int32_t ERR_FAULT = -12;

static bool is_null(const void* p) { return reinterpret_cast<uintptr_t>(p) < 2; }

extern "C" uint32_t mem_copy_from_user(void* dst, const void* user_src, uint32_t n) {
  if (is_null(user_src)) return n;
  if (n) memmove(dst, user_src, n);
  return 0;
}

extern "C" uint32_t mem_copy_to_user(void* user_dst, const void* src, uint32_t n) {
  if (is_null(user_dst)) return n;
  if (n) memmove(user_dst, src, n);
  return 0;
}

extern "C" bool mem_access_ok(int, const void* p, uint32_t) { return p != nullptr; }

template <typename T>
static int32_t get_user(T* v, const void* p) {
  if (is_null(p)) return ERR_FAULT;
  memcpy(v, p, sizeof(T));
  return 0;
}

template <typename T>
static int32_t put_user(void* p, T v) {
  if (is_null(p)) return ERR_FAULT;
  memcpy(p, &v, sizeof(T));
  return 0;
}

extern "C" int32_t mem_get_user_u8(uint8_t* v, const void* p) { return get_user(v, p); }
extern "C" int32_t mem_get_user_u16(uint16_t* v, const void* p) { return get_user(v, p); }
extern "C" int32_t mem_get_user_u32(uint32_t* v, const void* p) { return get_user(v, p); }
extern "C" int32_t mem_put_user_u8(void* p, uint8_t v) { return put_user(p, v); }
extern "C" int32_t mem_put_user_u16(void* p, uint16_t v) { return put_user(p, v); }
extern "C" int32_t mem_put_user_u32(void* p, uint32_t v) { return put_user(p, v); }

extern "C" int32_t mem_strlen_user(const char* p) {
  if (is_null(p)) return ERR_FAULT;
  return static_cast<int32_t>(strlen(p));
}
