// The map-database task on the kernel test double: handles opened and released, requests on
// another task's handle, payload lengths, unknown sub-commands and handles outside the table,
// the walks' records in the slots (one that does not fit), and the region's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fake_fixture.h"
#include "mapdb.h"
#include "mem_pvg.h"
#include "utl_bytes.h"

namespace {

uint32_t g_area_pts = 3;
// Answers 0 for BASEMAP alone; a null or different name gives 2, a value the tests can tell from
// the real reader's 1.
int32_t open_ok(mdb_hndl*, const char* name, const char*, uint16_t) { return name && strcmp(name, "BASEMAP") == 0 ? 0 : 2; }
void close_ok(mdb_hndl*) {}
// Adding one shows that the slot holds the function's answer and not the requested value: 7 comes
// back as 8.
uint8_t rsltn_ok(mdb_hndl*, uint8_t r) { return static_cast<uint8_t>(r + 1); }
// Fills the record with each byte's own index, so a test can check where a byte landed. Writing
// stops at cap, but n still reports the full count, which is how the task can learn that a record
// is too big.
int32_t area_n(mdb_hndl*, bool, uint16_t, uint8_t* rec, uint32_t cap, uint32_t* n) {
  *n = g_area_pts;
  for (uint32_t i = 0; i < 32 + 8 * g_area_pts && i < cap; ++i) rec[i] = static_cast<uint8_t>(i);
  return 0;
}
int32_t line_none(mdb_hndl*, bool, uint16_t, uint8_t*, uint32_t, uint32_t* n) {
  *n = 0;
  return 3;
}
int32_t lbl_ok(mdb_hndl*, const uint8_t*, uint8_t, uint16_t, uint32_t, char* text, uint32_t cap) {
  strncpy(text, "KANSAS CITY", cap);
  return 0;
}
// The entries are positional: open, close, resolution, area walk, line walk, label.
const mdb_ses_ops OPS = {open_ok, close_ok, rsltn_ok, area_n, line_none, lbl_ok};

// Requests go straight into mdb_handle_rqst with a chosen sender, so a test can act as several
// tasks without switching the caller.
class MdbTask : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(MDB_TASK);
    g_area_pts = 3;
    mdb_ses_set_ops(&OPS);
    ASSERT_TRUE(mdb_task_start());
  }
  void TearDown() override {
    mdb_ses_set_ops(nullptr);
    FakeKernelTest::TearDown();
  }
  // One request from the sender; its reply.
  static kf::reply_rec rqst(uint32_t sender, uint8_t hndl, uint8_t sub, uint32_t len, const uint8_t* payload = nullptr) {
    // The message has the handle in byte 0, the sub-command in byte 1, up to 128 payload bytes
    // from byte 2 and the payload length as a little-endian word at byte 132.
    uint8_t m[MDB_MSG_SIZE] = {};
    m[0] = hndl;
    m[1] = sub;
    // The copy stops at 128 bytes while the length is stored as given, so a test can announce 129
    // bytes without overrunning the message.
    if (payload) memcpy(m + 2, payload, len < 128 ? len : 128);
    utl_put_le32(m + 132, len);
    const size_t before = kf::replies().size();
    mdb_handle_rqst(m, sender);
    EXPECT_EQ(kf::replies().size(), before + 1) << "one reply to every request";
    // With no reply recorded, a result of -100 is returned, so the caller's check fails instead of
    // reading an empty list.
    return kf::replies().size() > before ? kf::replies().back() : kf::reply_rec{0, -100, {}};
  }
  static uint8_t open_hndl(uint32_t sender) {
    const kf::reply_rec r = rqst(sender, MDB_NO_HNDL, MDB_SUB_OPEN_HNDL, 0);
    EXPECT_EQ(r.data.size(), 1u);
    // 0xEE lies outside the ten handles, so a failed open can't pass for a handle.
    return r.data.empty() ? 0xEE : r.data[0];
  }
  // Maps the region as a reader and returns the start of slot 0. In a slot, bytes 0 to 3 hold the
  // task, byte 4 the sub-command, bytes 8 to 11 the data length, byte 12 the valid flag, and the
  // data starts at byte 13.
  static const uint8_t* rgn() {
    static void* slot = nullptr;
    static const mem_usr_share_desc d = {"/shr_mem/mdb_intf.shr", MEM_USR_SHARE_READER, MDB_RGN_SIZE, 0, &slot};
    slot = nullptr;
    return mem_usr_share_attach(&d) ? static_cast<const uint8_t*>(slot) : nullptr;
  }
};

TEST_F(MdbTask, TheRegionHoldsTenSlotsOfFourThousandOneHundredTwelveBytes) {
  // Ten slots of 4112 bytes make 41,120, after a 12-byte file header.
  EXPECT_EQ(std::filesystem::file_size(kf::host_path("/shr_mem/mdb_intf.shr")), 12u + 41120u);
  for (uint32_t i = 0; i < MDB_HNDLS; ++i) {
    // A free handle has owner -1 and state 3.
    EXPECT_EQ(mdb_hndl_get(i)->owner, -1);
    EXPECT_EQ(mdb_hndl_get(i)->state, 3);
  }
}

TEST_F(MdbTask, ElevenOpensWithoutReleaseTheEleventhAnswersSevenWithHandle255) {
  for (uint8_t i = 0; i < MDB_HNDLS; ++i) {
    const kf::reply_rec r = rqst(30 + i, MDB_NO_HNDL, MDB_SUB_OPEN_HNDL, 0);
    EXPECT_EQ(r.result, MDB_R_HNDL_CHANGED);
    ASSERT_EQ(r.data.size(), 1u);
    EXPECT_EQ(r.data[0], i);
    EXPECT_EQ(mdb_hndl_get(i)->owner, int32_t(30 + i));
  }
  const kf::reply_rec r = rqst(45, MDB_NO_HNDL, MDB_SUB_OPEN_HNDL, 0);
  EXPECT_EQ(r.result, MDB_R_NO_HNDL);
  EXPECT_EQ(r.data, kf::bytes{255});
  // A release frees the lowest slot again.
  EXPECT_EQ(rqst(34, 4, MDB_SUB_CLOSE_HNDL, 0).result, MDB_R_HNDL_CHANGED);
  // Slot 4 went to task 34 (30 + 4), so that task has to be the one releasing it.
  EXPECT_EQ(mdb_hndl_get(4)->owner, -1);
  EXPECT_EQ(open_hndl(45), 4);
}

TEST_F(MdbTask, AnotherTasksHandleAnswersFiveAndLeavesTheSlot) {
  const uint8_t h = open_hndl(30);
  uint8_t box[16] = {};
  EXPECT_EQ(rqst(30, h, MDB_SUB_BBOX, 16, box).result, 0);
  const uint8_t* r = rgn();
  // The region is live memory, so the slot is copied first. The comparison below then shows that a
  // refused request doesn't even change the sender or sub-command kept there.
  const std::vector<uint8_t> before(r + MDB_SLOT_SIZE * h, r + MDB_SLOT_SIZE * (h + 1));
  EXPECT_EQ(rqst(31, h, MDB_SUB_BBOX, 16, box).result, MDB_R_NOT_OWNER);
  EXPECT_EQ(rqst(31, h, MDB_SUB_CLOSE_HNDL, 0).result, MDB_R_NOT_OWNER);
  EXPECT_EQ(std::vector<uint8_t>(r + MDB_SLOT_SIZE * h, r + MDB_SLOT_SIZE * (h + 1)), before);
  EXPECT_EQ(mdb_hndl_get(h)->owner, 30);
}

TEST_F(MdbTask, HandlesOutsideTheTableAnswerSix) {
  open_hndl(30);
  // 10 is the first value past the table, whose handles run from 0 to 9.
  for (uint8_t h : {10, 100, 254, 255}) EXPECT_EQ(rqst(30, h, MDB_SUB_BBOX, 16).result, MDB_R_BAD_HNDL) << int(h);
}

TEST_F(MdbTask, PayloadLengthsAreChecked) {
  const uint8_t h = open_hndl(30);
  const kf::reply_rec r = rqst(30, h, MDB_SUB_BBOX, 12);
  EXPECT_EQ(r.result, MDB_R_BAD_LEN);
  const uint8_t* s = rgn() + MDB_SLOT_SIZE * h;
  // A wrong length still records the sender and the sub-command in the slot; only the valid byte
  // tells a client that there is no data.
  EXPECT_EQ(s[12], 0) << "valid byte";
  EXPECT_EQ(utl_get_le32(s), 30u);
  EXPECT_EQ(s[4], MDB_SUB_BBOX);
  EXPECT_EQ(rqst(30, h, MDB_SUB_RSLTN, 129).result, MDB_R_BAD_LEN);
  EXPECT_EQ(rqst(30, h, MDB_SUB_OPEN, 100).result, MDB_R_BAD_LEN);
  EXPECT_EQ(rqst(30, h, MDB_SUB_CLOSE, 7).result, 0);   // any length
}

TEST_F(MdbTask, AnUnknownSubCommandAnswersEightAtOnceAndTheSlotBelongsToNoOne) {
  const uint8_t h = open_hndl(30);
  for (uint8_t sub : {13, 200}) {
    const kf::reply_rec r = rqst(30, h, sub, 0);
    EXPECT_EQ(r.result, MDB_R_BAD_LEN);
    const uint8_t* s = rgn() + MDB_SLOT_SIZE * h;
    // The slot's task field and the handle's owner are separate: an unknown sub-command sets the
    // first to -1, while the table still names task 30.
    EXPECT_EQ(static_cast<int32_t>(utl_get_le32(s)), -1);
    EXPECT_EQ(utl_get_le32(s + 8), 0u);
    EXPECT_EQ(s[12], 0);
  }
  EXPECT_EQ(mdb_hndl_get(h)->owner, 30) << "the handle stays the client's";
}

// One handle is taken through a whole session, and every step reads back either the handle's table
// entry or the slot.
TEST_F(MdbTask, OpenFilterBoxResolutionWalkAndLabelFillTheSlot) {
  const uint8_t h = open_hndl(30);
  uint8_t open[104] = {};
  memcpy(open, "BASEMAP", 7);
  open[101] = 1;
  EXPECT_EQ(rqst(30, h, MDB_SUB_OPEN, 104, open).result, 0);
  open[50] = 1;   // no database name
  // With byte 50 set the name reaches open_ok as null, hence 2, although BASEMAP is still in the
  // payload.
  EXPECT_EQ(rqst(30, h, MDB_SUB_OPEN, 104, open).result, 2);

  uint8_t fltr[128] = {};
  utl_put_le16(fltr, 0x1F);
  utl_put_le16(fltr + 40, 1);
  fltr[124] = 1;
  EXPECT_EQ(rqst(30, h, MDB_SUB_AREA_FLTR, 128, fltr).result, 0);
  EXPECT_EQ(mdb_hndl_get(h)->area_fltr.cnt, 1);
  EXPECT_EQ(mdb_hndl_get(h)->area_fltr.set, 1);
  EXPECT_EQ(mdb_hndl_get(h)->area_fltr.subtypes, nullptr);
  EXPECT_EQ(mdb_hndl_get(h)->area_fltr.types[0], 0x1F);

  uint8_t box[16];
  for (int k = 0; k < 4; ++k) utl_put_le32(box + 4 * k, 100u * (k + 1));
  EXPECT_EQ(rqst(30, h, MDB_SUB_BBOX, 16, box).result, 0);
  EXPECT_EQ(mdb_hndl_get(h)->box[3], 400);
  EXPECT_EQ(mdb_hndl_get(h)->lim[0], static_cast<int32_t>(0xBFFFFFFFu));

  const uint8_t res = 7;
  EXPECT_EQ(rqst(30, h, MDB_SUB_RSLTN, 1, &res).result, 0);
  const uint8_t* s = rgn() + MDB_SLOT_SIZE * h;
  EXPECT_EQ(utl_get_le32(s + 8), 1u);
  EXPECT_EQ(s[13], 8);

  uint8_t lim[2] = {0xFF, 0xFF};
  EXPECT_EQ(rqst(30, h, MDB_SUB_1ST_AREA, 2, lim).result, 0);
  EXPECT_EQ(utl_get_le32(s + 8), 32u + 24);
  EXPECT_EQ(s[12], 1);
  EXPECT_EQ(s[13 + 55], 55);
  // The walk's 3 is passed on as the result, and the slot still gets a record length.
  EXPECT_EQ(rqst(30, h, MDB_SUB_1ST_LINE, 2, lim).result, 3);
  EXPECT_EQ(utl_get_le32(s + 8), 44u) << "a line of no points";

  uint8_t lbl[72] = {};
  utl_put_le16(lbl + 66, 40);
  EXPECT_EQ(rqst(30, h, MDB_SUB_LBL, 72, lbl).result, 0);
  // The length is that of the text alone, 11 characters without a terminating zero.
  EXPECT_EQ(utl_get_le32(s + 8), 11u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 13), 11), "KANSAS CITY");
}

TEST_F(MdbTask, AnAreaOfSixHundredPointsDoesNotFitAndAnswersNine) {
  const uint8_t h = open_hndl(30);
  // A slot has 4112 - 13 = 4099 bytes after its head, too few for this record.
  g_area_pts = 600;   // 32 + 4800 = 4832 bytes
  uint8_t lim[2] = {0xFF, 0xFF};
  EXPECT_EQ(rqst(30, h, MDB_SUB_NXT_AREA, 2, lim).result, MDB_R_TOO_BIG);
  const uint8_t* s = rgn() + MDB_SLOT_SIZE * h;
  EXPECT_EQ(utl_get_le32(s + 8), 0u);
  EXPECT_EQ(s[12], 0);
  g_area_pts = 507;   // 4088 bytes: fits
  // The same handle works again at once: a record that was too big leaves nothing behind that
  // blocks the next walk.
  EXPECT_EQ(rqst(30, h, MDB_SUB_NXT_AREA, 2, lim).result, 0);
  EXPECT_EQ(utl_get_le32(s + 8), 4088u);
}

TEST_F(MdbTask, WithoutAMapOnTheCardTheReaderFindsNoDatabase) {
  mdb_ses_set_ops(nullptr);
  const uint8_t h = open_hndl(30);
  uint8_t open[104] = {};
  memcpy(open, "BASEMAP", 7);
  EXPECT_EQ(rqst(30, h, MDB_SUB_OPEN, 104, open).result, 1);
  // A walk without an open map is an error of the reader, and the slot holds no record.
  uint8_t lim[2] = {10, 0};
  EXPECT_EQ(rqst(30, h, MDB_SUB_1ST_AREA, 2, lim).result, 1);
  // Reads just the low byte of the length word, which is enough for a value of 40.
  EXPECT_EQ(rgn()[h * MDB_SLOT_SIZE + 8], 40) << "the cleared head only";
}

// The negative case matters: adding 0.5 and taking the floor would turn -2.5 into -2, and rounding
// halves to even would turn 2.5 into 2.
TEST(MdbRound, HalvesGoAwayFromZero) {
  EXPECT_EQ(mdb_round(2.5f), 3);
  EXPECT_EQ(mdb_round(-2.5f), -3);
  EXPECT_EQ(mdb_round(2.49f), 2);
  EXPECT_EQ(mdb_round(-0.4f), 0);
}

}  // namespace
