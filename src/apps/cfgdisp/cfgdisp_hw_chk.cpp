// File and hardware checks of the configuration pages: the hardware test file on a data card,
// whose last four bytes are the CRC-32 of the bytes before them, the CRC-32 of one region's data
// in a region file, the synchronisation test of an ARINC 429 channel, and the hexadecimal digits
// of a value.
#include <cstring>

#include "cfgdisp_variants.h"
#include "fil_pvg.h"
#include "fil_usr_stubs.h"
#include "hwm_arnc_pvg.h"
#include "iop_rgn_file.h"
#include "utl_crc.h"

namespace {

enum : uint32_t { OPEN_READ = 4, CHUNK = 512, CHECK_BYTES = 4, CARD1_SLOT = 256 };
constexpr uint32_t CRC_START = 0xFFFFFFFFu;

const char* test_file_of(uint16_t slot) {
  return slot < CARD1_SLOT ? "/mnt/card0/hwm_test.dat" : "/mnt/card1/hwm_test.dat";
}

// Reads exactly n bytes; false on an error or a short read.
bool read_all(int32_t h, uint8_t* buf, uint32_t n) {
  while (n > 0) {
    const int32_t r = fil_usr_read(h, buf, n);
    if (r <= 0) return false;
    buf += r;
    n -= static_cast<uint32_t>(r);
  }
  return true;
}

// The file's check: its bytes are read in chunks up to its size and never beyond.
int32_t check_open_file(int32_t h) {
  const int64_t size = fil_usr_size(h);
  if (size < int64_t{CFG_TEST_FILE_MIN}) return CFG_TEST_FILE_BAD;
  uint64_t left = static_cast<uint64_t>(size) - CHECK_BYTES;
  uint32_t crc = CRC_START;
  uint8_t buf[CHUNK];
  while (left > 0) {
    const uint32_t n = left < CHUNK ? static_cast<uint32_t>(left) : uint32_t{CHUNK};
    if (!read_all(h, buf, n)) return CFG_TEST_FILE_BAD;
    crc = utl_crc32_calc(buf, n, crc);
    left -= n;
  }
  uint8_t tail[CHECK_BYTES];
  if (!read_all(h, tail, CHECK_BYTES)) return CFG_TEST_FILE_BAD;
  const uint32_t want = uint32_t(tail[0]) | uint32_t(tail[1]) << 8 | uint32_t(tail[2]) << 16 | uint32_t(tail[3]) << 24;
  return ~crc == want ? 0 : CFG_TEST_FILE_BAD;
}

}  // namespace

extern "C" int32_t hwm_test_file_ok(uint16_t slot) {
  const int32_t h = fil_usr_open(test_file_of(slot), OPEN_READ, 0);
  if (h < 0) return h;
  const int32_t r = check_open_file(h);
  fil_usr_close(h);
  return r;
}

// The kernel's file CRC runs over the region's data bytes and gives the CRC register without its
// final inversion.
extern "C" bool fil_item_crc_ok(const char* path, uint32_t item, uint32_t sub_item, uint32_t expected) {
  if (!path) return false;
  uint32_t data = 0, size = 0;
  if (!iop_rgn_file_get_rgn(path, item, sub_item, &data, &size, nullptr) || size == 0) return false;
  const int32_t h = FIL_vfs_open(path, OPEN_READ, 0);
  if (h < 0) return false;
  uint32_t reg = 0;
  const int32_t r = FIL_vfs_crc32(h, data, data + size, &reg);
  FIL_vfs_close(h);
  return r == 0 && ~reg == expected;
}

extern "C" int32_t hwm_arnc_chnl_test(uint16_t chnl_word) {
  HWM_arnc_open_type rec;
  memset(&rec, 0, sizeof rec);
  rec.speed = 1;
  rec.rx_enable = 1;
  rec.chnl = chnl_word >> 8;
  const int32_t h = HWM_pvg_arnc_open(&rec);
  if (h < 0) return h;
  const int32_t r = HWM_pvg_arnc_ioctl(static_cast<uint32_t>(h), HWM_ARNC_IOCTL_SYNC);
  HWM_pvg_arnc_close(static_cast<uint32_t>(h));
  return r;
}

extern "C" bool utl_to_hex(uint32_t value, uint32_t digits, char* buf) {
  if (!buf) return false;
  static const char HEX[] = "0123456789ABCDEF";
  for (uint32_t i = digits; i > 0; --i) {
    buf[i - 1] = HEX[value & 0xF];
    value >>= 4;
  }
  buf[digits] = 0;
  return value == 0;
}
