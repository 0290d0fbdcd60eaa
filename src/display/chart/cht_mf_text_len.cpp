// The chart layer's counted text calls: a text given with its length, as chart data carries it.
// A negative length or one above the call's limit is refused before the text is read; a valid
// one passes a terminated copy of that many characters to the terminated-text call.
#include <cstring>

#include "cht_mf.h"
#include "cht_mf_int.h"

using namespace cht;

namespace {

constexpr int32_t TEXT_LIMIT = 511;       // texts of the device context's font
constexpr int32_t TEMP_FONT_LIMIT = 255;  // texts measured with a temporary font

// A terminated copy of the first len characters, or false for a missing text or a bad length.
bool copy_counted(const char* text, int32_t len, int32_t limit, char* out) {
  if (!text || len < 0 || len > limit) return false;
  std::memcpy(out, text, size_t(len));
  out[len] = 0;
  return true;
}

}  // namespace

extern "C" int32_t cht_mf_text_extent(cht_mf_dc* dc, ttf_font* font, const char* text, int32_t len, int32_t* w,
                                      int32_t* h) {
  char copy[TEXT_LIMIT + 1];
  if (!copy_counted(text, len, TEXT_LIMIT, copy)) return fail(OP_EXTENT, CHT_MF_INVAL);
  return cht_mf_get_text_extent(dc, font, copy, w, h);
}

extern "C" int32_t cht_mf_font_text_extent(int32_t height, int32_t width, int32_t escapement, uint8_t opt1,
                                           uint8_t opt2, uint8_t opt3, const char* face, const char* text,
                                           int32_t len, int32_t* w, int32_t* h) {
  char copy[TEMP_FONT_LIMIT + 1];
  if (!copy_counted(text, len, TEMP_FONT_LIMIT, copy)) return fail(OP_MEASURE, CHT_MF_INVAL);
  return cht_mf_measure_text(height, width, escapement, opt1, opt2, opt3, face, copy, w, h);
}

extern "C" int32_t cht_mf_text_out_counted(cht_mf_dc* dc, int32_t x, int32_t y, const char* text, int32_t len) {
  char copy[TEXT_LIMIT + 1];
  if (!copy_counted(text, len, TEXT_LIMIT, copy)) return fail(OP_TEXT_OUT, CHT_MF_INVAL);
  return cht_mf_text_out(dc, x, y, copy);
}
