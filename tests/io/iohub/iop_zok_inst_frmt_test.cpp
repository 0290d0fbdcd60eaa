// The engine/airframe units' messages in I/O process C on the kernel test double: the records,
// identifiers, item values and status words they leave in the region, the reports of unknown
// messages, and the identifier check against the stored configuration.
#include <vector>

#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_fixture.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_inst_frmt.h"
#include "iop_zok_intf.h"
#include "mem_pvg.h"

namespace {

using kf::bytes;

class zok_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    *iohub_cnfg_mngr_intf_desc.slot = nullptr;   // a reader's mapping of an earlier test's region
    ctx = start_c();
    iop_zok_rgn_create();
    const mem_usr_share_desc rd = {IOP_ZOK_INTF_PATH, MEM_USR_SHARE_READER, IOP_ZOK_INTF_SIZE, 0, &slot};
    ASSERT_TRUE(mem_usr_share_attach(&rd));
    z = static_cast<const uint8_t*>(slot);
  }
  void TearDown() override {
    iop_zok_reset_mapping();
    iohub_fx::TearDown();
  }
  void send(uint32_t unit, const bytes& m) {
    const uint16_t id = static_cast<uint16_t>(197 + 2 * unit);
    iop_hsdb_put_var(ctx, id, static_cast<uint32_t>(m.size()), 1, m.data(), kf::ms());
    iop_zok_rx_hndlr(id, ctx);
  }
  bytes rec(uint32_t unit) const { return bytes(z + 48 * unit, z + 48 * unit + 48); }
  uint32_t u32(uint32_t at) const { return utl_get_le32(z + at); }
  static bytes item(uint8_t number, uint8_t valid, uint32_t v) {
    return {number, valid, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  static bytes items_msg(std::initializer_list<bytes> entries, int count = -1) {
    bytes m = {55, 0, 0, 0, static_cast<uint8_t>(count >= 0 ? count : static_cast<int>(entries.size()))};
    for (const bytes& e : entries) m.insert(m.end(), e.begin(), e.end());
    return m;
  }
  static bytes id_msg(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return {12, 14, 0, 0, uint8_t(a), uint8_t(a >> 8), uint8_t(b), uint8_t(b >> 8),
            uint8_t(c), uint8_t(c >> 8), uint8_t(d), uint8_t(d >> 8)};
  }
  // Both integrated units' records list the engine/airframe units' link codes 1..3.
  static void link_units() {
    bytes pxo(IOP_PXO_CNFG_SIZE, 0xEE);
    for (uint8_t u = 0; u < 3; ++u) pxo[32 + 8 * u] = static_cast<uint8_t>(u + 1);
    kf::reg_set(iohub_cnfg_file_get_reg_id(0), pxo);
  }
  // Unit u's stored configuration ending in the identifier words.
  static void store_id(uint32_t u, std::initializer_list<uint16_t> words) {
    bytes c(IOP_ZOK_CNFG_SIZE, 0);
    uint32_t at = IOP_ZOK_CNFG_SIZE - 8;
    for (uint16_t w : words) {
      utl_put_le16(&c[at], w);
      at += 2;
    }
    kf::reg_set(6006 + u, c);
  }
  static size_t rqsts() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == IOHUB_B_TASK && s.op() == 0x8013;
    return n;
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  hsdb_ctx* ctx = nullptr;
  void* slot = nullptr;
  const uint8_t* z = nullptr;
};

TEST_F(zok_fx, RecordsOfTheFourKinds) {
  EXPECT_EQ(bytes(48, 0xFF), rec(0)) << "none at the start";
  bytes m(40, 0);
  m[0] = 12;
  m[1] = 2;
  m[4] = 0xA1;
  m[5] = 0xA2;
  utl_put_le16(&m[6], 0xF5AF);
  for (int i = 8; i < 40; ++i) m[i] = static_cast<uint8_t>(i);
  send(0, m);
  bytes want(48, 0);
  want[0] = 0xA1;
  want[1] = 0xA2;
  want[2] = 0xF;
  want[3] = 0x5;
  want[4] = 1;
  want[5] = 2;
  want[6] = 1;
  want[7] = 1;
  want[8] = 1;
  want[9] = 1;
  for (int i = 0; i < 32; ++i) want[12 + i] = static_cast<uint8_t>(8 + i);
  want[45] = want[46] = want[47] = 0xFF;   // alignment bytes keep the fresh region's fill
  EXPECT_EQ(want, rec(0));

  send(0, {12, 4, 0, 0, 7, 8, 9});
  want[0] = 7;
  want[1] = 8;
  want[2] = 9;
  want[44] = 1;
  EXPECT_EQ(want, rec(0)) << "sub-id 4 changes bytes 0 to 2 and the kind byte only";

  bytes k3 = {12, 6, 0, 0, 1, 2, 3, 0, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24};
  send(1, k3);
  EXPECT_EQ((bytes{1, 2, 3, 0, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24}), bytes(z + 48, z + 60));
  EXPECT_EQ(3, z[48 + 44]);

  bytes k2(39, 0);
  k2[0] = 12;
  k2[1] = 8;
  k2[4] = 5;
  k2[5] = 6;
  k2[6] = 0xAF;
  for (int i = 7; i < 39; ++i) k2[i] = static_cast<uint8_t>(i);
  send(2, k2);
  EXPECT_EQ((bytes{5, 6, 0xA, 0x7, 7, 8}), bytes(z + 96, z + 102));
  EXPECT_EQ(38, z[96 + 35]);
  EXPECT_EQ(0, z[96 + 36]);
  EXPECT_EQ(2, z[96 + 44]);

  const bytes before = rec(2);
  send(2, {12, 8, 0, 0, 1});
  EXPECT_EQ(before, rec(2)) << "a message cut short fills nothing";
}

TEST_F(zok_fx, IdentifierWordsAreStoredInTheStoredOrder) {
  send(1, id_msg(0x1111, 0x2222, 0x3333, 0x4444));
  EXPECT_EQ((bytes{0x11, 0x11, 0x22, 0x22, 0x44, 0x44, 0x33, 0x33}), bytes(z + 152, z + 160));
  EXPECT_EQ(1, z[IOP_ZOK_ID_PRSNT_OFST + 1]);
  iop_zok_forget_cnfg(1);
  EXPECT_EQ(bytes(8, 0), bytes(z + 152, z + 160));
  EXPECT_EQ(0, z[IOP_ZOK_ID_PRSNT_OFST + 1]);
}

TEST_F(zok_fx, ItemListKeepsItems220To248AndSkipsTheRest) {
  send(0, items_msg({item(219, 1, 1), item(220, 1, 2), item(230, 0, 3), item(248, 1, 4), item(249, 1, 5)}));
  EXPECT_EQ(2u, u32(iop_zok_item_val_ofst(0, 0)));
  EXPECT_EQ(4u, u32(iop_zok_item_val_ofst(0, 28))) << "item 248 has a slot of its own";
  EXPECT_EQ(0u, u32(iop_zok_item_val_ofst(0, 10))) << "valid byte 0";
  EXPECT_EQ(0u, u32(iop_zok_item_val_ofst(1, 0))) << "nothing past unit 0's slots";
  EXPECT_EQ(kf::ms(), u32(iop_zok_item_ms_ofst(0, 28)));

  // A count beyond the packet's bytes ends the list after its last whole entry.
  send(1, items_msg({item(221, 1, 7), item(222, 1, 8)}, 200));
  EXPECT_EQ(7u, u32(iop_zok_item_val_ofst(1, 1)));
  EXPECT_EQ(8u, u32(iop_zok_item_val_ofst(1, 2)));
}

TEST_F(zok_fx, StatusWordsAndValuesCountFor4000Ms) {
  send(2, {57, 0, 0, 0, 0x34, 0x12});
  send(2, items_msg({item(240, 1, 99)}));
  uint32_t v = 0;
  kf::set_ms(kf::ms() + 3999);
  ASSERT_TRUE(iop_zok_get_unit_status(2, &v));
  EXPECT_EQ(0x1234u, v);
  ASSERT_TRUE(iop_zok_get_item_val(2, 240, &v));
  EXPECT_EQ(99u, v);
  EXPECT_FALSE(iop_zok_get_item_val(2, 249, &v)) << "no slot";
  kf::set_ms(kf::ms() + 1);
  EXPECT_FALSE(iop_zok_get_unit_status(2, &v));
  EXPECT_FALSE(iop_zok_get_item_val(2, 240, &v));
}

// A unit's readings as reals: fresh and finite only; a reading that is not finite, or one out
// of range, is reported.
TEST_F(zok_fx, UnitReadingsAreFreshFiniteReals) {
  const auto bits = [](float f) {
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
  };
  const auto intf_reports = [] {
    size_t n = 0;
    for (const HWM_err_rprt_type& r : kf::logs()) n += strcmp(r.file_name, "iop_zok_intf") == 0;
    return n;
  };
  send(1, items_msg({item(220, 1, bits(12.5f)), item(247, 1, bits(-3.25f)), item(230, 1, 0x7FC00000u)}));
  float v = 0;
  ASSERT_TRUE(iop_zok_get_unit_value(1, 220, &v));
  EXPECT_EQ(12.5f, v);
  ASSERT_TRUE(iop_zok_get_unit_value(1, 247, &v));
  EXPECT_EQ(-3.25f, v);
  EXPECT_EQ(0u, intf_reports());
  v = 1;
  EXPECT_FALSE(iop_zok_get_unit_value(1, 230, &v)) << "not a number";
  EXPECT_FALSE(iop_zok_get_unit_value(1, 248, &v));
  EXPECT_FALSE(iop_zok_get_unit_value(1, 219, &v));
  EXPECT_FALSE(iop_zok_get_unit_value(3, 220, &v));
  EXPECT_EQ(1.0f, v);
  EXPECT_EQ(4u, intf_reports());
  EXPECT_FALSE(iop_zok_get_unit_value(0, 220, &v)) << "never received";
  kf::set_ms(kf::ms() + 4000);
  EXPECT_FALSE(iop_zok_get_unit_value(1, 220, &v)) << "4000 ms old";
  EXPECT_EQ(4u, intf_reports());
}

TEST_F(zok_fx, UnknownMessagesAreReportedAndKnownOnesIgnored) {
  const bytes before(z, z + IOP_ZOK_INTF_SIZE);
  for (uint8_t id : {1, 2, 5, 7, 11, 13, 50, 54, 255}) send(0, {id, 0, 0, 0, 0, 0});
  EXPECT_TRUE(reports("iop_zok_inst_frmt", 789).empty());
  send(0, {0, 0, 0, 0});
  send(0, {99, 0, 0, 0});
  EXPECT_EQ((std::vector<std::string>{"INVALID ZOK PKT ID 0\n", "INVALID ZOK PKT ID 99\n"}),
            reports("iop_zok_inst_frmt", 789));
  EXPECT_TRUE(before == bytes(z, z + IOP_ZOK_INTF_SIZE));
}

TEST_F(zok_fx, OnlyTheMismatchingUnitRaisesItsAlert) {
  link_units();
  uint8_t* m = kf::iop_build_cnfg_mngr();
  m[IOHUB_CNFG_ITEM_STS_OFS + 12] = 1;
  m[IOHUB_CNFG_ITEM_STS_OFS + 13] = 1;
  store_id(0, {1, 2, 3, 4});
  store_id(1, {1, 2, 3, 4});
  send(0, id_msg(1, 2, 4, 3));   // words 8 and 10 swap: equal to the stored words
  send(1, id_msg(1, 2, 3, 5));
  send(0, {57, 0, 0, 0, 0, 0});
  send(1, {57, 0, 0, 0, 0, 0});
  EXPECT_FALSE(alert(2080));
  EXPECT_TRUE(alert(2081));
  EXPECT_FALSE(alert(2082));
}

TEST_F(zok_fx, ForgottenIdentifierIsAskedForAtMostEvery100MsWhileIdle) {
  link_units();
  uint8_t* m = kf::iop_build_cnfg_mngr();
  send(0, id_msg(1, 2, 3, 4));   // the check ran before the identifier came: one request
  EXPECT_EQ(1u, rqsts());
  iop_zok_forget_cnfg(0);
  kf::clear_sends();
  kf::set_ms(kf::ms() + 99);
  send(0, {57, 0, 0, 0, 0, 0});
  EXPECT_EQ(0u, rqsts()) << "99 ms after the last";
  kf::set_ms(kf::ms() + 1);
  send(0, {57, 0, 0, 0, 0, 0});
  EXPECT_EQ(1u, rqsts());
  kf::set_ms(kf::ms() + 99);
  send(0, {57, 0, 0, 0, 0, 0});
  EXPECT_EQ(1u, rqsts());
  m[IOHUB_CNFG_MNGR_STATE_OFS] = 3;   // the manager is busy
  kf::set_ms(kf::ms() + 50);
  send(0, {57, 0, 0, 0, 0, 0});
  EXPECT_EQ(1u, rqsts());
  m[IOHUB_CNFG_MNGR_STATE_OFS] = 0;
  send(0, {57, 0, 0, 0, 0, 0});
  EXPECT_EQ(2u, rqsts());
}

TEST_F(zok_fx, UnitsNotLinkedNeverCheck) {
  send(0, {57, 0, 0, 0, 0, 0});
  EXPECT_EQ(0u, rqsts());
}

}  // namespace
