// The bit-stream decoder of lines and areas: the first byte gives the two delta widths, sign
// modes and extra bits follow, then one longitude and one latitude delta per point, least
// significant bit first, read in place from the container's block cache.
#include <cstring>

#include "mdb_bits.h"

namespace {

constexpr uint8_t WIDTHS[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

// Loads one stream byte into the bit buffer: false when the stream (or the file) has no more.
bool load_byte(mdb_bits_state* st) {
  if (st->left == 0) return false;
  if (st->win_left == 0) {
    st->ctx->rgn->pos = st->pos;
    const uint8_t* p = nullptr;
    const uint32_t n = mdb_img_peek(st->ctx->rgn, &p);
    if (n == 0 || !p) return false;
    st->win = p;
    st->win_left = n < st->left ? n : st->left;
  }
  st->bitbuf |= static_cast<uint64_t>(*st->win++) << st->nbits;
  st->nbits = static_cast<uint8_t>(st->nbits + 8);
  --st->win_left;
  --st->left;
  ++st->pos;
  return true;
}

// n bits (n at most 32) if the stream still holds them; nothing is consumed otherwise.
bool read_bits(mdb_bits_state* st, uint32_t n, uint32_t* v) {
  if (n > 32) return false;
  if (st->nbits + 8ull * st->left < n) return false;
  while (st->nbits < n)
    if (!load_byte(st)) return false;
  *v = static_cast<uint32_t>(st->bitbuf & ((n == 32) ? 0xFFFFFFFFull : ((1ull << n) - 1)));
  st->bitbuf >>= n;
  st->nbits = static_cast<uint8_t>(st->nbits - n);
  return true;
}

// Sign mode of one coordinate: the descriptor of its deltas.
bool read_sign_mode(mdb_bits_state* st, uint32_t width, uint32_t* desc) {
  uint32_t one = 0, neg = 0;
  if (!read_bits(st, 1, &one)) return false;
  if (one) {
    if (!read_bits(st, 1, &neg)) return false;
    *desc = width | MDB_DELTA_ONE_SIGN | (neg ? MDB_DELTA_NEG : 0);
  } else {
    *desc = width + 1;
  }
  return true;
}

int32_t scaled(const mdb_bits_state* st, int64_t v) {
  const uint32_t shift = st->res >= 32 ? 0 : 32u - st->res;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) << shift));
}

// One delta; false when the stream ends first.
bool read_delta(mdb_bits_state* st, uint32_t desc, int32_t* out) {
  const uint32_t n = desc & MDB_DELTA_WIDTH;
  uint32_t raw = 0;
  if (desc & MDB_DELTA_ONE_SIGN) {
    if (!read_bits(st, n, &raw)) return false;
    *out = scaled(st, (desc & MDB_DELTA_NEG) ? -static_cast<int64_t>(raw) : static_cast<int64_t>(raw));
    return true;
  }
  const int64_t escape = -(int64_t{1} << (n - 1));
  int64_t acc = 0;
  for (;;) {
    if (!read_bits(st, n, &raw)) return false;
    const int64_t field = (raw & (1u << (n - 1))) ? static_cast<int64_t>(raw) - (int64_t{1} << n) : raw;
    if (field != escape) {
      *out = scaled(st, field >= 0 ? field + acc : field - acc);
      return true;
    }
    acc += (int64_t{1} << (n - 1)) - 1;
  }
}

uint32_t extra_cnt(const mdb_bits_state* st) { return st->xdesc >> 4; }

void track_bounds(mdb_bits_state* st) {
  const int32_t off = static_cast<int32_t>(static_cast<uint32_t>(st->lon) - static_cast<uint32_t>(st->lon0));
  if (st->lat > st->lat_hi) st->lat_hi = st->lat;
  if (st->lat < st->lat_lo) st->lat_lo = st->lat;
  if (off > st->lon_hi) st->lon_hi = off;
  if (off < st->lon_lo) st->lon_lo = off;
}

// The first byte, the sign modes and the extra bits of the start point.
bool start_stream(mdb_bits_state* st) {
  uint32_t widths = 0;
  if (!read_bits(st, 8, &widths)) return false;
  if (!read_sign_mode(st, WIDTHS[widths & 0xF], &st->dlon)) return false;
  if (!read_sign_mode(st, WIDTHS[widths >> 4], &st->dlat)) return false;
  uint32_t cnt = 0, presence = 0;
  if (st->flags & MDB_BITS_OWN_DESC) {
    uint32_t has = 0, d = 0;
    if (!read_bits(st, 1, &has)) return false;
    if (has) {
      if (!read_bits(st, 4, &d)) return false;
      presence = d & 1;
      cnt = (d >> 1) + 1;
    }
  } else if (st->flags & MDB_BITS_EXTRA) {
    cnt = 1;
  }
  st->xdesc = static_cast<uint8_t>((cnt << 4) | (presence ? 0x04 : 0) | ((st->flags & MDB_BITS_EXTRA_LAT) ? 0x08 : 0));
  if (cnt) {
    uint32_t bit = 1, x = 0;
    if (presence && !read_bits(st, 1, &bit)) return false;
    if (bit) {
      if (!read_bits(st, cnt, &x)) return false;
      if (st->flags & MDB_BITS_EXTRA_LAT) st->lat = static_cast<int32_t>(static_cast<uint32_t>(st->lat) + x);
    }
  }
  return true;
}

// The next point's deltas and extras; false at the end of the stream.
bool next_point(mdb_bits_state* st) {
  int32_t dlon = 0, dlat = 0;
  if (!read_delta(st, st->dlon, &dlon) || !read_delta(st, st->dlat, &dlat)) return false;
  st->lon = static_cast<int32_t>(static_cast<uint32_t>(st->lon) + static_cast<uint32_t>(dlon));
  st->lat = static_cast<int32_t>(static_cast<uint32_t>(st->lat) + static_cast<uint32_t>(dlat));
  if (extra_cnt(st)) {
    st->lat = static_cast<int32_t>(static_cast<uint32_t>(st->lat) & ~0xFFu);
    uint32_t bit = 1, x = 0;
    if ((st->xdesc & 0x04) && !read_bits(st, 1, &bit)) return false;
    if (bit && !read_bits(st, extra_cnt(st), &x)) return false;
    if (st->flags & MDB_BITS_EXTRA_LAT) st->lat = static_cast<int32_t>(static_cast<uint32_t>(st->lat) | x);
  }
  track_bounds(st);
  return true;
}

}  // namespace

void mdb_bits_init(mdb_bits_state* st, mdb_tile_ctx* ctx, uint32_t pos, uint32_t len, uint8_t res, uint8_t flags,
                   int32_t lat0, int32_t lon0) {
  memset(st, 0, sizeof *st);
  st->ctx = ctx;
  st->pos = pos;
  st->left = len;
  st->res = res;
  st->flags = flags;
  st->lat0 = st->lat = lat0;
  st->lon0 = st->lon = lon0;
}

uint16_t mdb_bits_decode(mdb_bits_state* st, mdb_pnt* pnts, uint16_t* cnt, uint16_t max) {
  uint16_t n = 0;
  if (cnt) *cnt = 0;
  if (!st || !st->ctx || !st->ctx->rgn || !pnts) return 0;
  if (!st->started) {
    st->started = 1;
    // A stream too short for its first byte and sign modes is the start point alone.
    if (!start_stream(st)) st->ended = 1;
    st->lat_hi = st->lat_lo = st->lat;
    st->lon_hi = st->lon_lo = 0;
  }
  for (;;) {
    if (n == max) return 0;
    pnts[n++] = mdb_pnt{st->lat, st->lon};
    if (st->ended || !next_point(st)) break;
  }
  st->ended = 1;
  if (!st->done) {
    st->done = 1;
    st->lon_hi = static_cast<int32_t>(static_cast<uint32_t>(st->lon_hi) + static_cast<uint32_t>(st->lon0));
    st->lon_lo = static_cast<int32_t>(static_cast<uint32_t>(st->lon_lo) + static_cast<uint32_t>(st->lon0));
  }
  if (cnt) *cnt = n;
  return n;
}

int32_t mdb_varlen(mdb_img_file* f, uint32_t* pos, uint32_t* value) {
  uint8_t b[4] = {};
  if (mdb_read_abs(f, *pos, b, 1) != 0) return 1;
  const uint8_t h = b[0];
  const uint32_t len = (h & 1) ? 1 : (h & 2) ? 2 : (h & 4) ? 3 : 4;
  if (len > 1 && mdb_read_at(f, -1, b + 1, len - 1) != 0) return 1;
  switch (len) {
    case 1: *value = h >> 1; break;
    case 2: *value = (h >> 2) + (static_cast<uint32_t>(b[1]) << 6); break;
    case 3: *value = (h >> 3) + ((b[1] | (b[2] << 8)) << 5); break;
    default: *value = (h >> 3) + ((b[1] | (b[2] << 8) | (static_cast<uint32_t>(b[3]) << 16)) << 5); break;
  }
  *pos += len;
  return 0;
}
