// The road network encoder of FORMAT.md section 2.3.
#include "map_net.h"

#include <cstring>
#include <stdexcept>

namespace mapgen {

namespace {

// Assembles the subfile as a header, the road definitions and the segment index, in that order.
// Roads are encoded first, because each segment record holds the reference that its road received
// when it was placed. Both sections grow in vectors of their own, so alignment counts from the
// section start and not from the file start, and the header's offsets and sizes are filled in at
// the end.
void put(std::vector<uint8_t>& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_at(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> road_bytes(const net_road& r) {
  if (r.labels.empty()) throw std::runtime_error("a road without a label");
  std::vector<uint8_t> b;
  for (size_t i = 0; i < r.labels.size(); ++i) {
    const net_label& l = r.labels[i];
    uint32_t w = l.lbl & 0x3FFFFF;
    if (l.second != NET_NO_REF) w |= 1u << 22;
    // Bit 23 ends the label list: a single label 0x10 without a second reference is written as 10
    // 00 80.
    if (i + 1 == r.labels.size()) w |= 1u << 23;
    put(b, w, 3);
    if (l.second != NET_NO_REF) put(b, l.second & 0x3FFFFF, 3);
  }
  bool wide = false;
  // One level with more than 127 segments makes the counts of all levels two bytes wide, since the
  // top bit of a count marks the last level. A last count of 5 is 0x85, or 05 80 when wide.
  for (const auto& l : r.levels) wide = wide || l.size() > 0x7F;
  b.push_back(static_cast<uint8_t>((r.flags & ~1u) | (wide ? 1 : 0)));
  put(b, r.length, 3);
  for (size_t i = 0; i < r.levels.size(); ++i) {
    const uint32_t n = static_cast<uint32_t>(r.levels[i].size());
    const bool last = i + 1 == r.levels.size();
    if (wide) put(b, n | (last ? 0x8000u : 0u), 2);
    else b.push_back(static_cast<uint8_t>(n | (last ? 0x80u : 0u)));
  }
  for (const auto& l : r.levels)
    for (const net_segment& s : l) {
      b.push_back(s.obj);
      put(b, s.subdiv, 2);
    }
  return b;
}

}  // namespace

net_file write_net(const net_desc& d) {
  net_file f;
  f.net.assign(d.len, 0);
  put_at(f.net, 0, d.len, 2);
  // The fixed fields end at offset 14, so len must be at least that.
  memcpy(&f.net[2], "TAVRIK NET", 10);
  put_at(f.net, 0x0C, 1, 2);
  // Road definitions, each at a multiple of 2^shift from the section start.
  const uint32_t road_at = static_cast<uint32_t>(f.net.size());
  std::vector<uint8_t> roads;
  for (const net_road& r : d.roads) {
    while (roads.size() % (1u << d.road_shift)) roads.push_back(0);
    // The padding makes this shift exact: with road_shift 2, a road after one of 10 bytes starts
    // at 12 and gets reference 3.
    f.road_refs.push_back(static_cast<uint32_t>(roads.size()) >> d.road_shift);
    const std::vector<uint8_t> b = road_bytes(r);
    roads.insert(roads.end(), b.begin(), b.end());
  }
  f.net.insert(f.net.end(), roads.begin(), roads.end());
  const uint32_t seg_at = static_cast<uint32_t>(f.net.size());
  std::vector<uint8_t> segs;
  for (uint32_t road : d.seg_roads) {
    while (segs.size() % (1u << d.seg_shift)) segs.push_back(0);
    put(segs, 0, 2);
    // at() throws when the index names a road that is not in the list.
    put(segs, f.road_refs.at(road), 3);
  }
  f.net.insert(f.net.end(), segs.begin(), segs.end());
  // Header fields are written only where len covers them; the sections themselves are appended at
  // any length.
  if (d.len >= 30) {
    put_at(f.net, 0x15, road_at, 4);
    put_at(f.net, 0x19, static_cast<uint32_t>(roads.size()), 4);
    f.net[0x1D] = d.road_shift;
  }
  if (d.len >= 39) {
    put_at(f.net, 0x1E, seg_at, 4);
    put_at(f.net, 0x22, static_cast<uint32_t>(segs.size()), 4);
    f.net[0x26] = d.seg_shift;
  }
  if (d.len >= 55) {
    f.net[0x35] = d.cls_limit_flag;
    f.net[0x36] = d.cls_limit;
  }
  return f;
}

}  // namespace mapgen
