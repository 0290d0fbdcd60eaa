// The chart file block reader: hands out the next n bytes of a section of a drawing-layer file
// without a file read per record. A section of at most one window (65,534 bytes) is read whole;
// a longer one is read a window at a time and refilled when a request runs past the window's
// end. Also the CRC-32Q update with which the chart renderer checks its files.
#pragma once
#include <cstdint>

#include "cht_mf.h"

struct cht_blk_reader {
  // Why the last refill failed: the drawing layer's code, the low 16 bits of the file handle and
  // the bytes handed out before it.
  struct refill_error {
    int32_t code;
    uint16_t handle;
    uint32_t handed_out;
  };

  cht_mf_file* file = nullptr;
  uint8_t windowed = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  uint32_t handed_out = 0;
  uint32_t pos = 0;
  uint8_t* buffer = nullptr;
  uint32_t buffer_size = 0;
  refill_error error{};

  static constexpr uint32_t WINDOW = 0xFFFE;

  cht_blk_reader() = default;
  cht_blk_reader(const cht_blk_reader&) = delete;
  cht_blk_reader& operator=(const cht_blk_reader&) = delete;
  ~cht_blk_reader();

  // Bytes of the section not yet handed out.
  uint32_t remaining() const { return length - handed_out; }
};

// 1; -9 for no file or a length of 0; -1 when the buffer cannot be had; or the drawing layer's
// result of the seek or the read.
int32_t cht_blk_open(cht_blk_reader* r, cht_mf_file* file, uint32_t start, uint32_t length);

// The next n bytes of the section, or null: for a request of 0 or more than one window, one that
// runs past the section, and a failed refill (recorded in the reader's error record).
const uint8_t* cht_blk_get(cht_blk_reader* r, uint32_t n);

// CRC-32Q (polynomial 0x814141AB, most significant bit first, no reflection); start value and
// final treatment are the caller's.
uint32_t cht_crc32q_update(uint32_t crc, const void* data, uint32_t length);
