// The stored unit configuration records: their registry tags by unit, the readers, and the
// display units' configuration handler.
#include "iohub_cnfg_file_intf.h"

#include "clients_fixture.h"
#include "iohub_cdu_cnfg_intf.h"

namespace {

using CnfgFile = ClientsTest;

// The tags do not rise with the unit index: for code 11, unit 0 is 6096, unit 1 is 6095 and unit 2
// is 6097, and code 15 has the same order around 6112. A tag computed as a base plus the index
// would fail here. For the hux records the last argument picks between two tags of one unit, 6105
// or 6249 for unit 0.
TEST_F(CnfgFile, EveryRecordHasItsTagByUnitIndex) {
  struct {
    uint32_t got, want;
  } cases[] = {
      {iohub_cnfg_file_get_unit_tag(0, 11), 6096}, {iohub_cnfg_file_get_unit_tag(1, 11), 6095},
      {iohub_cnfg_file_get_unit_tag(2, 11), 6097}, {iohub_cnfg_file_get_unit_tag(0, 15), 6112},
      {iohub_cnfg_file_get_unit_tag(1, 15), 6111}, {iohub_cnfg_file_get_unit_tag(2, 15), 6113},
      {iohub_cnfg_file_get_reg_id(0), 6118},       {iohub_cnfg_file_get_reg_id(1), 6119},
      {iohub_cnfg_file_get_hux_tag(0, 11, 1), 6105}, {iohub_cnfg_file_get_hux_tag(1, 11, 1), 6106},
      {iohub_cnfg_file_get_hux_tag(0, 11, 0), 6249}, {iohub_cnfg_file_get_hux_tag(1, 11, 0), 6250},
      {iohub_cnfg_file_get_hux_tag(0, 15, 0), 6099}, {iohub_cnfg_file_get_hux_tag(1, 15, 1), 6110},
      {iohub_cnfg_file_get_qun_tag(0), 6280},      {iohub_cnfg_file_get_qun_tag(1), 6281},
      {iohub_cnfg_file_get_xpdr_tag(0), 6093},     {iohub_cnfg_file_get_xpdr_tag(1), 6094},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::logs().empty());
}

// The double only notes a fatal report and returns, so one body can make seven failing calls in a
// row. A miss on the unit and a miss on the code are reported from the same place, which is why
// 286 and 429 each appear twice. The list is compared in call order.
TEST_F(CnfgFile, ALookupWithoutARowIsFatal) {
  iohub_cnfg_file_get_unit_tag(3, 11);
  iohub_cnfg_file_get_unit_tag(0, 12);
  iohub_cnfg_file_get_reg_id(2);
  iohub_cnfg_file_get_hux_tag(2, 11, 1);
  iohub_cnfg_file_get_hux_tag(0, 7, 1);
  iohub_cnfg_file_get_qun_tag(2);
  iohub_cnfg_file_get_xpdr_tag(255);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iohub_cnfg_file_intf 286", "iohub_cnfg_file_intf 286",
                                               "iohub_cnfg_file_intf 342", "iohub_cnfg_file_intf 429",
                                               "iohub_cnfg_file_intf 429", "iohub_cnfg_file_intf 492",
                                               "iohub_cnfg_file_intf 549"}));
}

// The buffer must hold the whole record. The return value is 0 on success, and a caller that
// ignores a failure goes on with whatever the buffer held before.
TEST_F(CnfgFile, ReadersFillTheBufferFromTheTagAndLeaveItOnAFailedRead) {
  kf::reg_set(6095, kf::bytes(24, 0x11));
  kf::reg_set(6096, kf::bytes(24, 0x22));
  uint8_t buf[24] = {};
  EXPECT_EQ(iohub_cnfg_file_read_kvr_cnfg(1, buf), 0);
  EXPECT_EQ(buf[23], 0x11) << "PFD1 is tag 6095";
  EXPECT_EQ(iohub_cnfg_file_read_kvr_cnfg(0, buf), 0);
  EXPECT_EQ(buf[0], 0x22) << "MFD1 is tag 6096";
  // The 0x5A fill tells an untouched buffer from one that was zeroed or partly filled. Unit 2
  // reads tag 6097, which has no record here.
  memset(buf, 0x5A, sizeof buf);
  EXPECT_NE(iohub_cnfg_file_read_kvr_cnfg(2, buf), 0);
  EXPECT_EQ(buf[0], 0x5A);

  // The hux reader joins two records: 36 bytes of tag 6105 at offset 0, then 32 bytes of tag 6249
  // at offset 36. The last byte copied is therefore 36 + 32 - 1 = 67, and the spare bytes from 68
  // on must stay zero.
  kf::reg_set(6105, kf::bytes(36, 0xA1));
  kf::reg_set(6249, kf::bytes(32, 0xB0));
  uint8_t hux[70] = {};
  EXPECT_EQ(iohub_cnfg_file_read_hux_cnfg(0, hux), 0);
  EXPECT_EQ(hux[35], 0xA1);
  EXPECT_EQ(hux[36], 0xB0);
  EXPECT_EQ(hux[67], 0xB0);
  EXPECT_EQ(hux[68], 0);

  kf::reg_set(6209, kf::bytes(256, 3));
  uint8_t slots[256] = {};
  EXPECT_EQ(iohub_cnfg_file_read_aud_slots(slots), 0);
  EXPECT_EQ(slots[255], 3);
}

// A display-unit record: the setting byte, two code-2 entries, two link entries, the discrete.
kf::bytes kvr(uint8_t setting, uint8_t sel0, uint8_t sel1, uint8_t l00, uint8_t l01, uint8_t l10, uint8_t l11,
              uint32_t dscrt) {
  // Bytes not set here stay zero. The values 0x40 and 0x41 differ so that an answer shows which
  // code-2 entry it came from.
  kf::bytes r(24, 0);
  r[0] = setting;
  r[4] = 0x40;
  r[5] = sel0;
  r[8] = 0x41;
  r[9] = sel1;
  r[12] = l00;
  r[13] = l01;
  r[16] = l10;
  r[17] = l11;
  memcpy(&r[20], &dscrt, 4);
  return r;
}

// The return value and the output are checked apart, because false does not mean that nothing was
// written: a link entry holding code 8 and a discrete of 457 are both copied out and still answer
// false.
TEST_F(CnfgFile, DisplayUnitHandlerAnswersEachCodeFromTheStoredRecord) {
  kf::reg_set(6096, kvr(9, 4, 5, 2, 7, 3, 8, 456u << 16 | 0x1234));   // MFD1 (unit id 3)
  kf::reg_set(6095, kvr(1, 0, 0, 0, 0, 0, 0, 457u << 16));              // PFD1 (unit id 4)
  struct {
    uint32_t unit;
    uint8_t code;
    uint8_t in;
    bool want;
    uint32_t out;   // the output's first 4 bytes
  } cases[] = {
      {3, 0, 0, true, 0x0702},          // both link codes below 8
      {3, 0, 1, false, 0x0803},         // second code 8: false, the entry still copied
      {3, 0, 2, false, 0xEEEEEEEE},     // no third entry
      {3, 2, 0, true, 0xEEEE0440},      // value and selector, 2 bytes written
      {3, 2, 1, false, 0xEEEE0541},     // selector 5
      {3, 3, 0, true, 456u << 16 | 0x1234},
      {3, 3, 1, false, 0xEEEEEEEE},     // only entry 0
      {4, 3, 0, false, 457u << 16},     // discrete 457 is past the table
      {3, 7, 0, true, 0xEEEEEE09},
      {5, 7, 0, true, 0xEEEEEE00},      // no record: zeros
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " code " << int{c.code} << " in " << int{c.in});
    // The 0xEE fill shows how many bytes the handler wrote. Code 7 writes one byte, so 9 reads
    // back as 0xEEEEEE09 in little-endian order; code 2 writes two, giving 0xEEEE0440.
    uint32_t out = 0xEEEEEEEE;
    EXPECT_EQ(iohub_cdu_cnfg_hndlr(c.unit, 1, c.code, &c.in, &out, 4), c.want);
    EXPECT_EQ(out, c.out);
  }
  // A false answer to a well-formed question is a normal result and leaves no log entry, unlike
  // the refusals in the last test.
  EXPECT_TRUE(kf::logs().empty());
  const uint8_t entry0 = 0;
  uint32_t out = 0;
  EXPECT_TRUE(iohub_cdu_cnfg_hndlr(3, 0, 0, &entry0, &out, 4)) << "the source is not used";
}

// Code 15 takes no input, so the input pointer may be null. It copies the 48-byte record of the
// code-15 tag, 6112 for unit id 3.
TEST_F(CnfgFile, DisplayUnitHandlerReadsTheLruRecordOfTheDisplaysLruBit) {
  kf::reg_set(6112, kf::bytes(48, 0x77));   // LRU bit 4: MFD1
  kf::bytes out(48, 0);
  EXPECT_TRUE(iohub_cdu_cnfg_hndlr(3, 1, 15, nullptr, out.data(), 48));
  EXPECT_EQ(out, kf::bytes(48, 0x77));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(5, 1, 15, nullptr, out.data(), 48)) << "PFD2 has no record";
}

// Each size is one byte short of what its code needs: 4 bytes for codes 0, 2 and 3, 1 for code 7
// and 48 for code 15. Code 2 asks for 4 bytes although it writes only 2.
TEST_F(CnfgFile, DisplayUnitHandlerRefusesSmallOutputsOtherCodesAndOtherUnits) {
  uint8_t out[48] = {};
  const uint8_t in = 0;
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(3, 1, 0, &in, out, 3));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(3, 1, 2, &in, out, 3));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(3, 1, 3, &in, out, 3));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(3, 1, 7, &in, out, 0));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(3, 1, 15, &in, out, 47));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(3, 1, 1, &in, out, 48));
  EXPECT_FALSE(iohub_cdu_cnfg_hndlr(6, 1, 7, &in, out, 48));
  // Each refusal is logged from its own place. The last one comes from the unit lookup, since id 6
  // belongs to no display, and it is logged there and not in the handler's own file.
  EXPECT_EQ(logged(), (std::vector<std::string>{"iohub_cdu_cnfg_intf 530", "iohub_cdu_cnfg_intf 547",
                                                "iohub_cdu_cnfg_intf 564", "iohub_cdu_cnfg_intf 581",
                                                "iohub_cdu_cnfg_intf 597", "iohub_cdu_cnfg_intf 610",
                                                "iohub_cdu_unit_intf 632"}));
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
