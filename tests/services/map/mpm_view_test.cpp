// The map task's view table: making room under each owner's limit, view ids, the hand-over of a
// slot when its current view closes, the geometry of channel 3, and the stored settings a new
// view loads with their defaults.
#include <cmath>
#include <cstring>

#include "mpm_fixture.h"

namespace {

using MpmView = MpmTest;

// The in_use entries are 0 or 1, so their sum is the number of open views.
uint32_t open_count() {
  uint32_t n = 0;
  for (uint8_t u : mpm_view_tbl_g.in_use) n += u;
  return n;
}

TEST_F(MpmView, OwnersSixAndNineCloseEachOthersViews) {
  const uint8_t a = open(0, 0, 6);
  ASSERT_NE(a, 255);
  const uint8_t b = open(0, 1, 9);
  ASSERT_NE(b, 255);
  EXPECT_EQ(view(a), nullptr);   // owner 6's view closed for owner 9
  const uint8_t c = open(1, 2, 6);
  ASSERT_NE(c, 255);
  EXPECT_EQ(view(b), nullptr);
  EXPECT_EQ(open_count(), 1u);
}

TEST_F(MpmView, OwnerNineHoldsFourAndAFifthClosesOneThatIsNotCurrent) {
  uint8_t ids[4];
  // Views 0 and 1 go to slot 0 and views 2 and 3 to slot 1. The later open on a slot becomes its
  // current view, which leaves ids[0] and ids[2] as candidates for closing.
  for (int i = 0; i < 4; ++i) ids[i] = open(i < 2 ? 0 : 1, static_cast<uint8_t>(i), 9);
  // Slot 0's current view is ids[1], slot 1's ids[3].
  EXPECT_EQ(mpm_view_tbl_g.slot_view[0], ids[1]);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[1], ids[3]);
  const uint8_t fifth = open(1, 7, 9);
  ASSERT_NE(fifth, 255);
  EXPECT_EQ(view(ids[0]), nullptr) << "the first view that is not current in its slot";
  EXPECT_NE(view(ids[1]), nullptr);
  EXPECT_NE(view(ids[2]), nullptr);
  EXPECT_NE(view(ids[3]), nullptr);
  EXPECT_EQ(open_count(), 4u);
  // An id holds the table entry in its low three bits and the client byte above them: entry 0 with
  // client byte 7 gives 56.
  EXPECT_EQ(fifth, (0 & 7) | (7 << 3));   // into the freed entry 0
}

TEST_F(MpmView, FiveOpenAfterMakingRoomClosesEveryViewAndTheNewOneTakesEntryZero) {
  open(0, 0, 9);
  open(0, 1, 9);
  open(0, 2, 3);
  open(1, 3, 15);
  open(1, 4, 16);
  ASSERT_EQ(open_count(), 5u);
  // Owner 9 is below its own limit, so that limit closes nothing, yet five views are open in
  // total. The new id is 0 | 2 << 3 = 16, which shows that entry 0 was free again.
  const uint8_t id = open(1, 2, 9);   // owner 9 holds 2 of its 4: room is made by closing all
  EXPECT_EQ(id, (0 & 7) | (2 << 3));
  EXPECT_EQ(open_count(), 1u);
  EXPECT_EQ(mpm_view_tbl_g.owner[0], 9u);
}

TEST_F(MpmView, AnOwnerOutsideTheTableLosesItsViewsAndIsRefused) {
  // Owner 5 has no limit: the views it got some other way are closed, the open answers 3.
  const uint8_t a = open(0, 0, 3);
  // The owner is written straight into the table because an open for owner 5 is refused and could
  // not create such a view.
  mpm_view_tbl_g.owner[0] = 5;
  const uint8_t b = open(1, 1, 16);
  answer r = rqst(MPM_RQ_OPEN, {0, 0, 0, 0, 5, 0, 0, 0});
  // The request itself succeeds with result 0; the refusal is in the data, status 3 followed by
  // the id 255 that stands for no view.
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.data, (kf::bytes{3, 255}));
  EXPECT_EQ(view(a), nullptr);
  EXPECT_NE(view(b), nullptr);
}

TEST_F(MpmView, IdsCarryTheEntryAndTheClientByte) {
  const uint8_t a = open(0, 5, 9);
  const uint8_t b = open(0, 5, 9);
  // Both views use client byte 5, so the ids 40 and 41 differ in the entry alone. Id 254 yields
  // the view in entry 0, although b was opened later.
  EXPECT_EQ(a, (0 | (5 << 3)));
  EXPECT_EQ(b, (1 | (5 << 3)));
  EXPECT_EQ(mpm_view_find(b), 1);
  EXPECT_EQ(mpm_view_get(254), view(a));
  EXPECT_EQ(mpm_view_next(a), view(b));
  EXPECT_EQ(mpm_view_next(b), nullptr);
  EXPECT_EQ(mpm_view_get(255), nullptr);
}

TEST_F(MpmView, ClosingASlotsCurrentViewHandsTheSlotToTheLastOpenViewOnIt) {
  const uint8_t a = open(0, 0, 9);
  const uint8_t b = open(1, 1, 9);
  const uint8_t c = open(0, 2, 9);
  const uint8_t d = open(0, 3, 9);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[0], d);
  EXPECT_EQ(rqst(MPM_RQ_CLOSE, {d}).data, (kf::bytes{0}));
  // The slot goes to the highest remaining entry on the same slot. After c closes, b is passed
  // over because it belongs to slot 1, and a takes over; with nothing left on the slot, its
  // current view is 255.
  EXPECT_EQ(mpm_view_tbl_g.slot_view[0], c);
  EXPECT_EQ(mpm_view_close(c), 0);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[0], a);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[1], b);
  EXPECT_EQ(mpm_view_close(a), 0);
  EXPECT_EQ(mpm_view_tbl_g.slot_view[0], 255);
  EXPECT_EQ(rqst(MPM_RQ_CLOSE, {a}).data, (kf::bytes{3}));
}

TEST_F(MpmView, AnOpenWithASlotOtherThanZeroOrOneIsRefused) {
  for (uint8_t slot : {2, 7, 255}) EXPECT_EQ(open(slot, 0, 9), 255) << int(slot);
  EXPECT_EQ(open_count(), 0u);
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmView, OpenRestartsABusyDrawingTaskUnderBothLocks) {
  mpm_main_busy = 1;
  open(0, 0, 9);
  ASSERT_EQ(kf::restarts().size(), 1u);
  EXPECT_EQ(kf::restarts()[0], (std::pair<uint32_t, uint32_t>{34, 1}));
  EXPECT_EQ(kf::smphr_holder(32), -1);
  EXPECT_EQ(kf::smphr_holder(9), -1);
  EXPECT_EQ(mpm_ctrl_busy, 0);

  // Two failures in turn: semaphore 32 not obtained ends in a fatal message, while a refused
  // restart (answer 21) is only logged and still releases semaphore 9.
  kf::smphr_hold(32, 34);   // the drawing task keeps the view geometry
  open(0, 1, 9);
  EXPECT_EQ(fatal(), (std::vector<std::string>{"mpm_main 393"}));
  kf::smphr_hold(32, -1);
  kf::restart_answer(21);
  open(0, 2, 9);
  EXPECT_EQ(logged().back(), "mpm_main 385");
  EXPECT_EQ(kf::smphr_holder(9), -1);
  // The flag is a global that outlives the fixture; left at 1 it would make the opens of a later
  // test restart the drawing task.
  mpm_main_busy = 0;
}

TEST_F(MpmView, GeometrySetsThePictureOnTheRegionAndRefusesOneThatDoesNotFit) {
  const uint8_t id = open(0, 0, 9);
  EXPECT_EQ(geometry(id, 10, 4).result, 0);
  mpm_view* v = view(id);
  EXPECT_EQ(v->dsp_w, 10);
  EXPECT_EQ(v->dsp_h, 4);
  // The row length is rounded up to a multiple of 4, so 10 pixels take 12 bytes.
  EXPECT_EQ(v->out_bm.stride, 12);
  EXPECT_EQ(v->out_bm.pixels, mpm_rgn);
  EXPECT_EQ(v->terr.ch50_next, 5);
  const struct {
    // The region holds 1024 x 1024 = 1048576 bytes. 1024 x 1025 is one row too many, and 65535 x
    // 65535 = 4294836225 is beyond a signed 32-bit product, so a check that wrapped could let it
    // through. A refused size leaves the former 10 x 4 in place.
    uint16_t w, h;
  } bad[] = {{0, 10}, {10, 0}, {1024, 1025}, {1023, 1029}, {65535, 65535}};
  for (const auto& b : bad) {
    EXPECT_EQ(geometry(id, b.w, b.h).result, 3) << b.w << "x" << b.h;
    EXPECT_EQ(v->dsp_w, 10);
    EXPECT_EQ(v->dsp_h, 4);
  }
  EXPECT_EQ(geometry(id, 1024, 1024).result, 0);   // the whole region
}

TEST_F(MpmView, AViewWithoutStoredSettingsStartsAtTheDefaultsAndWritesTheProjectionBack) {
  const uint8_t id = open(0, 0, 9);
  mpm_view* v = view(id);
  EXPECT_EQ(v->prj.range_idx, 12);
  EXPECT_EQ(static_cast<uint32_t>(v->prj.ctr_lat), 0x1FC09947u);
  EXPECT_EQ(static_cast<uint32_t>(v->prj.ctr_lon), 0xBC96447Cu);
  const double semicircle = 180.0 / 2147483648.0;
  EXPECT_NEAR(v->prj.ctr_lat * semicircle, 44.651726, 1e-6);
  EXPECT_NEAR(v->prj.ctr_lon * semicircle, -94.799556, 1e-6);
  EXPECT_EQ(int32_t{v->prj.lat_per_px}, 3449577);
  EXPECT_EQ(int32_t{v->prj.lon_per_px}, 4849053);
  // The projection is written back as a whole: 76 bytes equal to the default record.
  const kf::bytes stored = kf::reg_get(2007);
  ASSERT_EQ(stored.size(), 76u);
  EXPECT_EQ(memcmp(stored.data(), &mpm_prj_dflt, 76), 0);

  // The single settings take their defaults and are not written back.
  EXPECT_EQ(v->sttng_3072, 2700);
  EXPECT_EQ(writes_of(3072), 0u);
  EXPECT_EQ(v->layout_kind1, 3);
  EXPECT_EQ(v->terr.tdb_status, 12);
  EXPECT_EQ(v->sttng_3066, 3);
  EXPECT_EQ(v->terr.ch57[1], 1);
  const uint8_t lbl[24] = {1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 2, 2, 1, 1, 1, 1, 1, 0, 1, 4, 0};
  EXPECT_EQ(memcmp(v->lbl_size, lbl, 24), 0);
  EXPECT_EQ(v->range_max, 28);
  EXPECT_EQ(v->range_min, 1);
}

TEST_F(MpmView, StoredSettingsAreLoadedAndOneUnreadableClassTagResetsAllFiftyThree) {
  const mpm_prj p = [] {
    // The range index differs from the default 12, so a 7 in the view proves that the stored
    // record was used.
    mpm_prj q = mpm_prj_dflt;
    q.range_idx = 7;
    return q;
  }();
  kf::reg_set(2007, kf::bytes(reinterpret_cast<const uint8_t*>(&p), reinterpret_cast<const uint8_t*>(&p) + 76));
  kf::reg_set(3072, {0x10, 0x0E, 0, 0});   // 3600 s
  // A tag of 0 means the class has no stored setting; it is skipped here and keeps its default.
  for (uint32_t c = 0; c < MPM_CLASSES; ++c)
    if (uint32_t tag = mpm_class_tag(c)) kf::reg_set(tag, {5});
  const uint8_t id = open(0, 0, 9);
  EXPECT_EQ(view(id)->prj.range_idx, 7);
  EXPECT_EQ(view(id)->sttng_3072, 3600);
  EXPECT_EQ(view(id)->cls_range[0], 5);
  EXPECT_EQ(view(id)->cls_range[5], mpm_class_settings[5].dflt);   // no tag: its default
  EXPECT_EQ(writes_of(3077), 0u);

  // One missing tag is enough: the next open puts the default into every class and writes the
  // tagged ones back. The expression below accepts 33 + 2 + 4 + 3 = 42 tags, the number of writes
  // expected.
  kf::reg_del(3109);
  kf::clear_sends();
  const size_t before = kf::reg_writes().size();
  const uint8_t id2 = open(0, 1, 9);
  uint32_t tags = 0;
  for (size_t i = before; i < kf::reg_writes().size(); ++i) {
    const uint32_t t = kf::reg_writes()[i].tag;
    tags += (t >= 3077 && t <= 3109) || t == 3143 || t == 3144 || (t >= 3152 && t <= 3155) || t == 3175 ||
            t == 3178 || t == 3179;
  }
  EXPECT_EQ(tags, 42u);
  for (uint32_t c = 0; c < MPM_CLASSES; ++c) EXPECT_EQ(view(id2)->cls_range[c], mpm_class_settings[c].dflt) << c;
  EXPECT_EQ(kf::reg_get(3077), (kf::bytes{28}));
}

TEST_F(MpmView, CloseOwnerAnswersWhetherItClosedAny) {
  open(0, 0, 9);
  open(1, 1, 9);
  EXPECT_EQ(mpm_view_close_owner(3), 3);
  EXPECT_EQ(mpm_view_close_owner(9), 0);
  EXPECT_EQ(open_count(), 0u);
}

}  // namespace
