// Bit-packed coordinates of lines and areas and the extras of extended records: the bit-stream
// decoder, the length codes, extra fields A and B and the fixed extras, and the read-ahead window
// of the record readers.
#pragma once
#include <cstdint>

#include "mdb_tile.h"

// Caller flags of the decoder.
constexpr uint8_t MDB_BITS_EXTRA = 0x01;       // one extra bit per point
constexpr uint8_t MDB_BITS_EXTRA_LAT = 0x02;   // extra bits go into the latitude's low byte
constexpr uint8_t MDB_BITS_OWN_DESC = 0x04;    // the stream carries its extra-bit descriptor

// Delta descriptor bits.
constexpr uint32_t MDB_DELTA_WIDTH = 0x1F, MDB_DELTA_ONE_SIGN = 0x40, MDB_DELTA_NEG = 0x80;

struct mdb_bits_state {
  uint8_t res;           // resolution b of the subdivision
  uint8_t flags;         // MDB_BITS_*
  uint32_t left;         // stream bytes not yet loaded (the first byte included before the start)
  int32_t lat0, lon0;    // start point, 32-bit units
  mdb_tile_ctx* ctx;
  uint8_t nbits;         // bits in the bit buffer
  uint8_t xdesc;         // bits 4-7 extra bits per point, bit 2 presence bit, bit 3 flags bit 1
  uint32_t pos;          // RGN position of the next unread stream byte
  uint64_t bitbuf;
  uint32_t win_left;     // bytes left in the in-place window
  const uint8_t* win;
  uint32_t dlon, dlat;   // delta descriptors
  int32_t lat, lon;
  int32_t lat_hi, lat_lo, lon_hi, lon_lo;   // longitude bounds as offsets from lon0 while decoding
  uint8_t started;       // the first byte, sign modes and start point are read
  uint8_t ended;
  uint8_t done;          // the longitude bounds are absolute
};

// Point buffer: a u16 count followed by {i32 latitude, i32 longitude} pairs.
struct mdb_pnt {
  int32_t lat, lon;
};
struct mdb_pnt_buf {
  uint16_t cnt;
  mdb_pnt pnt[1];   // as many as the caller's buffer holds
};

// Sets up a decoder for a stream of len bytes (its first byte included) at RGN position pos.
void mdb_bits_init(mdb_bits_state* st, mdb_tile_ctx* ctx, uint32_t pos, uint32_t len, uint8_t res, uint8_t flags,
                   int32_t lat0, int32_t lon0);
// Points written (at least 1), or 0 when the buffer filled first (the state is kept: a further
// call goes on with the next point). The bounds are final once it answers above 0.
uint16_t mdb_bits_decode(mdb_bits_state* st, mdb_pnt* pnts, uint16_t* cnt, uint16_t max);

// Length code of 1 to 4 bytes at *pos (which advances): 0 or 1.
int32_t mdb_varlen(mdb_img_file* f, uint32_t* pos, uint32_t* value);

// Extra field A of an extended record at *pos (kind code 2 area, 12 line, 18 point): 0 or 1.
int32_t mdb_ext_value(mdb_tile_ctx* ctx, uint32_t kind_code, uint8_t type, uint8_t subtype, uint32_t* pos,
                      mdb_ext_rec* out);
// Skips extra fields B; kind_hdr is the kind's seven values of the RGN header. 0, or 1 when the
// fields run past the kind's section.
int32_t mdb_ext_skip_fields(mdb_tile_ctx* ctx, const uint32_t* kind_hdr, uint32_t* pos);
// Skips the fixed extras.
void mdb_ext_skip_fixed(const uint32_t* kind_hdr, uint32_t* pos);

// Read-ahead window of at most 255 bytes of a file.
struct mdb_win {
  mdb_img_file* f;
  uint8_t* buf;
  uint8_t size;
  uint8_t idx;       // read index; size when empty
  uint32_t base;     // file offset that buf[0] stands for
  uint32_t lo;       // loaded range [lo, next)
  uint32_t next;     // file offset of the next refill
};
void mdb_win_init(mdb_win* w, mdb_img_file* f, uint32_t start, uint8_t* buf, uint8_t len);
int32_t mdb_win_read(mdb_win* w, void* dst, uint32_t n);
void mdb_win_seek(mdb_win* w, uint32_t ofst);
