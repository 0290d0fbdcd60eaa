// Registry sharing on the kernel test double: MFD 1's I/O process B announces its cross-filled
// tags in slices, asks PFD 1 for newer items, answers requests, takes only whole and newer items
// from the display their packet names, rests after a push of tag 3135 and raises the cross-talk
// alert while PFD 1's tables are missing. python3's zlib checks the item records' CRC.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iohub_fixture.h"
#include "iohub_xfil.h"
#include "utl_crc.h"

namespace {

using kf::bytes;

// Bus addresses are single bits, so a destination mask is the OR of several of them. HOST lies far
// above the low three bits that the tests use for displays.
enum : uint32_t { BIT_PFD1 = 1, BIT_MFD1 = 4, HOST = 0x400000 };

// The parameters are ordered by how often the tests vary them, not as the structure's fields are,
// which begin with has. Passing 0 for has describes a tag that is listed but holds no value.
reg_xfil_tag_info entry(uint16_t tag, uint16_t ver, uint32_t stamp = 0, uint16_t size = 4, uint16_t has = 1) {
  return reg_xfil_tag_info{has, tag, stamp, ver, size};
}

bytes entries_bytes(const std::vector<reg_xfil_tag_info>& v) {
  bytes b(v.size() * sizeof(reg_xfil_tag_info));
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!v.empty()) memcpy(b.data(), v.data(), b.size());
  return b;
}

// An item record: crc, size, version, tag, data.
bytes item_rec(uint16_t tag, uint16_t ver, const bytes& data) {
  // Twelve header bytes come before the data: CRC at 0, size at 4, version at 6 and tag at 8.
  bytes r(12 + data.size(), 0);
  utl_put_le16(&r[4], static_cast<uint16_t>(data.size()));
  utl_put_le16(&r[6], ver);
  utl_put_le32(&r[8], tag);
  memcpy(&r[12], data.data(), data.size());
  // The CRC goes in last because it covers the size, version, tag and data written above, but not
  // itself. With 4 data bytes the record has 16 bytes and the CRC runs over the 12 from offset 4.
  utl_put_le32(&r[0], utl_crc32_calc(&r[4], static_cast<uint32_t>(data.size() + 8), 0xFFFFFFFF));
  return r;
}

// zlib's CRC-32 of the bytes, inverted back to the register the records carry.
uint32_t zlib_reg(const bytes& b) {
  // mkstemp replaces the X characters in place, so the path has to be a writable array.
  char path[] = "/tmp/xfil_rec_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  FILE* f = fdopen(fd, "wb");
  fwrite(b.data(), 1, b.size(), f);
  // Closing flushes the buffered bytes to the file before python3 opens it, and closes fd too.
  fclose(f);
  const std::string cmd = std::string("python3 -c \"import zlib,sys; print(zlib.crc32(open('") + path +
                          "','rb').read()) ^ 0xFFFFFFFF)\"";
  FILE* p = popen(cmd.c_str(), "r");
  unsigned long v = 0;
  if (p) {
    // If python3 gives no number the result is 0, so the comparison in the test fails instead of
    // using a leftover value.
    if (fscanf(p, "%lu", &v) != 1) v = 0;
    pclose(p);
  }
  remove(path);
  return static_cast<uint32_t>(v);
}

class Xfil : public iohub_fx {
 protected:
  hsdb_ctx* c = nullptr;
  void SetUp() override {
    iohub_fx::SetUp();
    c = start_b();
    // In these tests 127 is PFD 1's table, 128 this display's own and 129 PFD 2's; 130 carries
    // requests, 131 this display's items and 132 PFD 1's.
    enable(c, {127, 128, 129, 130, 131, 132, 133});
    // PFD 2 is left out of the installed displays on purpose: the alert test relies on its silence
    // being ignored.
    uint32_t present = BIT_PFD1 | BIT_MFD1;
    kf::var_set(25, &present, 4);
    kf::hsdb_set_online(BIT_PFD1);
  }
  void table(const std::vector<reg_xfil_tag_info>& t) {
    kf::reg_xfil_set(t);
    // Initialising after the kernel's table has been replaced makes the module start from the new
    // entries, so a test can call this once per case.
    xfil_init();
  }
  // The entries of the own tag-table packet after one transmit tick; empty when nothing was put.
  std::vector<reg_xfil_tag_info> announce() {
    const uint16_t row = iop_hsdb_lut(c, 128);
    // The pending flag is cleared first, so that finding it set afterwards can only come from this
    // transmit call.
    c->sts[row].tx_pend = 0;
    xfil_tbl_tx(128, c);
    if (!c->sts[row].tx_pend) return {};
    // An entry takes 12 bytes in the packet, so a size of 1152 means 96 entries.
    std::vector<reg_xfil_tag_info> v(c->sts[row].size / 12);
    memcpy(v.data(), data(c, 128), v.size() * 12);
    return v;
  }
  void from(uint32_t src, uint16_t id, const bytes& d) {
    kf::hsdb_rx_push(0, src, frame({{id, d}}));
    // The frame is handled before from() returns, so the requests, items or alerts it causes can
    // be checked at once.
    iop_hsdb_rx(c);
  }
  // The requests sent as {tag, destination mask}.
  static std::vector<std::pair<uint32_t, uint32_t>> rqsts() {
    std::vector<std::pair<uint32_t, uint32_t>> v;
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      if (f.data.size() >= 20 && utl_get_le16(&f.data[0]) == 130) v.push_back({utl_get_le32(&f.data[8]), f.mask});
    return v;
  }
  // The item records sent with their destination masks.
  static std::vector<std::pair<bytes, uint32_t>> items() {
    std::vector<std::pair<bytes, uint32_t>> v;
    for (const kf::hsdb_frame& f : kf::hsdb_puts()) {
      // Eight header bytes come first, with the packet id at 0 and the data length at 2. Shorter
      // frames are skipped before these fields are read.
      if (f.data.size() < 8 || utl_get_le16(&f.data[0]) != 131) continue;
      const uint16_t n = utl_get_le16(&f.data[2]);
      v.push_back({bytes(f.data.begin() + 8, f.data.begin() + 8 + n), f.mask});
    }
    return v;
  }
};

// ---- announcing ----

TEST_F(Xfil, TablesAreAnnouncedInThirtyFiveSlices) {
  // A slice holds the table's size divided by 35, rounded up. 70 entries give 2 per slice. 3356
  // give 96, so 34 full slices carry 3264 entries and the last one the remaining 92.
  for (uint32_t n : {70u, 3356u}) {
    SCOPED_TRACE(n);
    std::vector<reg_xfil_tag_info> t;
    for (uint32_t i = 0; i < n; ++i) t.push_back(entry(static_cast<uint16_t>(3000 + i), static_cast<uint16_t>(i)));
    table(t);
    std::vector<size_t> lens;
    std::vector<reg_xfil_tag_info> all;
    for (int k = 0; k < 35; ++k) {
      auto s = announce();
      lens.push_back(s.size());
      all.insert(all.end(), s.begin(), s.end());
    }
    if (n == 70) {
      EXPECT_EQ(std::vector<size_t>(35, 2), lens);
    } else {
      std::vector<size_t> want(34, 96);
      want.push_back(92);
      EXPECT_EQ(want, lens);
    }
    // Joining the slices has to give the table back byte for byte, which rules out gaps, repeats
    // and a changed order.
    EXPECT_EQ(entries_bytes(t), entries_bytes(all));
    EXPECT_EQ(lens.front(), announce().size()) << "the next cycle starts over";
  }
}

TEST_F(Xfil, ASmallTableLeavesTheLaterSlicesEmptyAndAnEmptyOneSendsNothing) {
  table({entry(3001, 1), entry(3002, 1), entry(3003, 1)});
  size_t put = 0;
  // Three entries make slices of one, so three calls put a packet and the other 32 put nothing.
  for (int k = 0; k < 35; ++k) put += announce().empty() ? 0 : 1;
  EXPECT_EQ(3u, put);
  table({});
  EXPECT_TRUE(announce().empty());
}

TEST_F(Xfil, TheKernelsTableIsReadAtMostEvery500Ms) {
  table({entry(3001, 1)});
  const uint32_t reads = kf::reg_xfil_reads();
  // The clock stands still during these five receptions, so they have to be compared against the
  // copy read earlier.
  for (int k = 0; k < 5; ++k) from(BIT_PFD1, 127, entries_bytes({entry(3001, 1)}));
  EXPECT_EQ(reads, kf::reg_xfil_reads());
  kf::set_ms(kf::ms() + 500);
  from(BIT_PFD1, 127, entries_bytes({entry(3001, 1)}));
  EXPECT_EQ(reads + 1, kf::reg_xfil_reads());
}

// ---- comparing and requesting ----

TEST_F(Xfil, NewerItemsOfTheSenderAreRequestedFromItAlone) {
  // Versions are compared as wrapping 16-bit numbers: 0x0001 - 0xFFFF is 2 modulo 65536, so 0x0001
  // counts as newer. The stamp decides only between equal versions, and a missing value on either
  // side overrides both.
  struct {
    const char* what;
    reg_xfil_tag_info local, rcvd;
    bool rqst;
  } cases[] = {
      {"0x0001 is newer than 0xFFFF", entry(3001, 0xFFFF), entry(3001, 0x0001), true},
      {"0xFFFF is older than 0x0001", entry(3001, 0x0001), entry(3001, 0xFFFF), false},
      {"equal versions, received stamp larger", entry(3001, 7, 3), entry(3001, 7, 5), true},
      {"equal versions and stamps", entry(3001, 7, 5), entry(3001, 7, 5), false},
      {"equal versions, local stamp larger", entry(3001, 7, 5), entry(3001, 7, 3), false},
      {"no local value", entry(3001, 9, 0, 4, 0), entry(3001, 2), true},
      {"the sender holds no value", entry(3001, 1), entry(3001, 9, 0, 4, 0), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The extra entry in front puts the tag at index 1 locally but at index 0 in the packet, so
    // comparing equal positions would not find it.
    table({entry(2999, 1), k.local});
    kf::hsdb_clear_puts();
    from(BIT_PFD1, 127, entries_bytes({k.rcvd}));
    auto r = rqsts();
    if (k.rqst) {
      ASSERT_EQ(1u, r.size());
      EXPECT_EQ(3001u, r[0].first);
      EXPECT_EQ(BIT_PFD1, r[0].second);
    } else {
      EXPECT_TRUE(r.empty());
    }
  }
}

TEST_F(Xfil, ARequestCarriesTheTagThisDisplaysAddressAndTheSize) {
  table({entry(3001, 1, 0, 6)});
  from(BIT_PFD1, 127, entries_bytes({entry(3001, 2, 0, 6)}));
  ASSERT_EQ(1u, kf::hsdb_puts().size());
  const bytes& f = kf::hsdb_puts()[0].data;
  // The 8 header bytes are followed by 12 of data: tag at offset 8, the requester's address at 12
  // and the size at 16.
  ASSERT_EQ(20u, f.size());
  EXPECT_EQ(12, utl_get_le16(&f[2]));
  EXPECT_EQ(3001u, utl_get_le32(&f[8]));
  EXPECT_EQ(BIT_MFD1, utl_get_le32(&f[12]));
  EXPECT_EQ(6, utl_get_le16(&f[16]));
}

TEST_F(Xfil, ReceivedEntriesAreFoundNearTheirPlaceInTheLocalTable) {
  // The local table has the received run in the same order, after other entries, and one
  // received tag that it lacks.
  std::vector<reg_xfil_tag_info> local;
  // Ten foreign entries shift the run, so received index 0 corresponds to local index 10.
  for (uint16_t t = 100; t < 110; ++t) local.push_back(entry(t, 1));
  for (uint16_t t = 3000; t < 3005; ++t) local.push_back(entry(t, 1));
  table(local);
  std::vector<reg_xfil_tag_info> rx;
  for (uint16_t t = 3000; t < 3005; ++t) rx.push_back(entry(t, 2));
  // This replaces 3002 in mid-run. The entries behind it still have to be matched, so 3003 and
  // 3004 are expected among the requests.
  rx[2].tag = 4444;
  from(BIT_PFD1, 127, entries_bytes(rx));
  std::vector<uint32_t> tags;
  for (auto& r : rqsts()) tags.push_back(r.first);
  EXPECT_EQ((std::vector<uint32_t>{3000, 3001, 3003, 3004}), tags);

  // A first tag that the local table lacks asks for nothing.
  kf::hsdb_clear_puts();
  // The first tag anchors the search: without it even 3001, which is known and newer in the
  // packet, is not requested.
  rx[0].tag = 5555;
  from(BIT_PFD1, 127, entries_bytes(rx));
  EXPECT_TRUE(rqsts().empty());
}

TEST_F(Xfil, MalformedOrForeignTablesAreDropped) {
  table({entry(3001, 1)});
  bytes good = entries_bytes({entry(3001, 2)});
  bytes odd = good;
  // 13 bytes are no whole number of 12-byte entries.
  odd.push_back(0);
  from(BIT_PFD1, 127, odd);
  from(BIT_PFD1, 127, {});
  from(HOST, 127, good);   // the host's own address is no display's
  EXPECT_TRUE(rqsts().empty());
  // The same bytes from a display do lead to a request, so the earlier silence was due to the
  // length or the sender.
  from(BIT_PFD1, 127, good);
  EXPECT_EQ(1u, rqsts().size());
}

// ---- answering and taking items ----

TEST_F(Xfil, ARequestIsAnsweredWithTheItemAndItsCrc) {
  table({entry(3001, 1, 0, 5)});
  kf::reg_set(3001, {1, 2, 3, 4, 5});
  kf::reg_version_set(3001, 0x1234);
  bytes rq(12, 0);
  utl_put_le32(&rq[0], 3001);
  utl_put_le32(&rq[4], BIT_PFD1);
  utl_put_le16(&rq[8], 5);
  from(BIT_PFD1, 130, rq);
  auto it = items();
  ASSERT_EQ(1u, it.size());
  EXPECT_EQ(BIT_PFD1, it[0].second);
  const bytes& r = it[0].first;
  ASSERT_EQ(17u, r.size());
  EXPECT_EQ(5, utl_get_le16(&r[4]));
  EXPECT_EQ(0x1234, utl_get_le16(&r[6]));
  EXPECT_EQ(3001u, utl_get_le32(&r[8]));
  EXPECT_EQ((bytes{1, 2, 3, 4, 5}), bytes(r.begin() + 12, r.end()));
  // The expected value comes from zlib and not from utl_crc32_calc, so an error in the project's
  // own CRC code would show.
  EXPECT_EQ(zlib_reg(bytes(r.begin() + 4, r.end())), utl_get_le32(&r[0]));

  // Too large a size, or an item that cannot be read, is not answered.
  kf::hsdb_clear_puts();
  utl_put_le16(&rq[8], 0);
  from(BIT_PFD1, 130, rq);
  utl_put_le32(&rq[0], 3999);
  // The size goes back to 5, so this second request differs from the answered one in its tag
  // alone.
  utl_put_le16(&rq[8], 5);
  from(BIT_PFD1, 130, rq);
  EXPECT_TRUE(items().empty());
}

TEST_F(Xfil, OnlyWholeNewerItemsOfAKnownTagAndSizeAreTaken) {
  // Each rejected case breaks one condition. Apart from the wrong-CRC case the records carry a
  // valid CRC, so the check named in the case has to stop them.
  struct {
    const char* what;
    bytes rec;
    uint32_t src;
    uint16_t pkt;
    bool taken;
  } cases[] = {
      {"a good record", item_rec(3001, 8, {9, 9, 9, 9}), BIT_PFD1, 132, true},
      {"a wrong CRC", [] { bytes r = item_rec(3001, 8, {9, 9, 9, 9}); r[0] ^= 1; return r; }(), BIT_PFD1, 132, false},
      {"another size than the local entry's", item_rec(3001, 8, {9, 9, 9}), BIT_PFD1, 132, false},
      {"a tag the table lacks", item_rec(3002, 8, {9, 9, 9, 9}), BIT_PFD1, 132, false},
      {"an older version", item_rec(3001, 4, {9, 9, 9, 9}), BIT_PFD1, 132, false},
      {"a packet longer than its record", [] { bytes r = item_rec(3001, 8, {9, 9, 9, 9}); r.push_back(0); return r; }(),
       BIT_PFD1, 132, false},
      {"MFD 1's data packet from PFD 1", item_rec(3001, 8, {9, 9, 9, 9}), BIT_PFD1, 131, false},
      {"from the host", item_rec(3001, 8, {9, 9, 9, 9}), HOST, 132, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Table, value and version are set anew for each case, as a record taken earlier would leave
    // version 8 and the nines behind.
    table({entry(3001, 5)});
    kf::reg_set(3001, {0, 0, 0, 0});
    kf::reg_version_set(3001, 5);
    // The write counter runs on over the cases, so the test compares its growth and not its value.
    const uint32_t writes = kf::reg_no_xfil_writes();
    from(k.src, k.pkt, k.rec);
    EXPECT_EQ(k.taken ? writes + 1 : writes, kf::reg_no_xfil_writes());
    EXPECT_EQ(k.taken ? (bytes{9, 9, 9, 9}) : (bytes{0, 0, 0, 0}), kf::reg_get(3001));
    if (k.taken) {
      EXPECT_EQ(8, kf::reg_version(3001)) << "the sender's version";
      uint32_t n = 0;
      const reg_xfil_tag_info* t = xfil_tbl(&n);
      ASSERT_EQ(1u, n);
      // The module's own table has to follow the write; otherwise the next table from PFD 1 would
      // make it request the item again.
      EXPECT_EQ(8, t[0].write_cnt);
      EXPECT_EQ(0u, t[0].crc) << "stamp";
    }
  }
}

// ---- pushing and the hold-off ----

TEST_F(Xfil, APushGoesToEveryDisplayAndTag3135HoldsTheAnnouncementsFor7s) {
  table({entry(3001, 1), entry(3135, 1)});
  kf::reg_set(3135, {1, 2, 3, 4});
  kf::hsdb_set_online(BIT_PFD1 | 2);
  xfil_push(3135, 4);
  auto it = items();
  ASSERT_EQ(1u, it.size());
  // The mask keeps the three low address bits. The expected 3 names both other displays and leaves
  // out this display's own bit, 4.
  EXPECT_EQ(BIT_PFD1 | 2u, it[0].second & 0x7);
  const uint32_t t0 = kf::ms();
  // Polls run from 0 to 6750 ms after the push; at exactly 7000 ms the announcements have to
  // resume.
  for (uint32_t t = 0; t < 7000; t += 250) {
    kf::set_ms(t0 + t);
    EXPECT_TRUE(announce().empty()) << t;
  }
  // Tables received during the hold-off ask for nothing.
  from(BIT_PFD1, 127, entries_bytes({entry(3001, 9)}));
  EXPECT_TRUE(rqsts().empty());
  kf::set_ms(t0 + 7000);
  EXPECT_FALSE(announce().empty());
}

// ---- the cross-talk alert ----

TEST_F(Xfil, AMissingTableRaisesXtalkErrorUntilItArrivesAgain) {
  table({entry(3001, 1)});
  // PFD 2 is not installed: its silence raises nothing.
  xfil_tbl_tmo(129, c);
  EXPECT_TRUE(kf::alerts().empty());
  EXPECT_EQ(0u, xfil_missing());
  xfil_tbl_tmo(127, c);
  ASSERT_EQ(1u, kf::alerts().size());
  EXPECT_EQ(2038, kf::alerts()[0].id());
  EXPECT_EQ("XTALK ERROR", kf::alerts()[0].main_txt());
  EXPECT_EQ(BIT_PFD1, xfil_missing());
  // A further time-out of the display that is not installed must neither add its bit nor clear PFD
  // 1's.
  xfil_tbl_tmo(129, c);
  EXPECT_EQ(BIT_PFD1, xfil_missing());
  from(BIT_PFD1, 127, entries_bytes({entry(3001, 1)}));
  EXPECT_EQ(0u, xfil_missing());
  EXPECT_TRUE(kf::alerts().empty());
}

TEST_F(Xfil, TheTimeOutOfTheBusLayerRaisesTheAlert) {
  table({entry(3001, 1)});
  from(BIT_PFD1, 127, entries_bytes({entry(3001, 1)}));
  // Here the alert has to come by way of iop_hsdb_rx_tmo, 1100 ms after the last table, and not
  // from a direct call of xfil_tbl_tmo.
  kf::set_ms(kf::ms() + 1100);
  iop_hsdb_rx_tmo(c);
  ASSERT_EQ(1u, kf::alerts().size());
  EXPECT_EQ(2038, kf::alerts()[0].id());
}

}  // namespace
