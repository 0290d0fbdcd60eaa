// Hardware tests that the kernel self-tests start: the ARINC 429 loopback, the configuration
// module, and the test file on a data card that must end with the standard CRC-32 of its contents.
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_arnc_pvg.h"
#include "hwm_krnl.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_usr_test";

namespace {

enum : uint8_t { TEST_ARNC = 1, TEST_EEPROM = 3, TEST_CARD_FILE = 6 };
enum : uint32_t { TEST_FILE_MIN = 100, PIECE = 512 };

// The ARINC 429 loopback: the synchronisation check of the channel, opened with a default
// record for the test's duration.
int32_t arnc_loopback(uint8_t chnl) {
  HWM_arnc_open_type rec{};
  rec.chnl = chnl;
  int32_t r = HWM_pvg_arnc_open(&rec);
  if (r < 0) return r;
  r = HWM_pvg_arnc_ioctl(chnl, HWM_ARNC_IOCTL_SYNC);
  HWM_pvg_arnc_close(chnl);
  return r;
}

int32_t eeprom_open(void) {
  int32_t h = FIL_vfs_open("/dev/eeprom0", FIL_O_READ | FIL_O_WRITE, 0);
  if (h < 0) return h;
  FIL_vfs_close(h);
  return ERR_OK;
}

// CRC register over the first `count` bytes of an open file; false when a read falls short.
bool file_crc(int32_t h, uint32_t count, uint32_t* crc) {
  uint8_t buf[PIECE];
  uint32_t c = 0xFFFFFFFFu;
  for (uint32_t done = 0; done < count;) {
    uint32_t n = count - done < PIECE ? count - done : PIECE;
    if (FIL_vfs_read(h, buf, n) != static_cast<int32_t>(n)) return false;
    c = utl_crc32_calc(buf, n, c);
    done += n;
  }
  *crc = c;
  return true;
}

int32_t card_file(uint16_t param) {
  const char* path = param < 256 ? "/mnt/card0/hwm_test.dat" : "/mnt/card1/hwm_test.dat";
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return h;
  int32_t size = FIL_vfs_size(h);
  int32_t r = ERR_OK;
  uint32_t crc = 0;
  uint8_t tail[4];
  if (size < static_cast<int32_t>(TEST_FILE_MIN)) {
    UTL_rpt_err(SRC, __LINE__, 1, "hardware test file too short");
    r = ERR_INTEGRITY;
  } else if (!file_crc(h, static_cast<uint32_t>(size) - 4, &crc) || FIL_vfs_read(h, tail, 4) != 4) {
    r = ERR_FAULT;
  } else {
    // The file ends with the standard CRC-32 of the rest (the register inverted), as the tools
    // that write it and the configuration check compute it.
    uint32_t stored = utl_get_le32(tail);
    r = stored == ~crc ? ERR_OK : ERR_INTEGRITY;
  }
  FIL_vfs_close(h);
  return r;
}

}  // namespace

// Runs one test of a test record {kind byte, parameter byte, 16-bit parameter at 2}.
extern "C" int32_t hwm_usr_test(const void* test) {
  if (!test) return ERR_FAULT;
  uint8_t rec[4];
  memcpy(rec, test, sizeof rec);
  switch (rec[0]) {
    case TEST_ARNC: return arnc_loopback(rec[1]);
    case TEST_EEPROM: return eeprom_open();
    case TEST_CARD_FILE: return card_file(static_cast<uint16_t>(rec[2] | rec[3] << 8));
    default: return ERR_INVAL;
  }
}
