// The serial link work of a remote keypad's port on the kernel test double, with a stand-in of
// the serial ports: acknowledgements, messages cut to their fields, polls, the test-mode stop,
// the FAIL alert of a lost link; and the Intel HEX text of uploads cut into blocks, checked
// against files that binutils' objcopy makes from a binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "iohub_fixture.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_key.h"
#include "iop_232_rmt_link.h"
#include "sys_usr_alrt.h"

namespace {
std::vector<std::vector<uint8_t>> g_put[IOP_232_PORTS];
std::deque<uint8_t> g_in[IOP_232_PORTS];
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  const uint8_t* d = static_cast<const uint8_t*>(data);
  if (port < IOP_232_PORTS) g_put[port].emplace_back(d, d + length);
  return 0;
}
extern "C" int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length) {
  if (port >= IOP_232_PORTS || length < 1 || g_in[port].empty()) return 0;
  *static_cast<uint8_t*>(buf) = g_in[port].front();
  g_in[port].pop_front();
  return 1;
}
extern "C" void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}

namespace {

using kf::bytes;

// The wire bytes of a frame, as the frame layer makes them.
bytes wire(uint16_t id, const bytes& d) {
  std::vector<std::vector<uint8_t>> keep = g_put[1];
  g_put[1].clear();
  iop_232_rmt_frm_send(1, id, d.data(), static_cast<uint16_t>(d.size()));
  bytes w = g_put[1].empty() ? bytes{} : g_put[1][0];
  g_put[1] = keep;
  return w;
}

std::vector<std::pair<uint16_t, bytes>> frames(uint32_t port) {
  std::vector<std::pair<uint16_t, bytes>> v;
  for (const auto& w : g_put[port]) {
    bytes u;
    for (size_t i = 1; i + 2 < w.size(); ++i) {
      u.push_back(w[i]);
      if (i >= 3 && w[i] == 0x10) ++i;
    }
    if (u.size() < 4) continue;
    const size_t len = u[2] | u[3] << 8;
    if (u.size() < 4 + len) continue;
    v.push_back({static_cast<uint16_t>(u[0] << 8 | u[1]), bytes(u.begin() + 4, u.begin() + 4 + static_cast<long>(len))});
  }
  return v;
}

std::vector<uint16_t> ids(uint32_t port) {
  std::vector<uint16_t> v;
  for (auto& f : frames(port)) v.push_back(f.first);
  return v;
}

class RmtLink : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    for (uint32_t p = 0; p < IOP_232_PORTS; ++p) {
      g_put[p].clear();
      g_in[p].clear();
    }
    iop_232_rmt_key_init();
    kf::set_msg_size(7, 10);   // the key task's queue takes 10 bytes of the 20 the sender fills
    hsdb_ctx* c = start_b();
    enable(c, {32, 33, 34, 35, 36, 37});
    bytes r(24, 0);
    r[12] = 2;   // the keypad on port 0
    kf::reg_set(6096, r);
    kf::reg_set(6095, bytes(24, 0));
    kf::reg_set(6097, bytes(24, 0));
    iop_232_rmt_port_start(0, 2);
    iop_232_rmt_tick(0, 2);   // the first tick sends everything at once
    g_put[0].clear();
    kf::clear_sends();
  }
  static void feed(uint32_t port, const bytes& w) { g_in[port].insert(g_in[port].end(), w.begin(), w.end()); }
  static std::vector<std::pair<uint16_t, bytes>> d_pkts() {
    std::vector<std::pair<uint16_t, bytes>> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_TSK_D || s.op() != IOP_MSG_PKT || s.data.size() < 16) continue;
      const uint16_t len = utl_get_le16(&s.data[8]);
      v.push_back({utl_get_le16(&s.data[10]), bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
    return v;
  }
};

TEST_F(RmtLink, EveryMessageButFourIsAcknowledgedAlsoWhenTheyArriveTogether) {
  const uint16_t sent[] = {0x0C03, 0x0C06, 0x7903, 0x0200, 0x7904, 0x0C05, 0x1234};
  for (uint16_t id : sent) feed(0, wire(id, bytes(4, 0)));
  iop_232_rmt_tick(0, 2);
  std::vector<bytes> acks;
  for (auto& f : frames(0))
    if (f.first == 0x0600) acks.push_back(f.second);
  EXPECT_EQ((std::vector<bytes>{{0x0C, 0x03}, {0x0C, 0x05}, {0x12, 0x34}}), acks);
}

TEST_F(RmtLink, MessagesLongerThanTheirFieldsAreCutToThem) {
  // A stand-in of I/O process D's store takes the unit's data and link state.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{320, 116}, {326, 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_D, 320, bytes(116, 0));
  kf::iop_store_pkt(kf::IOP_STORE_D, 326, bytes(1, 0));
  bytes rec(60);
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i + 1);
  feed(0, wire(0x0C03, rec));
  feed(0, wire(0x0200, bytes(300, 0xAB)));
  feed(0, wire(0x7903, bytes(40, 0x5A)));
  iop_232_rmt_tick(0, 2);
  EXPECT_EQ(bytes(rec.begin(), rec.begin() + 44), bytes(data(iohub_b_ctx(), 34), data(iohub_b_ctx(), 34) + 44));
  EXPECT_EQ(44, sts(iohub_b_ctx(), 34).size);
  EXPECT_EQ(bytes(16, 0x5A), bytes(data(iohub_b_ctx(), 37), data(iohub_b_ctx(), 37) + 16));
  auto d = d_pkts();
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(320, d[0].first);
  EXPECT_EQ(bytes(116, 0xAB), d[0].second);
  EXPECT_EQ(326, d[1].first);
  EXPECT_EQ(bytes{2}, d[1].second) << "the link is heard";
}

TEST_F(RmtLink, ThePollGoesOutEvery5sWhileIdle) {
  size_t polls = 0;
  for (int t = 0; t < 400; ++t) {   // 10 s in 25 ms ticks
    kf::set_ms(kf::ms() + 25);
    if (t % 40 == 0) feed(0, wire(0x7903, bytes(16, 0)));   // the unit stays heard
    g_put[0].clear();
    iop_232_rmt_tick(0, 2);
    for (uint16_t id : ids(0)) polls += id == 0x0100;
  }
  EXPECT_EQ(2u, polls);
}

TEST_F(RmtLink, InTestModeTheUnitsPollStopsPort0Only) {
  iop_232_rmt_port_start(1, 3);
  set_mode(8);
  feed(0, wire(0x0100, {}));
  feed(1, wire(0x0100, {}));
  iop_232_rmt_tick(0, 2);
  iop_232_rmt_tick(1, 3);
  EXPECT_FALSE(iop_232_rmt_port_active(0));
  EXPECT_TRUE(iop_232_rmt_port_active(1));
}

TEST_F(RmtLink, ALostLinkRaisesFybFailOnceAndItsReturnClearsItAndAsksTheCrcAgain) {
  uint8_t crc[4] = {1, 2, 3, 4};
  iohub_b_hsdb_send_pkt(35, crc, 0, 4, 1);
  kf::set_ms(kf::ms() + 5000);
  for (int i = 0; i < 3; ++i) {
    kf::set_ms(kf::ms() + 25);
    iop_232_rmt_tick(0, 2);
  }
  size_t fails = 0;
  for (const kf::alert& a : kf::alerts()) fails += a.id() == 2091;
  ASSERT_EQ(1u, fails);
  for (const kf::alert& a : kf::alerts()) {
    if (a.id() == 2091) {
      EXPECT_EQ("FYB FAIL", a.main_txt());
    }
  }

  g_put[0].clear();
  feed(0, wire(0x7903, bytes(16, 0)));
  kf::set_ms(kf::ms() + 300);
  iop_232_rmt_tick(0, 2);
  for (const kf::alert& a : kf::alerts()) EXPECT_NE(2091, a.id());
  EXPECT_EQ(0, sts(iohub_b_ctx(), 35).valid) << "the CRC is forgotten";
  kf::set_ms(kf::ms() + 300);
  iop_232_rmt_tick(0, 2);
  bool asked = false;
  for (uint16_t id : ids(0)) asked |= id == 0x0C04;
  EXPECT_TRUE(asked);
}

TEST_F(RmtLink, AKeyRecordFromTheUnitReachesTheKeyTask) {
  feed(0, wire(0x7801, {29, 0, 0, 1}));
  iop_232_rmt_tick(0, 2);
  size_t keys = 0;
  for (const kf::sent& s : kf::sends()) keys += s.to == 7 && utl_get_le16(&s.data[2]) == 29;
  EXPECT_EQ(1u, keys);
}

// ---- Intel HEX ----

struct blocks {
  std::vector<std::pair<uint32_t, bytes>> v;
  static bool sink(uint32_t addr, const uint8_t* d, uint32_t n, void* ctx) {
    static_cast<blocks*>(ctx)->v.push_back({addr, bytes(d, d + n)});
    return true;
  }
};

bool parse(const std::string& text, blocks* out, std::vector<size_t> cuts = {}) {
  rmt_hex_state st;
  iop_232_rmt_hex_reset(&st);
  size_t at = 0;
  cuts.push_back(text.size());
  for (size_t cut : cuts) {
    if (!iop_232_rmt_hex_parse(&st, text.data() + at, static_cast<uint32_t>(cut - at), blocks::sink, out)) return false;
    at = cut;
  }
  return iop_232_rmt_blk_flush(&st, blocks::sink, out);
}

std::string run_objcopy(const bytes& bin, const char* extra) {
  const std::string dir = kf::root();
  {
    std::ofstream f(dir + "/fw.bin", std::ios::binary);
    f.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  }
  const std::string cmd = "objcopy -I binary -O ihex " + std::string(extra) + " " + dir + "/fw.bin " + dir + "/fw.hex";
  if (system(cmd.c_str()) != 0) return "";
  std::ifstream h(dir + "/fw.hex", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(h), std::istreambuf_iterator<char>());
}

TEST_F(RmtLink, BlocksOfAnObjcopyFileHoldTheBinaryAtItsAddresses) {
  bytes bin(100 * 1024);
  uint32_t x = 12345;
  for (uint8_t& b : bin) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  for (auto [extra, base] : {std::pair<const char*, uint32_t>{"", 0}, {"--change-addresses 0x100000", 0x100000}}) {
    SCOPED_TRACE(extra);
    const std::string hex = run_objcopy(bin, extra);
    ASSERT_FALSE(hex.empty());
    if (base == 0) {
      EXPECT_NE(std::string::npos, hex.find("02000002")) << "a type 02 record past 64 KB";
    } else {
      EXPECT_NE(std::string::npos, hex.find("02000004")) << "type 04";
      EXPECT_NE(std::string::npos, hex.find("04000005")) << "type 05";
    }
    // Cut the text where it falls, records split between the pieces.
    std::vector<size_t> cuts;
    for (size_t at = 1000; at < hex.size(); at += 1017) cuts.push_back(at);
    blocks b;
    ASSERT_TRUE(parse(hex, &b, cuts));
    bytes got(bin.size(), 0);
    size_t total = 0;
    for (auto& [addr, d] : b.v) {
      ASSERT_LE(d.size(), 120u);
      ASSERT_GE(addr, base);
      ASSERT_LE(addr - base + d.size(), bin.size());
      memcpy(&got[addr - base], d.data(), d.size());
      total += d.size();
    }
    EXPECT_EQ(bin.size(), total);
    EXPECT_EQ(bin, got);
  }
}

TEST_F(RmtLink, MalformedHexRecordsFailTheUpload) {
  struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"more than 120 data bytes", ":79000000" + std::string(242, '0') + "87\n"},
      {"a wrong checksum", ":0400000001020304F1\n"},
      {"a character that is no hex digit", ":04000000010G0304F2\n"},
      {"an unknown record type", ":0000000700F9\n"},
  };
  for (const auto& c : cases) {
    blocks b;
    EXPECT_FALSE(parse(c.text, &b)) << c.what;
    EXPECT_TRUE(b.v.empty()) << c.what;
  }
  blocks ok;
  EXPECT_TRUE(parse(":0400000001020304F2\n:00000001FF\n", &ok));
  ASSERT_EQ(1u, ok.v.size());
  EXPECT_EQ((bytes{1, 2, 3, 4}), ok.v[0].second);
}

// One HEX record with its checksum.
std::string hex_rec(uint16_t addr, uint8_t type, const bytes& d) {
  uint8_t sum = static_cast<uint8_t>(d.size() + (addr >> 8) + (addr & 0xFF) + type);
  char buf[16];
  snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(d.size()), addr, type);
  std::string r = buf;
  for (uint8_t x : d) {
    snprintf(buf, sizeof buf, "%02X", x);
    r += buf;
    sum = static_cast<uint8_t>(sum + x);
  }
  snprintf(buf, sizeof buf, "%02X\r\n", static_cast<uint8_t>(-sum));
  return r + buf;
}

TEST_F(RmtLink, ExtendedAddressRecordsSetTheBaseAndBlocksStayContiguous) {
  // Type 02 0x1000 -> base 0x10000; type 04 0x0002 -> 0x20000; types 03 and 05 change nothing.
  const std::string t = hex_rec(0, 2, {0x10, 0x00}) + hex_rec(0x10, 0, {0x11, 0x22}) + hex_rec(0x12, 0, {0x33}) +
                        hex_rec(0x40, 0, {0x44}) + hex_rec(0, 4, {0x00, 0x02}) + hex_rec(0, 3, {0, 0, 0x12, 0x34}) +
                        hex_rec(0, 5, {0, 0, 0xAB, 0xCD}) + hex_rec(0x20, 0, {0x55, 0x66}) + hex_rec(0, 1, {});
  blocks b;
  ASSERT_TRUE(parse(t, &b));
  ASSERT_EQ(3u, b.v.size());
  EXPECT_EQ(0x10010u, b.v[0].first);
  EXPECT_EQ((bytes{0x11, 0x22, 0x33}), b.v[0].second);
  EXPECT_EQ(0x10040u, b.v[1].first) << "a gap starts a new block";
  EXPECT_EQ(0x20020u, b.v[2].first);
  EXPECT_EQ((bytes{0x55, 0x66}), b.v[2].second);
}

}  // namespace
