// A small bitmap font for the text tests: cell 9 rows, ascent 7, internal leading 1, spacing 1;
// codes 0x20 to 0x7F. Every glyph is a solid block of its advance (A 5, B 6, digits 4, '0' 4,
// the substitute code 0x7F a hollow 4-wide box, the blank 3), so drawn columns show exactly.
#pragma once
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> make_test_font(uint8_t byte3 = 0) {
  const int cell = 9, first = 0x20, count = 0x60;
  auto adv_of = [](int c) {
    if (c == 'A') return 5;
    if (c == 'B') return 6;
    if (c >= '0' && c <= '9') return 4;
    if (c == 0x7F) return 4;
    if (c == ' ') return 3;
    if (c == 'W') return 8;
    return 2;
  };
  std::vector<uint8_t> area;
  std::vector<uint8_t> f(36 + 4 * count, 0);
  for (int i = 0; i < count; ++i) {
    const int c = first + i, adv = adv_of(c), bpr = (adv + 7) / 8;
    const uint32_t off = uint32_t(area.size());
    for (int y = 0; y < cell; ++y)
      for (int b = 0; b < bpr; ++b) {
        uint8_t bits = 0;
        for (int k = 0; k < 8 && b * 8 + k < adv; ++k) {
          bool ink = c != ' ';
          if (c == 0x7F) ink = y == 0 || y == cell - 1 || b * 8 + k == 0 || b * 8 + k == adv - 1;
          if (ink) bits |= uint8_t(1 << k);
        }
        area.push_back(bits);
      }
    f[36 + 4 * i] = uint8_t(off);
    f[37 + 4 * i] = uint8_t(off >> 8);
    f[38 + 4 * i] = uint8_t(off >> 16);
    f[39 + 4 * i] = uint8_t(adv);
  }
  auto put16 = [&](int o, uint32_t v) {
    f[o] = uint8_t(v);
    f[o + 1] = uint8_t(v >> 8);
  };
  const uint32_t area_off = uint32_t(f.size());
  put16(0, 32);
  f[3] = byte3;
  put16(8, 32);
  put16(12, 36);
  put16(16, area_off);
  put16(22, cell);
  put16(24, 7);
  put16(26, 1);
  put16(28, 1);
  put16(30, 2);
  put16(32, count);
  f[34] = first;
  f[35] = '?' - first;
  f.insert(f.end(), area.begin(), area.end());
  put16(4, uint32_t(f.size()));
  return f;
}
