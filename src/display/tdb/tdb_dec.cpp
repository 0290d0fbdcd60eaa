// The decoder of the compressed elevation grids of the terrain and airport-terrain databases: one
// stream per terrain quadrant or airport grid, Golomb-Rice coded prediction errors and run lengths
// with adaptive context counts, read most significant bit first through a 508-byte window.
#include <cstdlib>
#include <cstring>

#include "tdb_state.h"
#include "tdb_taws.h"

namespace {

enum : uint32_t {
  WIN_SIZE = 508,
  HIST_SIZE = 4,
  ROW_BUF = 123,
  MAXVAL = 16383,
  LOW14 = 0x3FFF,
  RESET = 64,
  RUN_IDX_MAX = 31,
  CTX_REGULAR = 1,
  CTX_RUN_INTR = 2,
  NUM_CTX = 4,
};

constexpr uint8_t RUN_J[32] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                               4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Leading zero bits of a byte value 0..127 (8 for 0).
struct lz_table {
  uint8_t v[128];
  constexpr lz_table() : v() {
    for (uint32_t b = 0; b < 128; ++b) {
      uint8_t n = 8;
      // Each significant bit takes one off: 5 is 101 in binary, so three steps leave 5 leading
      // zeros.
      for (uint32_t t = b; t; t >>= 1) --n;
      v[b] = n;
    }
  }
};
constexpr lz_table LZ;

uint32_t leading_zeros(uint32_t top_byte) { return top_byte >= 128 ? 0 : LZ.v[top_byte]; }

struct dec_state {
  uint8_t hist[HIST_SIZE];
  uint8_t win[WIN_SIZE];
  uint32_t pos, win_end;
  uint32_t type;
  int32_t near;
  uint32_t rows, cols;
  uint32_t total_len, ofst, len, loaded;
  // The unread bits stand at the top of reg. fill is the shift for the next byte, and skip leaves
  // it between -8 and -1, so 25 to 32 bits are ready whenever a reader looks.
  uint32_t reg;
  int32_t fill;
  uint32_t fed, phantom;       // stream bytes taken into the register; zero bytes past its end
  uint32_t bpp, qbpp, limit;
  // J and rg follow from run_idx and change only through set_run_index. j1 keeps J + 1 from the
  // end of the last coded run, before the index is lowered.
  uint32_t run_idx, J, rg, j1;
  int32_t range;
  // Per context: N counts samples, A sums error magnitudes, and B holds the signed error sum for
  // regular samples but the count of negative errors for run interruptions.
  uint8_t N[NUM_CTX];
  uint16_t A[NUM_CTX];
  int16_t B[NUM_CTX];
  uint32_t status;             // the first failure (read or stream)
};

// Loads the window with the next part of the stream; past the end the register takes zeros.
uint8_t next_byte(dec_state& s) {
  if (s.pos >= s.win_end) {
    // After the end or a failed read the decoder goes on with zeros, so bit readers need no check
    // of their own. dec_end needs the phantom count to tell these bytes from real ones.
    if (s.loaded >= s.len || s.status) {
      ++s.phantom;
      return 0;
    }
    memcpy(s.hist, s.win + WIN_SIZE - HIST_SIZE, HIST_SIZE);
    const uint32_t n = s.len - s.loaded < WIN_SIZE ? s.len - s.loaded : WIN_SIZE;
    const uint32_t r = tdb_read_db(s.type, s.win, n, s.ofst + s.loaded);
    if (r != 0) {
      s.status = r;
      ++s.phantom;
      return 0;
    }
    s.loaded += n;
    s.pos = 0;
    s.win_end = n;
  }
  ++s.fed;
  return s.win[s.pos++];
}

void skip(dec_state& s, uint32_t n) {
  // A shift by the full 32 bits is undefined in C++, hence the separate case; take_bits returns
  // early on zero for the same reason.
  s.reg = n >= 32 ? 0 : s.reg << n;
  s.fill += static_cast<int32_t>(n);
  while (s.fill >= 0) {
    s.reg |= static_cast<uint32_t>(next_byte(s)) << s.fill;
    s.fill -= 8;
  }
}

uint32_t take_bits(dec_state& s, uint32_t n) {
  if (n == 0) return 0;
  const uint32_t v = s.reg >> (32 - n);
  skip(s, n);
  return v;
}

// A Golomb-Rice value with parameter k; escapes after `limit` zeros carry qbpp bits of value - 1.
// A zero run longer than any escape is a damaged stream.
uint32_t golomb(dec_state& s, uint32_t k, uint32_t limit) {
  uint32_t q = 0;
  for (;;) {
    const uint32_t z = leading_zeros(s.reg >> 24);
    if (z == 8) {
      q += 8;
      skip(s, 8);
      // Checking after each zero byte ends the loop even when the register is fed nothing but
      // zeros.
      if (q > limit || s.status) {
        if (!s.status) s.status = TDB_ERR_STREAM_END;
        return 0;
      }
      continue;
    }
    q += z;
    skip(s, z + 1);
    break;
  }
  if (q > limit) {
    s.status = TDB_ERR_STREAM_END;
    return 0;
  }
  // With k = 2, the bits 0001 then 10 give q = 3 and the value 3 * 4 + 2 = 14.
  if (q < limit) return (q << k) | take_bits(s, k);
  return take_bits(s, s.qbpp) + 1;
}

// Finds the smallest k with n * 2^k >= a: n 4 and a 20 give 3. n must not be zero; the counts
// start at 1 and are halved only from 64.
uint32_t golomb_k(uint32_t n, uint32_t a) {
  uint32_t k = 0;
  while ((n << k) < a) ++k;
  return k;
}

// Errors are coded modulo the range, so a value outside the sample range is brought back by one
// span. With near 0 the span is 16384, and -3 becomes 16381.
int32_t mod_fix(const dec_state& s, int32_t x) {
  const int32_t span = s.range * (2 * s.near + 1);
  if (x < -s.near) {
    x += span;
  } else if (x > static_cast<int32_t>(MAXVAL) + s.near) {
    x -= span;
  }
  return x < 0 ? 0 : x & LOW14;
}

void set_run_index(dec_state& s, uint32_t idx) {
  s.run_idx = idx;
  s.J = RUN_J[idx];
  s.rg = 1u << s.J;
}

int32_t dec_regular(dec_state& s, int32_t sign, int32_t pred) {
  pred = pred < 0 ? 0 : pred & LOW14;
  const uint32_t c = CTX_REGULAR;
  const int32_t n = s.N[c];
  const uint32_t k = golomb_k(s.N[c], s.A[c]);
  const int32_t m = static_cast<int32_t>(golomb(s, k, s.limit));
  // Unfolds the code number into a signed error: 0, 1, 2, 3 become 0, -1, 1, -2.
  int32_t e = (m & 1) ? -((m + 1) / 2) : m / 2;
  // When the errors lean negative, the short codes change places: 0 then means -1 and 1 means 0.
  // This must use the counts from before this sample's update.
  if (k == 0 && s.near == 0 && 2 * s.B[c] <= -n) e = -(e + 1);
  // The magnitude is taken before scaling, so A sums quantised steps while B sums scaled errors.
  const int32_t mag = e < 0 ? -e : e;
  if (s.near > 0) e *= 2 * s.near + 1;
  const int32_t x = mod_fix(s, sign < 0 ? pred - e : pred + e);
  int32_t b = s.B[c] + e;
  uint32_t a = static_cast<uint16_t>(s.A[c] + mag);
  uint32_t nn = s.N[c];
  // Halving at 64 samples lets recent errors weigh more and keeps N within its byte.
  if (nn == RESET) {
    nn >>= 1;
    a >>= 1;
    b >>= 1;
  }
  ++nn;
  const int32_t ni = static_cast<int32_t>(nn);
  // Keeps B above -N and at most 0 with one correction, then a clamp: for N 10, 3 becomes -7, and
  // -25 becomes -15 and then -9.
  if (b <= -ni) {
    b += ni;
    if (b <= -ni) b = 1 - ni;
  } else if (b > 0) {
    b -= ni;
    if (b > 0) b = 0;
  }
  s.A[c] = static_cast<uint16_t>(a);
  s.B[c] = static_cast<int16_t>(b);
  s.N[c] = static_cast<uint8_t>(nn);
  return x;
}

// The run length from the current position, at most `left`; a remainder that reaches the end of
// the row is a damaged stream (the row would overflow).
uint32_t dec_run(dec_state& s, uint32_t left) {
  uint32_t run = 0;
  for (;;) {
    // Inverting the top byte turns its leading ones into leading zeros for the table. Each one bit
    // stands for a full unit of rg columns.
    const uint32_t ones = leading_zeros(~(s.reg >> 24) & 0xFFu);
    for (uint32_t u = 0; u < ones; ++u) {
      run += s.rg;
      if (run >= left) {
        // A unit that overshoots the row only fills what is left: 3 columns left with rg 4 return
        // 3, and the run index stays as it was. It rises only when the unit ends exactly at the
        // row's end.
        if (run == left && s.run_idx < RUN_IDX_MAX) set_run_index(s, s.run_idx + 1);
        skip(s, u + 1);
        return left;
      }
      if (s.run_idx < RUN_IDX_MAX) set_run_index(s, s.run_idx + 1);
    }
    if (ones == 8) {
      skip(s, 8);
      continue;
    }
    skip(s, ones + 1);
    break;
  }
  if (s.J > 0) run += take_bits(s, s.J);
  s.j1 = s.J + 1;
  if (s.run_idx > 0) set_run_index(s, s.run_idx - 1);
  if (run >= left && !s.status) s.status = TDB_ERR_STREAM_END;
  return run >= left ? 0 : run;
}

int32_t dec_run_intr(dec_state& s, int32_t ra, int32_t rb, int32_t ritype) {
  const uint32_t c = CTX_RUN_INTR + static_cast<uint32_t>(ritype);
  const int32_t n = s.N[c];
  const int32_t nn_neg = s.B[c];
  const uint32_t temp = s.A[c] + (ritype ? static_cast<uint32_t>(n / 2) : 0);
  const uint32_t k = golomb_k(s.N[c], temp);
  // The bits that closed the run count against the escape limit, so j1 must come from the dec_run
  // call just before.
  const uint32_t lim = s.limit > s.j1 ? s.limit - s.j1 : 0;
  const int32_t m = static_cast<int32_t>(golomb(s, k, lim));
  const int32_t map = (k == 0 && (ritype == 1 || m != 0) && 2 * nn_neg < n) ? 1 : 0;
  const int32_t t = m + ritype + map;
  int32_t e, mag;
  int32_t nneg = nn_neg;
  if (t & 1) {
    e = map - (t + 1) / 2;
    mag = -e - ritype;
    ++nneg;
  } else {
    e = t / 2;
    mag = e - ritype;
  }
  e *= 2 * s.near + 1;
  int32_t x;
  if (ritype == 1) {
    x = ra + e;
  } else if (rb < ra) {
    x = rb - e;
  } else if (rb > ra) {
    x = rb + e;
  } else {
    x = 0;
  }
  x = mod_fix(s, x);
  uint32_t a = static_cast<uint16_t>(s.A[c] + mag);
  uint32_t nc = s.N[c];
  if (nc == RESET) {
    nc >>= 1;
    a >>= 1;
    nneg >>= 1;
  }
  ++nc;
  s.A[c] = static_cast<uint16_t>(a);
  s.B[c] = static_cast<int16_t>(nneg);
  s.N[c] = static_cast<uint8_t>(nc);
  return x;
}

// Decodes one row from its neighbours: ra left, rb above, rc above left, rd above right. Column c
// is kept at index c + 1, and nw[0] must be set beforehand.
void dec_row(dec_state& s, const int32_t* pv, int32_t* nw) {
  int32_t ra = nw[0], rb = pv[1], rc = pv[0], rd = pv[2];
  uint32_t i = 1;
  while (i <= s.cols && !s.status) {
    // When the upper and left neighbours differ by more than near, one sample is decoded from the
    // prediction ra + rb - rc; otherwise a run of ra begins.
    if (std::abs(rb - ra) > s.near) {
      ra = dec_regular(s, rb > ra ? 1 : -1, ra + rb - rc);
    } else {
      const uint32_t n = dec_run(s, s.cols - i + 1);
      for (uint32_t j = 0; j < n; ++j) nw[i + j] = ra;
      i += n;
      // A run that reaches the row's end has no interrupting sample, so nothing more may be read
      // for it.
      if (i > s.cols || s.status) break;
      rb = pv[i];
      rd = pv[i + 1];
      ra = dec_run_intr(s, ra, rb, std::abs(rb - ra) <= s.near ? 1 : 0);
    }
    nw[i] = ra;
    rc = rb;
    rb = rd;
    ++i;
    rd = pv[i + 1];
  }
}

// Whole bytes still in the register must be the ones past the stream's end and the bits left
// of its last byte zero.
uint32_t dec_end(const dec_state& s) {
  const uint32_t unused = static_cast<uint32_t>(24 - s.fill);
  // The bytes fed in, less the bits still in the register, give the bits really used. For 10
  // stream bytes and 77 used bits, the 3 left over must be zero; 8 or more left over mean a
  // damaged stream.
  const uint64_t consumed = 8ull * (s.fed + s.phantom) - unused;
  const uint64_t all = 8ull * s.len;
  if (consumed > all || all - consumed >= 8) return TDB_ERR_STREAM_END;
  const uint32_t pad = static_cast<uint32_t>(all - consumed);
  if (pad > 0 && (s.reg >> (32 - pad)) != 0) return TDB_ERR_STREAM_END;
  return 0;
}

// Thresholds apply after the bias is removed. With bias 1000, raw 100 gives -900 and is invalid,
// raw 200 gives -800 and becomes 0, and raw 1500 gives 500.
int16_t unbias(int32_t raw, int32_t bias) {
  int32_t v = raw - bias;
  if (v <= -870) return TDB_ELEV_INVALID;
  if (v <= -770) return 0;
  return static_cast<int16_t>(v > 32767 ? 32767 : v);
}

// Parameters of the stream: status 11 when they are out of range, 13 when the quadrant lengths
// do not fit the block's total.
uint32_t dec_setup(dec_state& s, uint8_t quad, const tdb_tile_hdr* band, const tdb_blk_rec* blk,
                   const tdb_apt_rec* apt) {
  uint32_t rows, cols, near;
  if (quad == TDB_QUAD_APT) {
    if (!apt) return TDB_ERR_DEC_PARAM;
    rows = apt->rows;
    cols = apt->cols;
    near = apt->near;
    s.type = TDB_APT_TERRAIN;
    s.total_len = apt->len;
    s.ofst = apt->data_ofst + 4;
    s.len = apt->len;
  } else {
    if (!band || !blk || quad > 3) return TDB_ERR_DEC_PARAM;
    rows = band->rows;
    cols = band->cols;
    near = blk->near;
    s.type = TDB_TERRAIN;
    s.total_len = blk->total_len;
    uint32_t before = 0;
    // Quadrants lie back to back, and the last one's length is what remains of the total: lengths
    // 100, 120 and 80 in a total of 400 put quadrant 3 at 300 with 100 bytes.
    for (uint32_t q = 0; q < quad; ++q) before += blk->quad_len[q];
    const uint32_t first3 = static_cast<uint32_t>(blk->quad_len[0]) + blk->quad_len[1] + blk->quad_len[2];
    if (first3 > s.total_len) return TDB_ERR_NO_GRID;
    s.ofst = blk->data_ofst + 4 + before;
    s.len = quad == 3 ? s.total_len - first3 : blk->quad_len[quad];
  }
  if (rows > TDB_GRID_MAX || cols > TDB_GRID_MAX || near > TDB_NEAR_MAX) return TDB_ERR_DEC_PARAM;
  if (quad != TDB_QUAD_APT) {
    rows /= 2;
    cols /= 2;
  }
  s.rows = rows;
  s.cols = cols;
  s.near = static_cast<int32_t>(near);
  return 0;
}

void dec_init(dec_state& s) {
  // The number of distinct quantised errors: 16384 for near 0, and 16387 / 5 + 1 = 3278 for near
  // 2. That makes qbpp 14 or 12 and the limit 41 or 43.
  s.range = s.near > 0 ? (static_cast<int32_t>(MAXVAL) + 2 * s.near) / (2 * s.near + 1) + 1 : MAXVAL + 1;
  s.bpp = 1;
  while ((1u << s.bpp) < MAXVAL + 1) ++s.bpp;
  s.qbpp = 1;
  while ((1 << s.qbpp) < s.range) ++s.qbpp;
  s.limit = 4 * s.bpp - s.qbpp - 1;
  // Marking the window as used up makes the first next_byte load it. This and the cleared status
  // must come before skip, which then fills all four register bytes.
  s.pos = s.win_end = WIN_SIZE;
  s.loaded = s.fed = s.phantom = 0;
  s.status = 0;
  s.reg = 0;
  s.fill = 0;
  skip(s, 24);
  for (uint32_t c = 0; c < NUM_CTX; ++c) {
    s.A[c] = static_cast<uint16_t>((s.range + 32) / 64);
    s.B[c] = 0;
    s.N[c] = 1;
  }
  set_run_index(s, 0);
  s.j1 = 1;
}

void deliver(tdb_row_sink sink, uint32_t rows, uint32_t cols, tdb_elev_pt* res, uint32_t user, uint32_t row_no) {
  if (res) res->row = static_cast<int16_t>(row_no - 3);
  if (sink) sink(rows, cols, res, user);
}

}  // namespace

// Rows gather in buf and go to the sink whenever the next row would not fit, so the sink must use
// them before it returns. Earlier batches may already be delivered when an error is returned, and
// the last one goes out before dec_end checks the stream's end.
uint32_t tdb_decode_blk(uint8_t quad, int16_t* buf, uint32_t capacity, tdb_row_sink sink, uint32_t user,
                        const tdb_tile_hdr* band, const tdb_blk_rec* blk, const tdb_apt_rec* apt,
                        tdb_elev_pt* res) {
  dec_state s;
  memset(&s, 0, sizeof s);
  const uint32_t r = dec_setup(s, quad, band, blk, apt);
  if (r != 0) return r;
  if (!buf || (s.rows > 0 && capacity < s.cols)) return TDB_ERR_DEC_PARAM;
  dec_init(s);
  const tdb_state_rec* st = tdb_state();
  const int32_t bias = quad == TDB_QUAD_APT ? st->apt_bias : st->terr_bias;

  // dec_row reads the upper row as far as index cols + 2, so these buffers serve at most 120
  // columns. The zeros are the row above the first one.
  int32_t rows_buf[2][ROW_BUF] = {};
  int32_t* pv = rows_buf[0];
  int32_t* nw = rows_buf[1];
  uint32_t used = 0, batch = 0;
  for (uint32_t row = 0; row < s.rows; ++row) {
    // The first column has no left neighbour, so the sample above it stands in.
    nw[0] = pv[1];
    dec_row(s, pv, nw);
    if (s.status) return s.status;
    if (used + s.cols > capacity) {
      deliver(sink, batch, s.cols, res, user, row);
      used = batch = 0;
    }
    for (uint32_t c = 0; c < s.cols; ++c) buf[used + c] = unbias(nw[1 + c], bias);
    used += s.cols;
    ++batch;
    nw[s.cols + 1] = nw[s.cols];
    int32_t* t = pv;
    pv = nw;
    nw = t;
  }
  // Sent even for a grid without rows, with a batch of 0.
  deliver(sink, batch, s.cols, res, user, s.rows);
  return dec_end(s);
}
