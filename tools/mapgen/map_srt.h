// The sort description encoder: an SRT subfile (FORMAT.md section 2.4) with its descriptor index
// and sort descriptors, each followed by its character, expansion and contraction tables. A build
// and test tool; it shares no code with the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace mapgen {

struct srt_desc {
  uint16_t id = 0, value = 0;
  uint16_t code_page = 1252;
  uint32_t flags = 0;                 // bits 10-12: a double-byte code page
  uint32_t chr_rec = 1;               // bytes of a character record
  std::vector<uint8_t> chars;         // the character table (record of byte b at (b - 1) x chr_rec)
  uint32_t exp_cnt = 0, exp_rec = 1;  // expansions (written as zero bytes)
  std::vector<uint8_t> contractions;  // the contraction table
  uint32_t a = 0, b = 0;              // values A and B of the index record
};

std::vector<uint8_t> write_srt(const std::vector<srt_desc>& descs);

}  // namespace mapgen
