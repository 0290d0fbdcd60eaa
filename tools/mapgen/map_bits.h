// The bit-stream encoder of lines and areas (FORMAT.md section 3): the first byte with the two
// delta widths, the sign modes, then one longitude and one latitude delta per point, least
// significant bit first. A build and test tool; it shares no code with the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace mapgen {

class bit_writer {
 public:
  void put(uint32_t v, uint32_t n);
  std::vector<uint8_t> bytes() const;   // the last byte padded with zero bits
  uint32_t size_bits() const;

 private:
  std::vector<uint8_t> out_;
  uint32_t nbits_ = 0;
};

// Encodes the points after the first (deltas in units of the subdivision's resolution, that is
// coordinates already divided by 2^(32 - b)); the first point is the record's start point and is
// not in the stream. Returns the whole stream, its width byte first.
// With own_desc (the streams of extended records) a 0 bit after the sign modes says that the
// stream carries no extra bits per point.
std::vector<uint8_t> encode_stream(const std::vector<int32_t>& dlon, const std::vector<int32_t>& dlat,
                                   bool own_desc = false);
// The length code of 1 to 4 bytes (FORMAT.md section 3.1).
std::vector<uint8_t> encode_length(uint32_t v);

}  // namespace mapgen
