// The sockets' byte rings: places by distance to the oldest byte, copies in runs of at most two
// spans.
#include "iop_net_ring.h"

#include <cstring>

namespace {

// The place in the buffer of the byte at running offset off.
uint32_t place_of(const iop_ring* r, uint32_t off) {
  uint32_t d = off - r->head_off;
  if (d >= r->size) d %= r->size;
  uint32_t p = r->head_pos + d;
  return p >= r->size ? p - r->size : p;
}

}  // namespace

void iop_ring_restart(iop_ring* r, uint32_t off) {
  r->head_off = off;
  r->head_pos = 0;
}

void iop_ring_consume(iop_ring* r, uint32_t n) {
  if (!r->size) return;
  if (n > r->size) n = r->size;
  r->head_off += n;
  r->head_pos += n;
  if (r->head_pos >= r->size) r->head_pos -= r->size;
}

uint32_t iop_ring_spans(const iop_ring* r, uint32_t off, uint32_t n, iop_ring_span out[2]) {
  if (!n || !r->size) return 0;
  if (n > r->size) n = r->size;
  uint32_t at = place_of(r, off);
  uint32_t first = r->size - at;
  if (n <= first) {
    out[0] = {r->buf + at, n};
    return 1;
  }
  out[0] = {r->buf + at, first};
  out[1] = {r->buf, n - first};
  return 2;
}

void iop_ring_put(const iop_ring* r, uint32_t off, const uint8_t* src, uint32_t n) {
  iop_ring_span sp[2];
  uint32_t cnt = iop_ring_spans(r, off, n, sp);
  for (uint32_t i = 0; i < cnt; ++i) {
    memcpy(sp[i].at, src, sp[i].len);
    src += sp[i].len;
  }
}

void iop_ring_get(const iop_ring* r, uint32_t off, uint8_t* dst, uint32_t n) {
  iop_ring_span sp[2];
  uint32_t cnt = iop_ring_spans(r, off, n, sp);
  for (uint32_t i = 0; i < cnt; ++i) {
    memcpy(dst, sp[i].at, sp[i].len);
    dst += sp[i].len;
  }
}
