// The CRCs against Python's zlib and crcmod over the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utl_crc32.h"

namespace {

// The CRC that a Python expression computes over the bytes of data (hex in, number out).
uint32_t python_crc(const std::string& expr, const std::vector<uint8_t>& data) {
  // Hex digits pass through the shell's quoting unchanged, whatever the bytes are.
  std::string hex;
  char b[3];
  for (uint8_t c : data) {
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  std::string cmd = "/usr/bin/python3 -c \"import zlib, crcmod; d = bytes.fromhex('" + hex + "'); print(" + expr + ")\"";
  FILE* p = popen(cmd.c_str(), "r");
  // A command that cannot be started, or that prints nothing, gives 0.
  if (!p) return 0;
  char out[64] = {};
  if (!fgets(out, sizeof out, p)) out[0] = 0;
  pclose(p);
  return uint32_t(std::strtoul(out, nullptr, 10));
}

TEST(UtlCrc32, CheckValues) {
  const char* digits = "123456789";
  // utl_crc32 does no inversion itself: the caller passes all ones as the start and complements
  // the result to get the standard CRC-32.
  EXPECT_EQ(~utl_crc32(digits, 9, 0xFFFFFFFFu), 0xCBF43926u);
  EXPECT_EQ(utl_crc32q(digits, 9, 0), 0x17015491u);
  // With no bytes the start value comes back unchanged.
  EXPECT_EQ(utl_crc32(digits, 0, 0x1234u), 0x1234u);
  uint32_t crc = 0xFFFFFFFFu;
  // Each result is the next call's start, so nine single bytes must equal one call over all nine.
  for (int i = 0; i < 9; ++i) crc = utl_crc32_byte(uint8_t(digits[i]), crc);
  EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST(UtlCrc32, AgainstPython) {
  std::vector<std::vector<uint8_t>> inputs = {{}, {0}, {0xFF, 0x00, 0x55}};
  std::vector<uint8_t> block(40);
  // The factor 37 is odd, so the 40 bytes all differ and a swapped or skipped byte changes the
  // input.
  for (int i = 0; i < 40; ++i) block[i] = uint8_t(i * 37 + 11);
  inputs.push_back(block);
  inputs.push_back(std::vector<uint8_t>(block.begin(), block.begin() + 36));  // the approach block's CRC
  for (const auto& d : inputs) {
    SCOPED_TRACE(d.size());
    // zlib does both inversions itself, hence the complement on this side only.
    EXPECT_EQ(~utl_crc32(d.data(), uint32_t(d.size()), 0xFFFFFFFFu), python_crc("zlib.crc32(d)", d));
    EXPECT_EQ(utl_crc32q(d.data(), uint32_t(d.size()), 0),
              python_crc("crcmod.mkCrcFun(0x1814141AB, initCrc=0, rev=True, xorOut=0)(d)", d));
    EXPECT_EQ(utl_crc32q(d.data(), uint32_t(d.size()), 0xFFFFFFFFu),
              python_crc("crcmod.mkCrcFun(0x1814141AB, initCrc=0xFFFFFFFF, rev=True, xorOut=0)(d)", d));
  }
}

}  // namespace
