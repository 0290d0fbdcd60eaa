// The RS-232 frame layer on the kernel test double with a stand-in of the serial ports: the
// doubling on the wire and back, the CRC against python3-crcmod, bad frames answered with
// 0x1500, bytes before a frame, frames longer than the buffer and the transmit semaphore.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "iop_232_rmt_frm.h"
#include "krnl_fake.h"
#include "utl_crc.h"

namespace {
// Per port: the bytes written in each put call, and the bytes waiting to be read.
std::vector<std::vector<uint8_t>> g_put[IOP_232_PORTS];
std::deque<uint8_t> g_in[IOP_232_PORTS];
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  const uint8_t* d = static_cast<const uint8_t*>(data);
  g_put[port].emplace_back(d, d + length);
  return 0;
}
extern "C" int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length) {
  if (length < 1 || g_in[port].empty()) return 0;
  *static_cast<uint8_t*>(buf) = g_in[port].front();
  g_in[port].pop_front();
  return 1;
}

namespace {

using bytes = std::vector<uint8_t>;

class FrmFx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(26);
    for (uint32_t p = 0; p < IOP_232_PORTS; ++p) {
      g_put[p].clear();
      g_in[p].clear();
      uint8_t out[IOP_232_FRM_BUF];
      while (iop_232_rmt_frm_poll(p, out)) {
      }
    }
  }
  void TearDown() override { kf::reset(); }
  static void feed(uint32_t port, const bytes& b) { g_in[port].insert(g_in[port].end(), b.begin(), b.end()); }
  // Sends a frame on port 0 and hands back the bytes that went out.
  static bytes sent(uint16_t id, const bytes& data) {
    g_put[0].clear();
    EXPECT_EQ(1u, iop_232_rmt_frm_send(0, id, data.data(), static_cast<uint16_t>(data.size())));
    EXPECT_EQ(1u, g_put[0].size()) << "one put per frame";
    return g_put[0].empty() ? bytes{} : g_put[0][0];
  }
  static size_t reports(uint32_t line) {
    size_t n = 0;
    for (const HWM_err_rprt_type& r : kf::logs()) n += strcmp(r.file_name, "iop_232_rmt_frm") == 0 && r.line_nmbr == line;
    return n;
  }
};

// Removes the doubling of a frame's wire bytes: {id high, id low, length, data, CRC}.
bytes unstuff(const bytes& w) {
  bytes out;
  for (size_t i = 1; i + 2 < w.size(); ++i) {
    out.push_back(w[i]);
    if (i >= 3 && w[i] == 0x10) ++i;
  }
  return out;
}

TEST_F(FrmFx, DoubledDataGoesOutDoubledAndComesBackOnce) {
  const bytes w = sent(0x0203, {0x10, 0x10});
  const bytes want = {0x10, 0x02, 0x03, 0x02, 0x00, 0x10, 0x10, 0x10, 0x10};
  ASSERT_GE(w.size(), want.size() + 4);
  EXPECT_EQ(want, bytes(w.begin(), w.begin() + 9));
  EXPECT_EQ(0x10, w[w.size() - 2]);
  EXPECT_EQ(0x03, w[w.size() - 1]);

  feed(1, w);
  uint8_t out[IOP_232_FRM_BUF];
  ASSERT_TRUE(iop_232_rmt_frm_poll(1, out));
  EXPECT_EQ((bytes{0x02, 0x03, 0x02, 0x00, 0x10, 0x10}), bytes(out, out + 6));
  EXPECT_TRUE(g_put[1].empty()) << "a good frame is not answered";
}

TEST_F(FrmFx, CrcIsTheReflectedCcittFromFfffAsCrcmodComputesIt) {
  // Several frames, some with 0x10 in the length, data or CRC.
  std::string script = "import crcmod.predefined as p; f=p.mkCrcFun('crc-16-mcrf4xx'); print(hex(f(b'123456789')))";
  std::vector<bytes> frames;
  for (int k = 0; k < 6; ++k) {
    bytes d(static_cast<size_t>(k * 7 + (k == 3 ? 9 : 0)), 0);
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>((i * 37 + static_cast<size_t>(k)) | (i % 3 == 0 ? 0x10 : 0));
    const bytes w = sent(static_cast<uint16_t>(0x0100 + k), d);
    const bytes u = unstuff(w);
    frames.push_back(u);
    std::string hex;
    for (size_t i = 0; i + 2 < u.size(); ++i) {
      char b[5];
      snprintf(b, sizeof b, "\\x%02x", u[i]);
      hex += b;
    }
    script += "; print(hex(f(b'" + hex + "')))";
  }
  FILE* p = popen(("/usr/bin/python3 -c \"" + script + "\"").c_str(), "r");
  ASSERT_NE(nullptr, p);
  std::vector<unsigned> crcs;
  unsigned v;
  while (crcs.size() < 20 && fscanf(p, "%x", &v) == 1) crcs.push_back(v);
  pclose(p);
  ASSERT_EQ(frames.size() + 1, crcs.size()) << "python3-crcmod is needed";
  EXPECT_EQ(0x6F91u, crcs[0]) << "the check value of crc-16-mcrf4xx";
  for (size_t k = 0; k < frames.size(); ++k) {
    const bytes& u = frames[k];
    const unsigned got = u[u.size() - 2] | (u[u.size() - 1] << 8);
    EXPECT_EQ(crcs[k + 1], got) << k;
  }
}

TEST_F(FrmFx, LengthDisagreeingWithTheBytesIsBadEvenWithARightCrc) {
  // Length field 3 over two data bytes, with the CRC right for these bytes.
  bytes body = {0x04, 0x05, 0x03, 0x00, 0xAA, 0xBB};
  const uint16_t crc = utl_crc16(body.data(), static_cast<uint32_t>(body.size()), 0xFFFF, 0);
  body.push_back(static_cast<uint8_t>(crc));
  body.push_back(static_cast<uint8_t>(crc >> 8));
  bytes w = {0x55, 0x03, 0x99};   // bytes before the first 0x10 are ignored
  w.push_back(0x10);
  for (uint8_t b : body) {
    w.push_back(b);
    if (b == 0x10) w.push_back(0x10);
  }
  w.push_back(0x10);
  w.push_back(0x03);
  feed(0, w);
  uint8_t out[IOP_232_FRM_BUF];
  EXPECT_FALSE(iop_232_rmt_frm_poll(0, out));
  ASSERT_EQ(1u, g_put[0].size());
  const bytes answer = unstuff(g_put[0][0]);
  ASSERT_GE(answer.size(), 6u);
  EXPECT_EQ((bytes{0x15, 0x00, 0x02, 0x00, 0x04, 0x05}), bytes(answer.begin(), answer.begin() + 6))
      << "frame 0x1500 with the bad frame's first two bytes";

  // The same frame with the right length passes, after leading noise.
  body[2] = 0x02;
  const uint16_t crc2 = utl_crc16(body.data(), 6, 0xFFFF, 0);
  body[6] = static_cast<uint8_t>(crc2);
  body[7] = static_cast<uint8_t>(crc2 >> 8);
  bytes w2 = {0x01, 0x02, 0x10};
  for (uint8_t b : body) {
    w2.push_back(b);
    if (b == 0x10) w2.push_back(0x10);
  }
  w2.push_back(0x10);
  w2.push_back(0x03);
  feed(0, w2);
  EXPECT_TRUE(iop_232_rmt_frm_poll(0, out));
}

TEST_F(FrmFx, AFrameLongerThanTheBufferIsBadAndTheParserStartsAgain) {
  bytes w = {0x10, 0x07, 0x08};
  for (int i = 0; i < 1200; ++i) w.push_back(static_cast<uint8_t>(0x20 + i % 50));
  w.push_back(0x10);
  w.push_back(0x03);
  feed(0, w);
  uint8_t out[IOP_232_FRM_BUF + 16];
  memset(out, 0xEE, sizeof out);
  EXPECT_FALSE(iop_232_rmt_frm_poll(0, out));
  EXPECT_EQ(0xEE, out[IOP_232_FRM_BUF]) << "nothing past the frame buffer";
  ASSERT_EQ(1u, g_put[0].size());
  EXPECT_EQ(0x15, g_put[0][0][1]);
  EXPECT_EQ(0x07, unstuff(g_put[0][0])[4]) << "answered with its first two bytes";

  // A good frame right after it is received.
  g_put[0].clear();
  const bytes good = sent(0x0102, {1, 2, 3});
  feed(0, good);
  EXPECT_TRUE(iop_232_rmt_frm_poll(0, out));
}

TEST_F(FrmFx, WithoutTheTransmitSemaphoreNothingIsSent) {
  kf::smphr_hold(IOP_232_TX_SEM, 3);
  const uint8_t d[2] = {1, 2};
  EXPECT_EQ(0u, iop_232_rmt_frm_send(0, 0x0102, d, 2));
  EXPECT_TRUE(g_put[0].empty());
  EXPECT_EQ(1u, reports(101));
  EXPECT_EQ(3, kf::smphr_holder(IOP_232_TX_SEM));
}

}  // namespace
