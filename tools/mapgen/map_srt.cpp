// The sort description encoder of FORMAT.md section 2.4.
#include "map_srt.h"

#include <cstring>

namespace mapgen {

namespace {

// Writes a header, a fixed-size index and then the descriptors with their tables. The whole index
// is reserved up front, so each descriptor can be appended at the current end and its position
// written back into its index record.
void put_at(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t HDR = 29, IDX_REC = 16, DESC = 52;

}  // namespace

std::vector<uint8_t> write_srt(const std::vector<srt_desc>& descs) {
  std::vector<uint8_t> f(HDR + IDX_REC * descs.size(), 0);
  put_at(f, 0, HDR, 2);
  memcpy(&f[2], "TAVRIK SRT", 10);
  put_at(f, 0x0C, 1, 2);
  put_at(f, 0x15, static_cast<uint32_t>(descs.size()), 2);
  put_at(f, 0x17, HDR, 4);
  put_at(f, 0x1B, IDX_REC, 2);
  for (size_t i = 0; i < descs.size(); ++i) {
    const srt_desc& d = descs[i];
    // Taken before anything is appended: with two descriptors the first one starts at 29 + 2 * 16
    // = 61.
    const uint32_t D = static_cast<uint32_t>(f.size());
    put_at(f, HDR + IDX_REC * i, d.a, 4);
    put_at(f, HDR + IDX_REC * i + 4, d.b, 4);
    put_at(f, HDR + IDX_REC * i + 8, D, 4);
    std::vector<uint8_t> h(DESC, 0);
    // Table offsets count from the descriptor's own start and must follow the order of the inserts
    // below. With 255 bytes of chars and 4 expansions of 2 bytes, exp is 307 and con is 315.
    const uint32_t chr = DESC, exp = chr + static_cast<uint32_t>(d.chars.size()), con = exp + d.exp_cnt * d.exp_rec;
    put_at(h, 2, d.id, 2);
    put_at(h, 4, d.value, 2);
    put_at(h, 6, d.code_page, 2);
    put_at(h, 8, d.flags, 4);
    put_at(h, 12, chr, 4);
    put_at(h, 16, static_cast<uint32_t>(d.chars.size()), 4);
    put_at(h, 20, d.chr_rec, 4);
    put_at(h, 28, exp, 4);
    put_at(h, 32, d.exp_cnt, 4);
    put_at(h, 36, d.exp_rec, 4);
    put_at(h, 44, con, 4);
    put_at(h, 48, static_cast<uint32_t>(d.contractions.size()), 4);
    f.insert(f.end(), h.begin(), h.end());
    f.insert(f.end(), d.chars.begin(), d.chars.end());
    f.insert(f.end(), d.exp_cnt * d.exp_rec, 0);
    f.insert(f.end(), d.contractions.begin(), d.contractions.end());
  }
  return f;
}

}  // namespace mapgen
