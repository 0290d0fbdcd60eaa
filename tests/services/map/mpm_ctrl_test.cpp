// The map task's request protocol: the replies of each request, the view properties and their
// sizes, the control channels' settings with their stores, the refusals of input the task cannot
// take (never a restart), the once-applied resend of a control request whose reply was lost, the
// region watch and the refresh causes.
#include <cstring>

#include "mdb/mdb_cntr_support.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm_fixture.h"
#include "mpm_utl.h"
#include "mpm_utl_intf.h"

namespace {

using MpmCtrl = MpmTest;

TEST_F(MpmCtrl, OpenConfigureAndCloseReplies) {
  answer a = rqst(MPM_RQ_OPEN, {0, 0, 0, 0, 9, 0, 0, 0});
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.data, (kf::bytes{0, 0}));
  kf::bytes f(9, 0);
  utl_put_le32(f.data(), 0x40000002u);
  f[8] = 0;
  a = rqst(MPM_RQ_CNFG, f);
  EXPECT_EQ(a.data, (kf::bytes{0}));
  EXPECT_EQ(view(0)->auto_zoom, 1);
  EXPECT_EQ(view(0)->view_kind, 2);
  EXPECT_EQ(view(0)->orient, 3);
  EXPECT_EQ(view(0)->terr.redraw_wanted, 2);
  a = rqst(MPM_RQ_CLOSE, {0});
  EXPECT_EQ(a.data, (kf::bytes{0}));
  a = rqst(MPM_RQ_CLOSE, {0});
  EXPECT_EQ(a.data, (kf::bytes{3}));
  // A configure of a closed view is logged and refused, the process goes on.
  a = rqst(MPM_RQ_CNFG, f);
  EXPECT_EQ(a.data, (kf::bytes{3}));
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_ctrl 3482"}));
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmCtrl, PropertyRepliesHaveTheTypesSizeAndViewAllReadsTheLastView) {
  open(0, 0, 9);
  open(1, 1, 9);
  view(0)->sttng_3072 = 1111;
  view(8 | 1)->sttng_3072 = 2222;
  const struct {
    uint8_t type;
    size_t size;
  } sizes[] = {{1, 4}, {2, 4}, {3, 4}, {6, 4}, {10, 8}, {30, 8}, {21, 24}, {29, 22}, {35, 14}, {0, 1}, {36, 1}};
  for (const auto& s : sizes) {
    answer a = rqst(MPM_RQ_PROP, {s.type, 0});
    EXPECT_EQ(a.result, 0) << int(s.type);
    EXPECT_EQ(a.data.size(), s.size) << int(s.type);
  }
  answer a = rqst(MPM_RQ_PROP, {6, 254});
  EXPECT_EQ(utl_get_le32(a.data.data()), 2222u);
  a = rqst(MPM_RQ_PROP, {6, 0});
  EXPECT_EQ(utl_get_le32(a.data.data()), 1111u);
  EXPECT_EQ(rqst(MPM_RQ_PROP, {6, 3}).result, 3);    // not open
  EXPECT_EQ(rqst(MPM_RQ_PROP, {37, 0}).result, 3);   // no such type: logged, not fatal
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_ctrl 371"}));
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmCtrl, TheRangeLabelPropertyIsTheCurrentRangesLabel) {
  // The map field of the display asks for it to draw the range box: 5 NM at range index 12,
  // the last label at the largest index, at most 7 characters and a zero.
  const uint8_t id = open(0, 0, 9);
  const struct {
    uint8_t range;
    const char* label;
  } cases[] = {{12, "5\x88"}, {1, "500\x80"}, {28, "2000\x88"}, {0, "Off"}};
  for (const auto& c : cases) {
    view(id)->prj.range_idx = c.range;
    const answer a = rqst(MPM_RQ_PROP, {20, id});
    ASSERT_EQ(a.result, 0) << int(c.range);
    ASSERT_EQ(a.data.size(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data())), c.label) << int(c.range);
  }
  EXPECT_TRUE(logged().empty());
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmCtrl, ClientInputNeverRestartsTheProcess) {
  const uint8_t id = open(0, 0, 9);
  const struct {
    uint16_t code;
    kf::bytes fields;
    uint32_t len;
  } cases[] = {
      {0x8002, {}, 0},
      {0x800A, {}, 0},
      {0x8013, {}, 0},
      {0xFFFF, {}, 0},
      {MPM_RQ_CTRL, {67, 0, id}, 0},                  // channel above 66
      {MPM_RQ_DB_NAME, {52, 0, 0}, 0},                // name size above 51
      {MPM_RQ_ATTR24, {}, 0},                         // reply size set below
      {MPM_RQ_CTRL, {3, 0, id, 1, 2}, 9},             // channel 3 needs 10 argument bytes
      {MPM_RQ_OPEN, {0, 0}, 6},
      {MPM_RQ_CNFG, {}, 12},
  };
  for (const auto& c : cases) {
    kf::bytes f = c.fields;
    if (c.code == MPM_RQ_ATTR24) {
      f.assign(100, 0);
      utl_put_le16(f.data() + 88, 141);
    }
    answer a = rqst(c.code, f, c.len);
    EXPECT_EQ(a.result, 3) << std::hex << c.code;
  }
  EXPECT_EQ(logged().size(), sizeof cases / sizeof cases[0]);
  EXPECT_TRUE(fatal().empty());
  EXPECT_NE(view(id), nullptr);
}

TEST_F(MpmCtrl, ControlOfAClosedViewAnswersOne) {
  EXPECT_EQ(ctrl(20, 0, {1}).result, 1);
  EXPECT_EQ(ctrl(20, 254, {1}).result, 1);
}

TEST_F(MpmCtrl, DeclutterStepFourTimesReturnsToZero) {
  const uint8_t id = open(0, 0, 9);
  const int8_t want[] = {-1, -2, -3, 0};
  for (int8_t w : want) {
    answer a = ctrl(7, id, {0});
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(static_cast<int8_t>(a.data.at(0)), w);
  }
}

TEST_F(MpmCtrl, ClassRangeSettingsAreStoredOnlyWhenTheyChange) {
  const uint8_t id = open(0, 0, 9);
  const size_t w0 = writes_of(3078);
  answer a = ctrl(28, id, {1, 20, 0, 0});
  EXPECT_EQ(a.data, (kf::bytes{1, 20, 0, 0, 0}));
  EXPECT_EQ(kf::reg_get(3078), (kf::bytes{20}));
  EXPECT_EQ(writes_of(3078), w0 + 1);
  ctrl(28, id, {1, 20, 0, 0});
  EXPECT_EQ(writes_of(3078), w0 + 1);
  a = ctrl(28, id, {1, 0, 0, 1});   // flag 1: the class default
  EXPECT_EQ(a.data[1], 28);
  EXPECT_EQ(kf::reg_get(3078), (kf::bytes{28}));
  // Values above 29 and classes above 51 are refused and store nothing.
  const size_t all = kf::reg_writes().size();
  EXPECT_EQ(ctrl(28, id, {1, 30, 0, 0}).result, 3);
  EXPECT_EQ(ctrl(28, id, {52, 5, 0, 0}).result, 3);
  EXPECT_EQ(kf::reg_writes().size(), all);
  EXPECT_EQ(view(id)->cls_range[1], 28);

  // Class 51: every class back to its default, all stored.
  for (uint32_t c = 0; c < MPM_CLASSES; ++c) view(id)->cls_range[c] = 3;
  ctrl(28, id, {51, 0, 0, 0});
  for (uint32_t c = 0; c < MPM_CLASSES; ++c) EXPECT_EQ(view(id)->cls_range[c], mpm_class_settings[c].dflt) << c;
  EXPECT_EQ(kf::reg_get(3109), (kf::bytes{mpm_class_settings[44].dflt}));
}

TEST_F(MpmCtrl, LabelSizesTakeZeroToFour) {
  const uint8_t id = open(0, 0, 9);
  EXPECT_EQ(ctrl(29, id, {13, 4, 0, 0}).result, 0);
  EXPECT_EQ(kf::reg_get(3117), (kf::bytes{4}));
  const size_t all = kf::reg_writes().size();
  EXPECT_EQ(ctrl(29, id, {13, 5, 0, 0}).result, 3);
  EXPECT_EQ(ctrl(29, id, {4, 1, 0, 0}).result, 3);   // class 4 has no tag: logged, not fatal
  EXPECT_EQ(kf::reg_writes().size(), all);
  EXPECT_EQ(logged(), (std::vector<std::string>{"mpm_ctrl 2451"}));
  EXPECT_EQ(ctrl(6, id, {13}).data, (kf::bytes{13, 4, 2, 0}));
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmCtrl, OverlaysSwitchEachOtherOffAndEveryOneIsStored) {
  const uint8_t id = open(0, 0, 9);
  ctrl(49, id, {1});   // terrain on
  ctrl(27, id, {1});   // lightning on: data-link lightning and NEXRAD off
  ctrl(36, id, {1});   // NEXRAD on: terrain and lightning off
  EXPECT_EQ(kf::reg_get(3149), (kf::bytes{1}));
  EXPECT_EQ(kf::reg_get(3068), (kf::bytes{0}));
  EXPECT_EQ(kf::reg_get(3063), (kf::bytes{0}));
  EXPECT_EQ(view(id)->terr.terr_on, 0);
  EXPECT_EQ(view(id)->lightning_on, 0);
  ctrl(27, id, {1});
  EXPECT_EQ(kf::reg_get(3149), (kf::bytes{0}));
  EXPECT_EQ(kf::reg_get(3151), (kf::bytes{0}));
  EXPECT_EQ(kf::reg_get(3063), (kf::bytes{1}));
}

TEST_F(MpmCtrl, RangeIndexSetStaysWithinTheViewsRanges) {
  const uint8_t id = open(0, 0, 9);
  EXPECT_EQ(ctrl(60, id, {20}).result, 0);
  EXPECT_EQ(view(id)->prj.range_idx, 20);
  EXPECT_EQ(view(id)->range_changed, 1);
  view(id)->range_changed = 0;
  for (uint8_t bad : {0, 29, 200}) {
    ctrl(60, id, {bad});
    EXPECT_EQ(view(id)->prj.range_idx, 20) << int(bad);
  }
  EXPECT_EQ(view(id)->range_changed, 0);
  answer a = ctrl(64, id, {30, 0});   // range in by 30 steps: down to the smallest index
  EXPECT_EQ(a.data, (kf::bytes{30, 1}));
  a = ctrl(65, id, {2, 0});
  EXPECT_EQ(a.data, (kf::bytes{2, 3}));
}

TEST_F(MpmCtrl, ASingleSettingIsWrittenOnlyWhenItChanges) {
  const uint8_t id = open(0, 0, 9);
  const struct {
    uint16_t ch;
    uint32_t tag;
    kf::bytes arg;
  } cases[] = {{13, 3066, {1}}, {25, 3071, {1}}, {26, 3072, {1, 2, 0, 0}}, {31, 3067, {0}}, {34, 3075, {1}},
               {35, 3142, {1}}, {45, 3150, {1}}, {52, 3069, {1}},          {53, 3070, {1}}, {54, 3065, {1}},
               {55, 3064, {1}}, {58, 3076, {1}}, {16, 3188, {9, 0, 0, 0}}, {17, 3180, {1}}, {30, 3061, {2}}};
  for (const auto& c : cases) {
    const size_t w = writes_of(c.tag);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctrl(c.ch, id, c.arg).result, 0) << c.ch;
    EXPECT_EQ(writes_of(c.tag), w + 1) << c.ch;
    EXPECT_EQ(kf::reg_get(c.tag), c.arg) << c.ch;
  }
}

TEST_F(MpmCtrl, AResentControlWhoseReplyWasLostIsAppliedOnce) {
  const uint8_t id = open(0, 0, 9);
  answer a = ctrl(7, id, {0}, 9);
  EXPECT_EQ(static_cast<int8_t>(a.data[0]), -1);
  mpm_ctrl_reply_lost(9);
  a = ctrl(7, id, {0}, 9);   // the client's resend: the first reply again
  EXPECT_EQ(static_cast<int8_t>(a.data[0]), -1);
  EXPECT_EQ(view(id)->declutter, -1);
  a = ctrl(7, id, {0}, 9);   // a new press
  EXPECT_EQ(view(id)->declutter, -2);

  // Pan mode and the range steps are not run twice either; another sender's request is its own.
  ctrl(37, id, {0}, 9);
  mpm_ctrl_reply_lost(9);
  ctrl(37, id, {0}, 9);
  EXPECT_EQ(view(id)->pan_mode, 1);
  ctrl(64, id, {1, 0}, 9);
  mpm_ctrl_reply_lost(9);
  ctrl(64, id, {1, 0}, 6);
  EXPECT_EQ(view(id)->prj.range_idx, 10);
  // A resend long after the loss is a new request.
  ctrl(65, id, {1, 0}, 9);
  mpm_ctrl_reply_lost(9);
  kf::set_ms(kf::ms() + 5000);
  ctrl(65, id, {1, 0}, 9);
  EXPECT_EQ(view(id)->prj.range_idx, 12);
}

// The terrain page's layout (channel 51: 1 the 360-degree view, 0 the arc) draws the view again
// when it changes, as the clients show the view loading until the next picture; the same layout
// again draws nothing.
TEST_F(MpmCtrl, ANewTerrainLayoutDrawsTheViewAgain) {
  const uint8_t id = open(0, 0, 9);
  const struct {
    uint8_t layout;
    uint32_t redraws;
  } cases[] = {{0, 1}, {0, 0}, {1, 1}};
  for (const auto& c : cases) {
    const uint32_t before = mpm_rdrw_count();
    EXPECT_EQ(ctrl(51, id, {c.layout}).result, 0);
    EXPECT_EQ(view(id)->terr.layout_kind2, c.layout);
    EXPECT_EQ(mpm_rdrw_count() - before, c.redraws) << "layout " << int(c.layout);
  }
}

// Pan mode on and off each draw the view again: on, the slot picture becomes twice the display
// (and the client, showing the view loading meanwhile, gets a picture with the pointer on it);
// off, the pointer returns to the aircraft.
TEST_F(MpmCtrl, PanModeOnAndOffDrawTheViewAgain) {
  const uint8_t id = open(0, 0, 9);
  for (const uint8_t mode : {1, 0, 1}) {
    const uint32_t before = mpm_rdrw_count();
    const answer a = ctrl(37, id, {0});
    EXPECT_EQ(a.data, (kf::bytes{mode}));
    EXPECT_EQ(view(id)->ptr_active, mode);
    EXPECT_EQ(mpm_rdrw_count() - before, 1u) << "pan mode " << int(mode);
  }
}

TEST_F(MpmCtrl, PointerSymbolsOfEveryView) {
  const uint8_t a = open(0, 0, 9);
  const uint8_t b = open(1, 1, 9);
  view(a)->ptr_flag = 1;
  view(b)->sym_family = 1;
  rqst(MPM_RQ_PTR_SYM, {0});
  EXPECT_EQ(view(a)->ptr_sym, 83);
  EXPECT_EQ(view(b)->ptr_sym, 85);
  rqst(MPM_RQ_PTR_SYM, {1});
  EXPECT_EQ(view(a)->ptr_sym, 82);
}

TEST_F(MpmCtrl, RegionWatchStoresTheTerrainStatusAndReloadsFromTheSecondTick) {
  const uint8_t id = open(0, 0, 9);
  view(id)->enabled = 1;
  kf::rgn_status_set(10, 6);
  kf::clear_sends();
  mpm_rgn_watch_tick();   // first tick: every region counts as changed
  EXPECT_EQ(kf::rgn_status_asks(), (std::vector<uint32_t>{6, 7, 21, 10, 23, 25}));
  EXPECT_EQ(kf::reg_get(3139), (kf::bytes{6, 0}));
  ASSERT_FALSE(kf::sends().empty());
  EXPECT_EQ(kf::sends()[0].bits, 0x400000u);
  EXPECT_EQ(mpm_db_reloads(), 0u);
  mpm_rgn_watch_tick();   // nothing changed
  EXPECT_EQ(mpm_db_reloads(), 0u);
  kf::rgn_status_set(21, 12);
  const uint32_t redraws = mpm_rdrw_count();
  mpm_rgn_watch_tick();
  EXPECT_EQ(mpm_db_reloads(), 1u);
  EXPECT_GT(mpm_rdrw_count(), redraws);
  mpm_ctrl_events(0x2000);   // after a database change every region counts as changed
  mpm_rgn_watch_tick();
  EXPECT_EQ(mpm_db_reloads(), 2u);
  EXPECT_EQ(writes_of(3139), 2u);
}

TEST_F(MpmCtrl, RefreshEventsGiveTheirCauses) {
  const uint8_t id = open(0, 0, 9);
  view(id)->enabled = 1;
  const struct {
    uint32_t bits;
    bool redraw;
    bool recentre;
  } cases[] = {{0x200, true, false}, {0x400, false, false}, {0x800, true, true}, {0x1000, true, true}};
  for (const auto& c : cases) {
    view(id)->recentre = 0;
    const uint32_t before = mpm_rdrw_count();
    mpm_ctrl_events(c.bits);
    EXPECT_EQ(mpm_rdrw_count() - before, c.redraw ? 1u : 0u) << c.bits;
    EXPECT_EQ(view(id)->recentre, c.recentre ? 1 : 0) << c.bits;
  }
  EXPECT_EQ(mpm_refresh(1), 3);
  EXPECT_EQ(mpm_refresh(0), 0);
}

TEST_F(MpmCtrl, DatabaseRequestsAnswerAnEmptyList) {
  answer a = rqst(MPM_RQ_DB_NAME, {51, 0, 0});
  ASSERT_EQ(a.data.size(), 56u);
  EXPECT_EQ(a.data[0], 0);
  EXPECT_EQ(utl_get_le16(a.data.data() + 2), 0xFFFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 4)), "None");
  a = rqst(MPM_RQ_TILE_NEXT, {1, 0, 0, 0, 0});
  EXPECT_EQ(a.data, (kf::bytes{0xFF, 0xFF}));
}

TEST_F(MpmCtrl, DatabaseRequestsAnswerFromTheMapDatabaseList) {
  mapgen::cntr_opts o;
  o.desc = "DEMO DATA - NOT FOR NAVIGATION";
  o.word_a = 0x0703;
  mdb_img_init();   // as the start-up does before the list is built
  kf::rgn_set(7, mdb_test_tiles_image(2, o));
  mpm_start_ctrl();
  answer a = rqst(MPM_RQ_DB_NAME, {51, 0, 7, 0});
  ASSERT_EQ(a.data.size(), 56u);
  EXPECT_EQ(a.data[0], 1);
  EXPECT_EQ(utl_get_le16(a.data.data() + 2), 307);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 4)), "DEMO DATA - NOT FOR NAVIGATION 3.07");
  a = rqst(MPM_RQ_DB_NAME, {10, 0, 7, 0});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 4)), "DEMO DATA") << "cut to the text size";
  a = rqst(MPM_RQ_DB_NAME, {51, 0, 25, 0});
  EXPECT_EQ(a.data[0], 0);
  EXPECT_EQ(utl_get_le16(a.data.data() + 2), 0xFFFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data() + 4)), "None");
  struct { uint16_t from; uint16_t next; } walk[] = {{0xFFFF, 0}, {0, 1}, {1, 0xFFFF}};
  for (const auto& w : walk) {
    a = rqst(MPM_RQ_TILE_NEXT, {static_cast<uint8_t>(w.from), static_cast<uint8_t>(w.from >> 8), 0, 0, 3, 0, 0, 0});
    ASSERT_EQ(a.data.size(), 2u);
    EXPECT_EQ(utl_get_le16(a.data.data()), w.next) << w.from;
  }
  a = rqst(MPM_RQ_TILE_NEXT, {0xFF, 0xFF, 0, 0, 2, 0, 0, 0});
  EXPECT_EQ(utl_get_le16(a.data.data()), 0xFFFF) << "volume 0 not admitted";
  // The feature reference of tile 1, then its label request.
  a = rqst(MPM_RQ_TILE_REF, {1, 0});
  ASSERT_EQ(a.data.size(), 16u);
  EXPECT_EQ(utl_get_le32(a.data.data()), 0x101u);
  EXPECT_EQ(a.data[8], 24);
  kf::bytes f(112, 0);
  utl_put_le16(f.data() + 88, 40);
  memcpy(f.data() + 96, a.data.data(), 16);
  a = rqst(MPM_RQ_ATTR24, f);
  EXPECT_EQ(a.result, 0);
  ASSERT_EQ(a.data.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data.data())), "DEMO DATA - NOT FOR NAVIGATION")
      << "without a product file: the volume's description";
  mdb_clr_lists();
  mdb_img_init();
}

// Pointer steps (channel 8) move the pointer over the slot picture: a step that keeps it within
// the pan margins only moves it (its position follows the point, the picture stays); one past a
// margin pushes it back to the margin, marks the picture moved and asks for a redraw; while the
// picture is moved, or without an active pointer, a step moves nothing.
TEST_F(MpmCtrl, PointerStepsMoveThePointerAndAMarginMovesThePicture) {
  const uint8_t id = open(0, 0, 9);
  ASSERT_EQ(geometry(id, 480, 400).result, 0);
  mpm_view* v = view(id);
  v->ptr_active = 1;
  const mpm_posn ctr{0x1BBBBBBB, static_cast<int32_t>(0xBC71C71Du)};   // 39 N, 95 W
  for (float& s : v->range_tbl) s = 100.0f;
  v->prj_w = 540;   // the slot picture: the display and 30 pixels round it
  v->prj_h = 460;
  ASSERT_TRUE(mpm_utl_set_prj(v, &ctr));
  v->ptr_sx = static_cast<int16_t>(v->prj_w / 2);
  v->ptr_sy = static_cast<int16_t>(v->prj_h / 2);
  for (int16_t& m : v->ptr_margin) m = 20;
  v->pan_moved = 0;
  v->db_area_id = -1;   // as the last drawing left it: no map tile under the pointer
  auto step = [&](int16_t dx, int16_t dy) {
    kf::bytes a(4, 0);
    utl_put_le16(a.data(), static_cast<uint16_t>(dx));
    utl_put_le16(a.data() + 2, static_cast<uint16_t>(dy));
    return ctrl(8, id, a);
  };
  const int16_t x0 = v->ptr_sx, y0 = v->ptr_sy;
  answer a = step(10, 0);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(v->ptr_sx, x0 + 10);
  EXPECT_EQ(v->ptr_sy, y0);
  EXPECT_EQ(v->pan_moved, 0);
  EXPECT_NEAR(v->ptr_lat, ctr.lat, 4096) << "the same row";
  EXPECT_GT(v->ptr_lon, ctr.lon) << "east of the centre";
  ASSERT_EQ(a.data.size(), 16u);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(a.data.data())), v->ptr_lat);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(a.data.data() + 4)), v->ptr_lon);
  EXPECT_EQ(static_cast<int16_t>(utl_get_le16(a.data.data() + 8)), v->ptr_sx - v->pan_x);

  step(0, -1000);   // past the top margin
  EXPECT_EQ(v->ptr_sy, 20);
  EXPECT_EQ(v->ptr_sx, x0 + 10);
  EXPECT_EQ(v->pan_moved, 1);
  EXPECT_GT(v->ptr_lat, ctr.lat) << "north of the centre";
  const int16_t held = v->ptr_sx;
  step(5, 5);
  EXPECT_EQ(v->ptr_sx, held) << "the moved picture takes no step";
  v->pan_moved = 0;
  v->ptr_active = 0;
  step(5, 5);
  EXPECT_EQ(v->ptr_sx, held) << "no active pointer";
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
