// The displays' version records as the software checks read them: from the status records in
// I/O process C's store, this display's built by C itself, the other display's as received.
#include <cstring>
#include <utility>
#include <vector>

#include "iohub_b_data_tx.h"
#include "iohub_b_sw_chk.h"
#include "iohub_c_dspl_pkts.h"
#include "iohub_fixture.h"

// What the computed packets read and this programme does not feed.
bool iohub_b_fltr_get(uint32_t, uint32_t, float*) { return false; }
extern "C" bool iohub_b_landing_elev_get(uint8_t*) { return false; }
extern "C" uint8_t iohub_b_sws_get(uint8_t*) { return 0; }
extern "C" bool iohub_b_waas_vdev_get(uint8_t*) { return false; }

namespace {

using kf::bytes;

enum : uint32_t { STS_SIZE = 144, STS_VERS = 20, STS_FLAGS = 132, REC_FLAGS = 112 };

class vers_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();   // this display is MFD 1
    c = start_c();
    iohub_c_dspl_pkts_init();   // C builds this display's status packet 247
    b = start_b();
    iohub_b_data_init();
    on_ground();
  }
  // The on-ground decision from the true airspeed of both air data computers.
  void on_ground() {
    const float tas = 10.0f;
    for (uint16_t id : {74, 75}) iop_hsdb_put(b, id, 1, &tas, kf::ms());
  }
  // The status record of this display as C published it.
  bytes own_sts() { return bytes(data(c, 247), data(c, 247) + STS_SIZE); }
  // Another display's status record as received from the bus.
  void put_sts(uint16_t id, const bytes& r, uint8_t valid = 1) { iop_hsdb_put(c, id, valid, r.data(), kf::ms()); }
  static void set_text(bytes& r, uint32_t at, const char* t, uint8_t item) {
    memset(&r[STS_VERS + at], 0, 8);
    memcpy(&r[STS_VERS + at], t, strlen(t));
    r[STS_FLAGS + item] = 1;
  }
  static bool alert(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  static std::vector<std::pair<uint8_t, uint8_t>> item_vals() {
    std::vector<std::pair<uint8_t, uint8_t>> v;
    for (const kf::sent& s : kf::sends())
      if (s.op() == 0x8016) v.push_back({s.data[4], s.data[5]});
    return v;
  }
  hsdb_ctx* c = nullptr;
  hsdb_ctx* b = nullptr;
};

TEST_F(vers_fx, TheRecordIsTheStatusRecordsVersionBlockAndItsFlags) {
  bytes r(STS_SIZE, 0xA5);   // fields outside the version block are not part of the record
  for (uint32_t i = 0; i < 112; ++i) r[STS_VERS + i] = static_cast<uint8_t>(i + 1);
  for (uint32_t i = 0; i < 8; ++i) r[STS_FLAGS + i] = i % 2;
  put_sts(246, r);
  bytes out(IOHUB_B_VERS_REC_SIZE, 0xEE);
  ASSERT_TRUE(iohub_b_dspl_vers_rec(1, out.data()));
  EXPECT_EQ(bytes(r.begin() + STS_VERS, r.begin() + STS_VERS + 112), bytes(out.begin(), out.begin() + 112));
  EXPECT_EQ(bytes({0, 1, 0, 1, 0, 1, 0, 1}), bytes(out.begin() + REC_FLAGS, out.begin() + REC_FLAGS + 8));
  EXPECT_EQ(bytes(24, 0), bytes(out.begin() + 120, out.end())) << "nothing after the flags";

  ASSERT_TRUE(iohub_b_dspl_vers_rec(0, out.data())) << "this display's own record";
  EXPECT_EQ(0, memcmp(out.data(), "8.20au", 7));
  EXPECT_EQ(1, out[REC_FLAGS]);
}

TEST_F(vers_fx, AnUnreadableOrMalformedStatusGivesNoRecord) {
  bytes out(IOHUB_B_VERS_REC_SIZE, 0);
  EXPECT_FALSE(iohub_b_dspl_vers_rec(2, out.data())) << "PFD 2 never heard";
  bytes r = own_sts();
  put_sts(246, r, 0);
  EXPECT_FALSE(iohub_b_dspl_vers_rec(1, out.data())) << "invalid";
  r[STS_FLAGS + 3] = 2;
  put_sts(246, r);
  EXPECT_FALSE(iohub_b_dspl_vers_rec(1, out.data())) << "a presence flag that is neither 0 nor 1";
  EXPECT_FALSE(iohub_b_dspl_vers_rec(3, out.data()));
  EXPECT_FALSE(iohub_b_dspl_vers_rec(0, nullptr));
}

TEST_F(vers_fx, ADisplayWhoseSoftwareDiffersInCaseIsCutOffThroughTheStatusRecords) {
  bytes r = own_sts();
  set_text(r, 0, "8.20AU", 0);
  put_sts(246, r);
  iohub_b_dspl_vers_chk(1);
  EXPECT_TRUE(alert(2047));
  EXPECT_EQ((std::vector<std::pair<uint8_t, uint8_t>>{{4, 0}}), item_vals()) << "PFD 1's exchange is turned off";
}

TEST_F(vers_fx, EqualRecordsPassAndOnlyTheOtherDisplaysMissingDatabaseIsNamed) {
  bytes other = own_sts();
  put_sts(248, other);
  iohub_b_dspl_vers_chk(2);
  EXPECT_TRUE(kf::alerts().empty()) << "PFD 2 runs the same software";
  EXPECT_TRUE(item_vals().empty());

  // A terrain database on PFD 2 only: this display's lack of it is not named here.
  bytes empty = other;
  empty[STS_FLAGS + 3] = 1;
  bytes with_db = own_sts();
  set_text(with_db, 32, "T2104", 3);
  put_sts(247, empty);
  put_sts(248, with_db);
  iohub_b_dspl_vers_chk(2);
  EXPECT_TRUE(kf::alerts().empty());

  // This display has one and PFD 2 not.
  put_sts(247, with_db);
  put_sts(248, empty);
  iohub_b_dspl_vers_chk(2);
  EXPECT_TRUE(alert(2054)) << "the other display lacks the terrain database";
  EXPECT_FALSE(alert(2052)) << "one text empty: no mismatch";
  EXPECT_TRUE(item_vals().empty()) << "terrain rows do not halt";
}

}  // namespace
