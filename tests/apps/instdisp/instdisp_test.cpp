// The inset map page on the kernel test double with the map task's stand-in: the window and view
// by system state, the settings record sent as map controls, the mode memory of view property
// 19, and every map-setting tag that the kernel reports, each recorded as its map control.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "instdisp.h"
#include "krnl_fake.h"
#include "mpm_task_fake.h"

namespace {

enum : uint32_t { VAR_INSET = 22, VAR_STATE = 33 };

void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }

class InsetMap : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    mpmf::install();
    kf::set_caller(INST_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    set_var8(VAR_INSET, 1);
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void start() {
    kf::start_task(INST_TASK, cdp_inst_main, INST_PROC, "CDP_inst");
    kf::post(INST_TASK, 0x10);
  }
  static void send(uint16_t op, const void* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    kf::push_msg(INST_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(INST_TASK, 0x2);
  }
  // The kernel's 12-byte notice of a written tag.
  static void notify(uint32_t tag, uint16_t size = 1) {
    uint8_t m[12] = {1, 0, 0, 0};
    memcpy(m + 4, &tag, 4);
    memcpy(m + 8, &size, 2);
    kf::push_msg(INST_TASK, kf::bytes(m, m + sizeof m));
    kf::post(INST_TASK, 0x2);
  }
  static kf::bytes rec() { return kf::reg_get(INST_TAG_REC); }
  static void set_rec(uint32_t ofs, uint8_t v) {
    kf::bytes r = rec();
    r.resize(INST_REC_SIZE, 0);
    r[ofs] = v;
    kf::reg_set(INST_TAG_REC, r);
  }
  static std::vector<mpmf::ctrl> since(size_t n) {
    return std::vector<mpmf::ctrl>(mpmf::ctrls().begin() + static_cast<long>(n), mpmf::ctrls().end());
  }
};

TEST_F(InsetMap, StartsOnItsPageWithTheTickAndTheWindow) {
  start();
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->top->handler, cdp_pg_inst_map);
  EXPECT_EQ(ctx()->tick_ms, 250);
  EXPECT_EQ(cdp_app_cnst_rec.pool_size, 204804u);
  EXPECT_EQ(kf::proc_status(INST_PROC), 5u);
  ASSERT_GE(ctx()->stg_wnd, 0);
  EXPECT_EQ(kf::wnd(ctx()->stg_wnd).ident, 41);
  // The map field's view is asked for as the page opens.
  ASSERT_NE(inst_page(), nullptr);
  ASSERT_NE(inst_page()->st.view_id, CDP_MAP_NO_VIEW);
  EXPECT_TRUE(mpmf::view_at(inst_page()->st.view_id & 7).open);
}

TEST_F(InsetMap, ViewSizeFollowsTheSystemState) {
  set_var8(VAR_STATE, 1);
  start();
  ASSERT_NE(inst_page(), nullptr);
  EXPECT_EQ(inst_page()->desc.w, 302);
  EXPECT_EQ(inst_page()->desc.h, 218);
  EXPECT_EQ(ctx()->top->w, 306);
  EXPECT_EQ(ctx()->top->h, 222);
  set_var8(VAR_STATE, 2);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(inst_page()->desc.w, 217);
  EXPECT_EQ(inst_page()->desc.h, 217);
  EXPECT_EQ(ctx()->top->w, 221);
  set_var8(VAR_STATE, 1);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(inst_page()->desc.w, 302);
}

// Open sends the record's controls to all views; mode 2 leaves out the first six.
TEST_F(InsetMap, SettingsGoToAllViewsAsTheirControls) {
  kf::bytes r(INST_REC_SIZE, 0);
  for (uint32_t i = 0; i < INST_REC_SIZE; ++i) r[i] = static_cast<uint8_t>(100 + i);
  r[INST_REC_REDRAW] = 0;
  r[INST_REC_MODE] = 0;
  kf::reg_set(INST_TAG_REC, r);
  start();
  const struct {
    uint16_t ch;
    uint8_t v;
  } want[] = {{49, 103}, {52, 105}, {27, 109}, {59, 110}, {36, 101}, {45, 111}, {54, 106}, {56, 108}, {60, 113}};
  std::vector<mpmf::ctrl> got;
  for (const mpmf::ctrl& c : mpmf::ctrls())
    if (c.value == INST_VIEW_ALL) got.push_back(c);
  ASSERT_EQ(got.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].channel, want[i].ch) << i;
    EXPECT_EQ(got[i].args.at(0), want[i].v) << i;
  }
  EXPECT_EQ(inst_page()->range, 112) << "the record's range becomes the page's";
  EXPECT_EQ(inst_page_set_get(), 0) << "a range outside -4..3 is not stored as the setting";
  // The redraw request: control 61 and the request cleared.
  set_rec(INST_REC_REDRAW, 1);
  const size_t n = mpmf::ctrls().size();
  send(INST_OP_SEND);
  const std::vector<mpmf::ctrl> s = since(n);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back().channel, 61);
  EXPECT_EQ(rec()[INST_REC_REDRAW], 0);
}

// A map task that does not yet serve the page's view when the page opens: the record's settings
// wait for the view (no view would take them) and go out once the periodic draw has it up.
TEST_F(InsetMap, SettingsWaitForThePagesViewWhenTheMapTaskIsNotServingYet) {
  kf::bytes r(INST_REC_SIZE, 0);
  r[3] = 7;
  kf::reg_set(INST_TAG_REC, r);
  mpmf::busy(1000);   // the map task takes no request while the page starts
  start();
  ASSERT_NE(inst_page(), nullptr);
  ASSERT_EQ(inst_page()->st.view_id, CDP_MAP_NO_VIEW);
  const auto to_all = [] {
    std::vector<uint16_t> v;
    for (const mpmf::ctrl& c : mpmf::ctrls())
      if (c.value == INST_VIEW_ALL) v.push_back(c.channel);
    return v;
  };
  // Reports of the map client (a control that no view took is one).
  const auto map_reports = [] {
    size_t n = 0;
    for (const HWM_err_rprt_type& l : kf::logs()) n += strcmp(l.file_name, "mpm_intf") == 0;
    return n;
  };
  EXPECT_TRUE(to_all().empty()) << "nothing sent while no view is up";
  EXPECT_EQ(map_reports(), 0u) << "nor reported";
  // The map task serves; the field's next try at its view comes a second later.
  mpmf::busy(0);
  kf::set_ms(kf::ms() + 1000);
  send(CDP_OP_UPDATE);
  ASSERT_NE(inst_page()->st.view_id, CDP_MAP_NO_VIEW);
  EXPECT_EQ(to_all(), (std::vector<uint16_t>{49, 52, 27, 59, 36, 45, 54, 56, 60}));
  EXPECT_EQ(map_reports(), 0u) << "and nothing reported";
  send(CDP_OP_UPDATE);
  EXPECT_EQ(to_all().size(), 9u) << "sent once";
}

TEST_F(InsetMap, TagNotifiedInModeTwoOrUnreadableSendsNothing) {
  start();
  set_rec(INST_REC_MODE, 2);
  kf::reg_set(3061, {7});
  size_t n = mpmf::ctrls().size();
  notify(3061);
  EXPECT_TRUE(since(n).empty());
  set_rec(INST_REC_MODE, 0);
  notify(3061);
  ASSERT_EQ(since(n).size(), 1u);
  EXPECT_EQ(since(n)[0].channel, 30);
  EXPECT_EQ(since(n)[0].args.at(0), 7);
  n = mpmf::ctrls().size();
  kf::reg_del(3062);
  notify(3062);
  EXPECT_TRUE(since(n).empty()) << "a tag that does not read sends nothing";
}

TEST_F(InsetMap, Tag3177SendsControl57WithTheTwoBytes) {
  start();
  kf::reg_set(3074, {5});
  kf::reg_set(3177, {9});
  const size_t n = mpmf::ctrls().size();
  notify(3177);
  ASSERT_EQ(since(n).size(), 1u);
  EXPECT_EQ(since(n)[0].channel, 57);
  EXPECT_EQ(since(n)[0].value, INST_VIEW_ALL);
  EXPECT_EQ(since(n)[0].args.at(0), 5);
  EXPECT_EQ(since(n)[0].args.at(1), 9);
}

TEST_F(InsetMap, PlainTagsAndTag3150) {
  start();
  const struct {
    uint32_t tag;
    uint16_t ch;
  } rows[] = {{3062, 47}, {3064, 55}, {3066, 13}, {3067, 31}, {3071, 25}, {3075, 34}, {3076, 58}, {3142, 35},
              {3072, 26}, {3183, 14}, {3184, 15}, {3188, 16}};
  for (const auto& r : rows) {
    kf::reg_set(r.tag, {0x21, 0x22, 0x23, 0x24});
    const size_t n = mpmf::ctrls().size();
    notify(r.tag);
    ASSERT_EQ(since(n).size(), 1u) << r.tag;
    EXPECT_EQ(since(n)[0].channel, r.ch) << r.tag;
    EXPECT_EQ(since(n)[0].args.at(0), 0x21) << r.tag;
  }
  kf::reg_set(3150, {4});
  const size_t n = mpmf::ctrls().size();
  notify(3150);
  ASSERT_EQ(since(n).size(), 1u);
  EXPECT_EQ(since(n)[0].channel, 45);
  EXPECT_EQ(since(n)[0].args.at(0), 4);
  EXPECT_EQ(rec()[INST_REC_CH45], 4);
}

// Every row of the two feature tables, as the stand-in map task took it.
TEST_F(InsetMap, EveryFeatureTagGoesToItsControlWithItsId) {
  start();
  const uint32_t t28[][2] = {
      {3077, 0},  {3078, 1},  {3079, 2},  {3080, 3},  {3081, 4},  {3082, 9},  {3083, 10}, {3143, 11},
      {3084, 12}, {3085, 13}, {3086, 14}, {3087, 15}, {3088, 16}, {3089, 17}, {3090, 18}, {3091, 20},
      {3092, 21}, {3093, 24}, {3094, 25}, {3095, 26}, {3096, 27}, {3097, 28}, {3098, 29}, {3099, 30},
      {3100, 31}, {3101, 32}, {3102, 33}, {3103, 34}, {3104, 35}, {3105, 36}, {3106, 37}, {3107, 41},
      {3108, 43}, {3109, 44}, {3144, 45}, {3152, 46}, {3153, 47}, {3154, 48}, {3155, 49}, {3175, 50}};
  const uint32_t t29[][2] = {{3110, 0},  {3111, 1},  {3112, 2},  {3113, 3},  {3114, 7},  {3115, 8},  {3116, 9},
                             {3117, 13}, {3118, 14}, {3119, 15}, {3120, 16}, {3121, 17}, {3122, 18}, {3123, 19}};
  auto check = [&](uint32_t tag, uint32_t id, uint16_t ch) {
    const uint8_t v = static_cast<uint8_t>(tag & 0x7F);
    kf::reg_set(tag, {v});
    const size_t n = mpmf::ctrls().size();
    notify(tag);
    const std::vector<mpmf::ctrl> s = since(n);
    ASSERT_EQ(s.size(), 1u) << tag;
    const mpmf::ctrl& c = s[0];
    EXPECT_EQ(c.channel, ch) << tag;
    EXPECT_EQ(c.value, INST_VIEW_ALL) << tag;
    EXPECT_EQ(c.args.at(0), id) << tag;
    EXPECT_EQ(c.args.at(1), v) << tag;
    EXPECT_EQ(c.args.at(2), 0) << tag;
  };
  for (const auto& r : t28) check(r[0], r[1], 28);
  for (const auto& r : t29) check(r[0], r[1], 29);
  // A tag the page does not follow sends nothing.
  const size_t n = mpmf::ctrls().size();
  kf::reg_set(3060, {1});
  notify(3060);
  EXPECT_TRUE(since(n).empty());
}

// Mode 0 -> 2 -> 0 -> 2: record byte 13 takes the memory of the new mode each time, and the
// leaving mode keeps the map's property 19.
TEST_F(InsetMap, ModeSwitchesRestoreByte13FromTheModeMemory) {
  start();
  mpmf::set_prop(19, {40});
  set_rec(INST_REC_MODE, 2);
  send(INST_OP_MODE);
  EXPECT_EQ(rec()[INST_REC_PROP19], 3) << "mode 2's start value";
  EXPECT_EQ(inst_mode()->normal, 40);
  EXPECT_EQ(inst_page()->view_kind, 12);
  mpmf::set_prop(19, {55});
  set_rec(INST_REC_MODE, 0);
  send(INST_OP_MODE);
  EXPECT_EQ(rec()[INST_REC_PROP19], 40);
  EXPECT_EQ(inst_mode()->mode2, 55);
  EXPECT_EQ(inst_page()->view_kind, 4);
  mpmf::set_prop(19, {66});
  set_rec(INST_REC_MODE, 2);
  send(INST_OP_MODE);
  EXPECT_EQ(rec()[INST_REC_PROP19], 55);
  EXPECT_EQ(inst_mode()->normal, 66);
}

TEST_F(InsetMap, PerPageSettingKeptWithinRange) {
  start();
  inst_page_set_put(3);
  EXPECT_EQ(inst_page_set_get(), 3);
  inst_page_set_put(4);
  EXPECT_EQ(inst_page_set_get(), 3);
  inst_page_set_put(-4);
  EXPECT_EQ(inst_page_set_get(), -4);
  EXPECT_EQ(inst_page_set_get2(), 12);
}

// While the inset map is not shown (variable 22 clear) the page leaves the map messages, the
// range and the mode alone; the map-setting notices still go to the map task.
TEST_F(InsetMap, HiddenInsetLeavesModeAndRangeAlone) {
  set_var8(VAR_INSET, 0);
  start();
  set_rec(INST_REC_MODE, 2);
  send(INST_OP_MODE);
  EXPECT_EQ(inst_page()->view_kind, 4) << "no mode change while hidden";
  EXPECT_NE(rec()[INST_REC_PROP19], 3);
  kf::reg_set(3062, {6});
  const size_t n = mpmf::ctrls().size();
  notify(3062);
  ASSERT_EQ(since(n).size(), 1u);
  EXPECT_EQ(since(n)[0].channel, 47);
  set_var8(VAR_INSET, 1);
  send(INST_OP_MODE);
  EXPECT_EQ(inst_page()->view_kind, 12);
  EXPECT_EQ(rec()[INST_REC_PROP19], 3);
}

// The range message writes the page's range byte into the record.
TEST_F(InsetMap, RangeIsWrittenToTheRecord) {
  kf::bytes r(INST_REC_SIZE, 0);
  r[INST_REC_RANGE] = 3;
  kf::reg_set(INST_TAG_REC, r);
  start();
  EXPECT_EQ(inst_page()->range, 3);
  EXPECT_EQ(inst_page_set_get(), 3);
  set_rec(INST_REC_RANGE, 9);
  send(INST_OP_RANGE);
  EXPECT_EQ(rec()[INST_REC_RANGE], 3) << "the page's range byte";
}

}  // namespace
