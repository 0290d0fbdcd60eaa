// The RS-232 frame layer: sending a frame with its doubling and CRC under the transmit
// buffers' semaphore, the byte-wise receive parser with its checks, and the poll that answers
// bad frames.
#include "iop_232_rmt_frm.h"

#include <cstring>

#include "hwm_uart_pvg.h"
#include "tsk_usr.h"
#include "utl_crc.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_232_rmt_frm";

enum : uint32_t {
  LINE_SEM = 101,
  LINE_LEN = 102,
  SEM_TMO_MS = 60000,
  DLE = 0x10,
  ETX = 0x03,
  CRC_REFLECTED = 0,
  HDR_BYTES = 4,   // id and length
  // The largest data that fits the transmit buffer with every byte doubled.
  MAX_DATA = (IOP_232_TX_BUF - 1 - 2 - 4 - 4 - 2) / 2,
};

iop_232_rx_rec g_rx[IOP_232_PORTS] = {{{}, IOP_232_ST_HUNT, 0, false}, {{}, IOP_232_ST_HUNT, 0, false}};
uint8_t g_tx[IOP_232_PORTS][IOP_232_TX_BUF];

void store(iop_232_rx_rec* r, uint8_t b) {
  if (r->cnt >= IOP_232_FRM_BUF) {
    r->overrun = true;
    return;
  }
  r->buf[r->cnt++] = b;
}

bool frame_good(const iop_232_rx_rec* r) {
  if (r->overrun || r->cnt < 6) return false;
  if (utl_crc16(r->buf, r->cnt, 0xFFFF, CRC_REFLECTED) != 0) return false;
  const uint32_t len = r->buf[2] | (static_cast<uint32_t>(r->buf[3]) << 8);
  return r->cnt == len + 6;
}

}  // namespace

extern "C" uint32_t iop_232_rmt_stuff(const uint8_t* data, uint32_t length, uint8_t* out) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < length; ++i) {
    out[n++] = data[i];
    if (data[i] == DLE) out[n++] = DLE;
  }
  return n;
}

extern "C" uint32_t iop_232_rmt_frm_send(uint32_t port, uint16_t id, const void* data, uint16_t length) {
  if (port >= IOP_232_PORTS || (length && !data) || length > MAX_DATA) {
    UTL_rpt_err(SRC, LINE_LEN, 0, nullptr);
    return 0;
  }
  // Without the semaphore the shared buffers are not touched and nothing is sent.
  if (tsk_usr_reserve_smphr(IOP_232_TX_SEM, SEM_TMO_MS) != TSK_OK) {
    UTL_rpt_err(SRC, LINE_SEM, 0, nullptr);
    return 0;
  }
  const uint8_t hdr[HDR_BYTES] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id),
                                  static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
  uint16_t crc = utl_crc16(hdr, HDR_BYTES, 0xFFFF, CRC_REFLECTED);
  crc = utl_crc16(data, length, crc, CRC_REFLECTED);
  const uint8_t crc_b[2] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)};
  uint8_t* t = g_tx[port];
  uint32_t n = 0;
  t[n++] = DLE;
  t[n++] = hdr[0];
  t[n++] = hdr[1];
  n += iop_232_rmt_stuff(hdr + 2, 2, t + n);
  n += iop_232_rmt_stuff(static_cast<const uint8_t*>(data), length, t + n);
  n += iop_232_rmt_stuff(crc_b, 2, t + n);
  t[n++] = DLE;
  t[n++] = ETX;
  HWM_pvg_put_uart(port, t, static_cast<int32_t>(n));
  tsk_usr_release_smphr(IOP_232_TX_SEM);
  return 1;
}

extern "C" void iop_232_rmt_frm_reset(iop_232_rx_rec* rec) {
  rec->state = IOP_232_ST_HUNT;
  rec->cnt = 0;
  rec->overrun = false;
}

extern "C" void iop_232_rmt_frm_rx_byte(uint8_t b, iop_232_rx_rec* rec, uint8_t* end) {
  *end = IOP_232_END_NONE;
  switch (rec->state) {
    case IOP_232_ST_HUNT:
      if (b == DLE) rec->state = IOP_232_ST_AFTER_DLE;
      break;
    case IOP_232_ST_AFTER_DLE:
      if (b == ETX) {
        *end = frame_good(rec) ? IOP_232_END_GOOD : IOP_232_END_BAD;
        break;
      }
      store(rec, b);
      rec->state = IOP_232_ST_IN_FRM;
      break;
    default:
      if (b == DLE)
        rec->state = IOP_232_ST_AFTER_DLE;
      else
        store(rec, b);
      break;
  }
}

extern "C" bool iop_232_rmt_frm_poll(uint32_t port, uint8_t* out) {
  if (port >= IOP_232_PORTS || !out) return false;
  iop_232_rx_rec* r = &g_rx[port];
  // Bounded by the receive ring: the port hands out at most that many bytes in one poll.
  for (uint32_t k = 0; k < HWM_UART_RING; ++k) {
    uint8_t b;
    if (HWM_pvg_get_uart(port, &b, 1) != 1) return false;
    uint8_t end;
    iop_232_rmt_frm_rx_byte(b, r, &end);
    if (end == IOP_232_END_NONE) continue;
    memcpy(out, r->buf, IOP_232_FRM_BUF);
    const uint8_t first[2] = {r->buf[0], r->buf[1]};
    iop_232_rmt_frm_reset(r);
    if (end == IOP_232_END_BAD) {
      iop_232_rmt_frm_send(port, IOP_232_FRM_BAD_ID, first, 2);
      return false;
    }
    return true;
  }
  return false;
}
