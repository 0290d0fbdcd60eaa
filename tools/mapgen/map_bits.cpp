// The bit-stream encoder (see FORMAT.md, section 3).
#include "map_bits.h"

#include <stdexcept>

namespace mapgen {

namespace {

constexpr uint8_t WIDTHS[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

struct mode {
  uint32_t code;     // width table index
  bool one_sign, neg;
};

// The narrowest field that holds every delta: one sign when they all agree, else signed
// (one bit wider than the code's width); no escapes are written.
mode choose(const std::vector<int32_t>& d) {
  bool any_pos = false, any_neg = false;
  int64_t max_mag = 0;
  for (int32_t v : d) {
    any_pos |= v > 0;
    any_neg |= v < 0;
    max_mag = std::max<int64_t>(max_mag, v < 0 ? -int64_t{v} : v);
  }
  const bool one = !(any_pos && any_neg);
  for (uint32_t c = 0; c < 16; ++c) {
    const uint32_t w = WIDTHS[c];
    // w bits unsigned, or w + 1 bits signed without its escape value -(2^w).
    if (max_mag < (int64_t{1} << w)) return {c, one, any_neg && one};
  }
  throw std::runtime_error("delta too large for the stream");
}

void put_delta(bit_writer& b, const mode& m, int32_t v) {
  const uint32_t w = WIDTHS[m.code];
  if (m.one_sign) {
    b.put(static_cast<uint32_t>(v < 0 ? -v : v), w);
  } else {
    b.put(static_cast<uint32_t>(v) & ((1u << (w + 1)) - 1), w + 1);
  }
}

}  // namespace

void bit_writer::put(uint32_t v, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i, ++nbits_) {
    if (nbits_ % 8 == 0) out_.push_back(0);
    if ((v >> i) & 1) out_.back() = static_cast<uint8_t>(out_.back() | (1u << (nbits_ % 8)));
  }
}

std::vector<uint8_t> bit_writer::bytes() const { return out_; }

uint32_t bit_writer::size_bits() const { return nbits_; }

std::vector<uint8_t> encode_stream(const std::vector<int32_t>& dlon, const std::vector<int32_t>& dlat, bool own_desc) {
  if (dlon.size() != dlat.size()) throw std::runtime_error("delta lists differ in length");
  mode lon = choose(dlon), lat = choose(dlat);
  for (;;) {
    bit_writer b;
    b.put(lon.code | (lat.code << 4), 8);
    for (const mode& m : {lon, lat}) {
      b.put(m.one_sign ? 1 : 0, 1);
      if (m.one_sign) b.put(m.neg ? 1 : 0, 1);
    }
    if (own_desc) b.put(0, 1);
    for (size_t i = 0; i < dlon.size(); ++i) {
      put_delta(b, lon, dlon[i]);
      put_delta(b, lat, dlat[i]);
    }
    // The padding of the last byte must be too short for one more pair of deltas, or the
    // reader would find a point of zero deltas in it.
    const uint32_t pad = 8 * static_cast<uint32_t>(b.bytes().size()) - b.size_bits();
    const uint32_t pair = WIDTHS[lon.code] + !lon.one_sign + WIDTHS[lat.code] + !lat.one_sign;
    if (pad < pair || lon.code == 15) return b.bytes();
    ++lon.code;
  }
}

std::vector<uint8_t> encode_length(uint32_t v) {
  if (v < (1u << 7)) return {static_cast<uint8_t>(v << 1 | 1)};
  if (v < (1u << 14)) return {static_cast<uint8_t>((v & 0x3F) << 2 | 2), static_cast<uint8_t>(v >> 6)};
  if (v < (1u << 21))
    return {static_cast<uint8_t>((v & 0x1F) << 3 | 4), static_cast<uint8_t>(v >> 5), static_cast<uint8_t>(v >> 13)};
  if (v >= (1u << 29)) throw std::runtime_error("a length beyond the 29 bits of a length code");
  return {static_cast<uint8_t>((v & 0x1F) << 3), static_cast<uint8_t>(v >> 5), static_cast<uint8_t>(v >> 13),
          static_cast<uint8_t>(v >> 21)};
}

}  // namespace mapgen
