// The configuration-manager requests and item texts, the integrated-unit and engine/airframe-unit
// helpers, the port-status bytes, the units' date and time packet and the value line.
#include <cmath>
#include <string>

#include "iohub_cnfg_mngr_intf.h"
#include "iop_gs_intf.h"
#include "iop_port_sts.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_qun_cnfg_intf.h"
#include "iop_units_date_time.h"
#include "iop_zok_cnfg_utl.h"
#include "rmdr_a_fixture.h"
#include "utl_bytes.h"
#include "utl_fmt_vals.h"

namespace {

using CnfgRmdr = RmdrTest;

// Items run from 0 to 29, and the calls treat item 30 differently: sending logs it and still
// sends, asking for its text is fatal, and reading its status just returns false. The fixture
// records fatal errors without ending the test, so the checks go on after one.
TEST_F(CnfgRmdr, ItemValueMessageItemTextsAndItemStatus) {
  iohub_cnfg_mngr_send_item_val(3, 0x7F);
  iohub_cnfg_mngr_send_item_val(30, 1);
  std::vector<kf::sent> m = sent_to(26);
  ASSERT_EQ(m.size(), 2u);
  // The first two bytes are the operation 0x8016, low byte first; item and value follow after two
  // zero bytes.
  EXPECT_EQ(m[0].data, (kf::bytes{0x16, 0x80, 0, 0, 3, 0x7F}));
  EXPECT_EQ(m[1].data, (kf::bytes{0x16, 0x80, 0, 0, 30, 1})) << "still sent";
  EXPECT_EQ(logged(), (std::vector<std::string>{"iohub_cnfg_mngr_intf 428"}));

  EXPECT_EQ(iohub_cnfg_mngr_item_txt(0), 318);
  EXPECT_EQ(iohub_cnfg_mngr_item_txt(17), 1870);
  EXPECT_EQ(iohub_cnfg_mngr_item_txt(29), 1955);
  EXPECT_TRUE(fatal().empty());
  iohub_cnfg_mngr_item_txt(30);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iohub_cnfg_mngr_intf 780"}));

  uint8_t sts = 0xAA;
  EXPECT_FALSE(iohub_cnfg_mngr_get_item_sts(0, &sts)) << "no region";
  // A failed read leaves the caller's byte as it was, here and again for item 30 below.
  EXPECT_EQ(sts, 0xAA);
  uint8_t* d = kf::iop_build_cnfg_mngr();
  d[IOHUB_CNFG_ITEM_STS_OFS + 0] = 4;
  d[IOHUB_CNFG_ITEM_STS_OFS + 29] = 9;
  // The region built above has to be attached before a status can be read from it.
  EXPECT_TRUE(iohub_cnfg_mngr_attach());
  EXPECT_TRUE(iohub_cnfg_mngr_get_item_sts(29, &sts));
  EXPECT_EQ(sts, 9);
  EXPECT_TRUE(iohub_cnfg_mngr_get_item_sts(0, &sts));
  EXPECT_EQ(sts, 4);
  EXPECT_FALSE(iohub_cnfg_mngr_get_item_sts(30, &sts));
  EXPECT_EQ(sts, 4);
}

// Every request uses operation 0x8013 with the same layout: seven bytes from offset 4, text from
// offset 11 and the text length at 1312. The version word 0x0102 therefore appears as 2, 1,
// followed by its byte 3.
TEST_F(CnfgRmdr, RequestsPutTheirValuesInTheRequestsPlaces) {
  const iohub_cnfg_ver ver = {0x0102, 3};
  iohub_cnfg_mngr_rqst_5(6, 1, 11, nullptr);
  iohub_cnfg_mngr_rqst_name(4, "PFD 1");
  iohub_cnfg_mngr_send_action2(12, 5, &ver);
  iohub_cnfg_mngr_rqst_6(25, 7, nullptr);
  iop_pxo_cnfg_rqst_1(1);
  iop_pxo_cnfg_rqst_0(0);
  iop_pxo_cnfg_rqst_1(2);   // does nothing
  std::vector<kf::sent> m = sent_to(26);
  // Seven calls but six messages, as the request for unit 2 sends nothing. The exact count also
  // keeps the index into the table below within its six rows.
  ASSERT_EQ(m.size(), 6u);
  // action, product, first, second parameter, version word and byte, then the length word.
  struct {
    kf::bytes head;
    uint32_t len;
  } want[] = {
      {{5, 6, 1, 11, 0, 0, 0}, 0}, {{1, 4, 0, 11, 0, 0, 0}, 5}, {{2, 12, 0, 5, 2, 1, 3}, 0},
      {{6, 25, 1, 7, 0, 0, 0}, 0}, {{5, 7, 1, 11, 0, 0, 0}, 0}, {{5, 6, 0, 11, 0, 0, 0}, 0},
  };
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i].op(), 0x8013);
    EXPECT_EQ(kf::bytes(m[i].data.begin() + 4, m[i].data.begin() + 11), want[i].head) << i;
    EXPECT_EQ(m[i].u32(1312), want[i].len) << i;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m[1].data.data() + 11), 5), "PFD 1");
  EXPECT_TRUE(fatal().empty());
  // Unlike its counterpart above, this request treats unit 2 as a fatal error.
  iop_pxo_cnfg_rqst_0(2);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iop_pxo_cnfg_intf 1752"}));
}

// Two units exist, 0 and 1. A wrong number is logged but not fatal, and the caller gets a
// substitute: 82 for a code or configuration id, 0 for an address.
TEST_F(CnfgRmdr, IntegratedUnitNumbersAndTheirReports) {
  EXPECT_EQ(iop_pxo_data_code(0), 5u);
  EXPECT_EQ(iop_pxo_data_code(1), 11u);
  EXPECT_EQ(iop_pxo_data_addr(0), 256u);
  EXPECT_EQ(iop_pxo_data_addr(1), 512u);
  EXPECT_EQ(iop_pxo_data_idx_to_cnfg_id(0), 0u);
  EXPECT_EQ(iop_pxo_data_idx_to_cnfg_id(1), 6u);
  EXPECT_EQ(iop_pxo_data_addr_to_idx(256), 0u);
  EXPECT_EQ(iop_pxo_data_addr_to_idx(512), 1u);
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(iop_pxo_data_code(2), 82u);
  EXPECT_EQ(iop_pxo_data_addr(2), 0u);
  EXPECT_EQ(iop_pxo_data_idx_to_cnfg_id(2), 82u);
  // 768 is 256 + 512, the addresses of both units at once, so it names no single one; the answer 2
  // lies one past the last index.
  EXPECT_EQ(iop_pxo_data_addr_to_idx(768), 2u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_pxo_data_intf 707", "iop_pxo_data_intf 809",
                                                "iop_pxo_data_intf 860", "iop_pxo_data_intf 910"}));
  EXPECT_TRUE(fatal().empty());
}

TEST_F(CnfgRmdr, IntegratedUnitPacketsStatusPingStateAndGlideSlope) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{12, 28}, {15, 28}, {163, 4}, {165, 4}, {170, 8}, {171, 8}, {6, 2428}, {5, 4}}),
            nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 5, {9, 9, 9, 9});   // a fixed-size packet goes out at its stored size
  uint8_t out[IOP_PXO_STS_PKT_SIZE] = {};
  EXPECT_FALSE(iop_pxo_cnfg_get_sts_pkt(0, out)) << "never stored";
  kf::bytes sts(28, 0);
  sts[0] = 0x11;
  kf::iop_store_pkt(kf::IOP_STORE_B, 12, sts);
  // The packet is copied out even when the result is false, so the return value and not the buffer
  // tells whether the status counts. The valid word is at byte 24.
  EXPECT_FALSE(iop_pxo_cnfg_get_sts_pkt(0, out)) << "valid word 0";
  EXPECT_EQ(out[0], 0x11);
  sts[24] = 1;
  kf::iop_store_pkt(kf::IOP_STORE_B, 15, sts);
  EXPECT_TRUE(iop_pxo_cnfg_get_sts_pkt(1, out));
  kf::iop_store_pkt(kf::IOP_STORE_B, 15, sts, 0);
  EXPECT_FALSE(iop_pxo_cnfg_get_sts_pkt(1, out)) << "invalid packet";

  kf::clear_sends();
  iop_pxo_cnfg_ping(1);
  std::vector<pkt_put> p = puts(26);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 5);
  EXPECT_EQ(p[0].data, (kf::bytes{0, 0, 0, 0}));
  std::vector<tx> t = txs(26);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].id, 5);
  // 512 is the address of unit 1, so the ping goes to that unit alone.
  EXPECT_EQ(t[0].mask, 512u);

  // State k is byte 0 = 3 + 2k; an unknown state counts as state 0.
  uint8_t rec[IOP_PXO_STATE_PKT_SIZE];
  kf::iop_store_pkt(kf::IOP_STORE_B, 163, {7, 0, 0, 0});
  // Byte 7 is 3 + 2 * 2, hence state 2; state 1 would need 5.
  EXPECT_TRUE(iop_pxo_state_pkt_is(0, 2, rec));
  EXPECT_FALSE(iop_pxo_state_pkt_is(0, 1, rec));
  EXPECT_FALSE(iop_pxo_state_pkt_is(1, 2, rec)) << "unit 1's packet not stored";
  kf::iop_store_pkt(kf::IOP_STORE_B, 165, {3, 0, 0, 0});
  // State 6 is unknown and is compared as state 0, so byte 3 matches it just as it matches state 0
  // itself.
  EXPECT_TRUE(iop_pxo_state_pkt_is(1, 6, rec));
  EXPECT_TRUE(iop_pxo_state_pkt_is(1, 0, rec));

  kf::bytes cnfg(2428, 0);
  cnfg[21] = 0x42;
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, cnfg);
  uint8_t b21 = 0;
  EXPECT_TRUE(iop_pxo_cnfg_get_byte21(0, &b21));
  EXPECT_EQ(b21, 0x42);
  EXPECT_FALSE(iop_pxo_cnfg_get_byte21(1, &b21));
  EXPECT_EQ(b21, 0) << "unread: the cleared buffer's byte";

  uint8_t gs[8] = {};
  // Index 3 reads packet 171. Index 2 is valid but has no stored packet and fails silently, while
  // index 4 is out of range and is logged.
  kf::iop_store_pkt(kf::IOP_STORE_B, 171, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_FALSE(iop_gs_get_pkt(2, gs));
  EXPECT_TRUE(iop_gs_get_pkt(3, gs));
  EXPECT_EQ(gs[7], 8);
  EXPECT_TRUE(logged().empty());
  EXPECT_FALSE(iop_gs_get_pkt(4, gs));
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_gs_intf 153"}));

  EXPECT_TRUE(fatal().empty());
  iop_pxo_cnfg_get_sts_pkt(2, out);
  iop_pxo_cnfg_ping(2);
  iop_pxo_cnfg_get_byte21(2, &b21);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iop_pxo_cnfg_intf 1559", "iop_pxo_cnfg_intf 1647",
                                               "iop_pxo_cnfg_intf 1178"}));
}

// The DME-source byte at 1228 from the unit's stored record or from the one it reports.
TEST_F(CnfgRmdr, DmeSourceByteFromTheStoredOrTheReportedRecord) {
  kf::bytes stored(2428, 0), rptd(2428, 0);
  stored[1228] = 2;
  rptd[1228] = 1;
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, 2428}, {9, 2428}}), nullptr);
  kf::reg_set(iohub_cnfg_file_get_reg_id(1), stored);
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  uint8_t b = 0xFF;
  EXPECT_TRUE(iop_pxo_cnfg_get_byte(1, true, &b));
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(iop_pxo_cnfg_get_byte(0, false, &b));
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(iop_pxo_cnfg_get_byte(0, true, &b)) << "no stored record of unit 0";
  // A failed read overwrites the caller's byte with 0, so the 1 from the read before does not
  // remain.
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(iop_pxo_cnfg_get_byte(1, false, &b)) << "unit 1 reported none";
  EXPECT_TRUE(fatal().empty());
  EXPECT_FALSE(iop_pxo_cnfg_get_byte(2, true, &b));
  EXPECT_EQ(fatal(), (std::vector<std::string>{"iop_pxo_cnfg_intf 788"}));
}

// The data type that an integrated unit reports for an engine/airframe unit's channel, from
// its three tables of 146 codes at byte 1232.
TEST_F(CnfgRmdr, InputTypesOfTheEngineUnitChannelsFromTheReportedRecord) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, 2428}, {9, 2428}}), nullptr);
  kf::bytes rptd(2428, 0);
  utl_put_le16(&rptd[1232], 11);                     // unit 0, channel 0
  utl_put_le16(&rptd[1232 + 2 * 145], 307);          // unit 0, channel 145
  utl_put_le16(&rptd[1232 + 2 * (146 + 3)], 0x1234); // unit 1, channel 3
  utl_put_le16(&rptd[1232 + 2 * (292 + 145)], 42);   // unit 2, channel 145: the last word
  // Were the stored record used by mistake, every code would read 0x7777.
  kf::reg_set(iohub_cnfg_file_get_reg_id(1), kf::bytes(2428, 0x77));   // the stored record is not read
  kf::iop_store_pkt(kf::IOP_STORE_B, 9, rptd);
  const struct {
    uint32_t zok, chan;
    uint16_t code;
  } rows[] = {{0, 0, 11}, {0, 145, 307}, {1, 3, 0x1234}, {2, 145, 42}, {1, 4, 0}};
  // The last row reads the channel right after the 0x1234 of unit 1, where an index off by one
  // would show.
  for (const auto& r : rows) {
    uint16_t code = 0xFFFF;
    EXPECT_TRUE(iop_pxo_cnfg_get_inpt_type(1, r.zok, r.chan, &code)) << r.zok << " " << r.chan;
    EXPECT_EQ(code, r.code) << r.zok << " " << r.chan;
  }
  uint16_t code = 0xFFFF;
  // A unit that reported nothing still gives true with code 0; false is kept for the bad arguments
  // below, each of which is also a fatal error.
  EXPECT_TRUE(iop_pxo_cnfg_get_inpt_type(0, 0, 0, &code)) << "unit 0 reports nothing";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(fatal().empty());
  EXPECT_FALSE(iop_pxo_cnfg_get_inpt_type(2, 0, 0, &code));
  EXPECT_FALSE(iop_pxo_cnfg_get_inpt_type(0, 3, 0, &code));
  EXPECT_FALSE(iop_pxo_cnfg_get_inpt_type(0, 0, 146, &code));
  EXPECT_FALSE(iop_pxo_cnfg_get_inpt_type(0, 0, 0, nullptr));
  EXPECT_EQ(fatal().size(), 4u);
}

// A unit's name is its number plus one, followed by no letter for kind 0, A for kind 1 and B for
// kind 2. An unknown kind gives an empty name.
TEST_F(CnfgRmdr, EngineUnitPacketsInputKindTextsAndUnitNames) {
  EXPECT_EQ(iop_zok_cnfg_unit_pkt(0), 12u);
  EXPECT_EQ(iop_zok_cnfg_unit_pkt(2), 14u);
  EXPECT_EQ(iop_zok_cnfg_unit_pkt(3), 30u);
  EXPECT_EQ(iop_zok_cnfg_input_kind_txt(0), 1042);
  EXPECT_EQ(iop_zok_cnfg_input_kind_txt(7), 1191);
  EXPECT_EQ(iop_zok_cnfg_input_kind_txt(8), 0);
  struct {
    uint32_t kind, unit;
    const char* text;
  } names[] = {{1, 0, "1A"}, {0, 0, "1"}, {2, 2, "3B"}, {0, 0xFFFFFFFEu, "4294967295"}, {3, 0, ""}};
  for (const auto& c : names) {
    char out[IOP_ZOK_UNIT_NAME_SIZE];
    // The fill leaves no terminator in the buffer, so the comparison works only if the call writes
    // its own, even for the empty name.
    memset(out, 'x', sizeof out);
    iop_zok_cnfg_frmt_unit_name(c.kind, c.unit, out);
    EXPECT_STREQ(out, c.text);
  }
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_zok_cnfg_utl 226", "iop_zok_cnfg_utl 443"}));
}

// Each record byte holds its index plus one, so the value returned shows which byte was read, and
// 0 remains free to mean no port. Type 7, kind 1, selector 2 reads index 23 + 10 = 33 and returns
// 34.
TEST_F(CnfgRmdr, PortStatusBytesByUnitFamilyKindAndSelector) {
  kf::bytes rec(170);
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i + 1);
  kf::reg_set(6286, rec);
  struct {
    uint32_t type, kind, sel;
    uint8_t v;   // byte index + 1, 0 for none
  } cases[] = {
      {3, 0, 1, 48},  {5, 2, 1, 46 + 8 + 3 + 1}, {4, 0, 4, 0},   {3, 1, 0, 0},
      {6, 0, 5, 6},   {7, 1, 2, 23 + 10 + 1},    {6, 2, 7, 21},  {6, 2, 8, 0},  {7, 9, 1, 23 + 22 + 1}, {7, 9, 2, 0},
      {25, 1, 15, 59 + 15}, {26, 1, 16, 0}, {26, 2, 17, 58 + 56 + 17 + 1}, {25, 2, 16, 0}, {25, 2, 42, 0},
      {2, 0, 0, 0},   {27, 1, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(iop_port_sts_get(c.type, c.kind, c.sel), c.v) << c.type << " " << c.kind << " " << c.sel;
  // As a port's status: read (with the byte) exactly where the unit has the port, else 0.
  for (const auto& c : cases) {
    // The start value 0xEE shows that the status is set to 0 where there is no port, and not left
    // alone.
    uint8_t status = 0xEE;
    EXPECT_EQ(IOP_get_port_status(c.type, c.kind, c.sel, &status), c.v != 0) << c.type << " " << c.kind << " " << c.sel;
    EXPECT_EQ(status, c.v) << c.type << " " << c.kind << " " << c.sel;
  }
  // A null output is refused with false.
  EXPECT_FALSE(IOP_get_port_status(25, 1, 0, nullptr));
}

// The word packs the year into the top 12 bits, then month, day, hour, minute and second downwards
// from bit 48; the lowest 26 bits stay zero.
TEST_F(CnfgRmdr, UnitsDateTimePacketPacksTheKernelsDateAndAsksEveryUnit) {
  // 0 s is 1989-12-31 on the kernel's clock, so 86400 s is 1990-01-01 00:00:00.
  auto word = [](uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s) {
    return uint64_t{y & 0xFFF} << 52 | uint64_t{mo} << 48 | uint64_t{d} << 43 | uint64_t{h} << 38 | uint64_t{mi} << 32 |
           uint64_t{s} << 26;
  };
  EXPECT_EQ(iop_units_date_time_word(86400), word(1990, 1, 1, 0, 0, 0));
  EXPECT_EQ(iop_units_date_time_word(0), word(1989, 12, 31, 0, 0, 0));
  // 2024-02-29 23:59:58: 12477 days after 1989-12-31.
  const uint32_t leap = 12478u * 86400u + 86398u;
  // The day count in the code is 1 + 12418 + 59 = 12478: one day to 1990-01-01, 34 years with 8
  // leap days to 2024-01-01, then 59 days to 29 February. The remaining 86398 s are two short of
  // midnight.
  EXPECT_EQ(iop_units_date_time_word(leap), word(2024, 2, 29, 23, 59, 58));
  EXPECT_EQ(iop_units_date_time_word(leap) & 0x3FFFFFFu, 0u);

  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{5, 8}}), nullptr);
  // The 0xEE bytes give the packet its stored size and must be entirely replaced by the new word.
  kf::iop_store_pkt(kf::IOP_STORE_C, 5, kf::bytes(8, 0xEE));
  // 45296 is 12 * 3600 + 34 * 60 + 56.
  iop_set_units_date_time(86400 + 45296);   // 12:34:56
  std::vector<pkt_put> p = puts(27);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 5);
  EXPECT_EQ(p[0].data, raw(word(1990, 1, 1, 12, 34, 56)));
  std::vector<tx> t = txs(27);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].mask, 0xC0FFFFu);
}

// Values are passed as untyped pointers, and the kind at the same index says how each is read, so
// both arrays must keep the same order. The first call stops after three values and leaves the
// fourth out.
TEST_F(CnfgRmdr, ValueLineJoinsValuesByKindAndStaysWithinItsRoom) {
  const uint8_t b = 7;
  const float f = 1.5f;
  const int16_t s = -3;
  const int32_t l = -2000000000;
  const void* vals[] = {&b, &f, &s, &l};
  const uint8_t kinds[] = {UTL_FMT_U8, UTL_FMT_F32, UTL_FMT_I16, UTL_FMT_I32};
  char out[64] = "";
  utl_fmt_vals(3, ", ", vals, kinds, out, sizeof out);
  EXPECT_STREQ(out, "7, 1.50000, -3");
  out[0] = 0;
  utl_fmt_vals(4, "/", vals, kinds, out, sizeof out);
  EXPECT_STREQ(out, "7/1.50000/-3/-2000000000");
  // "7/1.50000" takes nine characters and the terminator the tenth, so the room is used exactly.
  // The next value is dropped together with its separator, leaving no trailing slash.
  char small[10] = "";
  utl_fmt_vals(4, "/", vals, kinds, small, sizeof small);
  EXPECT_STREQ(small, "7/1.50000") << "what does not fit whole is left off";
}

}  // namespace
