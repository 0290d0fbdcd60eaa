// Decoding of the point deltas of centre boundaries and airspace outlines: a flag byte (another
// point follows, short form, the longitude delta's low six bits), then a short form (a word of
// 11-bit deltas) or a long form (a word and a byte for outlines, two words for boundaries). A
// short form whose longitude delta is the shape's escape value carries an element code instead.
#include "adb_shape.h"

namespace adb_map {

namespace {
enum : uint32_t {
  S_OUTL_FLAG = 60, S_OUTL_SHORT = 61, S_OUTL_LONG = 62,
  S_BND_FLAG = 63, S_BND_SHORT = 64, S_BND_LONG = 65,
  S_CIRCLE = 66, S_ARC = 67,
  SEC_OUTL = 52, SEC_BND = 38,
  ELEM_MAX = 8,
};
constexpr int32_t ESC_OUTL = -64;
constexpr int32_t ESC_BND = -1024;
}  // namespace

shape_fmt shape_format(shape_kind k) {
  shape_fmt f;
  f.kind = k;
  bool o = k == shape_kind::outline;
  f.sec = sec_span(o ? SEC_OUTL : SEC_BND);
  f.flag_size = adb_hdr_get_size(o ? S_OUTL_FLAG : S_BND_FLAG);
  f.short_size = adb_hdr_get_size(o ? S_OUTL_SHORT : S_BND_SHORT);
  f.long_size = adb_hdr_get_size(o ? S_OUTL_LONG : S_BND_LONG);
  f.circle_size = adb_hdr_get_size(S_CIRCLE);
  f.arc_size = adb_hdr_get_size(S_ARC);
  return f;
}

bool shape_read(const shape_fmt& f, uint32_t at, shape_elem* out) {
  *out = shape_elem{};
  uint8_t flag = 0;
  // A header whose sizes cannot hold the fields decodes nothing.
  bool o = f.kind == shape_kind::outline;
  if (f.flag_size < 1 || f.short_size < 2 || f.long_size < (o ? 3u : 4u) || f.short_size > ELEM_MAX ||
      f.long_size > ELEM_MAX)
    return false;
  if (!rd_in(f.sec, at, 1, &flag) || !f.sec.has(at, f.flag_size)) return false;
  uint8_t b[ELEM_MAX];
  const bool shrt = flag & 2;
  const uint32_t form = shrt ? f.short_size : f.long_size;
  if (!rd_in(f.sec, at + f.flag_size, form, b)) return false;
  const uint32_t lo6 = flag >> 2;
  const uint32_t w = uint32_t{b[0]} | uint32_t{b[1]} << 8;
  out->more = flag & 1;
  out->size = f.flag_size + form;
  if (shrt) {
    out->dlon = sext((w & 31) << 6 | lo6, 11);
    out->dlat = sext(w >> 5, 11);
    if (out->dlon == (o ? ESC_OUTL : ESC_BND)) {
      out->esc = true;
      out->code = out->dlat;
      out->dlat = out->dlon = 0;
    }
    return true;
  }
  if (o) {
    out->dlon = sext((w & 0x1FF) << 6 | lo6, 15);
    out->dlat = static_cast<int32_t>(static_cast<int8_t>(b[2])) * 128 + static_cast<int32_t>(w >> 9);
  } else {
    const uint32_t w2 = uint32_t{b[2]} | uint32_t{b[3]} << 8;
    out->dlon = sext((w & 0xFFF) << 6 | lo6, 18);
    out->dlat = sext((w2 & 0x1FFF) << 4 | w >> 12, 17);
  }
  return true;
}

}  // namespace adb_map
