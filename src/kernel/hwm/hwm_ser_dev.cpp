// The serial-device port: reads of a device's 64 KiB address space over the IIC bus, the device
// selected for writing to send the two location bytes, then for reading to fetch the bytes, all
// under the bus's semaphore.
#include "hwm_lru_krnl.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  SPACE = 0x10000,
  PIECE_MAX = 255,   // the bus moves at most this many bytes per transfer
};

bool read_args_ok(const void* buf, uint32_t loc, int32_t len) {
  return buf && len > 0 && loc + static_cast<uint32_t>(len) <= SPACE;
}

// The location is sent once; the device then hands its bytes out in sequence.
bool read_held(uint8_t dev, uint8_t* buf, uint16_t loc, uint32_t len) {
  const uint8_t at[2] = {static_cast<uint8_t>(loc >> 8), static_cast<uint8_t>(loc)};
  uint32_t first = len < PIECE_MAX ? len : PIECE_MAX;
  hwm_iic_rqst r{at, sizeof at, buf, static_cast<uint8_t>(first), 1, 0, 0};
  if (hwm_iic_write_read(dev, &r) != ERR_OK) return false;
  for (uint32_t done = first; done < len; done += PIECE_MAX) {
    uint32_t n = len - done < PIECE_MAX ? len - done : PIECE_MAX;
    if (!hwm_iic_read_bytes(buf + done, n)) return false;
  }
  return true;
}

}  // namespace

// The bus semaphore is taken whatever the reservation answers: a holder that asks again is
// reported by the semaphore service, and the read still runs and gives the semaphore back.
extern "C" int32_t hwm_ser_dev_read(uint8_t dev, void* buf, uint16_t loc, int32_t len) {
  if (!read_args_ok(buf, loc, len)) return ERR_INVAL;
  hwm_iic_take();
  bool ok = read_held(dev, static_cast<uint8_t*>(buf), loc, static_cast<uint32_t>(len));
  hwm_iic_give();
  return ok ? ERR_OK : ERR_IO;
}
