// The region-data record encoder: the standard point, line and area records of a subdivision
// (FORMAT.md section 2.1) from points in units of the level's resolution. A build and test tool;
// it shares no code with the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace mapgen {

struct unit_pnt {
  int32_t lon, lat;   // units of 2^(32 - b) map units
};

// A point record: type, label word (the label offset, or with bit 22 a point-property offset),
// offsets of the point from the centre (all in units).
std::vector<uint8_t> encode_point(uint8_t type, uint32_t lbl, unit_pnt centre, unit_pnt p);
// A line (type below 0x40) or area (below 0x80) record of at least two points: type with bit 7
// for a two-byte length, label word, first point's offsets, the stream length (its width byte
// included) and the stream of the deltas.
std::vector<uint8_t> encode_poly(uint8_t type, uint32_t lbl_word, unit_pnt centre, const std::vector<unit_pnt>& pts);

// Extended records (FORMAT.md section 2.2): kind 0 areas, 1 lines, 2 points; type is the low
// byte (the feature type less 0x80, 0x40 or 0x100), subtype below 32; a label offset of 0 writes
// no label. Lines and areas take at least two points, points one. A non-empty field_a is the
// record's extra field A, written as it stands after the label (flag bit 7).
std::vector<uint8_t> encode_ext(int kind, uint8_t type, uint8_t subtype, uint32_t lbl, unit_pnt centre,
                                const std::vector<unit_pnt>& pts, const std::vector<uint8_t>& field_a = {});

}  // namespace mapgen
