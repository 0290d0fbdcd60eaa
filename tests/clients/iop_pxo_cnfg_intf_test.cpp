// The integrated units' configuration handler: the stored record against the reported packet,
// each data code's field and usability test, and the reports of bad units, codes and inputs.
#include "iop_pxo_cnfg_intf.h"

#include "clients_fixture.h"

namespace {

// Prepares two zeroed 2428-byte images of one unit's configuration, stored and reported. A test
// edits them and then calls save(), since the handler sees neither image before that; ask() then
// reads the stored copy with source 1 or the reported one with source 0.
class PxoCnfg : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    // The clock is set before any packet is stored, so a packet's age counts from 5000.
    kf::set_ms(5000);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, 2428, 0, 1000}, {9, 2428, 0, 1000}}), nullptr);
    stored.assign(2428, 0);
    rptd.assign(2428, 0);
  }
  void put_u16(kf::bytes& r, size_t at, uint16_t v) { memcpy(&r[at], &v, 2); }
  void save() {
    kf::reg_set(6118, stored);
    kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  }
  // The handler on integrated unit 0 (unit id 6).
  static bool ask(uint8_t src, uint8_t code, std::initializer_list<uint8_t> in, void* out, uint32_t size = 16) {
    // Inputs that are not given stay zero. The list may hold two values at most, as many as code
    // 22 takes.
    uint8_t b[2] = {};
    size_t i = 0;
    for (uint8_t v : in) b[i++] = v;
    return iop_pxo_cnfg_hndlr(6, src, code, b, out, size);
  }
  kf::bytes stored, rptd;
};

TEST_F(PxoCnfg, StoredFieldsAreUsableByTheirTests) {
  // Port entries are 4 bytes from offset 24 with the format in byte 1, so port 3's format is byte
  // 37. Format 28 is the highest that passes and 29 the first that does not.
  stored[24 + 4 * 3 + 1] = 28;   // port 3: format 28
  stored[24 + 4 * 4 + 1] = 29;   // port 4: format 29
  // The entries are 12 bytes from offset 68 with a 16-bit id at byte 2, so entry 40 has its id at
  // 550. An id of 456 passes and 457 fails.
  put_u16(stored, 68 + 12 * 40 + 2, 456);
  put_u16(stored, 68 + 12 * 39 + 2, 457);
  // The same test with 4-byte entries from offset 560: entry 41 has its id at 726, where 106
  // passes and 107 in entry 0 fails.
  put_u16(stored, 560 + 4 * 41 + 2, 106);
  put_u16(stored, 560 + 4 * 0 + 2, 107);
  stored[800 + 16] = 3;
  stored[800 + 17] = 4;
  stored[10 + 10] = 0x66;
  save();
  struct {
    uint8_t code;
    std::initializer_list<uint8_t> in;
    bool want;
  } cases[] = {
      {2, {3}, true},  {2, {4}, false}, {3, {40}, true}, {3, {39}, false}, {4, {41}, true},
      {4, {0}, false}, {9, {0}, true},  {9, {1}, false}, {6, {10}, true},  {5, {9}, true},
      {8, {}, true},   {0, {7}, true},  {1, {4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int{c.code});
    uint8_t out[16];
    EXPECT_EQ(ask(1, c.code, c.in, out), c.want);
  }
  uint8_t out[16] = {};
  ask(1, 2, {3}, out);
  EXPECT_EQ(out[1], 28);
  ask(1, 6, {10}, out);
  EXPECT_EQ(out[0], 0x66);
  // A stored value that is not usable is an ordinary false answer, not an error, so nothing may be
  // reported.
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(PxoCnfg, ReportedAnswersFollowThePacket) {
  // The two copies differ at byte 22, so the value read tells which of them answered.
  stored[22] = 0x11;
  rptd[22] = 0x22;
  rptd[728 + 4 * 7] = 0x33;
  rptd[24 + 1] = 200;   // not usable as a stored format, but the reported answer is the packet's
  save();
  uint8_t out[16] = {};
  EXPECT_TRUE(ask(0, 7, {}, out));
  EXPECT_EQ(out[0], 0x22);
  EXPECT_TRUE(ask(1, 7, {}, out)) << "code 7 has no stored copy";
  EXPECT_EQ(out[0], 0x22);
  EXPECT_TRUE(ask(0, 0, {7}, out));
  EXPECT_EQ(out[0], 0x33);
  EXPECT_TRUE(ask(0, 2, {0}, out));

  // A stale packet answers false with the zeroed field.
  kf::set_ms(5000 + 4001);
  // The 0xEE shows that the handler clears the answer itself and does not just leave the buffer
  // alone.
  out[0] = 0xEE;
  EXPECT_FALSE(ask(0, 7, {}, out));
  EXPECT_EQ(out[0], 0);
}

TEST_F(PxoCnfg, Code22ReadsAWordOfThreeTablesAndTheStoredCopyWhenUnitsAreSimulated) {
  // Three tables of 146 words start at 1232. Table 2, word 145 is the last of them, at 1232 + 2 *
  // 437 = 2106.
  put_u16(stored, 1232 + 2 * (146 * 2 + 145), 0xBEEF);
  put_u16(rptd, 1232 + 2 * (146 * 2 + 145), 0xCAFE);
  save();
  uint16_t w = 0;
  EXPECT_TRUE(ask(1, 22, {2, 145}, &w));
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_TRUE(ask(0, 22, {2, 145}, &w));
  EXPECT_EQ(w, 0xCAFE);
  // With simulated units, source 0 must give the stored word although a fresh packet is there.
  kf::reg_hw_set(1, 1);
  EXPECT_TRUE(ask(0, 22, {2, 145}, &w));
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_TRUE(kf::kills().empty());
  // Table 3 and word 146 are each one past the last, and each leaves its own fatal record.
  EXPECT_FALSE(ask(1, 22, {3, 0}, &w));
  EXPECT_FALSE(ask(1, 22, {0, 146}, &w));
  EXPECT_EQ(kf::kills().size(), 2u);
  EXPECT_EQ(rec_file(kf::kills()[0].rec), "iop_pxo_cnfg_intf");
}

TEST_F(PxoCnfg, InputsOutOfRangeAreFatalExceptTheReportedConnectedUnits) {
  save();
  uint8_t out[16];
  EXPECT_FALSE(ask(0, 0, {8}, out));
  EXPECT_TRUE(kf::kills().empty()) << "the reported copy answers false without a report";
  EXPECT_TRUE(ask(1, 0, {8}, out)) << "the stored copy is read first and still answers true";
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(fatal()[0], "iop_pxo_cnfg_intf 349");
  struct {
    uint8_t src, code, in;
  } bad[] = {{1, 1, 5}, {0, 1, 5}, {1, 2, 11}, {0, 3, 41}, {1, 4, 42}, {1, 5, 10}, {0, 6, 11}, {1, 9, 2}};
  // For codes 1, 3, 4, 5, 6 and 9 the input is one above an index that
  // StoredFieldsAreUsableByTheirTests reads without a report. Each call must add exactly one fatal
  // record.
  for (const auto& b : bad) ask(b.src, b.code, {b.in}, out);
  EXPECT_EQ(kf::kills().size(), 1u + std::size(bad));
  for (const kf::kill_rec& k : kf::kills()) {
    EXPECT_GE(k.rec.line_nmbr, 349u);
    EXPECT_LE(k.rec.line_nmbr, 1605u);
  }
}

TEST_F(PxoCnfg, BadUnitsCodesAndOutputsAreRefused) {
  save();
  uint8_t out[16];
  const uint8_t in[2] = {};
  EXPECT_FALSE(iop_pxo_cnfg_hndlr(8, 1, 5, in, out, 16));
  EXPECT_FALSE(ask(1, 10, {0}, out));
  EXPECT_FALSE(ask(1, 3, {0}, out, 11)) << "12 bytes do not fit";
  EXPECT_EQ(iop_pxo_data_idx_to_unit(2), 30u);
  EXPECT_EQ(iop_pxo_data_idx_to_unit(1), 7u);
  EXPECT_EQ(iop_pxo_data_unit_to_idx(7), 1u);
  std::vector<std::string> l = logged();
  // One entry each, in this order: unit 8, code 10, the 11-byte buffer and index 2. The last still
  // returns a unit id, 30, so the result does not show the error.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "iop_pxo_data_intf 413");
  EXPECT_EQ(l[1], "iop_pxo_cnfg_intf 2077");
  EXPECT_EQ(l[3], "iop_pxo_data_intf 758");
  EXPECT_FALSE(iop_pxo_cnfg_get_pkt(2, out));
  EXPECT_EQ(fatal(), std::vector<std::string>{"iop_pxo_cnfg_intf 2138"});
}

TEST_F(PxoCnfg, AStoredRecordThatCannotBeReadAnswersFalse) {
  // Only the packet is stored here, so a true answer from source 1 would mean that the wrong copy
  // was read.
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  uint8_t out[16];
  EXPECT_FALSE(ask(1, 5, {0}, out)) << "no record";
  EXPECT_FALSE(ask(1, 2, {0}, out)) << "zeros would pass the format test";
  kf::reg_set(6118, stored);
  // The record is all zeros and format 0 passes, so the false answer above came from the failed
  // read and not from the value.
  EXPECT_TRUE(ask(1, 2, {0}, out));
}

}  // namespace
