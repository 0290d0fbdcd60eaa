// The label encoder: label texts in the six-bit coding and in the eight-bit coding 9, and the
// label data of a tile with the offsets of its texts (FORMAT.md section 4). A build and test tool;
// it shares no code with the reader.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mapgen {

// Four six-bit values to three bytes, most significant bits first, the text ended by the value 63
// (the last group padded with it). Characters the coding has no place for throw.
std::vector<uint8_t> encode_six_bit(const std::string& text);
// The text's bytes and a zero byte.
std::vector<uint8_t> encode_eight_bit(const std::string& text);

// The label data of a tile: byte 0 is a zero byte, so that no text has the offset 0 (which means
// "no label"); equal texts are stored once.
class lbl_table {
 public:
  explicit lbl_table(uint8_t coding = 6) : coding_(coding), data_{0} {}
  // The label offset of the text (0 for the empty text).
  uint32_t add(const std::string& text);
  const std::vector<uint8_t>& data() const { return data_; }
  uint8_t coding() const { return coding_; }

 private:
  uint8_t coding_;
  std::vector<uint8_t> data_;
  std::map<std::string, uint32_t> seen_;
};

}  // namespace mapgen
