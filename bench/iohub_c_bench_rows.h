// The plain rebuild of the periodic rows this display publishes through I/O process C: each row's
// record read from the same sources and formatted as its transmit callback formats it, with the
// few states those callbacks keep (hysteresis, pulses, the version block) kept here, straight
// into a packet of the bus's frame layout. The floor of iohub_c_bench.
#pragma once
#include <cstdint>

namespace iohub_c_plain {

// The largest record of a row it rebuilds.
constexpr uint32_t REC_MAX = 144;

struct built {
  bool put = false;    // the row has a record this time (its callback would put one)
  uint8_t valid = 0;
  uint16_t size = 0;
  uint8_t rec[REC_MAX] = {};
};

// Forgets every kept state, as I/O process C's start-up does; reads which receivers are installed.
void reset();
// Builds the record of a row; false for a row it does not know.
bool build(uint16_t pkt_id, built* out);

}  // namespace iohub_c_plain
