// The configuration application on the kernel test double: its process header and build
// constants, the pool size, the page tick, the page and group tables, the page list's enables and
// knob steps, the per-page map settings, and the task's start and re-initialise.
#include "cfgdisp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_fld.h"
#include "cdp_mem.h"
#include "cdp_page_sttng.h"
#include "fake_fixture.h"
#include "tsk_usr.h"

// The process header is reached by its linked symbol, and the test also checks that
// tsk_app_hdr_ptr points at this same object.
extern "C" const tsk_hdr_type tsk_cdp_config_hdr;

namespace {

// A page is known by its handler throughout these tests, so comparing handlers is comparing pages.
cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }
// The operation is the message's first two bytes, low byte first: 0x16, 0x80 reads as 0x8016.
uint16_t op_of(const kf::bytes& m) { return static_cast<uint16_t>(m[0] | m[1] << 8); }
// memcpy reads the word at any alignment; the caller makes sure that four bytes follow the offset.
uint32_t u32_at(const kf::bytes& m, size_t at) {
  uint32_t v = 0;
  memcpy(&v, m.data() + at, 4);
  return v;
}
// The name field may be filled to its end without a terminator, so the length is limited to 21.
std::string file_of(const HWM_err_rprt_type& r) { return std::string(r.file_name, strnlen(r.file_name, 21)); }

TEST(CfgHeader, ProcessHeaderDescriptorAndConstants) {
  const tsk_hdr_type& h = tsk_cdp_config_hdr;
  EXPECT_EQ(h.magic, 0x55AA0000u);
  EXPECT_EQ(h.proc_idx, 15u);
  EXPECT_EQ(h.tsk_cnt, 1u);
  EXPECT_EQ(h.main_tsk, 3u);
  EXPECT_EQ(h.tsk_ids[0], 3);
  EXPECT_STREQ(h.sw_vrsn, "8.20au");
  EXPECT_STREQ(h.part_nmbr, "417-K4853-6A");
  EXPECT_STREQ(h.name, "KVR CONFIG APP");
  EXPECT_EQ(tsk_app_hdr_ptr, &h);

  const tsk_desc_type& d = h.descs[0];
  EXPECT_EQ(d.entry, &cdp_main_task);
  EXPECT_EQ(d.stk_addr, -15);
  EXPECT_EQ(d.stk_size, 4096u);
  EXPECT_EQ(d.data_addr, 0x60100000u);
  EXPECT_EQ(d.data_size, 8192u);
  // The page list fixture below sets the same 204 bytes as message size, and its receive buffer
  // has that length too.
  EXPECT_EQ(d.msg_size, 204u);
  EXPECT_EQ(d.q_depth, 64u);
  EXPECT_EQ(d.fltr, nullptr);
  // Pairs of task id and allowance, compared place by place, so their order counts as well. The
  // last pair is for task 3, the application's own task.
  const std::vector<std::pair<int32_t, uint8_t>> quotas = {{4, 3}, {7, 10}, {9, 4}, {8, 3}, {11, 3}, {3, 25}};
  ASSERT_EQ(d.quota_cnt, quotas.size());
  for (size_t i = 0; i < quotas.size(); ++i) {
    EXPECT_EQ(d.quotas[i].tsk_id, quotas[i].first) << i;
    EXPECT_EQ(d.quotas[i].allowance, quotas[i].second) << i;
  }
  // The words after the quota pairs: 0x004D1706, 0, 0, 4000, 5000, 10, 66, 66, 8, 0x3FF.
  uint32_t w0 = d.quota_cnt | d.prio << 8 | d.ovr_prio << 16 | d.rsvd << 24;
  // From the low byte up: 0x06 is the number of quota pairs, 0x17 the priority, 0x4D the override
  // priority and 0 the reserved byte.
  EXPECT_EQ(w0, 0x004D1706u);
  const std::vector<uint32_t> words = {d.rsvd_word, d.flags, d.cpu_share, static_cast<uint32_t>(d.longest_run),
                                       d.phase,     d.period, d.window,   d.cls, d.svc_mask};
  EXPECT_EQ(words, (std::vector<uint32_t>{0, 0, 4000, 5000, 10, 66, 66, 8, 0x3FF}));
  EXPECT_STREQ(d.name, "CDP_config");

  const cdp_app_cnst& k = cdp_app_cnst_rec;
  EXPECT_EQ(k.task_id, 3u);
  EXPECT_EQ(k.page_h, 768);
  EXPECT_EQ(k.page_w, 1024);
  EXPECT_EQ(k.tick_ms, 66);
  EXPECT_EQ(k.windowed, 1);
  // One byte more than the largest block the pool can give, which the pool test below tries from
  // both sides.
  EXPECT_EQ(k.pool_size, 76801u);
}

TEST(CfgTables, PageAndGroupTables) {
  // Every row its own handler; the three SERIAL CONFIGURATION rows are three handlers.
  for (uint32_t i = 0; i < CFG_PAGE_CNT; ++i)
    for (uint32_t j = i + 1; j < CFG_PAGE_CNT; ++j) EXPECT_NE(row(i), row(j)) << i << " " << j;
  // A title does not identify a page: these three rows share one and differ in handler and group.
  EXPECT_STREQ(cfg_page_tbl[13].title, "SERIAL CONFIGURATION");
  EXPECT_STREQ(cfg_page_tbl[21].title, "SERIAL CONFIGURATION");
  EXPECT_STREQ(cfg_page_tbl[34].title, "SERIAL CONFIGURATION");
  EXPECT_STREQ(cfg_page_tbl[45].title, "STORMSCOPE\xAE CONFIGURATION");
  // Rows per group.
  const uint32_t per_group[CFG_GRP_CNT] = {13, 8, 6, 4, 3, 2, 2, 1, 2, 1, 1, 1, 1, 2, 4, 4};
  // The counts add up to 55 pages, rows 0 to 54. The navigation tests rely on the resulting first
  // rows: group 1 starts at row 13, group 2 at 21, group 4 at 31 and group 5 at 34.
  uint32_t n[CFG_GRP_CNT] = {};
  for (const cfg_page_row& r : cfg_page_tbl) ++n[r.group];
  for (uint32_t g = 0; g < CFG_GRP_CNT; ++g) EXPECT_EQ(n[g], per_group[g]) << g;
  // Navigation-box order: rows 11 and 12 hold groups 12 and 11.
  EXPECT_EQ(cfg_grp_tbl[11].group, 12);
  EXPECT_EQ(cfg_grp_tbl[12].group, 11);
  // The loop stops before the last row, the one that carries 255 instead of 0.
  for (uint32_t r = 0; r < CFG_GRP_CNT - 1; ++r) EXPECT_EQ(cfg_grp_tbl[r].chptr, 0) << r;
  EXPECT_EQ(cfg_grp_tbl[15].chptr, 255);
}

// The page list without its task running. A step posts an open message that nobody carries out, so
// a test reads the request from the queue with opened() and sets the current page itself with
// at().
class CfgPageList : public FakeKernelTest {
 protected:
  // This has to stay above ctx, which is initialised from it: members are set up in the order of
  // their declaration.
  low_mem_ctx m{CFG_TASK, CFG_TICK_MS};
  cdp_ctx* ctx = m.ctx;
  cdp_page_inst pg = cdp_page_tmplt;
  // The order matters. The list is built by its own enable rules first, then all_on() overrides
  // them, and drain() last throws away whatever this left in the queue, so that opened() sees the
  // test's own requests.
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(CFG_TASK);
    kf::set_msg_size(CFG_TASK, 204);
    ctx->page_w = CFG_PAGE_W;
    ctx->page_h = CFG_PAGE_H;
    cdp_page_list_init(ctx);
    all_on();
    drain();
  }
  // Every group and page on, whatever the units: the navigation tests start from a full list.
  static void all_on() {
    // A group's switch and those of its pages are separate, so both are set.
    for (uint8_t g = 0; g < CFG_GRP_STEP_CNT; ++g) {
      cdp_page_list_enable_grp(g, 1);
      cdp_page_list_enable_grp_pages(g, 1);
    }
  }
  // The buffer holds a message of the full size set in SetUp.
  void drain() {
    uint8_t buf[204];
    uint32_t from = 0;
    while (kf::queued(CFG_TASK)) tsk_usr_get_msg(buf, &from);
  }
  // Makes the page of a row the page that the knobs step from.
  void at(uint32_t r) {
    // Starting again from the template keeps nothing of the page used before.
    pg = cdp_page_tmplt;
    pg.handler = row(r);
    // The context points into the fixture, and the one page is the current, the top and the bottom
    // one at once.
    ctx->cur = ctx->top = ctx->bottom = &pg;
  }
  // The handler that the last navigation asked to open (null: none asked).
  cdp_page_hndlr opened() {
    // A later open request overwrites an earlier one. The page reference is the word at byte 8 of
    // the message and is turned back into a handler for the comparison.
    cdp_page_hndlr h = nullptr;
    for (size_t i = 0; i < kf::queued(CFG_TASK); ++i) {
      kf::bytes b = kf::queue_at(CFG_TASK, i);
      if (op_of(b) == CDP_OP_OPEN) h = cdp_main_hndlr_of(u32_at(b, 8));
    }
    // Emptying the queue makes the next call answer for the steps made since this one.
    drain();
    return h;
  }
};

// A step returns true when it found a group to go to, and posts the open request for that group's
// page.
TEST_F(CfgPageList, GroupStepsSkipDisabledGroupsAndNeverWrap) {
  at(13);   // group 1
  cdp_page_list_enable_grp(2, 0);
  cdp_page_list_enable_grp(3, 0);
  EXPECT_TRUE(cdp_page_list_step_grp(ctx, 1));
  EXPECT_EQ(opened(), row(31));   // group 4's first page
  at(31);
  EXPECT_TRUE(cdp_page_list_step_grp(ctx, -1));
  EXPECT_EQ(opened(), row(13));
  at(0);
  EXPECT_FALSE(cdp_page_list_step_grp(ctx, -1));   // no wrap at group 0
  at(47);
  EXPECT_FALSE(cdp_page_list_step_grp(ctx, 1));    // nor at group 14
  // Nothing was read since the two refused steps, so one check covers both: a refused step posts
  // nothing.
  EXPECT_EQ(opened(), nullptr);
  at(0);
  EXPECT_TRUE(cdp_page_list_step_grp(ctx, 3));     // 1, then 4 (2 and 3 off), then 5
  EXPECT_EQ(opened(), row(34));
  // The pages of group 15 stand outside the knobs' order: neither knob leaves them or moves among
  // them.
  for (uint32_t r : {51u, 52u, 53u, 54u}) {
    at(r);
    EXPECT_FALSE(cdp_page_list_step_grp(ctx, 1)) << r;
    EXPECT_FALSE(cdp_page_list_step_page(ctx, 1)) << r;
  }
  EXPECT_EQ(opened(), nullptr);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgPageList, PageStepsStayInTheGroupAndSkipDisabledPages) {
  at(11);
  EXPECT_TRUE(cdp_page_list_step_page(ctx, 1));
  EXPECT_EQ(opened(), row(12));
  // The group's current page changes in the step itself, before the open request is handled.
  EXPECT_EQ(cdp_page_list_get_crnt_page(0), row(12));
  at(12);
  EXPECT_FALSE(cdp_page_list_step_page(ctx, 1));   // last page of SYSTEM: no step into KVR
  at(13);
  EXPECT_FALSE(cdp_page_list_step_page(ctx, -1));
  // With rows 14 and 15 off, a single step from row 13 lands on row 16, and the step back returns
  // to 13.
  cdp_page_list_enable(row(14), 0);
  cdp_page_list_enable(row(15), 0);
  EXPECT_TRUE(cdp_page_list_step_page(ctx, 1));
  EXPECT_EQ(opened(), row(16));
  at(16);
  EXPECT_TRUE(cdp_page_list_step_page(ctx, -1));
  EXPECT_EQ(opened(), row(13));
  // The group step goes to the page the group last showed.
  at(0);
  EXPECT_TRUE(cdp_page_list_step_grp(ctx, 1));
  EXPECT_EQ(opened(), row(13));
}

// Group 2 holds rows 21 to 26. The test follows its current page while rows are switched off one
// after the other.
TEST_F(CfgPageList, SwitchingPagesOffMovesTheCurrentPageToTheFirstEnabledOne) {
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), row(21));
  at(21);
  // Three steps from row 21 pass 22 and 23 and make row 24 current.
  cdp_page_list_step_page(ctx, 3);
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), row(24));
  cdp_page_list_enable(row(21), 0);
  // Row 24 is the current page when it goes off. The choice falls on the first enabled row of the
  // group, 22, and not on the next one, 25.
  cdp_page_list_enable(row(24), 0);
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), row(22));
  EXPECT_EQ(cdp_page_list_count_enabled(2), 4);
  EXPECT_EQ(cdp_page_list_get_page_pos(row(25)), 2);   // 22 and 23 stand before it
  // The list ends with row 26 on purpose: with no enabled page left to move to, the group keeps it
  // as its current page.
  for (uint32_t r : {22u, 23u, 25u, 26u}) cdp_page_list_enable(row(r), 0);
  EXPECT_EQ(cdp_page_list_count_enabled(2), 0);
  EXPECT_EQ(cdp_page_list_get_crnt_page(2), row(26));   // the last one switched off stays
  cdp_page_list_enable_grp_pages(2, 1);
  EXPECT_EQ(cdp_page_list_count_enabled(2), 6);
  // With 1, the given page stays on alone in its group of four. With 0 the call below does the
  // reverse: the other three go on, row 49 goes off, and the current page moves from 49 to 47, the
  // first enabled one.
  cdp_page_list_enable_only(row(49), 1);
  EXPECT_EQ(cdp_page_list_count_enabled(14), 1);
  EXPECT_EQ(cdp_page_list_get_crnt_page(14), row(49));
  EXPECT_TRUE(cdp_page_list_is_page_enabled(row(49)));
  cdp_page_list_enable_only(row(49), 0);
  EXPECT_EQ(cdp_page_list_count_enabled(14), 3);
  EXPECT_FALSE(cdp_page_list_is_page_enabled(row(49)));
  EXPECT_EQ(cdp_page_list_get_crnt_page(14), row(47));
  // The call returns the group number it was given, not the new state.
  EXPECT_EQ(cdp_page_list_enable_grp(7, 0), 7);
  EXPECT_EQ(cdp_page_list_is_grp_enabled(7), 0);
  EXPECT_EQ(cdp_page_list_is_grp_enabled(15), 0);
}

TEST_F(CfgPageList, LookUpsOfRowsGroupsAndTexts) {
  EXPECT_EQ(cdp_page_list_find_row(row(54)), 54);
  // A null handler is answered with -1 and without a fatal report, as the check of kills() further
  // down shows.
  EXPECT_EQ(cdp_page_list_find_row(nullptr), -1);
  EXPECT_EQ(cdp_page_list_get_grp(row(43)), 11);
  EXPECT_EQ(cdp_page_list_get_page_chptr(row(43)), 0);
  EXPECT_EQ(cdp_page_list_get_page_chptr(row(52)), 255);
  EXPECT_EQ(cdp_page_list_get_grp_text(0), 3996);
  EXPECT_EQ(cdp_page_list_get_grp_text(3), 3899);   // "QUN": 2134 already reads "ECS"
  EXPECT_EQ(cdp_page_list_get_grp_text(11), 3561);
  EXPECT_EQ(cdp_page_list_get_grp_text(12), 2177);
  EXPECT_EQ(cdp_page_list_get_grp_text(15), 2973);
  EXPECT_TRUE(kf::kills().empty());
  // A lambda without captures converts to a plain handler pointer, here one that stands in no row
  // of the page table.
  auto foreign = [](cdp_ctx*) {};
  EXPECT_EQ(cdp_page_list_find_row(foreign), -1);
  EXPECT_EQ(cdp_page_list_get_grp(foreign), CFG_GRP_POPUP);
  // The two look-ups of the foreign handler leave one fatal report between them, and the group
  // look-up still returns a group after it.
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(file_of(kf::kills()[0].rec), "cdp_page_list");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 735u);
}

TEST_F(CfgPageList, MapSettingsOfTheStormscopePage) {
  // The starting values differ from the expected 0 and 1, so a call that left its output alone
  // would be noticed.
  int8_t a = -1;
  uint8_t b = 0;
  cdp_page_map_sttng_get_a(row(45), &a);
  cdp_page_map_sttng_get_b(row(45), &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  cdp_page_map_sttng_set_b(row(45), 7);
  cdp_page_map_sttng_get_b(row(45), &b);
  EXPECT_EQ(b, 7);
  a = 5;
  cdp_page_map_sttng_get_a(row(0), &a);
  cdp_page_map_sttng_get_b(row(0), &b);
  EXPECT_EQ(a, 0);
  // 16 stands for a page without a settings row; storing 3 for such a page changes nothing, as the
  // second read shows.
  EXPECT_EQ(b, 16);   // no row
  cdp_page_map_sttng_set_b(row(0), 3);   // nothing to store
  cdp_page_map_sttng_get_b(row(0), &b);
  EXPECT_EQ(b, 16);
  // The change made above recorded no registry write.
  EXPECT_TRUE(kf::reg_writes().empty());
  // The map fields read the same rows by the framework's names.
  cdp_page_sttng_get_b(row(45), &b);
  EXPECT_EQ(b, 7);
  // Both sets of names work on the same storage: the 7 stored through one was just read through
  // the other, and this 3 is read back both ways.
  EXPECT_EQ(cdp_page_sttng_set_a(row(45), 3), 0);
  cdp_page_sttng_get_a(row(45), &a);
  EXPECT_EQ(a, 3);
  // The return value does not tell that the 4 was refused: it is 0 as for a stored value. A
  // negative result comes for a page without a row.
  EXPECT_EQ(cdp_page_sttng_set_a(row(45), 4), 0);   // outside -4..3: kept as it was
  cdp_page_map_sttng_get_a(row(45), &a);
  EXPECT_EQ(a, 3);
  EXPECT_LT(cdp_page_sttng_set_a(row(0), 1), 0);
  // A re-initialise restores the row's values.
  cdp_page_list_init(ctx);
  // The new initialisation also set the enables by their own rules again, so the full list is
  // restored with it.
  all_on();
  cdp_page_map_sttng_get_b(row(45), &b);
  EXPECT_EQ(b, 1);
}

TEST_F(CfgPageList, PageTickAndPool) {
  cdp_page_inst p = cdp_page_tmplt;
  // Results stay within 1 and 255: 0 ms gives 1 and 20000 ms gives 255. They match 15 ticks a
  // second and not a division by 66: 16966 * 15 / 1000 is 254, while 16966 / 66 would be 257.
  const std::vector<std::pair<uint32_t, uint8_t>> ticks = {{66, 1}, {1000, 15}, {20000, 255}, {0, 1}, {16966, 254}};
  for (const auto& [ms, want] : ticks) {
    cdp_main_set_page_tick(ctx, &p, ms);
    EXPECT_EQ(p.tick_cnt, want) << ms;
    // The running count and its reload value are set alike, so the first period is as long as the
    // later ones.
    EXPECT_EQ(p.tick_reload, want) << ms;
  }
  // The application's pool: 76800 bytes fit only an empty pool; 76801 (rounded to 76804) never.
  cdp_mem_bind(ctx->pool, CFG_POOL);
  uint8_t* start = cdp_mem_data_start();
  EXPECT_EQ(cdp_mem_alloc(ctx, 76800), start);
  // The reset empties the pool, so that the next two requests show how 4 bytes already taken make
  // the 76800 fail.
  cdp_mem_reset();
  EXPECT_NE(cdp_mem_alloc(ctx, 4), nullptr);
  EXPECT_EQ(cdp_mem_alloc(ctx, 76800), nullptr);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 336u);
  // Emptied again, so the failure of 76801 comes from its size alone. The fatal reports are not
  // cleared between the steps, which is why their number grows from 1 to 3.
  cdp_mem_reset();
  EXPECT_EQ(cdp_mem_alloc(ctx, 76801), nullptr);
  ASSERT_EQ(kf::kills().size(), 2u);
  EXPECT_EQ(file_of(kf::kills()[1].rec), "cdp_mem");
  EXPECT_EQ(kf::kills()[1].rec.line_nmbr, 336u);
  EXPECT_EQ(kf::kills()[1].flags, 1u);
  // An address on the test's own stack lies outside the pool, and freeing back to it is reported
  // as fatal.
  uint8_t foreign[8];
  cdp_mem_free_to(foreign);
  ASSERT_EQ(kf::kills().size(), 3u);
  EXPECT_EQ(kf::kills()[2].rec.line_nmbr, 239u);
}

}  // namespace

namespace {

// The field types of this build: each type with its row, every other type empty.
TEST(CfgFieldTypes, TheDispatchTableHoldsTheTypesOfThisBuild) {
  // The dispatch table is filled from the build's rows first; the look-ups below read the filled
  // table.
  cdp_fld_type_build(cfg_fld_type_tbl, CFG_FLD_TYPES);
  const std::vector<std::pair<uint32_t, uint32_t>> sized = {
      {0x28, 12}, {0x29, 16}, {0x2A, 4},  {0x2B, 20}, {0x2C, 16}, {0x2E, 12}, {0x2F, 4},  {0x32, 8},
      {0x30, 8},  {0x34, 16}, {0x35, 8},  {0x37, 12}, {0x38, 8},  {0x39, 16}, {0x3B, 4},  {0x3C, 8},
      {0x3D, 16}, {0x41, 12}, {0x42, 28}, {0x43, 16}, {0x46, 16}, {0x47, 16}, {0x4A, 4},  {0x49, 12},
      {0x4C, 12}, {0x4F, 8},  {0x51, 32}, {0x52, 32}, {0x53, 16}, {0x54, 12}, {0x55, 12}, {0x56, 12},
      {0x58, 20}, {0x5B, 4},  {0x5C, 16}, {0x61, 16}, {0x66, 16}, {0x67, 16}};
  // Marks the types that were checked, so that the last loop can require the others to be empty.
  std::vector<bool> listed(CDP_FLD_TYPE_CNT, false);
  for (const auto& [type, size] : sized) {
    const cdp_fld_type_ent* e = cdp_fld_type_get(type);
    EXPECT_NE(e->handler, nullptr) << type;
    EXPECT_EQ(e->hdr_size, size) << type;
    listed[type] = true;
  }
  // Descriptors that hold pointers are at least as large as the build's 32-bit sizes.
  for (const auto& [type, size] : std::vector<std::pair<uint32_t, uint32_t>>{{0x36, 16}, {0x57, 8}, {0x64, 24}}) {
    // The size is a lower limit here because pointers on a 64-bit host take 8 bytes instead of 4.
    EXPECT_NE(cdp_fld_type_get(type)->handler, nullptr) << type;
    EXPECT_GE(cdp_fld_type_get(type)->hdr_size, size) << type;
    listed[type] = true;
  }
  // Handler and size are independent: 0x54 and 0x66 share a handler with sizes 12 and 16, while
  // 0x34 and 0x61 are both 16 long and have different handlers.
  EXPECT_EQ(cdp_fld_type_get(0x54)->handler, cdp_fld_type_get(0x66)->handler);
  EXPECT_NE(cdp_fld_type_get(0x34)->handler, cdp_fld_type_get(0x61)->handler);
  // 41 rows, each of a listed type with its handler.
  ASSERT_EQ(CFG_FLD_TYPES, 41u);
  for (const cdp_fld_type_row& r : cfg_fld_type_tbl) {
    EXPECT_NE(r.handler, nullptr) << r.type;
    // The range check comes first and guards the index into listed.
    EXPECT_TRUE(r.type < CDP_FLD_TYPE_CNT && listed[r.type]) << r.type;
  }
  for (uint32_t t = 0; t < CDP_FLD_TYPE_CNT; ++t)
    if (!listed[t]) {
      // A type without a row still gives an entry, one whose handler is null.
      EXPECT_EQ(cdp_fld_type_get(t)->handler, nullptr) << t;
    }
}

}  // namespace

namespace {

// The AIRFRAME CONFIGURATION row hands its messages to the variant of the airframe id.
TEST(CfgAirframePage, VariantsByAirframeId) {
  // The variants are looked up in a table that this call fills, so it comes before the first
  // look-up.
  cdp_cnfg_arfrm_tbl_fill();
  // The page table names the dispatching handler, not one of the variants, so the page stays the
  // same page whatever the airframe id.
  EXPECT_EQ(cfg_page_tbl[20].handler, &cdp_pg_cnfg_arfrm);
  const std::vector<std::pair<uint32_t, cdp_page_hndlr>> cases = {
      {0, cdp_pg_cnfg_arfrm_lim_a_hndlr}, {6, cdp_pg_cnfg_arfrm_lim_a_hndlr}, {13, cdp_pg_cnfg_arfrm_lim_a_hndlr},
      {14, cdp_pg_cnfg_arfrm_lim_a_hndlr},
      {1, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {9, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {22, cdp_pg_cnfg_arfrm_gnrc_hndlr},
      {37, cdp_pg_cnfg_arfrm_gnrc_hndlr}, {2, cdp_pg_cnfg_arfrm_lim_a2_hndlr}, {7, cdp_pg_cnfg_arfrm_lim_a2_hndlr},
      {4, cdp_pg_cnfg_arfrm_lim_c_hndlr}, {17, cdp_pg_cnfg_arfrm_lim_d_hndlr}, {21, cdp_pg_cnfg_arfrm_lim_b_hndlr},
      {5, cdp_pg_cnfg_arfrm_lim_b_hndlr}, {27, cdp_pg_cnfg_arfrm_lim_b_hndlr}, {30, cdp_pg_cnfg_arfrm_lim_b_hndlr},
      {38, cdp_pg_cnfg_arfrm_lim_b_hndlr}, {200, cdp_pg_cnfg_arfrm_lim_b_hndlr},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(cdp_cnfg_arfrm_variant(id), want) << id;
  uint32_t c_count = 0;
  // Each comparison adds 0 or 1. Counting over all slots catches an id that moved to or from the
  // generic variant without being among the cases above.
  for (uint32_t id = 0; id < CFG_ARFRM_SLOTS; ++id) c_count += cdp_cnfg_arfrm_variant(id) == cdp_pg_cnfg_arfrm_gnrc_hndlr;
  EXPECT_EQ(c_count, 26u);
}

}  // namespace
