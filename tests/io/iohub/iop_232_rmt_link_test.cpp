// The serial link work of a remote keypad's port on the kernel test double, with a stand-in of
// the serial ports: acknowledgements, messages cut to their fields, polls, the test-mode stop,
// the FAIL alert of a lost link; the Intel HEX text of uploads cut into blocks, checked against
// files that binutils' objcopy makes from a binary; and uploads from the upload manager through
// the link to a stand-in of the unit, each data block waiting for the unit's answer over ticks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "iohub_fixture.h"
#include "iohub_b_modules.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_key.h"
#include "iop_232_rmt_link.h"
#include "iop_upld_mngr.h"
#include "sys_usr_alrt.h"

// Drives the serial link to a remote unit tick by tick against fakes held in memory: what the link
// writes lands in g_put and what it reads comes from g_in, both kept per port. A test builds
// frames with wire, queues them with feed, moves the test clock, calls iop_232_rmt_tick and
// decodes the output with frames or ids. The HEX tests bypass the ports and give text straight to
// the parser, collecting blocks through a sink. The upload tests add unit_stand_in, whose serve
// runs after a tick, so its reply is read at the next one. The fakes are globals, so the fixture
// empties them during set-up.
extern "C" void iohub_b_upld_rx_hndlr(uint16_t pkt_id, hsdb_ctx* c);

namespace {
// One entry per write call and not a flat byte stream: frames takes an entry to be one whole frame
// and has no code to find frame borders.
std::vector<std::vector<uint8_t>> g_put[IOP_232_PORTS];
std::deque<uint8_t> g_in[IOP_232_PORTS];
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  const uint8_t* d = static_cast<const uint8_t*>(data);
  if (port < IOP_232_PORTS) g_put[port].emplace_back(d, d + length);
  return 0;
}
// Hands out a single byte however large the buffer is, and 0 once the queue is empty, which tells
// the reader that the line has gone quiet.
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
  // Port 1 serves as scratch space: its captured writes are set aside, the frame is sent there and
  // picked up, and the capture is put back, so building input leaves no trace in what a test later
  // inspects.
  std::vector<std::vector<uint8_t>> keep = g_put[1];
  g_put[1].clear();
  iop_232_rmt_frm_send(1, id, d.data(), static_cast<uint16_t>(d.size()));
  bytes w = g_put[1].empty() ? bytes{} : g_put[1][0];
  g_put[1] = keep;
  return w;
}

// Undoes the framing of the captured writes: the leading byte and the last two are dropped, and
// the rest gives the id (high byte first), the length (low byte first) and the payload. An entry
// too short for its header or its stated length is left out without an error, so a test sees it as
// a missing frame.
std::vector<std::pair<uint16_t, bytes>> frames(uint32_t port) {
  std::vector<std::pair<uint16_t, bytes>> v;
  for (const auto& w : g_put[port]) {
    bytes u;
    for (size_t i = 1; i + 2 < w.size(); ++i) {
      u.push_back(w[i]);
      // From the length field on, a 0x10 is sent twice, so its twin is skipped: 10 10 on the wire
      // becomes one 0x10 in the payload. The two id bytes at index 1 and 2 are taken as they are.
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

// Fixture with a keypad of link code 2 running on port 0. Its first tick is already spent and the
// capture emptied, so a test sees just the traffic it causes itself.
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
  // Appends to the port's input, so several frames fed before a tick lie back to back, as when
  // they arrive together.
  static void feed(uint32_t port, const bytes& w) { g_in[port].insert(g_in[port].end(), w.begin(), w.end()); }
  // Picks the packets sent on to I/O process D out of the recorded messages, in sending order:
  // length at byte 8, packet id at byte 10, payload from byte 16. Shorter messages are skipped,
  // which keeps these reads in bounds.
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
  // The four ids that get no acknowledgement (0x0C06, 0x7903, 0x0200, 0x7904) stand between ones
  // that do, so a message skipped wrongly along with its neighbour would show.
  const uint16_t sent[] = {0x0C03, 0x0C06, 0x7903, 0x0200, 0x7904, 0x0C05, 0x1234};
  for (uint16_t id : sent) feed(0, wire(id, bytes(4, 0)));
  iop_232_rmt_tick(0, 2);
  std::vector<bytes> acks;
  for (auto& f : frames(0))
    if (f.first == 0x0600) acks.push_back(f.second);
  // An acknowledgement carries the id it answers, high byte first, and the acknowledgements keep
  // the order of arrival.
  EXPECT_EQ((std::vector<bytes>{{0x0C, 0x03}, {0x0C, 0x05}, {0x12, 0x34}}), acks);
}

TEST_F(RmtLink, MessagesLongerThanTheirFieldsAreCutToThem) {
  // A stand-in of I/O process D's store takes the unit's data and link state.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{320, 116}, {326, 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_D, 320, bytes(116, 0));
  kf::iop_store_pkt(kf::IOP_STORE_D, 326, bytes(1, 0));
  bytes rec(60);
  // Counting from 1 makes the bytes differ from each other and from zero, so a shifted or unfilled
  // copy cannot pass as the right one.
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i + 1);
  // Each message is longer than its field: 60 bytes are cut to 44 for packet 34, 300 to 116 for
  // packet 320 and 40 to 16 for packet 37.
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
    // Something is heard once a second (40 ticks of 25 ms), because a link silent for 5 s counts
    // as lost and this test is about the idle one.
    if (t % 40 == 0) feed(0, wire(0x7903, bytes(16, 0)));   // the unit stays heard
    // Emptied before the tick so that a poll is counted in the round that sent it and not again in
    // later rounds.
    g_put[0].clear();
    iop_232_rmt_tick(0, 2);
    for (uint16_t id : ids(0)) polls += id == 0x0100;
  }
  // The set-up's first tick has already sent a poll, so the next ones fall due at 5 s and at 10 s,
  // the latter in the last round.
  EXPECT_EQ(2u, polls);
}

TEST_F(RmtLink, InTestModeTheUnitsPollStopsPort0Only) {
  // A second port in the same mode gets the same poll, which shows that the stop depends on the
  // port and not on the mode alone.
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
  // Puts a CRC in packet 35 first; without a valid one, the later check that the returning link
  // drops it would prove nothing.
  iohub_b_hsdb_send_pkt(35, crc, 0, 4, 1);
  kf::set_ms(kf::ms() + 5000);
  // Several ticks follow the 5 s of silence, so an alert raised anew on each tick would be counted
  // more than once.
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
  // The first tick hears the unit again, clears the alert and invalidates the CRC. The capture is
  // not emptied before the second, so a 0x0C04 request from either tick counts.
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
  // The key code stands at byte 2 of the message to task 7; exactly one message may carry the 29
  // of the record.
  for (const kf::sent& s : kf::sends()) keys += s.to == 7 && utl_get_le16(&s.data[2]) == 29;
  EXPECT_EQ(1u, keys);
}

// ---- Intel HEX ----

struct blocks {
  std::vector<std::pair<uint32_t, bytes>> v;
  // Parser callback: ctx is the collecting object. The bytes are copied, so the checks made after
  // parsing do not depend on how long the parser's pointer stays good. Returning true accepts the
  // block.
  static bool sink(uint32_t addr, const uint8_t* d, uint32_t n, void* ctx) {
    static_cast<blocks*>(ctx)->v.push_back({addr, bytes(d, d + n)});
    return true;
  }
};

// Feeds the text in pieces that end at the cuts, with one parser state carried across them, and
// flushes at the end because a last block that is not full is still held in that state. Cuts must
// ascend and stay within the text, since a piece's length is an unsigned difference. After a
// failed piece nothing is flushed.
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
    // The inner scope closes the file before objcopy runs; otherwise buffered bytes might not be
    // on disk yet.
    std::ofstream f(dir + "/fw.bin", std::ios::binary);
    f.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  }
  const std::string cmd = "objcopy -I binary -O ihex " + std::string(extra) + " " + dir + "/fw.bin " + dir + "/fw.hex";
  if (system(cmd.c_str()) != 0) return "";
  std::ifstream h(dir + "/fw.hex", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(h), std::istreambuf_iterator<char>());
}

TEST_F(RmtLink, BlocksOfAnObjcopyFileHoldTheBinaryAtItsAddresses) {
  // 100 KB is more than the 65,536 bytes a record's 16-bit address can reach, so the file must
  // contain extended address records. The bytes come from a fixed seed and are the same on every
  // run.
  bytes bin(100 * 1024);
  uint32_t x = 12345;
  for (uint8_t& b : bin) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  // The second base lies at 1 MB, where objcopy switches from type 02 segment records to type 04
  // linear ones, so the two passes cover both ways of extending an address.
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
    // The step is no multiple of the length of objcopy's usual 16-byte records, so the cuts wander
    // through a record instead of hitting the same spot each time.
    for (size_t at = 1000; at < hex.size(); at += 1017) cuts.push_back(at);
    blocks b;
    ASSERT_TRUE(parse(hex, &b, cuts));
    bytes got(bin.size(), 0);
    size_t total = 0;
    for (auto& [addr, d] : b.v) {
      ASSERT_LE(d.size(), 120u);
      ASSERT_GE(addr, base);
      // Checked before the copy: a wrong address would otherwise write outside got.
      ASSERT_LE(addr - base + d.size(), bin.size());
      memcpy(&got[addr - base], d.data(), d.size());
      total += d.size();
    }
    // The sum of the block lengths catches what the comparison below cannot: a range delivered
    // twice would still leave the right bytes in got.
    EXPECT_EQ(bin.size(), total);
    EXPECT_EQ(bin, got);
  }
}

TEST_F(RmtLink, MalformedHexRecordsFailTheUpload) {
  // Apart from the fault it is named for, a record is well formed. The first has length 0x79 (121
  // bytes) with a matching checksum 0x87, so the length alone must reject it; 01 02 03 04 with
  // length 04 needs F2, so F1 is off by one.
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
  // The counterpart with the right checksum passes, so the failures above come from the faults and
  // not from the bare line feed at the end.
  blocks ok;
  EXPECT_TRUE(parse(":0400000001020304F2\n:00000001FF\n", &ok));
  ASSERT_EQ(1u, ok.v.size());
  EXPECT_EQ((bytes{1, 2, 3, 4}), ok.v[0].second);
}

// One HEX record with its checksum.
std::string hex_rec(uint16_t addr, uint8_t type, const bytes& d) {
  // The checksum makes all bytes of the record add up to 0 modulo 256. For address 0x10 with data
  // 11 22 the sum is 02 + 10 + 11 + 22 = 45, so BB is written. The length has two digits, so d may
  // hold at most 255 bytes.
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
  // Segment 0x1000 times 16 gives 0x10000, plus the record's 0x10. The next record starts at
  // 0x10012, right behind the two bytes before it, and so joins the same block.
  EXPECT_EQ(0x10010u, b.v[0].first);
  EXPECT_EQ((bytes{0x11, 0x22, 0x33}), b.v[0].second);
  EXPECT_EQ(0x10040u, b.v[1].first) << "a gap starts a new block";
  // The new base ends the block at 0x10040, and the records of type 03 and 05 in between leave
  // 0x20000 in force.
  EXPECT_EQ(0x20020u, b.v[2].first);
  EXPECT_EQ((bytes{0x55, 0x66}), b.v[2].second);
}

// ---- uploads through the link ----

// The acknowledgements the link gave the upload manager (RGN_ACK) so far: result, id, offset.
struct mngr_ack {
  uint8_t result;
  uint16_t id;
  uint32_t ofst;
  bool operator==(const mngr_ack&) const = default;
};
// Walks the frames put on the bus. A frame can hold several packets, each with an 8-byte header
// (id at 0, size at 2) before its payload, and an acknowledgement is the 8-byte packet 2.
std::vector<mngr_ack> mngr_acks() {
  std::vector<mngr_ack> out;
  for (const kf::hsdb_frame& f : kf::hsdb_puts())
    for (size_t at = 0; at + 8 <= f.data.size();) {
      const uint16_t id = utl_get_le16(&f.data[at]), size = utl_get_le16(&f.data[at + 2]);
      if (id == 2 && size == 8)
        out.push_back({f.data[at + 8], utl_get_le16(&f.data[at + 10]), utl_get_le32(&f.data[at + 12])});
      // Steps over header and payload, at least 8 bytes, so the walk also ends when a packet is
      // empty.
      at += 8 + size;
    }
  return out;
}

// The unit on port 0: after each tick it answers what the link sent, to be read at the next
// tick: 0x0506 with its upload mode (0x0D00, code 32), 0x0803 and each 0x0802 with 0x0804
// (byte `answer`), and it keeps the bytes of the data blocks at their addresses.
struct unit_stand_in {
  // Ordered by address, so a test can walk it and compare the bytes in the order of the binary.
  std::map<uint32_t, uint8_t> mem;
  std::vector<uint16_t> seen;   // the upload messages in their order
  std::vector<uint16_t> start_ids;
  size_t longest = 0, blocks = 0;
  bool unanswered_block_followed = false;   // a 0x0802 while the one before was not answered
  bool answer_blocks = true;
  uint8_t answer = 0;
  void serve() {
    bool block_open = false;
    for (auto& [id, d] : frames(0)) {
      if (id == RMT_MSG_MODE_NORMAL) {
        seen.push_back(id);
        feed(wire(RMT_MSG_MODE, {32}));
      } else if (id == RMT_MSG_UPLD_START) {
        seen.push_back(id);
        // 0xFFFF marks a start message too short to hold an id, so it shows up in the comparison
        // instead of being read past its end.
        start_ids.push_back(d.size() >= 2 ? utl_get_le16(d.data()) : 0xFFFF);
        feed(wire(RMT_MSG_UPLD_ACK, {answer}));
      } else if (id == RMT_MSG_UPLD_BLK) {
        seen.push_back(id);
        unanswered_block_followed |= block_open || pending;
        ++blocks;
        // The first four payload bytes are the address, low byte first; the limit of 120 applies
        // to the data behind them.
        longest = std::max(longest, d.size() - 4);
        const uint32_t addr = utl_get_le32(d.data());
        for (size_t i = 4; i < d.size(); ++i) mem[addr + static_cast<uint32_t>(i - 4)] = d[i];
        if (answer_blocks) feed(wire(RMT_MSG_UPLD_ACK, {answer}));
        else pending = true;
        block_open = !answer_blocks;
      } else if (id == RMT_MSG_UPLD_END) {
        seen.push_back(id);
      }
    }
    // What was answered is dropped, so the next call does not answer it a second time.
    g_put[0].clear();
  }
  // Gives the answer held back while answer_blocks is false. It only queues the bytes; the link
  // sees them at its next tick.
  void answer_now() {
    feed(wire(RMT_MSG_UPLD_ACK, {answer}));
    pending = false;
  }
  static void feed(const bytes& w) { g_in[0].insert(g_in[0].end(), w.begin(), w.end()); }
  bool pending = false;
};

class RmtUpld : public RmtLink {
 protected:
  void SetUp() override {
    RmtLink::SetUp();
    iop_upld_init();   // the upload manager hears the link's acknowledgements, as in the process
    for (uint16_t id : {0, 1, 2}) iohub_b_ctx()->enabled[iop_hsdb_lut(iohub_b_ctx(), id)] = 1;
    // Drops what the start-up put on the bus, so mngr_acks begins empty.
    kf::hsdb_clear_puts();
  }
  // A notice (0x8033) or block (0x8034) from the upload manager, as the link is handed it.
  static void notice(uint8_t kind, uint16_t id = 77) {
    // A 4-byte message head, then the 20-byte notice: kind at its byte 0, upload mode at 1,
    // transfer id at 4 and the unit's link code at 8, hence the index 12 below.
    bytes m(4 + 20, 0);
    utl_put_le16(&m[0], RMT_UPLD_NOTICE);
    m[4] = kind;
    m[5] = 1;
    utl_put_le16(&m[8], id);
    m[12] = 2;
    iop_232_rmt_upld_rx(0, 2, m.data(), static_cast<uint32_t>(m.size()));
  }
  static void block(uint32_t ofst, const std::string& text, uint16_t id = 77) {
    // After the 4-byte head come the id, the offset, the text from byte 8 and its length at byte
    // 1008, so the text may be at most 1,000 characters.
    bytes m(4 + 1016, 0);
    utl_put_le16(&m[0], RMT_UPLD_BLOCK);
    utl_put_le32(&m[4], id);
    utl_put_le32(&m[8], ofst);
    memcpy(&m[12], text.data(), text.size());
    utl_put_le32(&m[4 + 1008], static_cast<uint32_t>(text.size()));
    iop_232_rmt_upld_rx(0, 2, m.data(), static_cast<uint32_t>(m.size()));
  }
  // Time moves first, then the link reads and sends, then the unit answers. A request and the
  // handling of its answer therefore take two ticks.
  void tick(uint32_t ms = 10) {
    kf::set_ms(kf::ms() + ms);
    iop_232_rmt_tick(0, 2);
    unit.serve();
  }
  // Into the unit's upload mode: the notice, its 0x0506, code 32, 0x0803 and its 0x0804.
  void start_upload() {
    // The notice itself sends 0x0506. The first tick reads mode code 32 and sends 0x0803, the
    // second reads the 0x0804, and that is when the manager gets its acknowledgement at offset 0.
    notice(0);
    unit.serve();
    tick();
    tick();
    ASSERT_EQ(RMT_PORT_UPLD_XFER, iop_232_rmt_port_state(0));
    ASSERT_EQ((std::vector<mngr_ack>{{1, 77, 0}}), mngr_acks());
    kf::hsdb_clear_puts();
  }
  unit_stand_in unit;
};

TEST_F(RmtUpld, AnUploadFromTheManagerReachesTheUnitInAcknowledgedBlocks) {
  bytes bin(100 * 1024);
  uint32_t x = 777;
  for (uint8_t& b : bin) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  for (auto [extra, base] : {std::pair<const char*, uint32_t>{"", 0}, {"--change-addresses 0x100000", 0x100000}}) {
    SCOPED_TRACE(extra);
    // The fixture lives through both passes, so the second would otherwise start with the memory
    // and messages of the first.
    unit = unit_stand_in{};
    const std::string hex = run_objcopy(bin, extra);
    ASSERT_FALSE(hex.empty());
    const char* path = "/mnt/card0/upld/fw.hex";
    const std::string host = kf::host_path(path);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(hex.data(), static_cast<std::streamsize>(hex.size()));
    set_mode(2);   // this display, the target, is in configuration mode
    iop_upld_init();
    iop_upld_start(1, 4, 2, path, 0, static_cast<uint32_t>(hex.size()), 0x1234);
    std::vector<uint8_t> states;
    for (int i = 0; i < 40000; ++i) {
      kf::set_ms(kf::ms() + 10);
      iop_upld_step();
      iop_232_rmt_tick(0, 2);
      unit.serve();
      const uint8_t s = iop_upld_rgn()->state;
      // Repeats are folded, leaving the sequence of state changes whatever the number of rounds
      // spent in a state.
      if (states.empty() || states.back() != s) states.push_back(s);
      // The manager may still be idle in the first rounds; idle means finished only after another
      // state was seen.
      if (s == UPLD_IDLE && states.size() > 1) break;
    }
    EXPECT_EQ((std::vector<uint8_t>{UPLD_PREPARE, UPLD_WAIT_ACK, UPLD_PREPARE, UPLD_SEND, UPLD_WAIT_ACK}),
              std::vector<uint8_t>(states.begin(), states.begin() + std::min<size_t>(5, states.size())));
    EXPECT_EQ(std::find(states.begin(), states.end(), UPLD_FAILED), states.end()) << testing::PrintToString(std::vector<int>(states.end() - std::min<size_t>(8, states.size()), states.end()));
    EXPECT_EQ(UPLD_IDLE, states.back()) << "restored and idle";
    EXPECT_EQ(hex.size(), iop_upld_rgn()->sent);
    ASSERT_GE(unit.seen.size(), 4u);
    EXPECT_EQ(RMT_MSG_MODE_NORMAL, unit.seen.front());
    EXPECT_EQ(RMT_MSG_UPLD_START, unit.seen[1]);
    EXPECT_EQ(RMT_MSG_UPLD_END, unit.seen.back());
    EXPECT_EQ(std::vector<uint16_t>{0x1234}, unit.start_ids);
    EXPECT_LE(unit.longest, 120u);
    EXPECT_FALSE(unit.unanswered_block_followed);
    ASSERT_EQ(bin.size(), unit.mem.size());
    bytes got;
    for (auto& [a, v] : unit.mem) {
      // The address must equal the base plus the bytes gathered so far, so the first hole ends the
      // test before the contents are compared.
      ASSERT_EQ(base + got.size(), a);
      got.push_back(v);
    }
    EXPECT_EQ(bin, got);
    EXPECT_EQ(RMT_PORT_IDLE, iop_232_rmt_port_state(0));
  }
}

TEST_F(RmtUpld, ADataBlockWaitsForTheUnitOverTicksAndFailsTheBlockAfter5s) {
  start_upload();
  unit.answer_blocks = false;
  // Two records of 100 bytes: the second does not fit, so the first goes out alone.
  const std::string text = hex_rec(0, 0, bytes(100, 0x11)) + hex_rec(100, 0, bytes(100, 0x22));
  block(0, text);
  unit.serve();
  // The data block leaves while the link is being handed the upload block, before any tick.
  ASSERT_EQ(1u, unit.blocks);
  EXPECT_EQ(RMT_PORT_UPLD_BLK, iop_232_rmt_port_state(0));
  // The task's other work goes on while the block waits: a key record is acknowledged.
  feed(0, wire(0x7801, {29, 0, 0, 1}));
  // 4 s stays below the limit of 5 s, so the block is still waiting and has not failed.
  kf::set_ms(kf::ms() + 4000);
  iop_232_rmt_tick(0, 2);
  bool key_acked = false;
  for (auto& f : frames(0)) key_acked |= f.first == RMT_MSG_ACK && f.second == bytes{0x78, 0x01};
  EXPECT_TRUE(key_acked);
  unit.serve();
  EXPECT_EQ(1u, unit.blocks) << "no second block before the unit answered the first";
  EXPECT_TRUE(mngr_acks().empty()) << "the manager hears nothing until the unit answered";
  unit.answer_now();
  tick();
  // The offset counts HEX text and not data: two records of 213 characters make 426, although just
  // 100 data bytes have gone out.
  EXPECT_EQ((std::vector<mngr_ack>{{1, 77, static_cast<uint32_t>(text.size())}}), mngr_acks());
  EXPECT_EQ(1u, unit.blocks) << "the second record's bytes wait for more";

  // The end record flushes them; the unit never answers: 4,990 ms nothing, at 5,000 ms result 0.
  kf::hsdb_clear_puts();
  const std::string end = hex_rec(0, 1, {});
  block(static_cast<uint32_t>(text.size()), end);
  unit.serve();
  ASSERT_EQ(2u, unit.blocks);
  for (int i = 0; i < 499; ++i) tick(10);
  EXPECT_TRUE(mngr_acks().empty());
  tick(10);
  // The 13 characters of the end record bring the offset to 439. A failure also reports the end of
  // the block's text, with result 0.
  EXPECT_EQ((std::vector<mngr_ack>{{0, 77, static_cast<uint32_t>(text.size() + end.size())}}), mngr_acks());
  // A failed block does not end the transfer: the port goes back to taking blocks.
  EXPECT_EQ(RMT_PORT_UPLD_XFER, iop_232_rmt_port_state(0));
}

TEST_F(RmtUpld, AUnitRefusingABlockFailsIt) {
  start_upload();
  // Set after start_upload, because the same byte answers the start message, which has to be
  // accepted.
  unit.answer = 1;
  // The end record is needed: three bytes alone would stay held for more data, and nothing would
  // be sent to refuse.
  block(0, hex_rec(0, 0, {1, 2, 3}) + hex_rec(0, 1, {}));
  unit.serve();
  tick();
  EXPECT_EQ(1u, unit.blocks);
  ASSERT_EQ(1u, mngr_acks().size());
  EXPECT_EQ(0, mngr_acks()[0].result);
}

TEST_F(RmtUpld, AHexRecordSplitOverTwoUploadBlocksIsCompletedByTheSecond) {
  start_upload();
  bytes d(120);
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i * 3);
  const std::string text = hex_rec(0x200, 0, d) + hex_rec(0, 1, {});
  // The record is 253 characters long, so the cut falls after the 9 of its header and 92 data
  // digits, which is 46 of its 120 bytes.
  const size_t cut = 101;
  block(0, text.substr(0, cut));
  unit.serve();
  tick();
  EXPECT_EQ(0u, unit.blocks) << "half a record sends nothing";
  // With nothing sent there is no unit answer to wait for, so the first half is acknowledged with
  // its own 101 characters.
  EXPECT_EQ((std::vector<mngr_ack>{{1, 77, cut}}), mngr_acks());
  kf::hsdb_clear_puts();
  block(cut, text.substr(cut));
  unit.serve();
  tick();
  ASSERT_EQ(1u, unit.blocks);
  bytes got;
  for (auto& [a, v] : unit.mem) got.push_back(v);
  EXPECT_EQ(0x200u, unit.mem.begin()->first);
  EXPECT_EQ(d, got);
  EXPECT_EQ((std::vector<mngr_ack>{{1, 77, static_cast<uint32_t>(text.size())}}), mngr_acks());

  // The end: 0x0801, and the manager's last acknowledgement.
  kf::hsdb_clear_puts();
  notice(1);
  unit.serve();
  EXPECT_EQ(RMT_MSG_UPLD_END, unit.seen.back());
  EXPECT_EQ((std::vector<mngr_ack>{{1, 77, static_cast<uint32_t>(text.size())}}), mngr_acks());
  EXPECT_EQ(RMT_PORT_IDLE, iop_232_rmt_port_state(0));
}

TEST_F(RmtUpld, ABadRecordFailsTheBlockAndSendsNothingOfIt) {
  start_upload();
  std::string bad = hex_rec(16, 0, {4, 5, 6});
  // The record ends in CR LF, so the third character from the end is the last checksum digit. It
  // is swapped for another valid digit, which makes the sum the sole fault.
  bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';   // a wrong checksum
  block(0, hex_rec(0, 0, {1, 2, 3}) + bad + hex_rec(32, 0, {7}) + hex_rec(0, 1, {}));
  unit.serve();
  tick();
  // The good record in front was parsed before the bad one, yet its three bytes do not go out
  // either: a failed block sends none of its data.
  EXPECT_EQ(0u, unit.blocks);
  ASSERT_EQ(1u, mngr_acks().size());
  EXPECT_EQ(0, mngr_acks()[0].result);
  // The next block starts clean: nothing of the failed one goes with it.
  kf::hsdb_clear_puts();
  block(100, hex_rec(64, 0, {9}) + hex_rec(0, 1, {}));
  unit.serve();
  tick();
  ASSERT_EQ(1u, unit.blocks);
  // Just the byte at address 64: the 1, 2, 3 held from the failed block were discarded and not
  // joined to the new data.
  EXPECT_EQ((std::map<uint32_t, uint8_t>{{64, 9}}), unit.mem);
}

TEST_F(RmtUpld, TheManagerPassesNoticesAndBlocksOfItsTransferToTheUnitsLink) {
  hsdb_ctx* b = iohub_b_ctx();
  // Puts the notice in as bus packet 0 and runs the receive handler by hand. The fields lie as in
  // RmtUpld::notice, without the 4-byte message head.
  auto put_notice = [&](uint8_t kind, uint8_t mode, uint32_t sub_unit, uint16_t id) {
    bytes n(20, 0);
    n[0] = kind;
    n[1] = mode;
    utl_put_le16(&n[4], id);
    utl_put_le32(&n[8], sub_unit);
    utl_put_le32(&n[16], 1);   // from PFD 1
    iop_hsdb_put(b, 0, 1, n.data(), kf::ms());
    iohub_b_upld_rx_hndlr(0, b);
    unit.serve();
  };
  put_notice(0, 0, 2, 5);   // another upload mode: not for a serial unit
  put_notice(0, 1, 7, 6);   // no unit of link code 7 here
  EXPECT_TRUE(unit.seen.empty());
  EXPECT_EQ(RMT_PORT_IDLE, iop_232_rmt_port_state(0));
  put_notice(0, 1, 0x0102, 9);   // the low byte names the keypad's link code 2
  ASSERT_EQ(std::vector<uint16_t>{RMT_MSG_MODE_NORMAL}, unit.seen);
  tick();
  tick();
  ASSERT_EQ(RMT_PORT_UPLD_XFER, iop_232_rmt_port_state(0));
  EXPECT_EQ(std::vector<uint16_t>{9}, unit.start_ids);

  auto put_block = [&](uint32_t id, const std::string& text) {
    bytes blk(1016, 0);
    utl_put_le32(&blk[0], id);
    memcpy(&blk[8], text.data(), text.size());
    utl_put_le32(&blk[1008], static_cast<uint32_t>(text.size()));
    iop_hsdb_put(b, 1, 1, blk.data(), kf::ms());
    iohub_b_upld_rx_hndlr(1, b);
    unit.serve();
  };
  // Transfer 8 was never noticed; the manager compares the id with the remembered 9 and drops the
  // block before it reaches the link.
  put_block(8, hex_rec(0, 0, {1}) + hex_rec(0, 1, {}));   // another transfer's block
  EXPECT_EQ(0u, unit.blocks);
  put_block(9, hex_rec(0, 0, {1}) + hex_rec(0, 1, {}));
  EXPECT_EQ(1u, unit.blocks);
  // Lets the link read the unit's answer to the block before the transfer is ended.
  tick();
  // Kind 2 ends the unit's upload with 0x0801 just as kind 1 does.
  put_notice(2, 1, 0x0102, 9);
  EXPECT_EQ(RMT_MSG_UPLD_END, unit.seen.back());
  EXPECT_EQ(RMT_PORT_IDLE, iop_232_rmt_port_state(0));
}

// The remembered prepare notice lasts as long as the process: started again (after a fault or a
// new boot), the manager passes no block of the earlier run's transfer on.
TEST_F(RmtUpld, AStartAgainForgetsTheRememberedTransfer) {
  hsdb_ctx* b = iohub_b_ctx();
  bytes n(20, 0);
  n[1] = 1;
  utl_put_le16(&n[4], 9);
  utl_put_le32(&n[8], 0x0102);
  utl_put_le32(&n[16], 1);
  iop_hsdb_put(b, 0, 1, n.data(), kf::ms());
  iohub_b_upld_rx_hndlr(0, b);
  unit.serve();
  tick();
  tick();
  // The transfer must really be running here; otherwise the missing block at the end would say
  // nothing about the restart.
  ASSERT_EQ(RMT_PORT_UPLD_XFER, iop_232_rmt_port_state(0));

  // The restart comes between the notice and its block. Without it, a block with id 9 is passed
  // on, as the test before this one shows.
  iop_upld_init();
  bytes blk(1016, 0);
  utl_put_le32(&blk[0], 9);
  const std::string text = hex_rec(0, 0, {1}) + hex_rec(0, 1, {});
  memcpy(&blk[8], text.data(), text.size());
  utl_put_le32(&blk[1008], static_cast<uint32_t>(text.size()));
  iop_hsdb_put(b, 1, 1, blk.data(), kf::ms());
  iohub_b_upld_rx_hndlr(1, b);
  unit.serve();
  EXPECT_EQ(0u, unit.blocks) << "a block of the transfer noticed before the start";
}

}  // namespace
