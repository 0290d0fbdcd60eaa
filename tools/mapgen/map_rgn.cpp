// The region-data record encoder of FORMAT.md section 2.1.
#include "map_rgn.h"

#include <stdexcept>

#include "map_bits.h"

namespace mapgen {

namespace {

// Builds single records as byte vectors, each placing its first point as two signed 16-bit offsets
// from the subdivision's centre. Lines and areas add the remaining points as differences from the
// point before, coded by encode_stream with a length in front. Values that do not fit their fields
// throw, so a caller gets either a whole record or an exception.
void put_offsets(std::vector<uint8_t>& b, unit_pnt centre, unit_pnt p) {
  // The subtraction is done in 64 bits, so distant points cannot overflow before the range test.
  // An offset of -2 is written as FE FF.
  const int64_t dlon = int64_t{p.lon} - centre.lon, dlat = int64_t{p.lat} - centre.lat;
  if (dlon < -32768 || dlon > 32767 || dlat < -32768 || dlat > 32767)
    throw std::runtime_error("a feature's first point lies too far from its subdivision's centre");
  b.insert(b.end(), {static_cast<uint8_t>(dlon), static_cast<uint8_t>(dlon >> 8), static_cast<uint8_t>(dlat),
                     static_cast<uint8_t>(dlat >> 8)});
}

void put_label(std::vector<uint8_t> & b, uint32_t w) {
  b.insert(b.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16)});
}

}  // namespace

std::vector<uint8_t> encode_point(uint8_t type, uint32_t lbl, unit_pnt centre, unit_pnt p) {
  // Bit 22 of the label word marks a point-property offset; bit 23 (a subtype byte) is not written.
  if (type & 0x80 || lbl >= (1u << 23)) throw std::runtime_error("point type or label out of range");
  std::vector<uint8_t> b = {type};
  put_label(b, lbl);
  put_offsets(b, centre, p);
  return b;
}

std::vector<uint8_t> encode_poly(uint8_t type, uint32_t lbl_word, unit_pnt centre, const std::vector<unit_pnt>& pts) {
  if (pts.size() < 2) throw std::runtime_error("a line or area needs two points");
  if (type & 0x80 || lbl_word >= (1u << 24)) throw std::runtime_error("line or area type or label out of range");
  std::vector<int32_t> dlon, dlat;
  // n points give n - 1 deltas: (10,5), (13,4), (13,9) give dlon 3, 0 and dlat -1, 5.
  for (size_t i = 1; i < pts.size(); ++i) {
    dlon.push_back(pts[i].lon - pts[i - 1].lon);
    dlat.push_back(pts[i].lat - pts[i - 1].lat);
  }
  const std::vector<uint8_t> s = encode_stream(dlon, dlat);
  if (s.size() > 0xFFFF) throw std::runtime_error("a stream longer than a two-byte length");
  // Bit 7 of the type says how wide the length is, which is why the type must arrive with that bit
  // clear. A stream of 300 bytes sets it and writes the length as 2C 01.
  const bool two = s.size() > 0xFF;
  std::vector<uint8_t> b = {static_cast<uint8_t>(type | (two ? 0x80 : 0))};
  put_label(b, lbl_word);
  put_offsets(b, centre, pts[0]);
  b.push_back(static_cast<uint8_t>(s.size()));
  if (two) b.push_back(static_cast<uint8_t>(s.size() >> 8));
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

std::vector<uint8_t> encode_ext(int kind, uint8_t type, uint8_t subtype, uint32_t lbl, unit_pnt centre,
                                const std::vector<unit_pnt>& pts, const std::vector<uint8_t>& field_a) {
  if (kind < 0 || kind > 2 || subtype >= 32 || lbl >= (1u << 22)) throw std::runtime_error("extended record out of range");
  // A point record uses pts[0] only; further points are ignored.
  if (pts.empty() || (kind < 2 && pts.size() < 2)) throw std::runtime_error("too few points for an extended record");
  // The subtype stays below 32 to leave the flag bits free: subtype 3 with a label and no field A
  // gives 0x23.
  std::vector<uint8_t> b = {type, static_cast<uint8_t>(subtype | (lbl ? 0x20 : 0) | (field_a.empty() ? 0 : 0x80))};
  put_offsets(b, centre, pts[0]);
  if (kind < 2) {
    std::vector<int32_t> dlon, dlat;
    for (size_t i = 1; i < pts.size(); ++i) {
      dlon.push_back(pts[i].lon - pts[i - 1].lon);
      dlat.push_back(pts[i].lat - pts[i - 1].lat);
    }
    const std::vector<uint8_t> s = encode_stream(dlon, dlat, true);
    const std::vector<uint8_t> len = encode_length(static_cast<uint32_t>(s.size()));
    b.insert(b.end(), len.begin(), len.end());
    b.insert(b.end(), s.begin(), s.end());
  }
  // Here the label follows the stream, unlike in the standard records, and its presence must match
  // bit 0x20 set above.
  if (lbl) put_label(b, lbl);
  b.insert(b.end(), field_a.begin(), field_a.end());
  return b;
}

}  // namespace mapgen
