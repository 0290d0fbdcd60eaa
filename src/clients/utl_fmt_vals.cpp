// Values of mixed kinds printed one after the other with a separator, bounded by the room the
// caller gives.
#include "utl_fmt_vals.h"

#include <cstdio>
#include <cstring>

namespace {

enum : uint32_t { ONE_MAX = 64 };

// One value as text into buf; 0 characters for an unknown kind or a missing value.
int print_one(const void* v, uint8_t kind, char* buf) {
  if (!v) return 0;
  switch (kind) {
    case UTL_FMT_U8: return snprintf(buf, ONE_MAX, "%i", int{*static_cast<const uint8_t*>(v)});
    case UTL_FMT_I32: {
      int32_t x;
      memcpy(&x, v, sizeof x);
      return snprintf(buf, ONE_MAX, "%d", x);
    }
    case UTL_FMT_F32: {
      float x;
      memcpy(&x, v, sizeof x);
      return snprintf(buf, ONE_MAX, "%0.5f", double{x});
    }
    case UTL_FMT_I16: {
      int16_t x;
      memcpy(&x, v, sizeof x);
      return snprintf(buf, ONE_MAX, "%d", int{x});
    }
    default: return 0;
  }
}

// Appends text to out when it fits whole.
void append(char* out, uint32_t out_size, const char* text) {
  size_t have = strlen(out), add = strlen(text);
  if (have + add >= out_size) return;
  memcpy(out + have, text, add + 1);
}

}  // namespace

extern "C" void utl_fmt_vals(uint32_t count, const char* sep, const void* const* values, const uint8_t* kinds,
                             char* out, uint32_t out_size) {
  if (!out || out_size == 0 || !values || !kinds) return;
  out[out_size - 1] = 0;
  for (uint32_t i = 0; i < count; ++i) {
    char one[ONE_MAX];
    int n = print_one(values[i], kinds[i], one);
    if (n < 0 || n >= static_cast<int>(ONE_MAX)) one[0] = 0;
    if (i > 0 && sep) append(out, out_size, sep);
    append(out, out_size, one);
  }
}
