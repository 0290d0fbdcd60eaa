// The byte rings of the sockets: a fixed buffer whose bytes are addressed by running offsets in
// the connection's byte stream (the sequence number less the first one). The ring keeps the
// offset of its oldest byte and that byte's place in the buffer, so a byte's place follows from
// its distance to the oldest one: the stream runs on unbroken when the 32-bit offsets wrap,
// whatever the ring's size. Bytes go in and out in runs, at most two contiguous spans per copy.
#pragma once
#include <cstdint>

struct iop_ring {
  uint8_t* buf;
  uint32_t size;
  uint32_t head_off;   // running offset of the oldest byte held
  uint32_t head_pos;   // its place in buf
};

// A contiguous piece of a ring's buffer.
struct iop_ring_span {
  uint8_t* at;
  uint32_t len;
};

// Empties the ring: the next byte held is the one at running offset off, at the buffer's start.
void iop_ring_restart(iop_ring* r, uint32_t off);

// Lets go of the n oldest bytes (at most the ring's size).
void iop_ring_consume(iop_ring* r, uint32_t n);

// The one or two spans (returned: 0, 1 or 2) that hold n bytes from running offset off, which
// lies at most the ring's size past the oldest byte; n is cut to the ring's size.
uint32_t iop_ring_spans(const iop_ring* r, uint32_t off, uint32_t n, iop_ring_span out[2]);

// Copies n bytes into the ring at running offset off.
void iop_ring_put(const iop_ring* r, uint32_t off, const uint8_t* src, uint32_t n);

// Copies n bytes out of the ring from running offset off.
void iop_ring_get(const iop_ring* r, uint32_t off, uint8_t* dst, uint32_t n);
