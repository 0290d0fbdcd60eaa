// The transponder client on the kernel test double: the registration codec, squawk codes, the
// command-record changes sent to one or both transponders, the selection, the region read under
// its semaphore, and the configuration items of the configuration page.
#include <cstring>
#include <string>

#include "clients_fixture.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_xpdr_intf.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

using kf::IOP_STORE_D;

struct pkt_sent {
  uint16_t id;
  kf::bytes data;
  bool operator==(const pkt_sent& o) const { return id == o.id && data == o.data; }
};

std::ostream& operator<<(std::ostream& os, const pkt_sent& p) {
  os << p.id << ":";
  for (uint8_t b : p.data) os << " " << int(b);
  return os;
}

class Xpdr : public ClientsTest {
 protected:
  uint8_t* rbn = nullptr;

  void SetUp() override {
    ClientsTest::SetUp();
    __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::set_ms(1000);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_D, {{209, 8}, {222, 8}, {210, 2}, {223, 2}, {212, 16}, {225, 16},
                                                {213, 16}, {226, 16}, {215, 12}, {228, 12}, {217, 12}, {230, 12},
                                                {219, 1}, {232, 1}, {220, 16}, {233, 16}}),
              nullptr);
    // The packets that go out at their stored size.
    for (uint16_t id : {209, 222}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(8, 0));
    for (uint16_t id : {210, 223}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(2, 0));
    for (uint16_t id : {212, 225}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(16, 0));
    for (uint16_t id : {215, 228, 217, 230}) kf::iop_store_pkt(IOP_STORE_D, id, kf::bytes(12, 0));
    rbn = kf::iop_build_region(IOP_RBN_PATH, IOP_RBN_SIZE);
    ASSERT_NE(rbn, nullptr);
    memset(rbn, 0, IOP_RBN_SIZE);
    connect({6});   // transponder 0 only, no side unit
    kf::reg_set(IOP_XPDR_SEL_TAG, {0});
    set_u8_var(28, 0);
  }
  void TearDown() override {
    __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    ClientsTest::TearDown();
  }

  // Connected unit types of the integrated unit (rows of tag 6118).
  static void connect(std::initializer_list<uint8_t> types) {
    kf::bytes u(2428, 0xEE);
    int row = 0;
    for (uint8_t t : types) u[728 + 4 * row++] = t;
    kf::reg_set(6118, u);
    kf::reg_set(6119, kf::bytes(2428, 0xEE));
  }
  static kf::bytes cmd(uint8_t mode, uint8_t vfr, const char* id, uint16_t squawk, uint16_t vfr_code,
                       uint8_t b11 = 0) {
    kf::bytes r(16, 0);
    r[0] = mode;
    r[1] = vfr;
    memcpy(r.data() + 2, id, strnlen(id, 8));
    r[11] = b11;
    utl_put_le16(r.data() + 12, squawk);
    utl_put_le16(r.data() + 14, vfr_code);
    return r;
  }
  static void put_cmd(uint32_t t, const kf::bytes& r) { kf::iop_store_pkt(IOP_STORE_D, t ? 226 : 213, r); }
  static void put_sts(uint32_t t, uint8_t ident, uint8_t mode, uint8_t vfr, uint32_t squawk, uint32_t vfr_code = 1200) {
    kf::bytes s(16, 0);
    s[0] = ident;
    s[1] = mode;
    s[2] = vfr;
    utl_put_le32(s.data() + 8, vfr_code);
    utl_put_le32(s.data() + 12, squawk);
    kf::iop_store_pkt(IOP_STORE_D, t ? 233 : 220, s);
  }
  // Packets sent to I/O process D, in order, with their data at the sent length.
  static std::vector<pkt_sent> pkts() {
    std::vector<pkt_sent> v;
    for (const kf::sent& s : kf::sends()) {
      if (s.to != IOP_TSK_D || s.op() != IOP_MSG_PKT) continue;
      const uint16_t len = static_cast<uint16_t>(s.data[8] | s.data[9] << 8);
      v.push_back({static_cast<uint16_t>(s.data[10] | s.data[11] << 8),
                   kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
    return v;
  }
  static std::vector<pkt_sent> pkts_of(uint16_t a, uint16_t b) {
    std::vector<pkt_sent> v;
    for (const pkt_sent& p : pkts())
      if (p.id == a || p.id == b) v.push_back(p);
    return v;
  }
  static std::vector<kf::sent> to_sim() {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_SIM && s.op() == IOP_XPDR_MSG_SIM) v.push_back(s);
    return v;
  }
};

TEST(XpdrAddress, RegistrationsOfTheAddressBlock) {
  struct {
    uint32_t d;
    const char* text;
    uint32_t last;
  } cases[] = {
      {0, "N1", 1},          {1, "N1A", 2},        {2, "N1AA", 3},       {25, "N1AZ", 3},  {26, "N1B", 2},
      {600, "N1ZZ", 3},      {601, "N10", 2},      {25019, "N1234A", 5}, {24280, "N123AB", 5},
      {25048, "N12345", 5},  {101711, "N2", 1},    {915398, "N99999", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[IOP_XPDR_REG_SIZE];
    EXPECT_EQ(iop_xpdr_addr_to_reg(IOP_XPDR_ADDR_FIRST + c.d, text), c.last);
    EXPECT_STREQ(text, c.text);
    uint32_t addr = 1;
    EXPECT_TRUE(iop_xpdr_reg_to_addr(&addr, c.text + 1));
    EXPECT_EQ(addr, IOP_XPDR_ADDR_FIRST + c.d);
  }
  EXPECT_EQ(IOP_XPDR_ADDR_FIRST + 915398, 0xADF7C7u);

  // Addresses outside the block give "N" and 0.
  for (uint32_t a : {0xFFFFFFFFu, 0xA00000u, 0x9FFFFFu, 0xB00001u, 0xADF7C8u, 0xAFFFFFu, 0x1A00001u}) {
    char text[IOP_XPDR_REG_SIZE] = "xxxxxx";
    EXPECT_EQ(iop_xpdr_addr_to_reg(a, text), 0u) << std::hex << a;
    EXPECT_STREQ(text, "N");
  }
  // Texts that are no registration.
  for (const char* t : {"", "0", "1I", "1O", "A1", "12A3", "1ABC", "123456", "1a", "1-", "12AB3"}) {
    uint32_t addr = 7;
    EXPECT_FALSE(iop_xpdr_reg_to_addr(&addr, t)) << t;
    EXPECT_EQ(addr, 0u) << t;
  }
}

TEST(XpdrAddress, EveryAddressRoundTrips) {
  const uint32_t n = IOP_XPDR_ADDR_LAST - IOP_XPDR_ADDR_FIRST + 1;
  ASSERT_EQ(n, 915399u);
  uint32_t bad = 0, first_bad = 0;
  std::string prev;
  for (uint32_t a = IOP_XPDR_ADDR_FIRST; a <= IOP_XPDR_ADDR_LAST; ++a) {
    char text[IOP_XPDR_REG_SIZE];
    const uint32_t last = iop_xpdr_addr_to_reg(a, text);
    uint32_t back = 0;
    const bool ok = last >= 1 && last <= 5 && strlen(text) == last + 1 && text != prev &&
                    iop_xpdr_reg_to_addr(&back, text + 1) && back == a;
    if (!ok && bad++ == 0) first_bad = a;
    prev = text;
  }
  EXPECT_EQ(bad, 0u) << "first at " << std::hex << first_bad;
}

TEST(XpdrCodes, SquawkCodes) {
  struct {
    uint32_t code;
    bool ok;
  } cases[] = {{0, true}, {1200, true}, {7777, true}, {7700, true}, {8, false}, {7778, false},
               {1280, false}, {8000, false}, {0x10000 + 1200, false}};
  for (const auto& c : cases) EXPECT_EQ(IOP_is_xpdr_code_vld(c.code), c.ok) << c.code;
}

TEST_F(Xpdr, NewCodeGoesToBothTransponders) {
  connect({6, 12});
  put_cmd(0, cmd(1, 1, "N12345", 1200, 1200));
  put_sts(0, 0, 1, 1, 2000);   // the status overrides the record's mode, VFR and squawk code
  kf::clear_sends();
  ASSERT_TRUE(IOP_set_xpdr_code(4321));
  const kf::bytes want = cmd(1, 0, "N12345", 4321, 1200);
  // Each send is followed by the request for item 50 on that transponder's side.
  EXPECT_EQ(pkts_of(212, 225), (std::vector<pkt_sent>{{212, want}, {225, want}}));
  EXPECT_EQ(pkts_of(210, 223), (std::vector<pkt_sent>{{210, {9, 50}}, {223, {9, 50}}}));
  EXPECT_TRUE(to_sim().empty());
  EXPECT_FALSE(kf::reg_has(IOP_XPDR_DEMO_TAG));

  // In demo mode the record is also kept in tag 2105 and told to the I/O simulation.
  set_u8_var(28, 4);
  kf::clear_sends();
  ASSERT_TRUE(IOP_set_xpdr_code(7000));
  const kf::bytes demo = cmd(1, 0, "N12345", 7000, 1200);
  EXPECT_EQ(kf::reg_get(IOP_XPDR_DEMO_TAG), demo);
  auto sim = to_sim();
  ASSERT_EQ(sim.size(), 2u);
  EXPECT_EQ(sim[0].data.size(), 22u);
  EXPECT_EQ(sim[0].data[4], 0);
  EXPECT_EQ(sim[1].data[4], 1);
  EXPECT_EQ(kf::bytes(sim[1].data.begin() + 6, sim[1].data.end()), demo);

  // Bad codes and unreadable records change nothing.
  kf::clear_sends();
  EXPECT_FALSE(IOP_set_xpdr_code(7778));
  EXPECT_TRUE(pkts().empty());
  put_cmd(0, cmd(1, 0, "X", 1280, 1200));   // its own squawk code is not a code
  EXPECT_FALSE(IOP_set_xpdr_code(1200));
  EXPECT_EQ(pkts(), (std::vector<pkt_sent>{{210, {9, 50}}}));   // only asks for the record
}

TEST_F(Xpdr, ModeChangesAndTheIdent) {
  put_cmd(0, cmd(1, 0, "ABC", 1200, 1200));
  put_sts(0, 1, 1, 0, 1200);   // ident active
  kf::clear_sends();
  ASSERT_TRUE(IOP_set_xpdr_mode(2));
  EXPECT_EQ(pkts(), (std::vector<pkt_sent>{{212, cmd(2, 0, "ABC", 1200, 1200)}, {210, {9, 50}}, {210, {32, 0}}}));

  // Mode 3 only without the side unit; above 3 never.
  kf::clear_sends();
  EXPECT_TRUE(IOP_set_xpdr_mode(3));
  EXPECT_FALSE(IOP_set_xpdr_mode(4));
  connect({5});
  EXPECT_FALSE(IOP_set_xpdr_mode(3));

  // The ident: sent only when it changes something.
  connect({6});
  struct {
    uint8_t ident, mode;
    uint32_t on;
    std::vector<pkt_sent> sent;
  } cases[] = {
      {0, 1, 1, {{210, {32, 1}}}}, {1, 1, 1, {}}, {0, 2, 1, {}}, {1, 1, 0, {{210, {32, 0}}}}, {0, 1, 0, {}},
  };
  for (const auto& c : cases) {
    put_sts(0, c.ident, c.mode, 0, 1200);
    kf::clear_sends();
    EXPECT_TRUE(IOP_set_xpdr_ident(c.on));
    EXPECT_EQ(pkts(), c.sent) << int(c.ident) << " " << int(c.mode) << " " << c.on;
  }
  put_sts(0, 0, 7, 0, 1200);   // mode 7: not a status
  EXPECT_FALSE(IOP_set_xpdr_ident(1));
}

TEST_F(Xpdr, VfrSelectionAndStart) {
  put_cmd(0, cmd(1, 0, "ABC", 1200, 1200));
  kf::clear_sends();
  EXPECT_TRUE(IOP_set_xpdr_vfr(1));
  EXPECT_EQ(pkts_of(212, 212), (std::vector<pkt_sent>{{212, cmd(1, 1, "ABC", 1200, 1200)}}));
  put_cmd(0, cmd(1, 0, "ABC", 1200, 1280));   // its VFR code is no code: the record is not usable
  EXPECT_FALSE(IOP_set_xpdr_vfr(1));

  // The start forgets the region's mapping and asks both transponders for their configuration.
  ASSERT_TRUE(iop_xpdr_intf_attach());
  EXPECT_NE(*iop_rbn_intf_desc.slot, nullptr);
  kf::clear_sends();
  iop_xpdr_intf_init();
  EXPECT_EQ(*iop_rbn_intf_desc.slot, nullptr);
  EXPECT_EQ(pkts(), (std::vector<pkt_sent>{{210, {9, 50}}, {223, {9, 50}}}));
}

TEST_F(Xpdr, SelectingATransponder) {
  connect({6, 12});
  put_cmd(0, cmd(5, 0, "A", 1200, 1200));
  put_cmd(1, cmd(4, 0, "B", 1200, 1200));
  kf::clear_sends();
  EXPECT_EQ(IOP_set_selected_xpdr(1), 0u);
  EXPECT_EQ(kf::reg_get(IOP_XPDR_SEL_TAG), kf::bytes{1});
  EXPECT_EQ(pkts_of(212, 225),
            (std::vector<pkt_sent>{{212, cmd(4, 0, "A", 1200, 1200)}, {225, cmd(5, 0, "B", 1200, 1200)}}));
  EXPECT_EQ(IOP_get_selected_xpdr(), 1);

  kf::clear_sends();
  EXPECT_EQ(IOP_set_selected_xpdr(3), 2u);
  EXPECT_TRUE(pkts().empty());
  EXPECT_EQ(kf::reg_get(IOP_XPDR_SEL_TAG), kf::bytes{1});

  // A stored selection above 1 is repaired.
  kf::reg_set(IOP_XPDR_SEL_TAG, {7});
  EXPECT_EQ(IOP_get_selected_xpdr(), 0);
  EXPECT_EQ(kf::reg_get(IOP_XPDR_SEL_TAG), kf::bytes{0});
  uint32_t other = 9;
  EXPECT_TRUE(iop_xpdr_other_cnfgd(&other));
  EXPECT_EQ(other, 1u);
  connect({6, 12, 13});   // two products of transponder 1: not configured
  EXPECT_FALSE(iop_xpdr_other_cnfgd(&other));
  EXPECT_TRUE(iop_xpdr_is_third_cnctd(1));
  EXPECT_FALSE(iop_xpdr_is_third_cnctd(0));
}

TEST_F(Xpdr, StatusRecordsAreChecked) {
  IOP_xpdr_status_type s{};
  EXPECT_FALSE(IOP_get_xpdr_status(&s));   // nothing stored
  put_sts(0, 0, 3, 1, 7777, 1200);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(s.squawk, 7777u);
  connect({5});   // mode 3 is not a status with the side unit
  EXPECT_FALSE(IOP_get_xpdr_status(&s));
  connect({6});
  put_sts(0, 0, 1, 0, 7778);
  EXPECT_FALSE(IOP_get_xpdr_status(&s));

  uint8_t r = 9;
  kf::iop_store_pkt(IOP_STORE_D, 219, {2});
  EXPECT_FALSE(IOP_get_xpdr_reply_status(&r));
  EXPECT_EQ(r, 9);
  kf::iop_store_pkt(IOP_STORE_D, 219, {1});
  EXPECT_TRUE(IOP_get_xpdr_reply_status(&r));
  EXPECT_EQ(r, 1);
}

TEST_F(Xpdr, RegionIsReadUnderItsSemaphore) {
  kf::bytes stored(60, 0);
  memcpy(stored.data() + 4, "STORED  ", 8);
  utl_put_le16(stored.data() + 2, 1234);
  kf::reg_set(6093, stored);
  memcpy(rbn + 2, "REGION  ", 8);
  utl_put_le16(rbn + 0, 4567);
  char id[9];
  EXPECT_FALSE(IOP_get_xpdr_flt_id(id));   // not reported yet: the stored one
  EXPECT_STREQ(id, "STORED  ");
  EXPECT_EQ(IOP_get_xpdr_vfr_code(0), 1234);
  rbn[134] = 1;
  // Another task holds the semaphore: the region is read all the same, and not released.
  kf::smphr_hold(IOP_XPDR_SMPHR, 5);
  EXPECT_TRUE(IOP_get_xpdr_flt_id(id));
  EXPECT_STREQ(id, "REGION  ");
  EXPECT_EQ(IOP_get_xpdr_vfr_code(0), 4567);
  EXPECT_EQ(kf::smphr_holder(IOP_XPDR_SMPHR), 5);
  kf::smphr_hold(IOP_XPDR_SMPHR, -1);
  EXPECT_TRUE(IOP_get_xpdr_flt_id(id));
  EXPECT_EQ(kf::smphr_holder(IOP_XPDR_SMPHR), -1);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 200);

  // The flight-display entry mark: the region's once its code-17 words are reported.
  stored[16 + 3] = 1;   // byte 15 of the form
  kf::reg_set(6093, stored);
  EXPECT_TRUE(IOP_is_flt_id_pfd_entry());
  rbn[128] = 1;
  rbn[15] = 2;
  EXPECT_FALSE(IOP_is_flt_id_pfd_entry());
  uint16_t w = 0;
  utl_put_le16(rbn + 114, 99);
  rbn[137] = 1;
  EXPECT_TRUE(iop_rbn_get_word112(1, &w));
  EXPECT_EQ(w, 99);
  EXPECT_FALSE(iop_rbn_get_word112(0, &w));

  connect({5});   // the side unit keeps its own flight identification
  EXPECT_FALSE(IOP_get_xpdr_flt_id(id));
  EXPECT_FALSE(IOP_is_flt_id_pfd_entry());
}

TEST_F(Xpdr, MissingItemsAreAskedForInConfigurationMode) {
  set_u8_var(28, 2);
  for (int j = 0; j < 6; ++j) rbn[116 + j] = j != 1 && j != 4;
  rbn[130] = 1;
  kf::clear_sends();
  EXPECT_TRUE(iop_xpdr_rqst_missing(0));
  EXPECT_EQ(pkts_of(210, 223), (std::vector<pkt_sent>{{210, {9, 70}}, {210, {9, 73}}, {210, {9, 68}},
                                                      {210, {9, 64}}, {210, {9, 50}}}));
  // Everything reported: nothing sent, false.
  for (int j = 0; j < 6; ++j) rbn[116 + j] = 1;
  rbn[131] = rbn[128] = rbn[134] = 1;
  kf::clear_sends();
  EXPECT_FALSE(iop_xpdr_rqst_missing(0));
  EXPECT_TRUE(pkts().empty());
  // Outside configuration mode only the main configuration is asked for.
  set_u8_var(28, 0);
  rbn[134] = 0;
  rbn[128] = 0;
  kf::clear_sends();
  EXPECT_TRUE(iop_xpdr_rqst_missing(0));
  EXPECT_EQ(pkts(), (std::vector<pkt_sent>{{210, {9, 50}}}));
}

TEST_F(Xpdr, ConfigurationItemsSentOnlyWhereTheyDiffer) {
  set_u8_var(28, 2);
  put_cmd(0, cmd(1, 0, "OLD", 1200, 1200));
  uint8_t form[56] = {};
  memcpy(rbn, form, 56);
  utl_put_le16(form, 1200);
  utl_put_le16(rbn, 1200);
  memcpy(form + 2, "NEWID   ", 8);
  memcpy(rbn + 2, "NEWID   ", 8);
  form[48] = 7, form[49] = 4;            // code-0 entry 0 differs
  form[24 + 4 * 2] = 1, form[25 + 8] = 3;   // code-2 entry 2 differs
  utl_put_le32(form + 12, 0x00000201);   // code-17 words differ
  rbn[12 + 1] = 5;                       // the region's byte 1 of word 0 is kept
  rbn[128] = 1;
  kf::clear_sends();
  EXPECT_TRUE(iop_xpdr_cnfg_write(0, form, 11));
  EXPECT_EQ(pkts_of(212, 212).size(), 0u);   // identification and VFR code as reported
  EXPECT_EQ(pkts_of(217, 217), (std::vector<pkt_sent>{{217, {0, 0, 7, 0, 4, 0, 0, 0, 0, 0, 0, 0}}}));
  EXPECT_EQ(pkts_of(209, 209), (std::vector<pkt_sent>{{209, {65, 0, 3, 0, 1, 0, 0, 0}}}));
  EXPECT_EQ(pkts_of(215, 215), (std::vector<pkt_sent>{{215, {1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}));

  // A new identification sends the command record with it.
  memcpy(form + 2, "OTHER   ", 8);
  kf::clear_sends();
  EXPECT_TRUE(iop_xpdr_cnfg_write(0, form, 18));
  const auto rec = pkts_of(212, 212);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(kf::bytes(rec[0].data.begin() + 2, rec[0].data.begin() + 10), kf::bytes(form + 2, form + 10));
  EXPECT_TRUE(pkts_of(217, 209).empty());   // code 18 stops after the record

  utl_put_le16(form, 1288);   // not a VFR code
  EXPECT_FALSE(iop_xpdr_cnfg_write(0, form, 11));
}

TEST_F(Xpdr, ItemPacketRules) {
  struct {
    uint32_t j;
    uint8_t enable, format;
    bool sent;
  } code2[] = {{0, 0, 6, true}, {0, 0, 7, false}, {3, 0, 1, false}, {3, 1, 6, true},
               {4, 1, 4, true}, {4, 1, 5, false}, {5, 1, 0, true},  {6, 1, 0, false}};
  for (const auto& c : code2) {
    const uint8_t e[4] = {c.enable, c.format, 0, 0};
    kf::clear_sends();
    EXPECT_EQ(iop_xpdr_send_code2(1, c.j, e), c.sent) << c.j << " " << int(c.format);
    EXPECT_EQ(pkts_of(222, 222).size(), c.sent ? 1u : 0u);
  }
  const uint8_t ok0[4] = {8, 5, 6, 3}, bad0[4] = {8, 5, 6, 4};
  EXPECT_TRUE(iop_xpdr_send_code0(0, 1, ok0));
  EXPECT_FALSE(iop_xpdr_send_code0(0, 1, bad0));
  EXPECT_FALSE(iop_xpdr_send_code0(0, 2, ok0));

  // A format of table B replaces the entry's byte of its direction; the row's words follow.
  rbn[48 + 4] = 2, rbn[49 + 4] = 3, rbn[131] = 1;
  const uint8_t f1[2] = {1, 4};
  kf::clear_sends();
  ASSERT_TRUE(iop_xpdr_set_code0_fmt(0, 1, f1));
  EXPECT_EQ(pkts_of(217, 217), (std::vector<pkt_sent>{{217, {1, 0, 2, 0, 4, 0, 0, 0, 1, 0, 0, 0}}}));
  const uint8_t f_missing[2] = {0, 3};
  EXPECT_FALSE(iop_xpdr_set_code0_fmt(0, 1, f_missing));
  EXPECT_EQ(iop_xpdr_fmt_b_w3(3, 0), 6);
  EXPECT_EQ(iop_xpdr_fmt_b_w4(3, 0), 3);
  EXPECT_EQ(iop_xpdr_fmt_b_w4(3, 1), 1);

  EXPECT_FALSE(iop_xpdr_send_code17(0, nullptr));
  const uint32_t w[3] = {1, 2, 3};
  EXPECT_FALSE(iop_xpdr_send_code17(0, w));   // the region's words not reported
}

TEST_F(Xpdr, FormatTextsAndUnitIds) {
  EXPECT_STREQ(TXT_get_string(iop_xpdr_fmt_a_text(4, 0)), "EFIS / Airdata");
  EXPECT_STREQ(TXT_get_string(iop_xpdr_fmt_a_text(2, 1)), "TAVRIK OUT w/ TIS");
  EXPECT_STREQ(TXT_get_string(iop_xpdr_fmt_b_text(6, 0)), "Shadin-fadc");
  EXPECT_STREQ(TXT_get_string(iop_xpdr_fmt_b_text(4, 1)), "REMOTE w/ TIS");
  EXPECT_EQ(iop_xpdr_fmt_a_text(6, 0), IOP_XPDR_TXT_EMPTY);
  EXPECT_EQ(iop_xpdr_fmt_b_text(3, 0), IOP_XPDR_TXT_EMPTY);
  EXPECT_EQ(iop_xpdr_fmt_b_text(0, 2), IOP_XPDR_TXT_EMPTY);

  EXPECT_EQ(iop_xpdr_cnfg_unit_pkt(1), 11u);
  EXPECT_EQ(iop_xpdr_cnfg_unit_idx(10), 0u);
  EXPECT_EQ(iop_xpdr_cnfg_unit_pkt(2), IOP_XPDR_NO_UNIT);
  EXPECT_EQ(iop_xpdr_cnfg_unit_idx(12), 2u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_xpdr_cnfg_utl 222", "iop_xpdr_cnfg_utl 171"}));
  EXPECT_EQ(iop_xpdr_code2_item(5), 68u);
}

TEST_F(Xpdr, ConfigurationRepair) {
  uint8_t form[56];
  memset(form, 0, sizeof form);
  form[15] = 2;   // identification follows the registration; address 0
  EXPECT_FALSE(iop_xpdr_cnfg_fix(form, 0));
  EXPECT_EQ(utl_get_le32(form + 20), 0xA00000u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(form + 2)), "N       ");
  EXPECT_EQ(form[36] & form[40] & form[44], 1);
  EXPECT_EQ(form[48], 7);
  EXPECT_EQ(form[49], 3);
  EXPECT_TRUE(iop_xpdr_cnfg_fix(form, 0));   // now consistent

  utl_put_le32(form + 20, 0xA00001 + 25048);
  EXPECT_FALSE(iop_xpdr_cnfg_fix(form, 0));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(form + 2)), "N12345  ");

  // An entered identification loses the spaces before its last character.
  form[15] = 0;
  memcpy(form + 2, " AB C  D", 8);
  form[16] = 1;
  connect({6, 7});   // the third product connected too
  EXPECT_FALSE(iop_xpdr_cnfg_fix(form, 0));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(form + 2)), "ABCD    ");
  EXPECT_EQ(form[49], 4);

  // With the side unit only the code-0 entry is kept in shape.
  connect({5});
  memset(form, 0, sizeof form);
  form[15] = 2;
  EXPECT_FALSE(iop_xpdr_cnfg_fix(form, 0));
  EXPECT_EQ(form[15], 2);
  EXPECT_EQ(utl_get_le32(form + 20), 0u);
  EXPECT_EQ(form[2], 0);
  EXPECT_EQ(form[48], 7);
}

}  // namespace
