// The weather-radar and traffic-mode clients on stand-in regions: collection of newer radials,
// the run-length decoder, the status block and the one-field commands.
#include "iohub_dru_intf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "clients_fixture.h"

namespace {

// Forgets both region mappings before and after each test, so that no test reads a region built by
// another. The output records are filled with 0xEE, which marks the ones a collection did not
// write.
class Radar : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    iohub_dru_reset_map();
    iop_trfc_reset_map();
    recs_.reset(new iohub_dru_radial[IOHUB_DRU_SLOTS]);
    memset(recs_.get(), 0xEE, sizeof(iohub_dru_radial) * IOHUB_DRU_SLOTS);
  }
  void TearDown() override {
    iohub_dru_reset_map();
    iop_trfc_reset_map();
    ClientsTest::TearDown();
  }
  // Must run before slot or put, which write through rgn_. Byte 24 is the mode; radials are
  // collected in mode 8, the default here, and not in mode 5.
  uint8_t* make(uint8_t mode = 8) {
    rgn_ = kf::iop_build_region(IOHUB_DRU_INTF_PATH, IOHUB_DRU_INTF_SIZE);
    rgn_[24] = mode;
    return rgn_;
  }
  iohub_dru_radial* slot(uint32_t k) {
    return reinterpret_cast<iohub_dru_radial*>(rgn_ + IOHUB_DRU_HDR_SIZE + IOHUB_DRU_SLOT_SIZE * k);
  }
  // A radial stored as is: 4 data bytes, byte 20 marking the slot.
  void put(uint32_t k, uint32_t stamp) {
    // Eight pixels fit the four bytes because each byte holds two. Bytes 1 to 7 are left alone,
    // and a test checks that they are not copied either.
    iohub_dru_radial* s = slot(k);
    s->valid = 1;
    s->stamp = stamp;
    s->enc = 0;
    s->len = 4;
    s->pixels = 8;
    s->b20 = 0xAABBCC00u | k;
    memcpy(s->data, "\x12\x34\x56\x78", 4);
  }
  // time goes in as the stamp to start after and comes back as the newest stamp collected. It
  // stays as it was when nothing is collected.
  uint32_t collect(uint32_t* time, uint32_t* first, uint32_t* last) {
    return iohub_dru_get_radials(time, first, last, recs_.get());
  }
  uint8_t* rgn_ = nullptr;
  std::unique_ptr<iohub_dru_radial[]> recs_;
};

TEST_F(Radar, RunLengthDecoding) {
  // A code byte holds the pixel value in its low three bits and the run length less one in the
  // upper five. 0x1A is 3 and 2, so four pixels of 2, packed as 0x22 0x22. 0xFF is 32 pixels of 7.
  // A run that passes the pixel count is an error, as is code that ends too early.
  const struct {
    std::vector<uint8_t> code;
    uint16_t pixels;
    int32_t want;
    std::vector<uint8_t> out;
  } cases[] = {
      {{0x1A}, 4, 0, {0x22, 0x22}},
      {{0x1A}, 3, -1, {}},
      {{0x00, 0x11}, 4, 0, {0x01, 0x11}},
      {{0x0F, 0x07}, 3, 0, {0x77, 0x70}},        // an odd count ends with a high nibble
      {{0x01}, 2, -1, {}},                       // the data runs out
      {{0xFF, 0xFF}, 64, 0, std::vector<uint8_t>(32, 0x77)},
      {{0x1A}, 0, 0, {}},                        // no pixels: nothing to decode
  };
  for (const auto& c : cases) {
    uint8_t dst[40];
    memset(dst, 0xCC, sizeof dst);
    EXPECT_EQ(iohub_dru_rle_decode(dst, c.code.data(), c.pixels, static_cast<uint16_t>(c.code.size())), c.want);
    for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(dst[i], c.out[i]) << i;
    if (c.want != 0) {
      // The first byte beyond the rounded-up output must keep its fill: for 3 pixels that is byte
      // 2.
      EXPECT_EQ(dst[(c.pixels + 1) / 2], 0xCC) << "written past the count";
    }
  }
  uint8_t d[2];
  EXPECT_EQ(iohub_dru_rle_decode(nullptr, d, 1, 1), -1);
  EXPECT_EQ(iohub_dru_rle_decode(d, nullptr, 1, 1), -1);
}

TEST_F(Radar, NewestRadialCountsAndTheTimeStamp) {
  make();
  put(3, 10);
  put(7, 20);
  put(9, 20);
  // Starting from time 0, the collection takes just the radials with the newest stamp, 20. Slot 3
  // with stamp 10 is left out although 10 is above 0.
  uint32_t time = 0, first = 0, last = 0;
  EXPECT_EQ(iohub_dru_new_radial_cnt(19), 2u);
  EXPECT_EQ(collect(&time, &first, &last), 2u);
  EXPECT_EQ(time, 20u);
  EXPECT_EQ(first, 7u);
  EXPECT_EQ(last, 9u);
  EXPECT_EQ(recs_[7].valid, 1);
  EXPECT_EQ(recs_[9].valid, 1);
  EXPECT_EQ(recs_[3].valid, 0xEE);   // not collected
  // Byte 20 of every collected record comes from the newest (the first of equals).
  EXPECT_EQ(recs_[9].b20, 0xAABBCC07u);
  EXPECT_EQ(recs_[7].b20, 0xAABBCC07u);
  EXPECT_EQ(memcmp(recs_[9].data, "\x12\x34\x56\x78", 4), 0);
  EXPECT_EQ(recs_[9].rsvd1, 0xEE);   // bytes 1 to 7 are not written
  // -1 means that nobody holds the semaphore, so the collection gave it back.
  EXPECT_EQ(kf::smphr_holder(17), -1);
  // Nothing newer now.
  EXPECT_EQ(collect(&time, &first, &last), 0u);
  // With nothing found, first is one past the highest slot number, 256.
  EXPECT_EQ(first, 257u);
}

TEST_F(Radar, CountsOfACollection) {
  // A single new radial is not enough for a collection. From three on, the last one found is held
  // back, and 24 is the most that one call returns.
  const struct {
    uint32_t found, want;
  } cases[] = {{1, 0}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {30, 24}};
  for (const auto& c : cases) {
    make();
    for (uint32_t i = 0; i < c.found; ++i) put(10 + i, 100 + i);
    uint32_t time = 50, first = 0, last = 0;
    EXPECT_EQ(collect(&time, &first, &last), c.want) << c.found;
    if (c.want) {
      EXPECT_EQ(first, 10u);
      // With 30 found, slots 10 to 33 are taken and time becomes 123, so stamps 124 to 129 are
      // still newer.
      EXPECT_EQ(last, 10 + c.want - 1) << c.found;
      EXPECT_EQ(time, 100 + c.want - 1) << c.found;   // the rest stays for the next call
    } else {
      EXPECT_EQ(time, 50u);
    }
  }
}

TEST_F(Radar, ModesOrderAndUnusableRegions) {
  make(5);
  put(1, 10);
  put(2, 11);
  uint32_t time = 1, first, last;
  EXPECT_EQ(collect(&time, &first, &last), 0u);
  rgn_[24] = 8;
  // The mode is right again, so the nonzero byte 0 alone makes the region unusable, for the count
  // and the status as well.
  rgn_[0] = 1;
  EXPECT_EQ(collect(&time, &first, &last), 0u);
  EXPECT_EQ(iohub_dru_new_radial_cnt(0), 0u);
  uint8_t sts[52];
  EXPECT_FALSE(iohub_dru_get_sts(sts));
  rgn_[0] = 0;
  // View 1 with its order byte 0xFF walks down from 256: the high slots are found first.
  make(8);
  for (uint32_t k : {1u, 2u, 250u, 251u, 252u}) put(k, 10 + k);
  rgn_[10] = 1;
  rgn_[17] = 0xFF;
  time = 1;
  // Five are found and the last is held back. Walking down, that is slot 1, so 252, 251, 250 and 2
  // are taken. first and last are the lowest and highest slot numbers, not the order of finding.
  EXPECT_EQ(collect(&time, &first, &last), 4u);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(last, 252u);
  EXPECT_EQ(recs_[1].valid, 0xEE);
  EXPECT_EQ(time, 262u);
  // A busy semaphore reads nothing.
  kf::smphr_hold(17, 10);
  time = 1;
  EXPECT_EQ(collect(&time, &first, &last), 0u);
  EXPECT_EQ(iohub_dru_new_radial_cnt(0), 0u);
  EXPECT_FALSE(iohub_dru_get_sts(sts));
  kf::smphr_hold(17, -1);
}

TEST_F(Radar, CodedAndOversizedSlots) {
  make();
  put(4, 30);
  put(5, 31);
  put(6, 32);
  // The coded byte expands to four pixels of 2, which matches the count of this slot but not the
  // count of 3 in slot 5.
  slot(4)->enc = 2;
  slot(4)->len = 1;
  slot(4)->pixels = 4;
  slot(4)->data[0] = 0x1A;
  slot(5)->enc = 2;
  slot(5)->len = 1;
  slot(5)->pixels = 3;   // does not decode to its count
  slot(5)->data[0] = 0x1A;
  slot(6)->len = 1025;   // longer than a record's data
  uint32_t time = 1, first, last;
  ASSERT_EQ(collect(&time, &first, &last), 2u);   // three found, two collected
  EXPECT_EQ(recs_[4].valid, 1);
  EXPECT_EQ(recs_[4].data[0], 0x22);
  EXPECT_EQ(recs_[4].data[1], 0x22);
  // A radial that cannot be decoded still counts in the result. Its record is marked not valid, so
  // a caller must test valid on each record.
  EXPECT_EQ(recs_[5].valid, 0);
  put(7, 40);
  put(8, 41);
  slot(7)->len = 1025;
  // At two pixels per byte, 2049 pixels would need 1025 bytes, one more than a record holds.
  slot(8)->pixels = 2049;
  slot(8)->enc = 2;
  // Skips the stamps 30 to 32 from above and leaves exactly the two oversized slots.
  time = 35;
  ASSERT_EQ(collect(&time, &first, &last), 2u);
  EXPECT_EQ(recs_[7].valid, 0);
  EXPECT_EQ(recs_[8].valid, 0);
}

TEST_F(Radar, StatusBlockAndCommands) {
  uint8_t* r = make();
  // Each byte holds its own offset, which shows that the 52-byte status is copied from bytes 4 to
  // 55 of the region.
  for (uint32_t i = 4; i < 56; ++i) r[i] = static_cast<uint8_t>(i);
  uint8_t sts[52];
  ASSERT_TRUE(iohub_dru_get_sts(sts));
  EXPECT_EQ(sts[0], 4);
  EXPECT_EQ(sts[51], 55);

  // Where a setter has two rows, the first is refused and the second accepted. The lambdas narrow
  // the common int32_t to each setter's own parameter type.
  const struct {
    bool (*set)(int32_t);
    int32_t v;
    bool sent;
    uint32_t mask, ofst, width;
  } cases[] = {
      {[](int32_t v) { return iohub_dru_set_tilt(static_cast<int16_t>(v)); }, 2731, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_tilt(static_cast<int16_t>(v)); }, -2730, true, 0x02, 20, 2},
      {[](int32_t v) { return iohub_dru_set_mode(static_cast<uint8_t>(v)); }, 10, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_mode(static_cast<uint8_t>(v)); }, 8, true, 0x10, 24, 1},
      {[](int32_t v) { return iohub_dru_set_f80(static_cast<uint8_t>(v)); }, 0, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_f80(static_cast<uint8_t>(v)); }, 128, true, 0x80, 25, 1},
      {[](int32_t v) { return iohub_dru_set_stab(static_cast<uint8_t>(v)); }, 2, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_stab(static_cast<uint8_t>(v)); }, 1, true, 0x40, 16, 1},
      {[](int32_t v) { return iohub_dru_set_bearing(static_cast<int16_t>(v)); }, 16385, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_bearing(static_cast<int16_t>(v)); }, 16384, true, 0x08, 12, 2},
      {[](int32_t v) { return iohub_dru_set_gain(static_cast<int16_t>(v)); }, 193, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_gain(static_cast<int16_t>(v)); }, -448, true, 0x100, 26, 2},
      {[](int32_t v) { return iohub_dru_set_f04(static_cast<uint8_t>(v)); }, 5, false, 0, 0, 0},
      {[](int32_t v) { return iohub_dru_set_f04(static_cast<uint8_t>(v)); }, 4, true, 0x04, 9, 1},
      {[](int32_t v) { return iohub_dru_set_view(static_cast<uint8_t>(v)); }, 1, true, 0x20, 10, 1},
  };
  for (const auto& c : cases) {
    kf::clear_sends();
    EXPECT_EQ(c.set(c.v), c.sent) << c.v;
    if (!c.sent) {
      EXPECT_TRUE(kf::sends().empty()) << c.v;
      continue;
    }
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    EXPECT_EQ(m.to, 27u);
    EXPECT_EQ(m.op(), 0x8032);
    ASSERT_EQ(m.data.size(), 32u);
    EXPECT_EQ(m.u32(4), c.mask);
    // The mask is at byte 4 and the field at 4 + ofst. For the tilt of -2730, which is 0xF556,
    // bytes 24 and 25 become 0x56 and 0xF5. Comparing the whole message proves that the other
    // fields stay zero.
    kf::bytes want(32, 0);
    want[0] = 0x32;
    want[1] = 0x80;
    memcpy(want.data() + 4, &c.mask, 4);
    memcpy(want.data() + 4 + c.ofst, &c.v, c.width);
    EXPECT_EQ(m.data, want) << c.v;
  }
}

TEST_F(Radar, TrafficMode) {
  // 4 is the answer when the region is missing, and also when the mode byte is out of range, as
  // with 7 below.
  EXPECT_EQ(iop_trfc_intf_get_mode(), 4);
  uint8_t* r = kf::iop_build_region(IOP_TRFC_INTF_PATH, IOP_TRFC_INTF_SIZE);
  r[2] = 3;
  EXPECT_EQ(iop_trfc_intf_get_mode(), 3);
  r[2] = 7;
  EXPECT_EQ(iop_trfc_intf_get_mode(), 4);
  iop_trfc_send_8025(1);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, 28u);
  EXPECT_EQ(kf::sends()[0].data, (kf::bytes{0x25, 0x80, 0, 0, 1}));
}

}  // namespace
