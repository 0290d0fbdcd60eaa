// SMB messages for the file server's tests: a request built field by field (header, command
// blocks with their words and data, AndX links) and a reply read back.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cifs_test {

inline void le16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// Little-endian words of a command block.
struct words {
  std::vector<uint8_t> v;
  words& u8(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  words& u16(uint32_t x) { return u8(x).u8(x >> 8); }
  words& u32(uint32_t x) { return u16(x).u16(x >> 16); }
  words& u64(uint64_t x) { return u32(static_cast<uint32_t>(x)).u32(static_cast<uint32_t>(x >> 32)); }
  words& andx() { return u8(0xFF).u8(0).u16(0); }
  words& bytes(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  words& text(const std::string& s) { return bytes(s).u8(0); }
};

struct request {
  std::vector<uint8_t> b;
  explicit request(uint8_t cmd, uint16_t tid = 0, uint16_t uid = 0, uint8_t flags = 0x18) {
    b.assign(32, 0);
    memcpy(b.data(), "\xFFSMB", 4);
    b[4] = cmd;
    b[9] = flags;
    le16(b, 10, 0xC001);
    le16(b, 24, tid);
    le16(b, 26, 0x1234);
    le16(b, 28, uid);
    le16(b, 30, 7);
  }
  // Appends a command block; its message offset.
  size_t block(const words& w, const words& data = {}) {
    size_t at = b.size();
    b.push_back(static_cast<uint8_t>(w.v.size() / 2));
    b.insert(b.end(), w.v.begin(), w.v.end());
    b.push_back(static_cast<uint8_t>(data.v.size()));
    b.push_back(static_cast<uint8_t>(data.v.size() >> 8));
    b.insert(b.end(), data.v.begin(), data.v.end());
    return at;
  }
  // Links the AndX block at `at` to the next command, whose block follows at the end.
  void link(size_t at, uint8_t next) {
    b[at + 1] = next;
    le16(b, at + 3, static_cast<uint32_t>(b.size()));
  }
  // The frame with its session header.
  std::vector<uint8_t> frame(uint8_t type = 0) const {
    std::vector<uint8_t> f = {type, static_cast<uint8_t>(b.size() >> 16), static_cast<uint8_t>(b.size() >> 8),
                              static_cast<uint8_t>(b.size())};
    f.insert(f.end(), b.begin(), b.end());
    return f;
  }
};

// A reply message (without its session header).
struct reply {
  std::vector<uint8_t> m;
  bool empty() const { return m.empty(); }
  uint32_t status() const { return m.size() >= 32 ? u32(5) : 0xFFFFFFFFu; }
  uint16_t flags2() const { return u16(10); }
  uint16_t tid() const { return u16(24); }
  uint16_t uid() const { return u16(28); }
  uint8_t u8(size_t at) const { return at < m.size() ? m[at] : 0; }
  uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
  uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
  uint64_t u64(size_t at) const { return u32(at) | static_cast<uint64_t>(u32(at + 4)) << 32; }
  // The n-th reply block (0 = the first, at offset 32), following the AndX offsets.
  size_t blk(int n = 0) const {
    size_t at = 32;
    for (int i = 0; i < n; ++i) at = u16(at + 3);
    return at;
  }
  uint8_t wc(int n = 0) const { return u8(blk(n)); }
  // Parameter byte `off` of block n (off 1 = the first parameter byte).
  uint16_t w16(size_t off, int n = 0) const { return u16(blk(n) + off); }
  uint32_t w32(size_t off, int n = 0) const { return u32(blk(n) + off); }
  uint16_t bc(int n = 0) const { return u16(blk(n) + 1 + 2 * wc(n)); }
  size_t data(int n = 0) const { return blk(n) + 3 + 2 * wc(n); }
  std::string text(size_t at) const {
    std::string s;
    while (at < m.size() && m[at]) s += static_cast<char>(m[at++]);
    return s;
  }
};

}  // namespace cifs_test
