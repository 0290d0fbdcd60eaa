// The label encoder of FORMAT.md section 4.
#include "map_lbl.h"

#include <stdexcept>

namespace mapgen {

namespace {

// Turns label texts into bytes and collects them in one growing block. In the six-bit coding each
// character becomes one value, or a shift value and a value, and the values are then packed four
// to three bytes; the eight-bit coding copies the bytes and ends them with a zero. lbl_table::add
// picks the coding and hands out the offset at which each new text starts.
constexpr uint8_t SET2 = 27, SET3 = 28, END = 63;

// The set (0 base, else the shift value) and value of one character; false when none holds it.
bool six_bit_value(unsigned char c, uint8_t* set, uint8_t* v) {
  struct range {
    unsigned char first, last;
    uint8_t set, value;
  };
  // The ranges do not overlap, so their order does not matter. No base character has the value 27,
  // 28 or 63, which keeps shifts and the end value unambiguous: '7' gives 39, 'b' gives 27 then 2.
  static const range RANGES[] = {
      {' ', ' ', 0, 0},       {'A', 'Z', 0, 1},       {'0', '9', 0, 32},      {0x01, 0x06, 0, 42},
      {0x1D, 0x1F, 0, 29},    {'a', 'z', SET2, 1},    {0x60, 0x60, SET2, 0},  {'{', '~', SET2, 27},
      {0x1B, 0x1C, SET2, 43}, {'@', '@', SET3, 0},    {0x21, 0x2F, SET3, 1},  {':', '?', SET3, 26},
      {0xB0, 0xB0, SET3, 32}, {'[', '_', SET3, 43},
  };
  for (const range& r : RANGES) {
    if (c < r.first || c > r.last) continue;
    *set = r.set;
    *v = static_cast<uint8_t>(r.value + (c - r.first));
    return true;
  }
  return false;
}

void six_bit_values(unsigned char c, std::vector<uint8_t>& v) {
  uint8_t set = 0, value = 0;
  if (!six_bit_value(c, &set, &value))
    throw std::runtime_error("a character the six-bit coding cannot hold: " + std::to_string(c));
  if (set) v.push_back(set);
  v.push_back(value);
}

}  // namespace

std::vector<uint8_t> encode_six_bit(const std::string& text) {
  std::vector<uint8_t> v;
  for (unsigned char c : text) six_bit_values(c, v);
  // The end value is added even when the count is already a multiple of four. "AB" becomes 1, 2,
  // 63, 63 and packs to 04 2F FF.
  v.push_back(END);
  while (v.size() % 4) v.push_back(END);
  std::vector<uint8_t> out;
  for (size_t i = 0; i < v.size(); i += 4) {
    const uint32_t w = static_cast<uint32_t>(v[i]) << 18 | static_cast<uint32_t>(v[i + 1]) << 12 |
                       static_cast<uint32_t>(v[i + 2]) << 6 | v[i + 3];
    out.insert(out.end(), {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
  }
  return out;
}

std::vector<uint8_t> encode_eight_bit(const std::string& text) {
  std::vector<uint8_t> out(text.begin(), text.end());
  for (uint8_t c : out)
    if (c == 0) throw std::runtime_error("a zero byte inside an eight-bit label");
  out.push_back(0);
  return out;
}

uint32_t lbl_table::add(const std::string& text) {
  if (text.empty()) return 0;
  const auto it = seen_.find(text);
  if (it != seen_.end()) return it->second;
  const uint32_t at = static_cast<uint32_t>(data_.size());
  if (at >= (1u << 22)) throw std::runtime_error("label data past 22-bit offsets");
  // Encoding may throw, so it comes before data_ and seen_ change. In the six-bit coding a first
  // "AB" gets offset 1, the next new text 4.
  const std::vector<uint8_t> b = coding_ == 6 ? encode_six_bit(text) : encode_eight_bit(text);
  data_.insert(data_.end(), b.begin(), b.end());
  seen_.emplace(text, at);
  return at;
}

}  // namespace mapgen
