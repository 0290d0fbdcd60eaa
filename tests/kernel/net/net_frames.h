// Frames, IPv4 packets and TCP segments that the stack's tests send to it and read back.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace net_test {

// The first octet goes into the lowest byte, so on a little-endian host the value lies in memory
// in network order and ip4 and pseudo can copy it as it is: ip(10, 0, 0, 1) is 0x0100000A, stored
// as 0A 00 00 01.
inline uint32_t ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
         static_cast<uint32_t>(d) << 24;
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
// Bits above the low 16 are dropped, which put32 relies on when it passes the whole value for its
// lower half.
inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void put32(uint8_t* p, uint32_t v) {
  put16(p, v >> 16);
  put16(p + 2, v);
}

// The sum stays unfolded, and s carries in an earlier one, so that pieces can be chained. An odd
// last byte counts as the high half of a word: 01 02 03 gives 0x0102 + 0x0300 = 0x0402.
inline uint32_t sum16(const uint8_t* p, size_t n, uint32_t s = 0) {
  for (size_t i = 0; i + 1 < n; i += 2) s += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
  if (n & 1) s += static_cast<uint32_t>(p[n - 1] << 8);
  return s;
}
// Adding the carries back can carry again, hence the loop: 0x2FFFF becomes 0x10001, then 2, and
// the result is 0xFFFD.
inline uint16_t fold(uint32_t s) {
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return static_cast<uint16_t>(~s);
}

// An IPv4 packet of a protocol around a payload, with a correct header checksum.
inline std::vector<uint8_t> ip4(uint32_t src, uint32_t dst, uint8_t proto, const std::vector<uint8_t>& payload,
                                uint8_t ttl = 64, const std::vector<uint8_t>& opts = {}) {
  size_t hl = 20 + opts.size();
  std::vector<uint8_t> p(hl + payload.size());
  // The header length is counted in 32-bit words, so the options must be padded to a multiple of 4
  // bytes, 40 at most. Without options this byte is 0x45.
  p[0] = static_cast<uint8_t>(0x40 | hl / 4);
  put16(&p[2], static_cast<uint32_t>(p.size()));
  p[8] = ttl;
  p[9] = proto;
  memcpy(&p[12], &src, 4);
  memcpy(&p[16], &dst, 4);
  if (!opts.empty()) memcpy(&p[20], opts.data(), opts.size());
  // The checksum field must still be zero here and the options already in place; the payload is
  // not covered.
  put16(&p[10], fold(sum16(p.data(), hl)));
  if (!payload.empty()) memcpy(&p[hl], payload.data(), payload.size());
  return p;
}

inline uint32_t pseudo(uint32_t src, uint32_t dst, uint8_t proto, size_t len) {
  uint8_t ph[12];
  memcpy(ph, &src, 4);
  memcpy(ph + 4, &dst, 4);
  ph[8] = 0;
  ph[9] = proto;
  put16(ph + 10, static_cast<uint32_t>(len));
  return sum16(ph, 12);
}

enum : uint8_t { FIN = 1, SYN = 2, RST = 4, PSH = 8, ACK = 16 };

struct seg_spec {
  uint16_t sport, dport;
  uint32_t seq, ack;
  uint8_t flags;
  uint16_t window = 65535;
  std::vector<uint8_t> opts;
  std::vector<uint8_t> data;
};

inline std::vector<uint8_t> tcp(uint32_t src, uint32_t dst, const seg_spec& s) {
  size_t hl = 20 + s.opts.size();
  std::vector<uint8_t> t(hl + s.data.size());
  put16(&t[0], s.sport);
  put16(&t[2], s.dport);
  put32(&t[4], s.seq);
  put32(&t[8], s.ack);
  t[12] = static_cast<uint8_t>(hl / 4 << 4);
  t[13] = s.flags;
  put16(&t[14], s.window);
  if (!s.opts.empty()) memcpy(&t[20], s.opts.data(), s.opts.size());
  if (!s.data.empty()) memcpy(&t[hl], s.data.data(), s.data.size());
  put16(&t[16], fold(sum16(t.data(), t.size(), pseudo(src, dst, 6, t.size()))));
  return ip4(src, dst, 6, t);
}

// The options of a TCP header: kind -> its bytes after the length.
inline std::vector<std::vector<uint8_t>> tcp_opts(const uint8_t* t) {
  std::vector<std::vector<uint8_t>> out(256);
  size_t hl = static_cast<size_t>(t[12] >> 4) * 4;
  for (size_t i = 20; i < hl;) {
    if (t[i] == 0) break;
    if (t[i] == 1) {
      ++i;
      continue;
    }
    // The length byte counts the kind and itself, so 02 04 05 B4 gives 05 B4. The 1 put in front
    // tells an option without data from an absent one, whose vector stays empty.
    out[t[i]].assign(t + i + 2, t + i + t[i + 1]);
    out[t[i]].insert(out[t[i]].begin(), 1);   // present
    i += t[i + 1];
  }
  return out;
}

}  // namespace net_test
