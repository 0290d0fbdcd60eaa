// Waypoint identities by id class, the route-leg points, the route edit requests as the database
// manager's stand-in receives them, and the search-and-rescue span of a route.
#include "udb_intf_rte_edit.h"

#include <cmath>
#include <string>

#include "adb_txt.h"
#include "adb_wpt.h"
#include "clients_fixture.h"
#include "rte_store.h"
#include "rte_mngr.h"
#include "utl_bytes.h"
#include "wpt_ident.h"

namespace {

// Runs the route client against a route store that each test fills and a manager object that
// records requests and answers them. The mapping is dropped before and after each test, so no test
// reads the store of an earlier one.
class RteEdit : public ClientsTest {
 protected:
  rte_mngr db;
  void SetUp() override {
    ClientsTest::SetUp();
    udb_intf_reset_mapping();
    db.install();
    kf::set_ms(20000);
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // The buffer holds six characters and the terminator, so longer texts come back cut; name()
  // below has room for the full text.
  static std::string ident(uint32_t id) {
    char out[7];
    adb_wpt_get_ident(id, out);
    return out;
  }
  static std::string name(uint32_t id) {
    char out[12];
    adb_wpt_get_name(id, out);
    return out;
  }
  // Builds the id of a route-leg point: 0x2C in the top byte, the leg in bits 8 to 15 and the
  // route in the low byte. Leg 1 of route 2 is 0x2C000102.
  static uint32_t leg_id(uint8_t route, uint8_t leg) { return 0x2C000000u | uint32_t{leg} << 8 | route; }
  // Writes the key for an identifier straight into the slot of leg j of route n, so a leg's
  // identifier can be chosen apart from its fix id.
  static void key(rte_store& st, uint32_t n, uint32_t j, const char* id) {
    wpt_ref_key_build(id, "K3", 1, st.slot(n, j) + RTE_SLOT_KEY);
  }
};

TEST_F(RteEdit, IdentitiesOfTheIdClasses) {
  kf::rgn_set(6, kf::bytes(1024, 0));   // a database with no records
  rte_store st;
  st.route(2, {1001, 1002, 0x3FFFF});
  // The text of a route-leg point comes from the leg's type: PI reads as a procedure turn and,
  // below, HM as a hold.
  uint8_t* pt = st.set_leg(2, 2, RTE_LEG_PI, leg_id(2, 2));
  (void)pt;
  uint8_t* hold = st.set_leg(2, 1, RTE_LEG_HM, leg_id(2, 1));
  (void)hold;
  struct {
    uint32_t id;
    const char* ident;
    const char* name;
  } cases[] = {
      {0x3FFFF, "______", "______"},      {0x3FFFD, "P.POS", "P.POS"},     {0x3FFFE, "lockd", "lockd"},
      {leg_id(2, 2), "PROC. ", "PROC. TURN"}, {leg_id(2, 1), "HOLD", "HOLD"}, {leg_id(2, 9), "", ""},
      {leg_id(9, 0), "", ""},             {5, "______", "______"},
  };
  // A waypoint id that is not found gives six underscores, while a route-leg id whose leg or route
  // does not exist gives an empty text. The identifier "PROC. " is the name cut to six characters,
  // with its space kept.
  for (const auto& c : cases) {
    EXPECT_EQ(ident(c.id), c.ident) << std::hex << c.id;
    EXPECT_EQ(name(c.id), c.name) << std::hex << c.id;
  }
}

// A route-leg point has its leg's pseudo position while that leg still has it as its fix.
TEST_F(RteEdit, PositionOfARouteLegPoint) {
  rte_store st;
  st.route(4, {1001, 1002, 1003});
  uint8_t* ca = st.set_leg(4, 1, RTE_LEG_CA, leg_id(4, 1));
  kf::put_f32(ca, RTE_LEG_OFS_32, 0.68f);
  kf::put_f32(ca, RTE_LEG_OFS_36, -1.65f);
  // The place of the pseudo position depends on the leg type: the CA leg has it at 32 and 36, this
  // VR leg at 40 and 44. The values differ, so a reader using the wrong pair would be noticed.
  uint8_t* vr = st.set_leg(4, 2, RTE_LEG_VR, leg_id(4, 2));
  kf::put_f32(vr, RTE_LEG_OFS_40, 0.69f);
  kf::put_f32(vr, RTE_LEG_OFS_44, -1.66f);
  double p[2];
  ASSERT_TRUE(adb_wpt_get_leg_posn(leg_id(4, 1), p));
  EXPECT_EQ(p[0], 0.68f);
  EXPECT_EQ(p[1], -1.65f);
  ASSERT_TRUE(adb_wpt_get_leg_posn(leg_id(4, 2), p));
  EXPECT_EQ(p[0], 0.69f);
  EXPECT_EQ(p[1], -1.66f);
  // The leg replaced by another fix, a leg or route of 255, a leg past the count: none.
  st.set_leg(4, 1, RTE_LEG_TF, 1007);
  for (uint32_t id : {leg_id(4, 1), leg_id(4, 255), leg_id(255, 1), leg_id(4, 3)}) {
    EXPECT_FALSE(adb_wpt_get_leg_posn(id, p)) << std::hex << id;
    // A refused position still writes both outputs, with 2 pi, which is no valid latitude or
    // longitude.
    EXPECT_EQ(p[0], 2 * M_PI);
    EXPECT_EQ(p[1], 2 * M_PI);
  }
  // A leg type without a pseudo position.
  st.set_leg(4, 1, RTE_LEG_TF, leg_id(4, 1));
  // The fix id matches the leg again, so only the type TF is left as the reason for refusal.
  EXPECT_FALSE(adb_wpt_get_leg_posn(leg_id(4, 1), p));
}

TEST_F(RteEdit, RequestsAndTheirPayloadAt8) {
  uint8_t leg[48];
  for (uint32_t i = 0; i < 48; ++i) leg[i] = static_cast<uint8_t>(i + 1);
  struct {
    const char* what;
    // The calls take different arguments, so each is wrapped in a lambda. These capture nothing,
    // as a plain function pointer requires, and the leg bytes are therefore passed in as the
    // parameter, which only the last entry uses.
    uint32_t (*send)(const uint8_t*);
    uint16_t code;
    uint8_t route, second;
    // The payload as bytes, little-endian: 0x12345 becomes 45 23 01 00 and 1500 becomes DC 05 00
    // 00. Trailing zeros may be left out, since the loop below expects 0 past the end. Request
    // 8010 has three zero bytes before its last word, which starts at offset 12, and 8011 sends
    // 0x3FFFF in that place.
    std::vector<uint8_t> payload;
  } cases[] = {
      {"8001", [](const uint8_t*) { return udb_intf_rte_rqst_8001(3, 7, 1); }, 0x8001, 3, 255, {7, 1}},
      {"8004", [](const uint8_t*) { return udb_intf_rte_rqst_8004(3, 9); }, 0x8004, 3, 9, {}},
      {"8005", [](const uint8_t*) { return udb_intf_rte_rqst_8005(4); }, 0x8005, 4, 255, {}},
      {"8006", [](const uint8_t*) { return udb_intf_rte_rqst_8006(4); }, 0x8006, 4, 255, {}},
      {"8007", [](const uint8_t*) { return udb_intf_rte_rqst_8007(4, 2); }, 0x8007, 4, 2, {}},
      {"8008", [](const uint8_t*) { return udb_intf_rte_rqst_8008(0); }, 0x8008, 0, 255, {}},
      {"8009", [](const uint8_t*) { return udb_intf_rte_rqst_8009(0); }, 0x8009, 0, 255, {}},
      {"800a", [](const uint8_t*) { return udb_intf_rte_rqst_800a(0, 5); }, 0x800A, 0, 5, {}},
      {"800d", [](const uint8_t*) { return udb_intf_rte_rqst_800d(1, 4, 0x12345, 6); }, 0x800D, 1, 4,
       {0x45, 0x23, 0x01, 0, 6}},
      {"800e", [](const uint8_t*) { return udb_intf_rte_rqst_800e(0, 1500, 2, 254); }, 0x800E, 0, 255,
       {0xDC, 0x05, 0, 0, 2, 254}},
      {"800f", [](const uint8_t*) { return udb_intf_rte_rqst_800f(0, 3, 0x1111, 0x2222); }, 0x800F, 0, 3,
       {0x11, 0x11, 0, 0, 0x22, 0x22, 0, 0}},
      {"8010", [](const uint8_t*) { return udb_intf_rte_rqst_8010(0, 1500, 1, 0, 2, 2, 3, 0x5678); }, 0x8010, 0, 255,
       {0xDC, 0x05, 0, 0, 1, 0, 2, 2, 3, 0, 0, 0, 0x78, 0x56, 0, 0}},
      {"8011", [](const uint8_t*) { return udb_intf_rte_rqst_8011(0, 1500, 1, 0, 2, 1, 0); }, 0x8011, 0, 255,
       {0xDC, 0x05, 0, 0, 1, 0, 2, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0x03, 0}},
      {"8012", [](const uint8_t*) { return udb_intf_rte_rqst_8012(2, 0, 7, 1); }, 0x8012, 2, 0, {7, 0, 0, 0, 1}},
      {"8014", [](const uint8_t*) { return udb_intf_rte_set_name(2, "KMKC TO KSTL"); }, 0x8014, 2, 255,
       {'K', 'M', 'K', 'C', ' ', 'T', 'O', ' ', 'K', 'S', 'T', 'L', 0}},
      {"801a", [](const uint8_t* l) { return udb_intf_rte_set_leg(2, 6, l); }, 0x801A, 2, 6,
       std::vector<uint8_t>(leg, leg + 48)},
  };
  for (const auto& c : cases) {
    // Cleared for each case so that the first recorded request is the one just sent.
    db.rqsts.clear();
    EXPECT_EQ(c.send(leg), 0u) << c.what;
    ASSERT_EQ(db.rqsts.size(), 1u) << c.what;
    const kf::bytes& m = db.rqsts[0];
    ASSERT_EQ(m.size(), 72u);
    EXPECT_EQ(utl_get_le16(m.data()), c.code) << c.what;
    EXPECT_EQ(m[4], c.route) << c.what;
    // Requests without a second number have 255 here, not 0, since 0 is a valid value, as in
    // request 8012.
    EXPECT_EQ(m[5], c.second) << c.what;
    // Checks each remaining byte of the 72, so leftover data in an unused field fails as well as a
    // wrong payload. Bytes 0, 1, 4 and 5 are skipped because they were compared above.
    for (uint32_t i = 0; i < 72; ++i) {
      if (i < 2 || i == 4 || i == 5) continue;
      uint8_t want = i >= 8 && i - 8 < c.payload.size() ? c.payload[i - 8] : 0;
      EXPECT_EQ(m[i], want) << c.what << " byte " << i;
    }
  }
  // A name of more than 20 characters is cut to 20 and sent terminated.
  db.rqsts.clear();
  udb_intf_rte_set_name(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(db.rqsts[0].data() + 8)), "ABCDEFGHIJKLMNOPQRST");
  // The manager's answers come back: out-of-range numbers, a status of its own.
  EXPECT_EQ(udb_intf_rte_rqst_8004(102, 0), 4u);
  EXPECT_EQ(udb_intf_rte_rqst_8004(1, 100), 4u);
  // Makes the manager answer 2 whatever the request holds, which shows that the client passes the
  // status on unchanged.
  db.forced_status = 2;
  EXPECT_EQ(udb_intf_rte_rqst_800d(1, 0, 1000, 0), 2u);
}

TEST_F(RteEdit, SearchAndRescueSpan) {
  rte_store st;
  // The span runs from the first to the last identifier that begins with "SAR-", and one leg more
  // if the route then returns to the fix just before the span. In the second case the SAR legs are
  // 2 to 4 and leg 5 is MKC again, like leg 1, so the count is 4. With BUM after the span the
  // extra leg is not added, and a span starting at leg 0 has no fix before it.
  struct {
    const char* what;
    std::vector<const char*> idents;
    uint8_t first, count;
  } cases[] = {
      {"none", {"KMKC", "MKC", "KSTL"}, 255, 0},
      {"inside, back to the fix", {"KMKC", "MKC", "SAR-1", "SAR-2", "SAR-3", "MKC", "KSTL"}, 2, 4},
      {"inside, elsewhere after", {"KMKC", "MKC", "SAR-1", "SAR-2", "BUM", "KSTL"}, 2, 2},
      {"from the first leg", {"SAR-1", "SAR-2", "KMKC"}, 0, 2},
      {"to the last leg", {"MKC", "SAR-1", "SAR-2"}, 1, 2},
      {"a gap counts", {"MKC", "SAR-1", "TOP", "SAR-2", "MKC"}, 1, 4},
      {"prefix only", {"SARX", "SAR", "XSAR-"}, 255, 0},
  };
  for (const auto& c : cases) {
    // All legs get the same fix id, so the result can depend only on the identifiers in their
    // keys.
    std::vector<uint32_t> fixes(c.idents.size(), 1001);
    st.route(3, fixes);
    for (uint32_t j = 0; j < c.idents.size(); ++j) key(st, 3, j, c.idents[j]);
    // Preset to values no case expects together, so an output that was not written is noticed.
    uint8_t first = 0, count = 9;
    udb_intf_get_rte_sar_span(3, &first, &count);
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
  uint8_t first = 0, count = 9;
  // Route 8 was never stored and gives the same answer as a route without such legs: 255 and 0.
  udb_intf_get_rte_sar_span(8, &first, &count);
  EXPECT_EQ(first, 255);
  EXPECT_EQ(count, 0);
  // The semaphore is free again after the calls, including the one for a route that does not
  // exist.
  EXPECT_EQ(kf::smphr_holder(47), -1);
}

}  // namespace
