// The ARINC 429 label monitor on the kernel test double's store D: label packets polled into the
// table and read back by unit, receiver and label (its bits reversed), the select and keep
// commands a query sends, packets the record check refuses, and labels that have gone stale.
#include <gtest/gtest.h>

#include <vector>

#include "diagapp.h"
#include "fake_fixture.h"
#include "iohub_pkt_intf.h"
#include "iop_arnc_diag.h"
#include "utl_bytes.h"

namespace {

enum : uint16_t { PXO1_CMD = 333, PXO1_DATA = 331, PXO2_CMD = 332, PXO2_DATA = 330 };
enum : uint32_t { PXO1 = 256, PXO2 = 512, T0 = 100000 };

class ArncDiag : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(DIAG_SCR_TASK);
    kf::set_ms(T0);
    kf::iop_build_store(kf::IOP_STORE_D, {{PXO1_DATA, 4200, 1}, {PXO2_DATA, 4200, 1}, {PXO1_CMD, 8}, {PXO2_CMD, 8}});
    iohub_d_pkt_reset_mapping();
    iop_arnc_diag_reset();
  }
  void TearDown() override {
    iohub_d_pkt_reset_mapping();
    FakeKernelTest::TearDown();
  }
  // A label packet: the receiver, then the words.
  static kf::bytes pkt(uint32_t rcvr, const std::vector<uint32_t>& words) {
    kf::bytes b(4 + 4 * words.size());
    utl_put_le32(b.data(), rcvr);
    for (size_t i = 0; i < words.size(); ++i) utl_put_le32(b.data() + 4 + 4 * i, words[i]);
    return b;
  }
  static void store(uint16_t id, const kf::bytes& b, int64_t at = -1) { kf::iop_store_pkt(kf::IOP_STORE_D, id, b, 1, at); }
  // The commands sent to I/O process D: {packet id, command, flag, receiver, rate word of the
  // request that followed}.
  struct cmd {
    uint16_t id;
    uint8_t op, flag;
    uint32_t rcvr, rate;
    bool operator==(const cmd& o) const {
      return id == o.id && op == o.op && flag == o.flag && rcvr == o.rcvr && rate == o.rate;
    }
  };
  static std::vector<cmd> cmds() {
    std::vector<cmd> out;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_TSK_D) continue;
      if (s.op() == IOP_MSG_PKT)
        out.push_back({utl_get_le16(&s.data[10]), s.data[16], s.data[17], utl_get_le32(&s.data[20]), 0});
      else if (!out.empty() && utl_get_le16(&s.data[4]) == out.back().id)
        out.back().rate = s.u32(8);
    }
    return out;
  }
};

TEST_F(ArncDiag, ALabelIsReadWithItsBitsReversed) {
  const struct {
    uint8_t label, rev;
  } cases[] = {{0x10, 0x08}, {0x01, 0x80}, {0xFF, 0xFF}, {0xB4, 0x2D}, {0x00, 0x00}};
  for (const auto& c : cases) EXPECT_EQ(iop_arnc_diag_rev(c.label), c.rev) << int(c.label);
  store(PXO1_DATA, pkt(2, {0x12345608, 0xAABBCC80}));
  store(PXO2_DATA, pkt(2, {0x99999908}));
  iop_arnc_diag_poll(0);
  iop_arnc_diag_poll(1);
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 2, 0, 0x10), 0x12345608u) << "label 020 is the word's byte 0x08";
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 2, 0, 0x01), 0xAABBCC80u);
  EXPECT_EQ(iop_arnc_diag_query(PXO2, 2, 0, 0x10), 0x99999908u) << "each unit its own labels";
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 3, 0, 0x10), 0u) << "another receiver";
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 2, 0, 0x11), 0u) << "a label never received";
  for (const auto& bad : std::vector<std::vector<uint32_t>>{{128, 2, 0, 0x10}, {PXO1, 8, 0, 0x10}, {PXO1, 2, 2, 0x10},
                                                            {PXO1, 2, 0, 256}})
    EXPECT_EQ(iop_arnc_diag_query(bad[0], bad[1], bad[2], bad[3]), 0u);
}

TEST_F(ArncDiag, ANewReceiverIsSelectedThenKeptAndKeptAgainAfter600Ms) {
  iop_arnc_diag_query(PXO1, 3, 1, 0x10);
  EXPECT_EQ(cmds(), (std::vector<cmd>{{PXO1_CMD, 1, 1, 3, PXO1}, {PXO1_CMD, 2, 1, 3, PXO1}}));
  EXPECT_EQ(kf::ms(), T0 + 300) << "100 ms after the select, 200 after the keep";
  kf::clear_sends();
  kf::set_ms(T0 + 100 + 600);
  iop_arnc_diag_query(PXO1, 3, 1, 0x10);
  EXPECT_TRUE(cmds().empty()) << "within 600 ms of the keep, sent 100 ms after the select";
  kf::set_ms(T0 + 100 + 601);
  iop_arnc_diag_query(PXO1, 3, 1, 0x10);
  EXPECT_EQ(cmds(), (std::vector<cmd>{{PXO1_CMD, 2, 1, 3, PXO1}}));
  kf::clear_sends();
  iop_arnc_diag_query(PXO2, 3, 1, 0x10);
  iop_arnc_diag_query(PXO1, 4, 1, 0x10);
  EXPECT_EQ(cmds(), (std::vector<cmd>{{PXO2_CMD, 1, 1, 3, PXO2}, {PXO2_CMD, 2, 1, 3, PXO2}, {PXO1_CMD, 1, 1, 4, PXO1},
                                      {PXO1_CMD, 2, 1, 4, PXO1}}))
      << "each unit its own selection";
}

TEST_F(ArncDiag, PacketsTheRecordCheckRefusesAreIgnoredAndNotExaminedAgain) {
  struct bad {
    const char* what;
    kf::bytes data;
  };
  kf::bytes big = pkt(1, std::vector<uint32_t>(1025, 0x0000AA08));
  ASSERT_EQ(big.size(), 4104u);
  const bad cases[] = {{"4104 bytes", big}, {"receiver 8", pkt(8, {0x08})}, {"no receiver word", kf::bytes{1, 0}}};
  for (const bad& b : cases) {
    SCOPED_TRACE(b.what);
    iop_arnc_diag_reset();
    store(PXO1_DATA, b.data, T0);
    iop_arnc_diag_poll(0);
    iop_arnc_diag_poll(0);
    for (uint32_t r = 0; r < ARNC_RCVRS; ++r) EXPECT_EQ(iop_arnc_diag_query(PXO1, r, 0, 0x10), 0u) << r;
  }
  // The next packet after a refused one is taken.
  store(PXO1_DATA, pkt(1, {0x11111108}), T0 + 100);
  iop_arnc_diag_poll(0);
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 1, 0, 0x10), 0x11111108u);
}

// Two units, 256 labels and 8 receivers are the table's 4096 rows: a full table holds every key,
// so a word of a key already stored takes that key's row and no other label is lost.
TEST_F(ArncDiag, AFullTableHoldsEveryKeyAndANewerWordTakesItsKeysRow) {
  const uint16_t data[ARNC_CHANNELS] = {PXO1_DATA, PXO2_DATA};
  const uint32_t code[ARNC_CHANNELS] = {PXO1, PXO2};
  auto word = [](uint32_t ch, uint32_t rcvr, uint32_t label, uint32_t gen) {
    return gen << 28 | ch << 24 | rcvr << 16 | label << 8 | label;
  };
  int64_t at = T0;
  for (uint32_t ch = 0; ch < ARNC_CHANNELS; ++ch)
    for (uint32_t r = 0; r < ARNC_RCVRS; ++r) {
      std::vector<uint32_t> words;
      for (uint32_t l = 0; l < 256; ++l) words.push_back(word(ch, r, l, 1));
      store(data[ch], pkt(r, words), at++);
      iop_arnc_diag_poll(ch);
    }
  ASSERT_EQ(uint32_t(ARNC_CHANNELS * ARNC_RCVRS * 256), uint32_t(ARNC_ROWS));
  // A newer packet of receiver 5 on the first unit: two labels again, new words.
  store(PXO1_DATA, pkt(5, {word(0, 5, 0x08, 2), word(0, 5, 0xF0, 2)}), at++);
  iop_arnc_diag_poll(0);
  uint32_t wrong = 0;
  for (uint32_t ch = 0; ch < ARNC_CHANNELS; ++ch)
    for (uint32_t r = 0; r < ARNC_RCVRS; ++r)
      for (uint32_t l = 0; l < 256; ++l) {
        const uint32_t b = iop_arnc_diag_rev(uint8_t(l));
        const uint32_t gen = ch == 0 && r == 5 && (b == 0x08 || b == 0xF0) ? 2 : 1;
        const uint32_t got = iop_arnc_diag_query(code[ch], r, 0, l);
        if (got != word(ch, r, b, gen) && wrong++ < 5) ADD_FAILURE() << ch << " " << r << " " << l << " " << std::hex << got;
      }
  EXPECT_EQ(wrong, 0u);
  EXPECT_LT(kf::ms(), uint32_t(T0) + uint32_t(ARNC_STALE_MS)) << "the queries' selections left every label fresh";
}

TEST_F(ArncDiag, ALabelOlderThan9999MsReadsZero) {
  store(PXO1_DATA, pkt(0, {0x55555508}), T0);
  iop_arnc_diag_poll(0);
  iop_arnc_diag_query(PXO1, 0, 0, 0x10);   // the selection and its 300 ms
  kf::set_ms(T0 + 9999);
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 0, 0, 0x10), 0x55555508u);
  kf::set_ms(T0 + 10000);
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 0, 0, 0x10), 0u);
  // A newer packet brings the label back, the same word updated in its row.
  store(PXO1_DATA, pkt(0, {0x66666608}), T0 + 10000);
  iop_arnc_diag_poll(0);
  EXPECT_EQ(iop_arnc_diag_query(PXO1, 0, 0, 0x10), 0x66666608u);
}

}  // namespace
