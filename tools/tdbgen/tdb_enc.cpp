// The encoder of the compressed elevation grids: it keeps the decoder's context counts, run index
// and reconstructed rows step by step and writes the bits the decoder will read.
#include "tdb_enc.h"

#include <cstdlib>
#include <stdexcept>

namespace tdbgen {

namespace {

constexpr int32_t MAXVAL = 16383, LOW14 = 0x3FFF, RESET = 64;
// Run index to J, the number of length bits. A 1 bit in a run then stands for 1 << J equal
// samples, from 1 up to 32768.
constexpr uint8_t RUN_J[32] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                               4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15};

class bit_writer {
 public:
  // Writes the low n bits of v, highest first; n = 0 writes nothing.
  void put(uint32_t v, uint32_t n) {
    for (uint32_t i = n; i-- > 0;) bit((v >> i) & 1u);
  }
  void bit(uint32_t b) {
    cur_ = static_cast<uint8_t>(cur_ << 1 | b);
    if (++n_ == 8) {
      out_.push_back(cur_);
      cur_ = 0;
      n_ = 0;
    }
  }
  void zeros(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) bit(0);
  }
  uint64_t count() const { return 8ull * out_.size() + n_; }
  // Pads the last byte with zero bits, which count() would then include, so the exact bit length
  // has to be read before this call.
  std::vector<uint8_t> finish() {
    if (n_) put(0, 8 - n_);
    return out_;
  }

 private:
  std::vector<uint8_t> out_;
  uint8_t cur_ = 0;
  uint32_t n_ = 0;
};

struct coder {
  int32_t near, range, qbpp, limit;
  uint32_t run_idx = 0, J = 0, rg = 1, j1 = 1;
  // Slot 1 serves regular(), slots 2 and 3 serve run_intr() with ritype 0 and 1. N counts samples
  // and A sums error magnitudes. B is a bias sum in slot 1 but a tally of odd-mapped errors in
  // slots 2 and 3.
  uint32_t N[4];
  uint16_t A[4];
  int16_t B[4];
  bit_writer* bits;   // null: reconstruct only

  explicit coder(int32_t nr, bit_writer* w) : near(nr), bits(w) {
    // Number of distinct quantised errors. near = 0 gives 16384 and qbpp 14; near = 2 gives 16387
    // / 5 + 1 = 3278 and qbpp 12.
    range = near > 0 ? (MAXVAL + 2 * near) / (2 * near + 1) + 1 : MAXVAL + 1;
    qbpp = 1;
    while ((1 << qbpp) < range) ++qbpp;
    // Most zeros allowed before the escape code. The escape adds a 1 bit and qbpp bits, so a
    // regular code never exceeds 56 bits.
    limit = 4 * 14 - qbpp - 1;
    for (int c = 0; c < 4; ++c) {
      N[c] = 1;
      A[c] = static_cast<uint16_t>((range + 32) / 64);
      B[c] = 0;
    }
  }

  void set_idx(uint32_t i) {
    run_idx = i;
    J = RUN_J[i];
    rg = 1u << J;
  }

  // Undoes the modulo wrap of the error, then clamps below at 0. The top is masked, not clamped:
  // 16384 would become 0.
  int32_t fix(int32_t x) const {
    const int32_t span = range * (2 * near + 1);
    if (x < -near) {
      x += span;
    } else if (x > MAXVAL + near) {
      x -= span;
    }
    return x < 0 ? 0 : x & LOW14;
  }

  // Divides by the step with rounding, then folds into about half of range on either side of zero.
  // With near = 0, an error of 10000 becomes -6384, and fix() adds 16384 back after prediction.
  int32_t quantise(int32_t err) const {
    int32_t q = err > 0 ? (err + near) / (2 * near + 1) : -((near - err) / (2 * near + 1));
    if (q < 0) q += range;
    if (q >= (range + 1) / 2) q -= range;
    return q;
  }

  // Unary quotient, a 1 bit, then k remainder bits: m = 9, k = 2 gives 00101. A quotient of lim or
  // more is escaped as lim zeros, a 1 and m - 1 in qbpp bits.
  void golomb(uint32_t m, uint32_t k, int32_t lim) {
    if (!bits) return;
    const uint32_t q = m >> k;
    if (static_cast<int32_t>(q) < lim) {
      bits->zeros(q);
      bits->bit(1);
      bits->put(m & ((1u << k) - 1), k);
    } else {
      bits->zeros(static_cast<uint32_t>(lim));
      bits->bit(1);
      bits->put(m - 1, static_cast<uint32_t>(qbpp));
    }
  }

  // Smallest k with n << k at least a; n = 1, a = 256 gives 8. n must not be 0 or the loop would
  // not end.
  static uint32_t golomb_k(uint32_t n, uint32_t a) {
    uint32_t k = 0;
    while ((n << k) < a) ++k;
    return k;
  }

  // Picks the error among the quantised one and its wraps whose reconstruction lies within near.
  template <typename F>
  int32_t pick(int32_t err, int32_t x, F recon) const {
    const int32_t q = quantise(err);
    for (int32_t cand : {q, q - range, q + range}) {
      if (std::abs(recon(cand) - x) <= near) return cand;
    }
    throw std::invalid_argument("tdb_enc: sample out of the codable range");
  }

  int32_t regular(int32_t x, int32_t ra, int32_t rb, int32_t rc) {
    const int32_t sign = rb > ra ? 1 : -1;
    int32_t pred = ra + rb - rc;
    pred = pred < 0 ? 0 : pred & LOW14;
    const int32_t mult = 2 * near + 1;
    auto recon = [&](int32_t e) { return fix(sign < 0 ? pred - e * mult : pred + e * mult); };
    const int32_t e = pick(sign > 0 ? x - pred : pred - x, x, recon);
    const uint32_t c = 1;
    const uint32_t k = golomb_k(N[c], A[c]);
    const int32_t n = static_cast<int32_t>(N[c]);
    // With k = 0 and a strongly negative bias, e and -(e + 1) trade places so that -1 gets the
    // shortest code. The statistics below still use e itself.
    const int32_t e0 = (k == 0 && near == 0 && 2 * B[c] <= -n) ? -(e + 1) : e;
    golomb(static_cast<uint32_t>(e0 >= 0 ? 2 * e0 : -2 * e0 - 1), k, limit);
    const int32_t mag = e < 0 ? -e : e;
    int32_t b = B[c] + (near > 0 ? e * mult : e);
    uint32_t a = static_cast<uint16_t>(A[c] + mag);
    uint32_t nn = N[c];
    // Halving at 64 keeps the averages adaptive; N moves on to 33 and never passes 64.
    if (nn == RESET) {
      nn >>= 1;
      a >>= 1;
      b >>= 1;
    }
    ++nn;
    const int32_t ni = static_cast<int32_t>(nn);
    // Brings the bias back into 1 - ni to 0, moving it by one count at most before clamping.
    if (b <= -ni) {
      b += ni;
      if (b <= -ni) b = 1 - ni;
    } else if (b > 0) {
      b -= ni;
      if (b > 0) b = 0;
    }
    A[c] = static_cast<uint16_t>(a);
    B[c] = static_cast<int16_t>(b);
    N[c] = nn;
    return recon(e);
  }

  // The decoder's error and magnitude term for code value m.
  struct intr_val {
    int32_t e, mag;
    bool odd;
  };
  // With ritype 0 and map 0, codes 0, 1, 2 give errors 0, -1, 1. With ritype 1, error 0 cannot
  // occur, so codes 0, 1, 2 give -1, 1, -2. map swaps the order of the signs.
  intr_val intr_decode(int32_t m, uint32_t k, int32_t ritype, uint32_t c) const {
    const int32_t n = static_cast<int32_t>(N[c]);
    const int32_t map = (k == 0 && (ritype == 1 || m != 0) && 2 * B[c] < n) ? 1 : 0;
    const int32_t t = m + ritype + map;
    if (t & 1) {
      const int32_t e = map - (t + 1) / 2;
      return {e, -e - ritype, true};
    }
    return {t / 2, t / 2 - ritype, false};
  }

  int32_t run_intr(int32_t x, int32_t ra, int32_t rb, int32_t ritype) {
    const int32_t mult = 2 * near + 1;
    auto recon = [&](int32_t e) {
      const int32_t d = e * mult;
      if (ritype == 1) return fix(ra + d);
      if (rb < ra) return fix(rb - d);
      if (rb > ra) return fix(rb + d);
      return 0;
    };
    const int32_t err = ritype == 1 ? x - ra : (rb < ra ? rb - x : x - rb);
    const int32_t e = pick(err, x, recon);
    const uint32_t c = 2 + static_cast<uint32_t>(ritype);
    const uint32_t temp = A[c] + (ritype ? N[c] / 2 : 0);
    const uint32_t k = golomb_k(N[c], temp);
    int32_t m = 0;
    intr_val v{};
    // Inverts intr_decode() by trying codes upwards, so the mapping is defined in one place only.
    for (; m <= (1 << qbpp); ++m) {
      v = intr_decode(m, k, ritype, c);
      if (v.e == e) break;
    }
    if (m > (1 << qbpp)) throw std::invalid_argument("tdb_enc: interruption error has no code");
    // j1 is the length of the break code just written by run_then_break(), which must therefore
    // run first. Subtracting it keeps both codes together within 56 bits.
    golomb(static_cast<uint32_t>(m), k, limit - static_cast<int32_t>(j1));
    int32_t nneg = B[c] + (v.odd ? 1 : 0);
    uint32_t a = static_cast<uint16_t>(A[c] + v.mag);
    uint32_t nc = N[c];
    if (nc == RESET) {
      nc >>= 1;
      a >>= 1;
      nneg >>= 1;
    }
    ++nc;
    A[c] = static_cast<uint16_t>(a);
    B[c] = static_cast<int16_t>(nneg);
    N[c] = nc;
    return recon(e);
  }

  // Run of `r` samples equal to Ra from a position with `left` samples to the row's end.
  void run_to_end(uint32_t left) {
    uint32_t acc = 0;
    for (;;) {
      if (bits) bits->bit(1);
      acc += rg;
      if (acc >= left) {
        // The last 1 bit may cover more samples than remain, and then the index stays. From index
        // 0, five samples take five bits and end at index 4; six also take five but end at 5.
        if (acc == left && run_idx < 31) set_idx(run_idx + 1);
        return;
      }
      if (run_idx < 31) set_idx(run_idx + 1);
    }
  }

  // From index 0, r = 5 writes 1111, then 0 and the remainder 1 in one bit, and leaves index 3. r
  // = 0 still writes the break.
  void run_then_break(uint32_t r) {
    while (r >= rg) {
      if (bits) bits->bit(1);
      r -= rg;
      if (run_idx < 31) set_idx(run_idx + 1);
    }
    if (bits) {
      bits->bit(0);
      bits->put(r, J);
    }
    // Taken before the index drops, since it must match the J used for the remainder.
    j1 = J + 1;
    if (run_idx > 0) set_idx(run_idx - 1);
  }
};

void check_args(const std::vector<int32_t>& raw, uint32_t rows, uint32_t cols, uint32_t near) {
  if (rows > 120 || cols > 120 || near > 30 || raw.size() != static_cast<size_t>(rows) * cols) {
    throw std::invalid_argument("tdb_enc: grid parameters out of range");
  }
  for (int32_t v : raw) {
    // Leaves room for a reconstruction up to near above the sample, which must not pass 16383 or
    // the mask in fix() would wrap it.
    if (v < 0 || v > MAXVAL - static_cast<int32_t>(near)) throw std::invalid_argument("tdb_enc: raw sample out of range");
  }
}

std::vector<int32_t> code(const std::vector<int32_t>& raw, uint32_t rows, uint32_t cols, uint32_t near,
                          bit_writer* w) {
  check_args(raw, rows, cols, near);
  // One coder serves the whole grid, so contexts and run index carry over from row to row.
  coder cd(static_cast<int32_t>(near), w);
  std::vector<int32_t> pv(cols + 3, 0), nw(cols + 3, 0), out;
  out.reserve(raw.size());
  const int32_t nr = static_cast<int32_t>(near);
  for (uint32_t row = 0; row < rows; ++row) {
    const int32_t* x = raw.data() + static_cast<size_t>(row) * cols - 1;   // x[1..cols]
    // The left neighbour of the first column is the sample above it. After the swap this slot also
    // becomes rc for the next row's first column.
    nw[0] = pv[1];
    uint32_t i = 1;
    while (i <= cols) {
      // Neighbours come from reconstructed rows, not from raw, so losses do not build up.
      const int32_t ra = nw[i - 1], rb = pv[i], rc = pv[i - 1];
      if (std::abs(rb - ra) > nr) {
        nw[i] = cd.regular(x[i], ra, rb, rc);
        ++i;
        continue;
      }
      uint32_t r = 0;
      while (i + r <= cols && std::abs(x[i + r] - ra) <= nr) ++r;
      // Run samples become ra exactly, and later predictions must see that value instead of x.
      for (uint32_t j = 0; j < r; ++j) nw[i + j] = ra;
      if (i + r > cols) {
        cd.run_to_end(cols - i + 1);
        break;
      }
      cd.run_then_break(r);
      i += r;
      const int32_t rb2 = pv[i];
      // ritype is chosen from the sample above the breaking position, not above the run's start.
      nw[i] = cd.run_intr(x[i], ra, rb2, std::abs(rb2 - ra) <= nr ? 1 : 0);
      ++i;
    }
    for (uint32_t c = 1; c <= cols; ++c) out.push_back(nw[c]);
    nw[cols + 1] = nw[cols];
    std::swap(pv, nw);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> encode_grid(const std::vector<int32_t>& raw, uint32_t rows, uint32_t cols, uint32_t near,
                                 uint64_t* bits) {
  bit_writer w;
  code(raw, rows, cols, near, &w);
  if (bits) *bits = w.count();
  return w.finish();
}

// Takes the same path as encode_grid() with no writer, so the state changes and results are
// identical and bad input throws the same exceptions.
std::vector<int32_t> reconstruct_grid(const std::vector<int32_t>& raw, uint32_t rows, uint32_t cols, uint32_t near) {
  return code(raw, rows, cols, near, nullptr);
}

}  // namespace tdbgen
