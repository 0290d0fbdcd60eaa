// The feature set: the item table's layout, reads and writes of items through the RAM copy and
// tag 6004, the reload, and the kernel's reader of the engine thumbnail.
#include <cstring>

#include "sys_ftr_fixture.h"
#include "sys_ftr_pvg.h"
#include "sys_krnl.h"

// Paints a byte map of the set: the bytes an item covers receive its index, so a byte already
// painted shows an overlap and names both items. A second, hand-written list then pins some rows
// to their positions.
TEST(SysFtrTable, ItemsLieInsideTheSetWithoutOverlapInTheConfigurationSection) {
  uint8_t owner[SYS_FTR_SET_SIZE];
  // 0xFF stands for a free byte. That works because item indices stay below it; 93 is already
  // refused as an item number.
  memset(owner, 0xFF, sizeof owner);
  for (uint32_t i = 0; i < SYS_FTR_ITEM_CNT; ++i) {
    const sys_ftr_item_row& r = sys_ftr_item_tbl[i];
    SCOPED_TRACE(r.key);
    EXPECT_STREQ(r.sect, "ARFRM.FEATURE");
    // Stops the test instead of noting a failure, because the loop below would write outside owner
    // for an item that runs past the set.
    ASSERT_LE(r.ofst + r.size, SYS_FTR_SET_SIZE);
    for (uint32_t b = r.ofst; b < r.ofst + r.size; ++b) {
      EXPECT_EQ(owner[b], 0xFF) << "byte " << b << " also belongs to item " << int(owner[b]);
      owner[b] = static_cast<uint8_t>(i);
    }
    // Two- and four-byte items must sit on a multiple of their size, as the 4-byte item at offset
    // 32 does. Other sizes are free: the checklist file's 30 bytes start at 50.
    if (r.size == 2 || r.size == 4) {
      EXPECT_EQ(r.ofst % r.size, 0u);
    }
  }
  // Items the registry's range check knows by position.
  struct Known {
    uint32_t item;
    const char* key;
    uint32_t ofst, size;
  } known[] = {
      {0, "annun_style", 0, 1},          {25, "arv_alrt_enable", 26, 1}, {31, "alt_alrt_thrsh", 32, 4},
      {42, "eis_thumbnail", 49, 1},      {43, "chklst_file", 50, 30},    {61, "rirarariv_enabled", 112, 1},
      {72, "itt_idle", 136, 4},          {85, "run_10_mfd_on_12", 154, 1}, {92, "rvrsn_init_page", 161, 1},
  };
  // A row inserted or removed in the table shifts the index of all rows behind it, and the key
  // comparison here then fails.
  for (const Known& k : known) {
    EXPECT_STREQ(sys_ftr_item_tbl[k.item].key, k.key);
    EXPECT_EQ(sys_ftr_item_tbl[k.item].ofst, k.ofst) << k.key;
    EXPECT_EQ(sys_ftr_item_tbl[k.item].size, k.size) << k.key;
  }
}

TEST_F(FtrTest, SetStoresTheWholeSetAndGetAnswersTheItemsBytes) {
  load_dflt_ftrs();
  const float thrsh = 152.4f;
  char chk[30] = "C172S.chk";
  const uint8_t on = 1;
  // The setter takes no length; the item's row in the table decides how many bytes are read. The
  // source must therefore be as large as the item, which is why chk is a full 30-byte array and
  // not a bare literal.
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_set(SYS_FTR_ALT_ALRT_THRSH, &thrsh); }), 0);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_set(SYS_FTR_CHKLST_FILE, chk); }), 0);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_set(SYS_FTR_RVRSN_INIT_PAGE, &on); }), 0);

  SYS_ftr_set_type stored{};
  // Reads the tag itself and not the RAM copy, so the three values are shown to have reached the
  // registry.
  ASSERT_EQ(call([&] { return REG_read(SYS_FTR_SET_TAG, &stored, sizeof stored); }), 0);
  float f;
  memcpy(&f, stored.data + 32, 4);
  EXPECT_EQ(f, thrsh);
  EXPECT_STREQ(reinterpret_cast<const char*>(stored.data + 50), "C172S.chk");
  EXPECT_EQ(stored.data[161], 1);
  // The file name takes bytes 50 to 79, so byte 80 is the first one that a copy running too long
  // would hit.
  EXPECT_EQ(stored.data[80], 0) << "the item after the checklist file keeps its default";

  uint8_t out[32];
  memset(out, 0xAA, sizeof out);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(SYS_FTR_ALT_ALRT_THRSH, out); }), 0);
  memcpy(&f, out, 4);
  EXPECT_EQ(f, thrsh);
  EXPECT_EQ(out[4], 0xAA) << "only the item's 4 bytes are copied";
}

TEST_F(FtrTest, BadItemsAndPointersAnswerMinus12) {
  uint8_t v = 1;
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(93, &v); }), ERR_FAULT);
  // The largest unsigned index would pass an upper bound test as -1 if it were compared as a
  // signed number.
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(0xFFFFFFFFu, &v); }), ERR_FAULT);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(0, nullptr); }), ERR_FAULT);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_set(93, &v); }), ERR_FAULT);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_set(0, nullptr); }), ERR_FAULT);
  EXPECT_EQ(call([&] { return sys_ftr_krnl_get(93, &v); }), ERR_FAULT);
}

TEST_F(FtrTest, RefreshReloadsTheRamCopyFromTheRegistry) {
  load_dflt_ftrs();
  const uint8_t on = 1;
  ASSERT_EQ(call([&] { return SYS_pvg_ftr_set(SYS_FTR_RIRARARIV_ENABLED, &on); }), 0);
  SYS_ftr_set_type other{};
  ASSERT_EQ(call([&] { return REG_read(SYS_FTR_SET_TAG, &other, sizeof other); }), 0);
  // One item is cleared and another set, so the reload has to bring changes in both directions.
  other.data[sys_ftr_item_tbl[SYS_FTR_RIRARARIV_ENABLED].ofst] = 0;
  other.data[sys_ftr_item_tbl[SYS_FTR_RUN_10_MFD_ON_12].ofst] = 1;
  // Writes the tag without the feature setter, which leaves the RAM copy behind the registry until
  // the refresh.
  ASSERT_EQ(call([&] { return REG_write(SYS_FTR_SET_TAG, &other, sizeof other); }), 0);
  uint8_t v = 9;
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(SYS_FTR_RIRARARIV_ENABLED, &v); }), 0);
  EXPECT_EQ(v, 1) << "the RAM copy is not reread on every get";
  EXPECT_EQ(call([] { return SYS_pvg_ftr_refresh(); }), 0);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(SYS_FTR_RIRARARIV_ENABLED, &v); }), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(SYS_FTR_RUN_10_MFD_ON_12, &v); }), 0);
  EXPECT_EQ(v, 1);
}

TEST_F(FtrTest, KernelReaderHidesTheThumbnailOnOtherDisplaySizesOutsideReversion) {
  load_dflt_ftrs();
  const uint8_t on = 1;
  ASSERT_EQ(call([&] { return SYS_pvg_ftr_set(SYS_FTR_EIS_THUMBNAIL, &on); }), 0);
  struct Case {
    uint8_t size, state, expect;
  } cases[] = {
      {0, SYS_STNDRD_STATE, 1}, {0, SYS_RVRSN_STATE, 1}, {1, SYS_RVRSN_STATE, 1},
      {1, SYS_STNDRD_STATE, 0}, {2, SYS_PWRP_STATE, 0},
  };
  // The thumbnail shows on size 0 in both states tried, and on size 1 only in the reversion state.
  // Size 1 in the standard state reads 0 although the stored item is 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << int(c.size) << " state " << int(c.state));
    uint32_t size = c.size, state = c.state;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_DSPL_SIZE, &size), 0);
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_STATE, &state), 0);
    uint8_t v = 7, plain = 7;
    EXPECT_EQ(call([&] { return sys_ftr_krnl_get(SYS_FTR_EIS_THUMBNAIL, &v); }), 0);
    EXPECT_EQ(call([&] { return SYS_pvg_ftr_get(SYS_FTR_EIS_THUMBNAIL, &plain); }), 0);
    EXPECT_EQ(v, c.expect);
    // The plain reader still answers the stored 1, so a 0 above comes from the kernel reader's own
    // rule and not from a lost item.
    EXPECT_EQ(plain, 1);
  }
}
