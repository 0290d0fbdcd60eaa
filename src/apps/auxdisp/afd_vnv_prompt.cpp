// The vertical-navigation altitude prompts of the ACTIVE FLIGHT PLAN window: by the altitude
// kind of a leg's vertical-navigation point and whether a published altitude exists, the
// question, the popup kind and the reply id; the published altitude as a flight level or in
// feet with the altitude unit glyph.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "auxdisp.h"
#include "utl_str_num.h"

namespace {
enum : uint32_t { ALT_TEXT_MAX = 6 };
const char FEET_GLYPH[] = "\x80";
}  // namespace

extern "C" {

void afd_vnv_alt_text(float metres, bool flt_lvl, char* out, uint32_t size) {
  if (!out || size == 0) return;
  char t[16] = {};
  if (flt_lvl) {
    utl_fmt_flt_lvl(metres, t);
  } else {
    const long feet = std::lround(metres * 3.2808 / 10.0) * 10;
    snprintf(t, sizeof t, "%li%s", feet, FEET_GLYPH);
  }
  t[ALT_TEXT_MAX] = 0;
  snprintf(out, size, "%s", t);
}

bool afd_vnv_prompt(uint8_t kind, bool published, float metres, bool flt_lvl, char* out, uint32_t size,
                    uint8_t* popup, uint8_t* reply) {
  if (!out || !popup || !reply || size == 0) return false;
  char alt[8] = {};
  afd_vnv_alt_text(metres, flt_lvl, alt, sizeof alt);
  if ((kind == 0 || kind == 4) && published) {
    snprintf(out, size, "Edit or Revert to published VNV altitude of %s?", alt);
    *popup = 6, *reply = 17;
  } else if ((kind == 5 || kind == 7) && published) {
    snprintf(out, size, "Remove or Revert to published VNV altitude of %s?", alt);
    *popup = 5, *reply = 12;
  } else if (kind == 5 || kind == 7 || kind == 6 || kind == 8) {
    snprintf(out, size, "%s", "Remove VNV altitude?");
    *popup = 1, *reply = 15;
  } else {
    return false;
  }
  return true;
}

}  // extern "C"
