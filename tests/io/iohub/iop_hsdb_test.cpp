// The data-bus packet layer on I/O process B's store: frames in and out, the acceptance and
// producer-priority rules, periodic transmission, time-outs, puts, gets and requests.
#include <algorithm>

#include "iohub_b_pkt_tbl.h"
#include "iohub_fixture.h"

namespace {

using kf::bytes;

class hsdb : public iohub_fx {};

TEST_F(hsdb, FrameOfPacketsIsStoredAndOneRunningPastItsEndDropsTheWholeFrame) {
  hsdb_ctx* c = start_b();
  enable(c, {64, 70});
  kf::hsdb_rx_push(0, 0x100, frame({{70, {1, 2, 3, 4}}, {64, {5, 6, 7, 8}, 1, 60}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(0, memcmp(data(c, 70), "\x01\x02\x03\x04", 4));
  EXPECT_EQ(0, memcmp(data(c, 64), "\x05\x06\x07\x08", 4));
  EXPECT_EQ(1, sts(c, 64).valid);
  EXPECT_EQ(60, sts(c, 64).prio);
  EXPECT_EQ(0x100u, sts(c, 64).src);
  EXPECT_EQ(kf::ms(), sts(c, 64).time);

  // The second packet claims 4 bytes but the frame ends after 2: nothing of the frame is kept.
  kf::set_ms(kf::ms() + 200);
  kf::hsdb_rx_push(0, 0x100, frame({{70, {9, 9, 9, 9}}, {64, {7, 7}, 1, 30, 4}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(1, data(c, 70)[0]);
  EXPECT_EQ(5, data(c, 64)[0]);
  EXPECT_EQ((std::vector<std::string>{"error with pkt id 64 rxsz=22 pipe=0"}), reports("iop_hsdb", 1978));
}

struct accept_case {
  const char* what;
  uint16_t id;
  uint32_t src;
  uint8_t size;
  uint8_t mode;
  bool stored;
};

TEST_F(hsdb, ReceivedPacketsAreAcceptedByTheirRows) {
  const accept_case cases[] = {
      {"listed source", 70, 0x100, 4, 1, true},
      {"source not listed", 70, 0x8, 4, 1, false},
      {"a host address passes for every row", 70, 0x400000, 4, 1, true},
      {"a host with a unit does not", 70, 0x400100, 4, 1, false},
      {"size of a fixed row differs", 70, 0x100, 3, 1, false},
      {"row not enabled", 71, 0x100, 4, 1, false},
      {"own address not a destination", 197, 0x1, 4, 1, false},
      {"row's modes miss the mode mask", 82, 0x100, 4, 2, false},
      {"demo mode takes any source", 12, 0x8, 72, 4, true},
  };
  for (const accept_case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    set_mode(k.mode);
    hsdb_ctx* c = start_b();
    enable(c, {70, 82, 197, 12});
    kf::hsdb_rx_push(0, k.src, frame({{k.id, bytes(k.size, 0x5A)}}));
    iop_hsdb_rx(c);
    EXPECT_EQ(k.stored, sts(c, k.id).time != 0);
    EXPECT_EQ(k.stored ? 0x5A : 0, data(c, k.id)[0]);
  }
}

struct prio_case {
  uint8_t vs, ps, v, p;
  bool taken;
};

TEST_F(hsdb, FreshValueKeepsItsBetterProducerUntilHalfItsTimeOut) {
  // Stored validity and priority, then the new packet's: a better producer's fresh valid value
  // stays, a producer replaces its own value, a valid value replaces an invalid one.
  const prio_case cases[] = {
      {1, 30, 1, 60, false}, {1, 60, 1, 30, true},  {1, 30, 1, 30, true},  {1, 30, 0, 30, true},
      {1, 30, 0, 60, false}, {0, 60, 1, 90, true},  {0, 30, 0, 60, false}, {0, 60, 0, 30, true},
  };
  for (const prio_case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.vs) << "/" << int(k.ps) << " then " << int(k.v) << "/" << int(k.p));
    SetUp();
    hsdb_ctx* c = start_b();
    enable(c, {70});
    kf::hsdb_rx_push(0, 0x100, frame({{70, {1, 1, 1, 1}, k.vs, k.ps}}));
    iop_hsdb_rx(c);
    kf::set_ms(kf::ms() + 10);
    kf::hsdb_rx_push(0, 0x200, frame({{70, {2, 2, 2, 2}, k.v, k.p}}));
    iop_hsdb_rx(c);
    EXPECT_EQ(k.taken ? 2 : 1, data(c, 70)[0]);
  }
  // Time-out 200 ms: the better producer's value holds 100 + 12 ms, then any producer's value counts.
  SetUp();
  hsdb_ctx* c = start_b();
  enable(c, {70});
  kf::hsdb_rx_push(0, 0x100, frame({{70, {1, 1, 1, 1}, 1, 30}}));
  iop_hsdb_rx(c);
  uint32_t t = kf::ms();
  kf::set_ms(t + 112);
  kf::hsdb_rx_push(0, 0x200, frame({{70, {2, 2, 2, 2}, 1, 60}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(1, data(c, 70)[0]);
  kf::set_ms(t + 113);
  kf::hsdb_rx_push(0, 0x200, frame({{70, {3, 3, 3, 3}, 1, 60}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(3, data(c, 70)[0]);
  EXPECT_EQ(60, sts(c, 70).prio);
}

TEST_F(hsdb, PeriodicPacketFirstGoesOutOnItsIdsStepAfterTheTableCheck) {
  set_unit(2);   // PFD 2 produces the copilot's packets
  hsdb_ctx* c = start_b();
  kf::hsdb_set_online(0x1);
  uint32_t t0 = kf::ms();
  enable(c, {45});
  ASSERT_EQ(t0 + 125, sts(c, 45).prdc_time);   // 45 mod (1000 / 25) steps of 25 ms
  bytes v(8, 0x45);
  auto put_at = [&](uint32_t t) {
    kf::set_ms(t);
    iohub_b_hsdb_send_pkt(45, v.data(), 0, 8, 1);
  };
  auto sent_at = [&](uint32_t t) {
    kf::set_ms(t);
    kf::hsdb_clear_puts();
    iop_hsdb_tx_prdc(c);
    return kf::hsdb_puts().size();
  };
  put_at(t0 + 1100);
  EXPECT_EQ(0u, sent_at(t0 + 125 + 988 - 1));
  ASSERT_EQ(1u, sent_at(t0 + 125 + 988));
  const kf::hsdb_frame& f = kf::hsdb_puts()[0];
  EXPECT_EQ(0xC030FDu, f.mask);   // (destinations OR the hosts) without the own address
  EXPECT_EQ(1, f.single);
  auto p = unpack(f.data);
  ASSERT_EQ(1u, p.size());
  EXPECT_EQ(45, p[0].id);
  EXPECT_EQ(8, p[0].size);
  EXPECT_EQ(30, p[0].prio);
  // Sent once per put: the next period has nothing new until the value is put again.
  EXPECT_EQ(0u, sent_at(t0 + 2101));
  put_at(t0 + 3000);
  EXPECT_EQ(0u, sent_at(t0 + 3088));
  EXPECT_EQ(1u, sent_at(t0 + 3089));
}

TEST_F(hsdb, PacketsForOneEffectiveDestinationShareAFrame) {
  hsdb_ctx* c = start_b();
  kf::hsdb_set_online(0x1);
  enable(c, {64, 70, 82});
  kf::set_ms(kf::ms() + 50);
  uint8_t v[4] = {7, 0, 0, 0};
  for (uint16_t id : {64, 70, 82}) iohub_b_hsdb_send_pkt(id, v, 0, 4, 1);
  iop_hsdb_tx_prdc(c);
  ASSERT_EQ(2u, kf::hsdb_puts().size());
  EXPECT_EQ(0xC033FBu, kf::hsdb_puts()[0].mask);
  auto a = unpack(kf::hsdb_puts()[0].data);
  ASSERT_EQ(2u, a.size());
  EXPECT_EQ(64, a[0].id);
  EXPECT_EQ(70, a[1].id);
  EXPECT_EQ(60, a[0].prio);   // MFD 1's column
  EXPECT_EQ(0xC003FBu, kf::hsdb_puts()[1].mask);
  EXPECT_EQ(82, unpack(kf::hsdb_puts()[1].data).at(0).id);
  EXPECT_EQ(24u + 12u, kf::hsdb_puts()[0].data.size() + kf::hsdb_puts()[1].data.size());
}

// The transmit buffer still holds the last frame's bytes: every header's two reserved bytes go
// out as zero, not as what lay there.
TEST_F(hsdb, PacketHeadersReservedBytesGoOutZero) {
  hsdb_ctx* c = start_b();
  kf::hsdb_set_online(0x1);
  enable(c, {64, 70});
  memset(c->tx_buf, 0xA5, 64);
  kf::set_ms(kf::ms() + 50);
  uint8_t v[4] = {7, 0, 0, 0};
  for (uint16_t id : {64, 70}) iohub_b_hsdb_send_pkt(id, v, 0, 4, 1);
  iop_hsdb_tx_prdc(c);
  ASSERT_EQ(1u, kf::hsdb_puts().size());
  const bytes& f = kf::hsdb_puts()[0].data;
  ASSERT_EQ(24u, f.size());
  for (size_t at : {6u, 7u, 18u, 19u}) EXPECT_EQ(0, f[at]) << "byte " << at;
}

TEST_F(hsdb, WithEveryDestinationOfflineNothingGoesOutAndTheValueLapses) {
  hsdb_ctx* c = start_b();
  enable(c, {64, 70});
  uint32_t t = kf::ms();
  uint8_t v[4] = {1, 2, 3, 4};
  iohub_b_hsdb_send_pkt(64, v, 0, 4, 1);
  iohub_b_hsdb_send_pkt(70, v, 0, 4, 1);
  kf::set_ms(t + 50);
  iop_hsdb_tx_prdc(c);
  // Row 70 is sent even with nobody online; row 64 is not.
  ASSERT_EQ(1u, kf::hsdb_puts().size());
  EXPECT_EQ(70, unpack(kf::hsdb_puts()[0].data).at(0).id);
  EXPECT_EQ(1, sts(c, 64).valid);
  kf::set_ms(t + 200 + 12);
  iop_hsdb_tx_prdc(c);
  EXPECT_EQ(1, sts(c, 64).valid);
  kf::set_ms(t + 250);
  iop_hsdb_tx_prdc(c);
  EXPECT_EQ(0, sts(c, 64).valid);
  EXPECT_EQ(0, sts(c, 64).tx_pend);
  EXPECT_EQ(1u, kf::hsdb_puts().size());
}

TEST_F(hsdb, GetHsdbSendsAStoredEventPacketAndRefusesAPeriodicOne) {
  hsdb_ctx* c = start_b();
  kf::hsdb_set_online(0x1);
  enable(c, {0, 3, 64});
  bytes ev(20, 0x11);
  iohub_b_hsdb_send_pkt(0, ev.data(), 0, 20, 1);
  uint8_t v[4] = {1, 2, 3, 4};
  iohub_b_hsdb_send_pkt(64, v, 0, 4, 1);
  kf::hsdb_clear_puts();
  // The request's handler sends while the rest of its frame is still to be stored.
  kf::hsdb_rx_push(0, 0x100, frame({{3, {0, 0, 0, 0, 0x1, 0, 0, 0}}, {64, {9, 8, 7, 6}}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(0, memcmp(data(c, 64), "\x09\x08\x07\x06", 4));
  ASSERT_EQ(1u, kf::hsdb_puts().size());
  EXPECT_EQ(0x1u, kf::hsdb_puts()[0].mask);
  auto p = unpack(kf::hsdb_puts()[0].data);
  ASSERT_EQ(1u, p.size());
  EXPECT_EQ(0, p[0].id);
  EXPECT_EQ(20, p[0].size);
  EXPECT_EQ(0x11, p[0].first);

  kf::hsdb_clear_puts();
  kf::hsdb_rx_push(0, 0x1, frame({{3, {64, 0, 0, 0, 0x1, 0, 0, 0}}}));
  iop_hsdb_rx(c);
  EXPECT_TRUE(kf::hsdb_puts().empty());
  EXPECT_EQ((std::vector<std::string>{"64-ADC_PIL_IAS is prdc pipe=0"}), reports("iop_hsdb", 2955));
  kf::hsdb_rx_push(0, 0x1, frame({{3, {53, 0, 0, 0, 0x1, 0, 0, 0}}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(1u, reports("iop_hsdb", 2870).size());
}

TEST_F(hsdb, ExpectedPeriodicPacketNeverReceivedTimesOutAtTheFirstCheck) {
  hsdb_ctx* c = start_b();
  enable(c, {176});
  iop_hsdb_rx_tmo(c);
  EXPECT_EQ(0, sts(c, 176).valid);
  EXPECT_EQ(1, sts(c, 176).stale);
  EXPECT_EQ(1u, iohub_fake::count("vlc_tmo", 176));
  iop_hsdb_rx_tmo(c);
  EXPECT_EQ(1u, iohub_fake::count("vlc_tmo", 176));   // once until the next store
  kf::hsdb_rx_push(0, 0x100, frame({{176, bytes(20, 1)}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(0, sts(c, 176).stale);
  EXPECT_EQ(1u, iohub_fake::count("vlc_rx", 176));
  kf::set_ms(kf::ms() + 212);
  iop_hsdb_rx_tmo(c);
  EXPECT_EQ(0, sts(c, 176).stale);
  kf::set_ms(kf::ms() + 1);
  iop_hsdb_rx_tmo(c);
  EXPECT_EQ(1, sts(c, 176).stale);
  EXPECT_EQ(2u, iohub_fake::count("vlc_tmo", 176));
}

struct put_case {
  const char* what;
  uint32_t id;
  bool var;
  uint32_t size;
  uint32_t line;
  const char* text;
};

TEST_F(hsdb, RefusedPutsReportAndChangeNothing) {
  const put_case cases[] = {
      {"fixed put to a variable row", 32, false, 0, 2410, "32-RMT_INST_TX is var pipe=0"},
      {"variable put to a fixed row", 70, true, 4, 2676, "70-ADC_PIL_PRESS_ALT !var pipe=0"},
      {"variable put above the row size", 32, true, 51, 2804, "32-RMT_INST_TX >max sz sz=51 pipe=0"},
      {"fixed put to an id without a row", 53, false, 0, 2525, "pkt:53 lut_id:65535 pipe:0"},
      {"variable put beyond the ids", 300, true, 4, 2790, "pkt:300 lut_id:65535 pipe:0"},
  };
  for (const put_case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    hsdb_ctx* c = start_b();
    enable(c, {32, 70});
    bytes before(iohub_b_store(), iohub_b_store() + IOHUB_B_PKT_SIZE);
    bytes v(64, 0x77);
    if (k.var)
      iop_hsdb_put_var(c, k.id, k.size, 1, v.data(), kf::ms());
    else
      iop_hsdb_put(c, k.id, 1, v.data(), kf::ms());
    EXPECT_EQ((std::vector<std::string>{k.text}), reports("iop_hsdb", k.line));
    EXPECT_TRUE(before == bytes(iohub_b_store(), iohub_b_store() + IOHUB_B_PKT_SIZE));
  }
}

TEST_F(hsdb, VariableRowKeepsTheReceivedSizeAndRefusesAFixedGet) {
  hsdb_ctx* c = start_b();
  enable(c, {127});
  kf::hsdb_rx_push(0, 0x1, frame({{127, bytes(1000, 0x3C)}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(1000, sts(c, 127).size);
  bytes out(1152, 0);
  uint16_t n = 0;
  EXPECT_EQ(1, iop_hsdb_get_var(c, 127, out.data(), &n));
  EXPECT_EQ(1000, n);
  EXPECT_EQ(0x3C, out[999]);
  EXPECT_EQ(0, out[1000]);
  bytes fixed(1152, 0);
  EXPECT_EQ(0, iop_hsdb_get(c, 127, fixed.data()));
  EXPECT_EQ(0, fixed[0]);
  EXPECT_EQ((std::vector<std::string>{"127-XFIL_REG_TAG_TBL_PFD_1 is var pipe=0"}), reports("iop_hsdb", 1148));
}

TEST_F(hsdb, GetGivesTheValueInvalidOnceStaleOrTimedOut) {
  hsdb_ctx* c = start_b();
  enable(c, {64});
  kf::hsdb_rx_push(0, 0x100, frame({{64, {4, 3, 2, 1}}}));
  iop_hsdb_rx(c);
  uint8_t out[4] = {};
  EXPECT_EQ(1, iop_hsdb_get(c, 64, out));
  EXPECT_EQ(4, out[0]);
  kf::set_ms(kf::ms() + 213);
  out[0] = 0;
  EXPECT_EQ(0, iop_hsdb_get(c, 64, out));
  EXPECT_EQ(4, out[0]);   // copied all the same
  EXPECT_EQ(0, iop_hsdb_get(c, 53, out));
  EXPECT_EQ(1u, reports("iop_hsdb", 1208).size());
}

TEST_F(hsdb, FrameWithMoreAcceptedPacketsThanTheQueueIsDropped) {
  hsdb_ctx* c = start_b();
  enable(c, {0});
  auto many = [](size_t n, uint8_t v) {
    bytes f;
    for (size_t i = 0; i < n; ++i) {
      for (uint8_t b : frame({{0, bytes(20, v)}})) f.push_back(b);
    }
    return f;
  };
  kf::hsdb_rx_push(0, 0x1, many(253, 0x42));
  iop_hsdb_rx(c);
  EXPECT_EQ(0u, sts(c, 0).time);
  EXPECT_EQ(0u, iohub_fake::count("upld_rx"));
  EXPECT_EQ(1u, reports("iop_hsdb", 1990).size());
  kf::hsdb_rx_push(0, 0x1, many(252, 0x43));
  iop_hsdb_rx(c);
  EXPECT_EQ(0x43, data(c, 0)[0]);
  EXPECT_EQ(252u, iohub_fake::count("upld_rx", 0));
}

// The registry-sharing tag tables go from their one producer to the other two displays, and every
// periodic row that several displays produce gives each of them a priority: the table check has
// nothing to say on any display, of either store. A row shared by two
// producers of which one does not hear the other is reported on the producing display.
TEST_F(hsdb, TableCheckReportsOnlySharedRowsWhoseProducersDoNotHearEachOther) {
  for (uint32_t unit : {1u, 4u, 2u}) {
    SCOPED_TRACE(unit);
    TearDown();
    SetUp();
    set_unit(unit);
    start_b();
    start_c();
    std::vector<std::string> r = reports("iop_hsdb", 1558);
    EXPECT_TRUE(r.empty()) << r[0];
    r = reports("iop_hsdb", 1584);
    EXPECT_TRUE(r.empty()) << r[0];
  }
  TearDown();
  SetUp();
  set_unit(1);
  hsdb_ctx* c = start_b();
  std::vector<pkt_info> tbl(c->tbl, c->tbl + c->row_cnt);
  tbl[iop_hsdb_lut(c, 127)].src_mask = 0x5;   // MFD1 produces it too, PFD1 is no destination
  c->tbl = tbl.data();
  iop_hsdb_tbl_chk(c);
  EXPECT_EQ((std::vector<std::string>{"127-XFIL_REG_TAG_TBL_PFD_1 src not in dest - pipe=0"}),
            reports("iop_hsdb", 1558));
  c->tbl = iohub_b_pkt_tbl;
}

TEST_F(hsdb, BusErrorsOfGetAndPutAreReported) {
  hsdb_ctx* c = start_b();
  kf::hsdb_set_online(0x1);
  enable(c, {64});
  kf::hsdb_inject_get(HWM_HSDB_ERR_TOO_BIG);
  kf::hsdb_rx_push(0, 0x100, frame({{64, {1, 1, 1, 1}}}));
  iop_hsdb_rx(c);
  EXPECT_EQ(1u, reports("iop_hsdb", 2126).size());
  EXPECT_EQ(1u, kf::hsdb_rx_waiting(0));   // left for the next tick
  uint8_t v[4] = {1, 2, 3, 4};
  iohub_b_hsdb_send_pkt(64, v, 0, 4, 1);
  kf::hsdb_inject_put(HWM_HSDB_ERR_NO_ROOM);
  kf::set_ms(kf::ms() + 50);
  iohub_b_hsdb_send_pkt(64, v, 0, 4, 1);
  iop_hsdb_tx_prdc(c);
  EXPECT_EQ(1u, reports("iop_hsdb", 3856).size());
}

}  // namespace
