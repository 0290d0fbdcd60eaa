// The recorder of the raster text routine: every call is recorded, then passed on as it came.
#include <cstdarg>

#include "gfx.h"
#include "iop_test_fixture.h"

namespace iop_test_t {

std::vector<drawn_text>& drawn() {
  static std::vector<drawn_text> d;
  return d;
}

std::vector<drawn_text> drawn_starting(const std::string& prefix) {
  std::vector<drawn_text> out;
  for (const drawn_text& t : drawn())
    if (t.text.rfind(prefix, 0) == 0) out.push_back(t);
  return out;
}

}  // namespace iop_test_t

extern "C" int32_t __real_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags, ...);

namespace {
constexpr uint32_t BIT_MARGINS = 1u << 30, BIT_ZERO = 1u << 31;
}

// Passed on with the optional words the flags announce.
extern "C" int32_t __wrap_GFX_text(GFX_ctx* ctx, const uint8_t* font, const char* text, int32_t width, uint32_t flags,
                                   ...) {
  uint32_t margins = 0, zero_word = 0;
  va_list ap;
  va_start(ap, flags);
  if (flags & BIT_MARGINS) margins = va_arg(ap, uint32_t);
  if (flags & BIT_ZERO) zero_word = va_arg(ap, uint32_t);
  va_end(ap);
  if (ctx && text) iop_test_t::drawn().push_back({text, ctx->cur_x, ctx->cur_y, font});
  if ((flags & BIT_MARGINS) && (flags & BIT_ZERO)) return __real_GFX_text(ctx, font, text, width, flags, margins, zero_word);
  if (flags & BIT_MARGINS) return __real_GFX_text(ctx, font, text, width, flags, margins);
  if (flags & BIT_ZERO) return __real_GFX_text(ctx, font, text, width, flags, zero_word);
  return __real_GFX_text(ctx, font, text, width, flags);
}
