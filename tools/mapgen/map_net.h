// The road network encoder: a tile's NET subfile (FORMAT.md section 2.3) with its header, road
// definitions and segment index. A build and test tool; it shares no code with the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace mapgen {

constexpr uint32_t NET_NO_REF = 0xFFFFFFFFu;

struct net_label {
  uint32_t lbl;                 // label offset
  uint32_t second = NET_NO_REF; // second reference, or none
};

struct net_segment {
  uint8_t obj;                  // object number in its subdivision
  uint16_t subdiv;
};

struct net_road {
  std::vector<net_label> labels;        // at least one
  uint8_t flags = 0;                    // bit 0 is set by the writer when a count needs two bytes
  uint32_t length = 0;                  // 24 bits
  std::vector<std::vector<net_segment>> levels;   // segments per level, lowest level first
};

struct net_desc {
  uint16_t len = 59;
  uint8_t road_shift = 0;
  uint8_t seg_shift = 0;
  std::vector<net_road> roads;
  std::vector<uint32_t> seg_roads;      // the segment index: the road (0-based) of each record
  uint8_t cls_limit_flag = 0, cls_limit = 0;   // 0x35, 0x36
};

struct net_file {
  std::vector<uint8_t> net;
  std::vector<uint32_t> road_refs;      // each road's reference (its offset >> road shift)
};

net_file write_net(const net_desc& d);

}  // namespace mapgen
