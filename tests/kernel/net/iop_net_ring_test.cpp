// The sockets' byte rings: copies in and out in runs against a byte-at-a-time model of the same
// ring, at every place of the oldest byte and every distance from it, for lengths from nothing
// to the whole ring; and a stream through a ring that goes full and empty while its running
// offsets wrap past 2^32, which no size but a power of two divides.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "iop_net_ring.h"

namespace {

// A ring over a buffer with a guard byte on either side.
struct ring_fixture {
  std::vector<uint8_t> buf;
  iop_ring r{};
  ring_fixture(uint32_t size, uint32_t head_off, uint32_t head_pos) : buf(size + 2, 0xEE) {
    r.buf = buf.data() + 1;
    r.size = size;
    iop_ring_restart(&r, head_off - head_pos);
    iop_ring_consume(&r, head_pos);   // the oldest byte now at head_pos
  }
  // The model: the byte at distance d from the oldest one lies d places on, round the buffer.
  uint8_t& byte_at(uint32_t d) { return r.buf[(r.head_pos + d) % r.size]; }
  bool guards_kept() const { return buf.front() == 0xEE && buf.back() == 0xEE; }
};

std::vector<uint8_t> pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
  return v;
}

// Offsets of the oldest byte: the first round, a later one, just before the 32-bit wrap.
const uint32_t HEADS[] = {0, 3 * 17 + 2, 0xFFFFFFF9u};

TEST(NetRing, RestartAndConsumeMoveTheOldestByte) {
  uint8_t b[10];
  iop_ring r{b, 10, 123, 7};
  iop_ring_restart(&r, 0xFFFFFFFEu);
  EXPECT_EQ(r.head_off, 0xFFFFFFFEu);
  EXPECT_EQ(r.head_pos, 0u);
  iop_ring_consume(&r, 9);
  EXPECT_EQ(r.head_off, 7u);   // wrapped
  EXPECT_EQ(r.head_pos, 9u);
  iop_ring_consume(&r, 10);    // a whole round comes back to the same place
  EXPECT_EQ(r.head_off, 17u);
  EXPECT_EQ(r.head_pos, 9u);
  iop_ring_consume(&r, 3);
  EXPECT_EQ(r.head_pos, 2u);
}

TEST(NetRing, SpansCoverTheCopyAtEveryPlace) {
  for (uint32_t size : {1u, 2u, 7u, 16u})
    for (uint32_t head : HEADS)
      for (uint32_t pos = 0; pos < size; ++pos)
        for (uint32_t d = 0; d < size; ++d)
          for (uint32_t n = 0; n <= size - d; ++n) {
            ring_fixture f(size, head, pos);
            uint32_t off = head + d;
            SCOPED_TRACE(testing::Message() << "size " << size << " head " << head << " pos " << pos << " d " << d
                                            << " n " << n);
            iop_ring_span sp[2];
            uint32_t cnt = iop_ring_spans(&f.r, off, n, sp);
            if (n == 0) {
              EXPECT_EQ(cnt, 0u);
              continue;
            }
            ASSERT_TRUE(cnt == 1 || cnt == 2);
            EXPECT_EQ(sp[0].at, &f.byte_at(d));
            EXPECT_EQ(sp[0].len + (cnt == 2 ? sp[1].len : 0), n);
            if (cnt == 2) {
              EXPECT_EQ(sp[0].at + sp[0].len, f.r.buf + size);   // the first runs to the end
              EXPECT_EQ(sp[1].at, f.r.buf);                       // the second starts the buffer
              EXPECT_GT(sp[1].len, 0u);
            } else {
              EXPECT_LE(sp[0].at + n, f.r.buf + size);
            }
          }
}

TEST(NetRing, PutAndGetMatchTheByteModel) {
  for (uint32_t size : {1u, 5u, 16u, 17u})
    for (uint32_t head : HEADS)
      for (uint32_t pos = 0; pos < size; ++pos)
        for (uint32_t d = 0; d < size; ++d)
          for (uint32_t n = 0; n <= size - d; ++n) {
            ring_fixture f(size, head, pos);
            uint32_t off = head + d;
            SCOPED_TRACE(testing::Message() << "size " << size << " head " << head << " pos " << pos << " d " << d
                                            << " n " << n);
            std::vector<uint8_t> in = pattern(n, off);
            std::vector<uint8_t> before(f.r.buf, f.r.buf + size);
            iop_ring_put(&f.r, off, in.data(), n);
            for (uint32_t i = 0; i < size; ++i) {
              uint32_t at = (f.r.head_pos + i) % size;
              if (i >= d && i < d + n)
                ASSERT_EQ(f.r.buf[at], in[i - d]) << "byte " << i;
              else
                ASSERT_EQ(f.r.buf[at], before[at]) << "byte " << i << " outside the copy";
            }
            ASSERT_TRUE(f.guards_kept());
            std::vector<uint8_t> out(n + 1, 0xAB);
            iop_ring_get(&f.r, off, out.data(), n);
            out.pop_back();
            EXPECT_EQ(out, in);
          }
}

// A ring used as a socket uses it: writes and reads of odd lengths that chase each other round
// the buffer many times, the ring going full and empty, the running offsets wrapping past 2^32,
// against the plain byte stream.
TEST(NetRing, StreamThroughFullAndEmptyRingAcrossTheWrap) {
  const uint32_t start = 0xFFFFF000u;
  ring_fixture f(17520, start, 0);
  std::vector<uint8_t> stream = pattern(300000, 3);
  uint32_t wr = start, rd = start;
  size_t put = 0;
  std::vector<uint8_t> out;
  const uint32_t puts[] = {1460, 17520, 1, 968, 4095, 17519, 0};
  const uint32_t gets[] = {65536, 1, 1460, 333, 17520, 7, 0};
  bool was_full = false, was_empty = false;
  for (uint32_t step = 0; out.size() < stream.size() && step < 20000; ++step) {
    uint32_t room = f.r.size - (wr - rd);
    uint32_t n = puts[step % 7] < room ? puts[step % 7] : room;
    if (n > stream.size() - put) n = static_cast<uint32_t>(stream.size() - put);
    iop_ring_put(&f.r, wr, stream.data() + put, n);
    wr += n;
    put += n;
    was_full = was_full || wr - rd == f.r.size;
    uint32_t used = wr - rd;
    uint32_t m = gets[step % 7] < used ? gets[step % 7] : used;
    size_t at = out.size();
    out.resize(at + m);
    iop_ring_get(&f.r, rd, out.data() + at, m);
    iop_ring_consume(&f.r, m);
    rd += m;
    was_empty = was_empty || (m && wr == rd);
  }
  EXPECT_TRUE(was_full);
  EXPECT_TRUE(was_empty);
  EXPECT_LT(wr, start);   // the offsets wrapped
  ASSERT_EQ(out.size(), stream.size());
  EXPECT_TRUE(out == stream);
  EXPECT_TRUE(f.guards_kept());
}

}  // namespace
