// The auxiliary display application on the kernel test double: its window and tick, the windows
// that messages and keys open and close, the key lock, the timer key and the once-a-second
// count-down, and the ALERTS window's rows, styles and line wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adb_apt.h"
#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "afd_intf.h"
#include "auxdisp.h"
#include "cdp_apt_sel.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_wpt.h"
#include "fld_stand_ins.h"
#include "gfx.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "iop_sensor_select.h"
#include "iop_aud_msg_intf.h"
#include "iohub_pkt_intf.h"
#include "krnl_fake.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "iop_xpdr_intf.h"
#include "utl_val_rdr.h"
#include "tsk_types.h"
#include "utl_err.h"
#include "usr_set.h"

extern "C" const tsk_hdr_type tsk_cdp_afd_hdr;

namespace {

enum : uint32_t { VAR_AFD_ON = 3, VAR_MODE = 28 };

void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }
uint8_t afd_on() { return kf::var_get(VAR_AFD_ON).empty() ? 0 : kf::var_get(VAR_AFD_ON)[0]; }

class AuxDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(AFD_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{229, 4}, {230, 4}, {213, 4}, {218, 4}, {235, 12}, {244, 12},
                                                    {226, 8}, {227, 8}, {246, 8}, {247, 8}, {248, 8}}),
              nullptr);
    // The tuning packets hold their size as I/O process C keeps them.
    for (uint16_t id : {235, 244}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes(12, 0));
    for (uint16_t id : {226, 227}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes(8, 0));
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void start() {
    kf::start_task(AFD_TASK, cdp_afd_main, AFD_PROC, "CDP_afd");
    kf::post(AFD_TASK, 0x10);
  }
  static void send(uint16_t op, const void* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    if (payload) memcpy(m.data, payload, n);
    kf::push_msg(AFD_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(AFD_TASK, 0x2);
  }
  static void send_b(uint16_t op, uint8_t b) { send(op, &b, 1); }
  // A key pressed, or a knob turned by steps (negative: the other way).
  static void turn(uint16_t code, int8_t steps) {
    uint8_t k[4] = {static_cast<uint8_t>(steps), 0, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    send(CDP_OP_KEY, k, sizeof k);
  }
  static void key(uint16_t code) { turn(code, 1); }
  // ADF/DME TUNING opened with the ADF's packet present; its page data.
  static afd_adf_dme_data* open_adf_dme() {
    kf::iop_store_pkt(kf::IOP_STORE_C, 229, kf::bytes(4, 1));
    send_b(AFD_OP_WND, 4);
    return afd_pg_adf_dme_data();
  }
  static void update() { send(CDP_OP_UPDATE); }
  static std::string top() {
    if (!ctx()->top) return "";
    const int32_t r = afd_hndlr_row(ctx()->top->handler);
    return r >= 0 ? afd_page_tbl[r].title : (ctx()->top->handler == afd_pg_adf_dme_hndlr ? "ADF/DME TUNING" : "?");
  }
  static uint32_t depth() {
    uint32_t n = 0;
    for (cdp_page_inst* p = ctx()->top; p; p = p->below) ++n;
    return n;
  }
  // One second passes and the task's tick runs.
  static void second() {
    kf::set_ms(kf::ms() + 1000);
    kf::post(AFD_TASK, 0x1);
  }
};

TEST_F(AuxDisplay, OneWindowOf306By222With125MsTickAndItsPool) {
  start();
  EXPECT_EQ(kf::proc_status(AFD_PROC), 5u);
  EXPECT_EQ(ctx()->tick_ms, 125);
  EXPECT_EQ(cdp_app_cnst_rec.pool_size, 204804u);
  EXPECT_EQ(ctx()->page_w, 306);
  EXPECT_EQ(ctx()->page_h, 222);
  EXPECT_EQ(ctx()->top, nullptr) << "no window after start";
  ASSERT_GE(ctx()->stg_wnd, 0);
  EXPECT_EQ(kf::wnd(ctx()->stg_wnd).ident, 41);
  EXPECT_EQ(kf::wnd(ctx()->stg_wnd).w, 306);
  EXPECT_EQ(kf::wnd(ctx()->stg_wnd).h, 222);
  EXPECT_EQ(tsk_cdp_afd_hdr.proc_idx, 17u);
  EXPECT_STREQ(tsk_cdp_afd_hdr.name, "KVR AFD APP");
}

// Message 0x8013 toggles the window of its index; 0 closes all; above 5 changes nothing.
TEST_F(AuxDisplay, WindowMessageOpensTogglesAndClosesAll) {
  start();
  send_b(AFD_OP_WND, 1);
  EXPECT_EQ(top(), "NEAREST AIRPORTS");
  update();
  EXPECT_EQ(afd_on(), 1);
  send_b(AFD_OP_WND, 1);
  EXPECT_EQ(top(), "");
  EXPECT_EQ(afd_on(), 0);
  const struct {
    uint8_t idx;
    const char* title;
  } rows[] = {{2, "RADAR TRIM"}, {3, "REFERENCES"}, {4, "ADF/DME TUNING"}, {5, "DEMO SETUP PAGE"}};
  for (const auto& r : rows) {
    send_b(AFD_OP_WND, r.idx);
    EXPECT_EQ(top(), r.title);
    send_b(AFD_OP_WND, 0);
    EXPECT_EQ(top(), "") << "index 0 closes all";
  }
  send_b(AFD_OP_WND, 3);
  update();
  const size_t logs = kf::logs().size();
  send_b(AFD_OP_WND, 6);
  EXPECT_EQ(top(), "REFERENCES") << "an index above 5 changes nothing";
  EXPECT_EQ(afd_on(), 1);
  EXPECT_GT(kf::logs().size(), logs) << "and is reported";
}

TEST_F(AuxDisplay, DirectToOpensAndPressedOnTopClosesAll) {
  start();
  key(AFD_KEY_DRCT);
  EXPECT_EQ(top(), "DIRECT TO");
  update();
  key(AFD_KEY_DRCT);
  EXPECT_EQ(top(), "");
  EXPECT_EQ(afd_on(), 0);
  key(AFD_KEY_FPL);
  EXPECT_EQ(top(), "ACTIVE FLIGHT PLAN");
  update();
  key(AFD_KEY_FPL);
  EXPECT_EQ(top(), "");
  key(AFD_KEY_PROC);
  EXPECT_EQ(top(), "PROCEDURES");
  update();
  key(AFD_KEY_PROC);
  EXPECT_EQ(top(), "");
}

// PROCEDURES is a menu: the knobs move its highlight (held at the ends), ENT opens the chosen
// selection window, CLR and the FMS press close it. Without an approach in the flight plan the
// approach actions do nothing and the highlight starts on SELECT APPROACH. On a flight display
// the chosen window replaces PROCEDURES; elsewhere it opens over it and CLR comes back to it.
TEST_F(AuxDisplay, ProceduresChoosesASelectionWindowAndClosesWithClrOrThePress) {
  struct {
    uint32_t lru;
    int8_t steps;
    const char* opens;
    uint32_t depth;   // windows open once it opened
  } cases[] = {{1, 0, "SELECT APPROACH", 1},   {1, 1, "SELECT ARRIVAL", 1}, {1, 9, "SELECT DEPARTURE", 1},
               {4, 0, "SELECT APPROACH", 2},   {4, 2, "SELECT DEPARTURE", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.opens) + " on unit " + std::to_string(c.lru));
    kf::reset();
    kf::set_caller(AFD_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(10000);
    kf::var_set(35, &c.lru, sizeof c.lru);
    start();
    key(AFD_KEY_PROC);
    ASSERT_EQ(top(), "PROCEDURES");
    if (c.steps) turn(AFD_KEY_FMS_OUTER, c.steps);
    key(AFD_KEY_ENT);
    EXPECT_EQ(top(), c.opens);
    EXPECT_EQ(depth(), c.depth);
    update();
    key(AFD_KEY_CLR);
    EXPECT_EQ(top(), c.depth == 1 ? "" : "PROCEDURES") << "CLR goes back";
    if (c.depth == 2) {
      update();
      key(AFD_KEY_CLR);
      EXPECT_EQ(top(), "");
    }
  }
  // The approach actions above the selection windows need an approach: ENT on them does nothing.
  key(AFD_KEY_PROC);
  ASSERT_EQ(top(), "PROCEDURES");
  turn(AFD_KEY_FMS_INNER, -9);
  for (int item = 0; item < 3; ++item) {
    key(AFD_KEY_ENT);
    EXPECT_EQ(top(), "PROCEDURES") << item;
    EXPECT_EQ(depth(), 1u);
    turn(AFD_KEY_FMS_INNER, 1);
  }
  key(AFD_KEY_FMS_PRESS);
  EXPECT_EQ(top(), "");
  EXPECT_EQ(afd_on(), 0);
}

// The windows shared with the multi-function display are its pages, each inside the 306 x 222
// window: DIRECT TO, ACTIVE FLIGHT PLAN (its legs without a map) and PAGE MENU over a window.
TEST_F(AuxDisplay, SharedWindowsAreTheMultiFunctionDisplaysPagesInsideTheWindow) {
  start();
  const struct {
    uint16_t key;
    const char* title;
  } keys[] = {{AFD_KEY_DRCT, "DIRECT TO"}, {AFD_KEY_FPL, "ACTIVE FLIGHT PLAN"}};
  for (const auto& k : keys) {
    key(k.key);
    ASSERT_NE(ctx()->top, nullptr) << k.title;
    EXPECT_EQ(top(), k.title);
    update();
    EXPECT_EQ(ctx()->top->wnd_mode & 3, CDP_WND_SCREEN_BM) << k.title << " draws on the screen bitmap";
    const cdp_page_inst* p = ctx()->top;
    EXPECT_GE(p->x, 0) << k.title;
    EXPECT_GE(p->y, 0) << k.title;
    EXPECT_LE(p->x + p->w, 306) << k.title;
    EXPECT_LE(p->y + p->h, 222) << k.title;
    EXPECT_EQ(afd_on(), 1) << k.title;
    send_b(AFD_OP_WND, 0);
  }
  // MENU over REFERENCES, which hands it on to no page, opens PAGE MENU above it.
  send_b(AFD_OP_WND, 3);
  update();
  key(AFD_KEY_MENU);
  EXPECT_EQ(top(), "PAGE MENU");
  EXPECT_EQ(depth(), 2u);
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->top->wnd_mode & 3, CDP_WND_SCREEN_BM);
  EXPECT_LE(ctx()->top->x + ctx()->top->w, 306);
  EXPECT_LE(ctx()->top->y + ctx()->top->h, 222);
}

// On this primary display PAGE MENU stands at (5, 7) in the window, 296 wide, with 29-pixel rows
// of which three are in view; the FMS knob scrolls the rows with the selection.
TEST_F(AuxDisplay, PageMenuShowsThreeRowsAndScrollsWithTheSelection) {
  struct this_lru {
    explicit this_lru(uint32_t v) { SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &v); }
    ~this_lru() {
      uint32_t none = 0;
      SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &none);
    }
  } pfd1(1);
  start();
  send_b(AFD_OP_WND, 3);
  ASSERT_EQ(top(), "REFERENCES");
  update();
  // A menu of six items on the window below (the fifth greyed out).
  static const uint16_t txt[6] = {2067, 2068, 2069, 2070, 2071, 2072};
  static const uint8_t flags[6] = {3, 3, 3, 3, 2, 3};
  static cdp_pg_menu_def def = {txt, 0, flags, 6, {0, 0}};
  ctx()->top->menu_def = &def;
  key(AFD_KEY_MENU);
  ASSERT_EQ(top(), "PAGE MENU");
  update();
  const cdp_page_inst* p = ctx()->top;
  uint8_t first = 0, vis = 0, cnt = 0;
  ASSERT_TRUE(cdp_pg_page_menu_view_of(p, &first, &vis, &cnt));
  ASSERT_EQ(cnt, 6);
  EXPECT_EQ(vis, 3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(p->x, 5);
  EXPECT_EQ(p->y, 7);
  EXPECT_EQ(p->w, 296);
  EXPECT_EQ(p->h, 3 * 29 + 14);
  // Stepping down past the last row in view brings the selection's row in, one row at a time;
  // stepping back up to the first row in view scrolls back.
  for (int i = 0; i < 3; ++i) {
    uint8_t k[4] = {1, 0, static_cast<uint8_t>(AFD_KEY_FMS_INNER), static_cast<uint8_t>(AFD_KEY_FMS_INNER >> 8)};
    send(CDP_OP_KEY, k, sizeof k);
  }
  ASSERT_TRUE(cdp_pg_page_menu_view_of(ctx()->top, &first, &vis, &cnt));
  ASSERT_NE(ctx()->top->fld_sel, CDP_FLD_NONE);
  EXPECT_GE(ctx()->top->fld_sel, first);
  EXPECT_LT(ctx()->top->fld_sel, first + vis);
  EXPECT_GT(first, 0) << "the rows scrolled";
  for (int i = 0; i < 16; ++i) {
    uint8_t k[4] = {0xFF, 0, static_cast<uint8_t>(AFD_KEY_FMS_INNER), static_cast<uint8_t>(AFD_KEY_FMS_INNER >> 8)};
    send(CDP_OP_KEY, k, sizeof k);
  }
  ASSERT_TRUE(cdp_pg_page_menu_view_of(ctx()->top, &first, &vis, &cnt));
  EXPECT_EQ(first, 0);
  EXPECT_GE(ctx()->top->fld_sel, first);
  EXPECT_LT(ctx()->top->fld_sel, first + vis);
}

// DIRECT TO with no waypoint shows its title whole, centred in the window and inside its own
// rectangle; nothing else is drawn inside the cleared window's frame.
TEST_F(AuxDisplay, DirectToShowsItsTitleCentredInsideItsRectangle) {
  start();
  key(AFD_KEY_DRCT);
  update();
  update();
  ASSERT_EQ(top(), "DIRECT TO");
  const cdp_page_inst* p = ctx()->top;
  const GFX_bm* s = cdp_main_screen();
  ASSERT_NE(s, nullptr);
  const uint8_t bg = s->pixels[5 * s->stride + 150];
  int x0 = 306, x1 = -1, y0 = 222, y1 = -1;
  for (int y = 2; y < 220; ++y)
    for (int x = 2; x < 304; ++x)
      if (s->pixels[y * s->stride + x] != bg) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, 0) << "the title is drawn";
  EXPECT_GE(x0, p->x);
  EXPECT_LT(x1, p->x + p->w);
  EXPECT_GE(y0, p->y) << "the title stands inside its rectangle";
  EXPECT_LT(y1, p->y + p->h);
  EXPECT_NEAR((x0 + x1) / 2.0, 153.0, 3.0) << "centred";
}

TEST_F(AuxDisplay, MenuOnSetupMenuOpensDemoSetupInDemoModeOnly) {
  start();
  key(AFD_KEY_MENU);
  EXPECT_EQ(top(), "PFD SETUP MENU");
  update();
  key(AFD_KEY_MENU);
  EXPECT_EQ(top(), "") << "not in demo mode: all windows close";
  EXPECT_EQ(afd_on(), 0);
  set_var8(VAR_MODE, 4);
  key(AFD_KEY_MENU);
  update();
  key(AFD_KEY_MENU);
  EXPECT_EQ(top(), "DEMO SETUP PAGE");
  EXPECT_EQ(depth(), 1u);
}

TEST_F(AuxDisplay, KeyLockIgnoresDirectToMenuFplAndProc) {
  start();
  send_b(AFD_OP_KEY_LOCK, 1);
  EXPECT_EQ(afd_app()->key_lock, 1);
  for (uint16_t k : {AFD_KEY_DRCT, AFD_KEY_MENU, AFD_KEY_FPL, AFD_KEY_PROC}) {
    key(k);
    EXPECT_EQ(top(), "") << k;
  }
  send_b(AFD_OP_WND, 3);
  update();
  for (uint16_t k : {AFD_KEY_DRCT, AFD_KEY_MENU, AFD_KEY_FPL, AFD_KEY_PROC}) {
    key(k);
    EXPECT_EQ(top(), "REFERENCES") << k;
  }
  send_b(AFD_OP_KEY_LOCK, 2);
  EXPECT_EQ(afd_app()->key_lock, 1) << "a byte other than 0 or 1 changes nothing";
  send_b(AFD_OP_KEY_LOCK, 0);
  EXPECT_EQ(afd_app()->key_lock, 0);
  key(AFD_KEY_DRCT);
  EXPECT_EQ(top(), "DIRECT TO");
}

// The timer key (event 0x8085) four times from reset, and REFERENCES opened once.
TEST_F(AuxDisplay, TimerKeyStepsTheModesAndOpensReferences) {
  start();
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_RESET);
  usr_set_put_2026_item(0, 42);
  kf::post(AFD_TASK, 0x10000000);
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_UP);
  EXPECT_EQ(top(), "REFERENCES");
  kf::post(AFD_TASK, 0x10000000);
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_STOPPED);
  kf::post(AFD_TASK, 0x10000000);
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_RESET);
  EXPECT_EQ(usr_set_get_2026_item(0), 0u);
  kf::post(AFD_TASK, 0x10000000);
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_UP);
  EXPECT_EQ(top(), "REFERENCES");
  EXPECT_EQ(depth(), 1u);
}

TEST_F(AuxDisplay, CountDownAtZeroRaisesTheTimerAlertAndCountsUp) {
  // The unit's aural tables: message 38 of the default voice sounds from slot 7.
  std::vector<uint8_t> slots(IOHUB_AUD_SLOTS_SIZE, 0xFF), msgs(IOHUB_AUD_MSGS_SIZE, 0);
  slots[2 * AFD_AUD_TMR + 1] = 7;
  ASSERT_EQ(REG_write(IOHUB_AUD_SLOTS_TAG, slots.data(), IOHUB_AUD_SLOTS_SIZE), 0);
  ASSERT_EQ(REG_write(IOHUB_AUD_MSGS_TAG, msgs.data(), IOHUB_AUD_MSGS_SIZE), 0);
  auto aural_slots = [] {
    std::vector<uint8_t> v;
    for (const kf::sent& m : kf::sends())
      if (m.op() == IOP_AUD_MSG_NOTICE && m.data.size() > 4) v.push_back(m.data[4]);
    return v;
  };
  start();
  usr_set_put_2026_item(0, 0);
  usr_set_put_2026_mode(0, AFD_TMR_DOWN);
  usr_set_put_2026_item(1, 5);
  usr_set_put_2026_mode(1, AFD_TMR_STOPPED);
  second();
  ASSERT_EQ(kf::alerts().size(), 1u);
  const kf::alert& a = kf::alerts()[0];
  EXPECT_EQ(a.id(), 2107);
  EXPECT_EQ(a.main_txt(), "TIMER EXPIRD");
  EXPECT_EQ(a.desc_txt(), "Timer has expired.");
  EXPECT_EQ(a.hdr[70], 3) << "class 3";
  EXPECT_EQ(a.hdr[79], 4) << "cleared on view";
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_UP);
  EXPECT_EQ(usr_set_get_2026_item(0), 0u);
  EXPECT_EQ(aural_slots(), std::vector<uint8_t>{7}) << "aural message 38 sounds once";
  second();
  EXPECT_EQ(usr_set_get_2026_item(0), 1u);
  EXPECT_EQ(aural_slots().size(), 1u);
  EXPECT_EQ(usr_set_get_2026_item(1), 5u) << "a stopped timer stays";
}

// ---- ALERTS ----

void raise(uint16_t id, const char* name, const char* msg, uint8_t cls = 3, uint8_t dspl_flags = 0) {
  SYS_alrt_hdr_type h{};
  h.id = id;
  snprintf(h.main_txt, sizeof h.main_txt, "%s", name);
  snprintf(h.desc_txt, sizeof h.desc_txt, "%s", msg);
  h.lvl = cls;
  h.notify = SYS_ALRT_MODE_CREW;
  h.clear_flags = dspl_flags;
  SYS_pvg_alrt_set(&h);
}

uint16_t row_id(uint32_t n) {
  const afd_alrt_data* d = afd_pg_alrt_data();
  return static_cast<uint16_t>(d->rows[n].rec[0] | d->rows[n].rec[1] << 8);
}

TEST_F(AuxDisplay, AlertsListsUnviewedAcknowledgedAlertsFirst) {
  start();
  raise(101, "OLD", "older alert");
  raise(102, "NEW", "newer alert");
  raise(103, "NOTACK", "not acknowledged");
  SYS_pvg_alrt_ack(1, 101, 3);
  SYS_pvg_alrt_viewed(101);
  SYS_pvg_alrt_ack(1, 102, 3);
  uint8_t b[4] = {};
  send(AFD_OP_ALRT, b, sizeof b);
  ASSERT_EQ(top(), "ALERTS");
  const afd_alrt_data* d = afd_pg_alrt_data();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->cnt, 2);
  EXPECT_EQ(row_id(0), 102) << "the unviewed one first";
  EXPECT_EQ(row_id(1), 101);
  EXPECT_EQ(afd_alrt_row_style(0), 0x102F);
  // Drawn once: both are viewed now, the list of the next open is by age.
  update();
  key(AFD_KEY_CLR);
  EXPECT_EQ(top(), "");
  send(AFD_OP_ALRT, b, sizeof b);
  d = afd_pg_alrt_data();
  ASSERT_EQ(d->cnt, 2);
  EXPECT_EQ(row_id(0), 102);
  EXPECT_EQ(row_id(1), 101);
}

TEST_F(AuxDisplay, AlertsNoneAcknowledgedSelectsNothing) {
  start();
  raise(101, "A", "a");
  uint8_t b[4] = {};
  send(AFD_OP_ALRT, b, sizeof b);
  ASSERT_EQ(top(), "ALERTS");
  EXPECT_EQ(afd_pg_alrt_data()->cnt, 0);
  EXPECT_EQ(ctx()->top->fld_sel, 255);
}

// Bytes 8..11 of 0x8077 acknowledge the classes 3; 2 and 4; 1; 0 before the window opens.
TEST_F(AuxDisplay, AlertMessageAcknowledgesItsClasses) {
  start();
  uint8_t b[4] = {1, 1, 1, 1};
  send(AFD_OP_ALRT, b, sizeof b);
  std::string lvls;
  for (const kf::alert_ack& a : kf::alert_acks()) lvls += std::to_string(a.lvl);
  EXPECT_EQ(lvls, "32410");
  EXPECT_EQ(top(), "") << "bytes 9..11 only acknowledge while ALERTS is closed";
  uint8_t only3[4] = {1, 0, 0, 0};
  send(AFD_OP_ALRT, only3, sizeof only3);
  EXPECT_EQ(top(), "ALERTS");
}

TEST_F(AuxDisplay, ClearedTimerAlertKeepsItsStyleThirtySecondsAfterItsFirstView) {
  start();
  raise(AFD_ALRT_TMR, "TIMER EXPIRD", "Timer has expired.", 3, 4);
  raise(200, "GONE", "cleared at once", 3, 1);
  SYS_pvg_alrt_ack(1, 0xFFFF, 3);
  uint8_t b[4] = {};
  send(AFD_OP_ALRT, b, sizeof b);
  update();   // first view
  SYS_pvg_alrt_clr(AFD_ALRT_TMR);
  SYS_pvg_alrt_clr(200);
  kf::set_ms(kf::ms() + 30000);
  update();
  const afd_alrt_data* d = afd_pg_alrt_data();
  ASSERT_EQ(d->cnt, 2);
  const uint32_t tmr = row_id(0) == AFD_ALRT_TMR ? 0 : 1;
  EXPECT_EQ(afd_alrt_row_style(tmr), 0x102F) << "30 s: still current";
  EXPECT_EQ(afd_alrt_row_style(1 - tmr), 0x1020) << "display flag 1: cleared at once";
  kf::set_ms(kf::ms() + 1);
  update();
  EXPECT_EQ(afd_alrt_row_style(tmr), 0x1020);
}

TEST_F(AuxDisplay, LongMessageSplitsAtABlank) {
  start();
  const char* msg = "Sixty character message that goes on past the line end ok.";
  ASSERT_GE(strlen(msg), 50u);
  raise(300, "TENCHARSXX", msg);
  raise(301, "NOBLANKS", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  SYS_pvg_alrt_ack(1, 0xFFFF, 3);
  uint8_t b[4] = {};
  send(AFD_OP_ALRT, b, sizeof b);
  update();
  const afd_alrt_data* d = afd_pg_alrt_data();
  ASSERT_EQ(d->cnt, 2);
  const uint32_t n = row_id(0) == 300 ? 0 : 1;
  EXPECT_EQ(d->wraps[n], 1);
  const std::string l1 = d->rows[n].line1, l2 = d->rows[n].line2;
  EXPECT_FALSE(l2.empty());
  EXPECT_EQ(l1 + " " + l2, std::string(msg).substr(0, 50)) << "split at a blank, nothing lost";
  EXPECT_EQ(d->wraps[1 - n], 0) << "no blank: not split";
}

TEST_F(AuxDisplay, MoreThan250AlertsReportAndList250Rows) {
  start();
  for (uint16_t i = 0; i < 260; ++i) raise(static_cast<uint16_t>(1000 + i), "MANY", "one of many");
  SYS_pvg_alrt_ack(1, 0xFFFF, 3);
  kf::alert_cnt_set(5, -1, 1, 260);
  const size_t logs = kf::logs().size();
  uint8_t b[4] = {};
  send(AFD_OP_ALRT, b, sizeof b);
  EXPECT_EQ(afd_pg_alrt_data()->cnt, 250);
  ASSERT_GT(kf::logs().size(), logs);
}

// ---- PFD SETUP MENU ----

TEST(AuxBacklight, KnobStepsGrowWithTheLevel) {
  const struct {
    int32_t level, steps;
    bool key;
    int32_t want;
  } rows[] = {
      {2001, 1, false, 2100}, {2000, 1, false, 2010}, {52, 1, false, 54},  {50, 1, false, 51},
      {200, 1, false, 205},   {14, -1, false, 14},    {1, -1, true, 0},    {9990, 1, false, 10000},
      {10000, 1, true, 10000}, {2003, 0, false, 2000},
  };
  for (const auto& r : rows) EXPECT_EQ(afd_bklt_knob(r.level, r.steps, r.key), r.want) << r.level << " " << r.steps;
  const int32_t steps[][2] = {{2001, 100}, {2000, 10}, {51, 2}, {50, 1}, {100, 2}, {101, 5}, {200, 5}, {201, 10}};
  for (const auto& s : steps) EXPECT_EQ(afd_bklt_step(s[0]), s[1]) << s[0];
}

TEST(AuxBacklight, TypedPercentages) {
  EXPECT_EQ(afd_bklt_typed("0.05", false), 14) << "a display level never goes below 0.14 %";
  EXPECT_EQ(afd_bklt_typed("0.05", true), 5);
  EXPECT_EQ(afd_bklt_typed("0", true), 0) << "a key level may reach 0";
  EXPECT_EQ(afd_bklt_typed("25", false), 2500);
  EXPECT_EQ(afd_bklt_typed("150", false), 10000);
  EXPECT_EQ(afd_bklt_typed("abc", false), -1);
}

class AuxSetup : public AuxDisplay {
 protected:
  static void units(uint32_t present) {
    const uint32_t lru = 1;
    kf::var_set(35, &lru, sizeof lru);
    kf::var_set(25, &present, sizeof present);
  }
  static afd_bklt_data* d() { return afd_pg_bklt_data(); }
};

TEST_F(AuxSetup, WithoutPfd2TheRowsReadPfdAndPfd2IsHidden) {
  units(1 | 4);
  kf::hsdb_set_online(4);
  start();
  key(AFD_KEY_MENU);
  ASSERT_EQ(top(), "PFD SETUP MENU");
  ASSERT_NE(d(), nullptr);
  EXPECT_STREQ(d()->label[0], "PFD DSPL");
  EXPECT_STREQ(d()->label[1], "MFD DSPL");
  for (int f = 6; f < 9; ++f) EXPECT_EQ(d()->fld[f], AFD_FLD_HIDDEN) << f;
  EXPECT_EQ(d()->fld[0], AFD_FLD_ON) << "this display is online";
  EXPECT_EQ(d()->fld[3], AFD_FLD_ON) << "the MFD is online on the bus";
  // The row selector switches PFD1's row to its keys.
  uint8_t k[4] = {1, 0, AFD_KEY_FMS_INNER, 0};
  d()->crsr = 0;
  send(CDP_OP_KEY, k, sizeof k);
  EXPECT_STREQ(d()->label[0], "PFD KEY");
}

TEST_F(AuxSetup, WithPfd2ConfiguredAndOfflineItsFieldsAreDisabled) {
  units(1 | 2 | 4);
  kf::hsdb_set_online(0);
  start();
  key(AFD_KEY_MENU);
  ASSERT_NE(d(), nullptr);
  EXPECT_STREQ(d()->label[0], "PFD1 DSPL");
  EXPECT_STREQ(d()->label[2], "PFD2 DSPL");
  for (int f = 6; f < 9; ++f) EXPECT_EQ(d()->fld[f], AFD_FLD_DISABLED) << f;
  for (int f = 3; f < 6; ++f) EXPECT_EQ(d()->fld[f], AFD_FLD_DISABLED) << "the MFD is offline";
}

// A manual level of this display turned by the knob: output 0 at once and tag 9009.
TEST_F(AuxSetup, AManualLevelIsSetAtOnceAndStored) {
  units(1 | 4);
  kf::reg_set(9009, {0xD0, 0x07, 1, 0, 0x10, 0x27, 1, 0});   // 2000, manual; keys 10000, manual
  kf::anlg_outp_set(0, 2000);
  start();
  key(AFD_KEY_MENU);
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(d()->fld[2], AFD_FLD_ON) << "manual: the level is usable";
  d()->crsr = 2;
  uint8_t k[4] = {1, 0, AFD_KEY_FMS_INNER, 0};
  send(CDP_OP_KEY, k, sizeof k);
  EXPECT_EQ(kf::reg_get(9009).at(0) | kf::reg_get(9009).at(1) << 8, 2010);
  kf::bytes out = kf::reg_get(9009);
  ASSERT_EQ(out.size(), 8u);
  afd_bklt_enter(ctx(), 2, "0.05");
  EXPECT_EQ(kf::reg_get(9009).at(0) | kf::reg_get(9009).at(1) << 8, 14);
  // Automatic mode disables the level and takes the cursor off it.
  afd_bklt_set_mode(ctx(), 1, 0);
  EXPECT_EQ(d()->fld[2], AFD_FLD_DISABLED);
  EXPECT_EQ(d()->crsr, AFD_CRSR_NONE);
  EXPECT_EQ(kf::reg_get(9009).at(2), 0);
}

// ---- ADF/DME TUNING and RADAR TRIM ----

// Connected unit types of the integrated units' records (the second list of rows).
void cnctd(std::initializer_list<uint8_t> types) {
  kf::bytes u0(2428, 0xEE), u1(2428, 0xEE);
  int row = 0;
  for (uint8_t t : types) u0[760 + 8 * row++ + 1] = t;
  kf::reg_set(6118, u0);
  kf::reg_set(6119, u1);
}

struct pkt_sent {
  uint16_t id;
  uint16_t len;
  kf::bytes data;
};
std::vector<pkt_sent> c_pkts() {
  std::vector<pkt_sent> v;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_TSK_C && s.op() == IOP_MSG_PKT && s.data.size() >= 16) {
      const uint16_t id = static_cast<uint16_t>(s.data[10] | s.data[11] << 8);
      // Fixed-size packets carry their store size (12 bytes ADF, 8 DME).
      const uint16_t len = id == 235 || id == 244 ? 12 : 8;
      if (s.data.size() < 16u + len) continue;
      v.push_back({id, len, kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
  return v;
}

TEST_F(AuxDisplay, AdfEntriesRoundAndStayWithinTheLimit) {
  cnctd({10});
  EXPECT_EQ(afd_adf_limit(), 1749500u);
  const uint32_t rows[][2] = {{1800000, 1749500}, {150000, 190000}, {415300, 415500}, {415200, 415000}};
  for (const auto& r : rows) EXPECT_EQ(afd_adf_freq_entry(r[0]), r[1]) << r[0];
  cnctd({5});
  EXPECT_EQ(afd_adf_freq_entry(1800000), 1799500u) << "without unit type 10 or 11";
  // A stored frequency above the limit is cut once such a unit is connected.
  cnctd({11});
  afd_adf_rec hi{1790000, 1760000, 1, 50, {0, 0}};
  kf::reg_set(10013, kf::bytes(reinterpret_cast<uint8_t*>(&hi), reinterpret_cast<uint8_t*>(&hi) + sizeof hi));
  afd_adf_rec r{};
  afd_adf_get_tuning(1, &r);
  EXPECT_EQ(r.active, 1749500u);
  EXPECT_EQ(r.stby, 1749500u);
  // A missing record reads (and is stored as) the default.
  kf::reg_del(10012);
  cnctd({5});
  afd_adf_get_tuning(0, &r);
  EXPECT_EQ(r.active, 1799500u);
  EXPECT_EQ(r.stby, 190000u);
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(r.vol, 50);
  EXPECT_EQ(kf::reg_get(10012).size(), 12u);
}

TEST_F(AuxDisplay, OnlyAdf2PresentBothRowsReadAdf) {
  cnctd({6});
  start();
  send_b(AFD_OP_WND, 4);
  ASSERT_EQ(top(), "ADF/DME TUNING");
  const afd_adf_dme_data* d = afd_pg_adf_dme_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->title, "ADF TUNING");
  EXPECT_STREQ(d->label[0], "ADF");
  EXPECT_STREQ(d->label[1], "ADF");
  for (int f = 0; f < 3; ++f) EXPECT_EQ(d->fld[f], AFD_FLD_HIDDEN) << f;
  for (int f = 3; f < 6; ++f) EXPECT_EQ(d->fld[f], AFD_FLD_ON) << f;
  EXPECT_EQ(d->crsr, 3) << "the first field of the first present unit";
}

// A DME is present when it is connected as a unit of its own, or when an integrated unit's stored
// configuration takes it as its DME source (byte 1228: 1 DME1, 2 DME2).
TEST_F(AuxDisplay, ADmeIsPresentByItsUnitTypeOrAsAnIntegratedUnitsDmeSource) {
  const struct {
    uint8_t unit, src;        // the integrated unit and its stored DME source
    std::vector<uint8_t> types;
    bool dme1, dme2;
  } cases[] = {
      {0, 0, {}, false, false},  {0, 1, {}, true, false},  {1, 2, {}, false, true},
      {1, 3, {}, false, false},  {0, 0, {9}, false, true}, {1, 1, {8}, true, false},
  };
  for (const auto& c : cases) {
    kf::bytes u0(2428, 0), u1(2428, 0);
    int row = 0;
    for (uint8_t t : c.types) u0[760 + 8 * row++ + 1] = t;
    (c.unit == 0 ? u0 : u1)[1228] = c.src;
    kf::reg_set(6118, u0);
    kf::reg_set(6119, u1);
    EXPECT_EQ(afd_dme_present(0), c.dme1) << "unit " << int(c.unit) << " source " << int(c.src);
    EXPECT_EQ(afd_dme_present(1), c.dme2) << "unit " << int(c.unit) << " source " << int(c.src);
  }
  EXPECT_FALSE(afd_dme_present(2));
  // A stored record that cannot be read names no source.
  kf::reg_del(6118);
  kf::reg_del(6119);
  EXPECT_FALSE(afd_dme_present(0));
}

// A row of NEAREST AIRPORTS names the runway whose index the airport's record holds at byte 24,
// and gives the length, width and surface of the airport's longest runway.
TEST_F(AuxDisplay, NearestRowNamesTheRecordsRunwayAndTheLongestRunwaysSize) {
  adbt::apt_db db;
  const uint32_t apt = db.airport(465288576, -1133394816);
  adbt::rnwy a, b, c;
  a.num = 9, a.len_ft = 3000, a.wid_ft = 60, a.surf = 1;
  b.num = 18, b.sfx = 1, b.len_ft = 7000, b.wid_ft = 150, b.surf = 2;
  c.num = 4, c.len_ft = 5000, c.wid_ft = 100, c.surf = 1;
  db.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list({a, b, c}, db.sizes)}});
  const struct {
    uint8_t byte24;
    const char* rnwy;
  } cases[] = {{0, "09-27"}, {2, "04-22"}, {3, ""}};   // 3: no such runway
  for (const auto& cs : cases) {
    db.rec(apt)[24] = cs.byte24;
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    EXPECT_EQ(afd_apt_rnwy_byte(apt), cs.byte24);
    EXPECT_EQ(afd_apt_longest_rnwy(apt), 1u);
    afd_nrst_data d{};
    d.cnt = 1;
    d.ids[0] = apt;
    afd_nrst_fmt_row(&d, 0);
    EXPECT_STREQ(d.rows[0].rnwy, cs.rnwy) << int(cs.byte24);
    EXPECT_NEAR(d.rows[0].len, 7000 * 0.3048f, 1.0f);
    EXPECT_NEAR(d.rows[0].wid, 150 * 0.3048f, 0.5f);
    EXPECT_EQ(d.rows[0].surf, 2);
  }
  EXPECT_EQ(afd_apt_rnwy_byte(AFD_WPT_NONE), 0) << "no airport";
  afd_nrst_data none{};
  none.ids[0] = AFD_WPT_NONE;
  afd_nrst_fmt_row(&none, 0);
  EXPECT_STREQ(none.rows[0].ident, "");
}

// The inner knob on a standby frequency moves the digit under the edit position within its
// range; with the cursor active on the text the outer knob moves the edit position, ENT ends the
// entry, and ENT again swaps active and standby.
TEST_F(AuxDisplay, AdfFrequencyIsEnteredDigitByDigit) {
  cnctd({10});   // ADF1 of the kind that ends at 1749.5 kHz
  start();
  afd_adf_dme_data* d = open_adf_dme();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->crsr, 0);
  ASSERT_EQ(d->adf[0].stby, 190000u);
  const struct {
    uint16_t code;
    int8_t steps;
    uint32_t stby;
    uint8_t pos, editing;
  } steps[] = {
      {AFD_KEY_FMS_INNER, 1, 1190000, 0, 0},    // "0190.0": the first digit 0 -> 1
      {AFD_KEY_FMS_INNER, 1, 190000, 0, 0},     // and back, wrapping over 0..1 ("019" kept)
      {AFD_KEY_FMS_PRESS, 1, 190000, 0, 1},     // the cursor on the text
      {AFD_KEY_FMS_OUTER, 1, 190000, 1, 1},     // the edit position on the second digit
      {AFD_KEY_FMS_INNER, 3, 490000, 1, 1},     // 1..9 after a leading 0: 1 -> 4; "04" frees the third
      {AFD_KEY_FMS_OUTER, -1, 490000, 0, 1},
      {AFD_KEY_FMS_INNER, 1, 1490000, 0, 1},    // "1490.0"
      {AFD_KEY_FMS_OUTER, 1, 1490000, 1, 1},
      {AFD_KEY_FMS_INNER, 3, 1749500, 1, 1},    // "1790.0" is beyond the limit: 1749.5
      {AFD_KEY_FMS_OUTER, 9, 1749500, 5, 1},    // past the point to the tenths, kept at the end
      {AFD_KEY_FMS_INNER, 1, 1749000, 5, 1},    // the tenths toggle 5 -> 0
      {AFD_KEY_FMS_OUTER, -1, 1749000, 3, 1},   // back over the point
      {AFD_KEY_FMS_INNER, -10, 1749000, 3, 1},  // ten steps wrap the digit round
      {AFD_KEY_ENT, 1, 1749000, 3, 0},          // the entry ends
  };
  for (const auto& st : steps) {
    turn(st.code, st.steps);
    EXPECT_EQ(d->adf[0].stby, st.stby) << "key " << st.code << " steps " << int(st.steps);
    EXPECT_EQ(d->edit_pos[0], st.pos) << "key " << st.code << " steps " << int(st.steps);
    EXPECT_EQ(d->editing, st.editing) << "key " << st.code << " steps " << int(st.steps);
  }
  const uint32_t active = d->adf[0].active;
  kf::clear_sends();
  key(AFD_KEY_ENT);
  EXPECT_EQ(d->adf[0].active, 1749000u) << "ENT swaps active and standby";
  EXPECT_EQ(d->adf[0].stby, active);
  std::vector<pkt_sent> p = c_pkts();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 235);
  EXPECT_EQ(p[0].data[0] | p[0].data[1] << 8 | p[0].data[2] << 16, 1749000);
  // The press elsewhere than on a frequency does nothing to the entry.
  turn(AFD_KEY_FMS_OUTER, 1);
  ASSERT_EQ(d->crsr, 1);
  turn(AFD_KEY_FMS_PRESS, 1);
  EXPECT_EQ(d->editing, 0);
}

// The standby frequency is drawn in the entry's four-digit form with a bar under the edit
// position, and the glyph the inner knob changes is the one above the bar, the leading zero too.
TEST_F(AuxDisplay, TheMarkedDigitOfTheStandbyFrequencyIsTheOneTheKnobChanges) {
  cnctd({5});
  afd_adf_rec r{1799500, 415500, 1, 50, {0, 0}};
  kf::reg_set(10012, kf::bytes(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r));
  start();
  afd_adf_dme_data* d = open_adf_dme();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->crsr, 0);
  ASSERT_EQ(d->adf[0].stby, 415500u);
  const auto turn_and_draw = [](uint16_t code, int8_t steps) {
    turn(code, steps);
    update();
  };
  const GFX_bm* scr = cdp_main_screen();
  ASSERT_NE(scr, nullptr);
  const uint8_t bg = scr->pixels[150 * scr->stride + 153];
  // The standby row of ADF1 (window rows 61..100), the columns of the frequency texts.
  enum { Y0 = 61, Y1 = 100, X0 = 60, X1 = 150 };
  const auto band = [&] {
    std::vector<uint8_t> v;
    for (int y = Y0; y < Y1; ++y) v.insert(v.end(), scr->pixels + y * scr->stride + X0, scr->pixels + y * scr->stride + X1);
    return v;
  };
  // The bar: the lowest drawn row of the band, one run of columns.
  const auto bar = [&](int& bx0, int& bx1) {
    for (int y = Y1 - 1; y >= Y0; --y) {
      bx0 = X1, bx1 = -1;
      for (int x = X0; x < X1; ++x)
        if (scr->pixels[y * scr->stride + x] != bg) bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
      if (bx1 < 0) continue;
      for (int x = bx0; x <= bx1; ++x)
        if (scr->pixels[y * scr->stride + x] == bg) return false;
      return true;
    }
    return false;
  };
  turn_and_draw(AFD_KEY_FMS_PRESS, 1);
  ASSERT_EQ(d->editing, 1);
  const struct {
    uint8_t pos;
    uint32_t after;   // the standby frequency after one step up
  } digits[] = {{0, 1415500}, {1, 515500}, {2, 425500}, {3, 416500}, {5, 415000}};
  int last_x = -1;
  for (const auto& dg : digits) {
    ASSERT_EQ(d->edit_pos[0], dg.pos);
    int bx0 = 0, bx1 = 0;
    ASSERT_TRUE(bar(bx0, bx1)) << "a bar under position " << int(dg.pos);
    EXPECT_GT(bx0, last_x) << "the bar moves right with the position";
    last_x = bx1;
    const std::vector<uint8_t> before = band();
    turn_and_draw(AFD_KEY_FMS_INNER, 1);
    ASSERT_EQ(d->adf[0].stby, dg.after) << "position " << int(dg.pos);
    const std::vector<uint8_t> after = band();
    int cx0 = X1, cx1 = -1;
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i]) {
        const int x = X0 + static_cast<int>(i % (X1 - X0));
        cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
      }
    ASSERT_GE(cx1, 0) << "the step shows, position " << int(dg.pos);
    EXPECT_GE(cx0, bx0) << "only the glyph above the bar changes, position " << int(dg.pos);
    // (A digit's ink may reach one column past its advance, the bar's width.)
    EXPECT_LE(cx1, bx1 + 1) << "only the glyph above the bar changes, position " << int(dg.pos);
    turn_and_draw(AFD_KEY_FMS_INNER, -1);
    ASSERT_EQ(d->adf[0].stby, 415500u);
    EXPECT_EQ(band(), before) << "the step back restores the text, position " << int(dg.pos);
    turn_and_draw(AFD_KEY_FMS_OUTER, 1);
  }
}

// A change is sent at the next update: the tags and the packets of every present unit.
TEST_F(AuxDisplay, PendingTuningIsSentAtTheNextUpdateAndOnClose) {
  cnctd({5, 8});
  start();
  kf::iop_store_pkt(kf::IOP_STORE_C, 213, kf::bytes(4, 1));
  afd_adf_dme_data* d = open_adf_dme();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->title, "ADF/DME TUNING");
  update();
  kf::clear_sends();
  afd_adf_dme_enter_freq(ctx(), 0, 415300);
  EXPECT_EQ(d->adf[0].stby, 415500u);
  update();
  std::vector<pkt_sent> p = c_pkts();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, 235);
  EXPECT_EQ(p[0].data[4] | p[0].data[5] << 8 | p[0].data[6] << 16, 415500);
  EXPECT_EQ(p[1].id, 226);
  EXPECT_EQ(kf::reg_get(10012).size(), 12u);
  EXPECT_EQ(kf::reg_get(10014).size(), 8u);
  kf::clear_sends();
  update();
  EXPECT_TRUE(c_pkts().empty()) << "nothing pending, nothing sent";
  // The DME source stepped, then the window closed: sent on close.
  d->crsr = 6;
  kf::clear_sends();
  kf::push_msg(AFD_TASK, [] {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[0] = 2;
    m.data[2] = AFD_KEY_FMS_INNER;
    return kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m);
  }());
  send_b(AFD_OP_WND, 0);
  p = c_pkts();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].id, 226);
  EXPECT_EQ(p[1].data[4], 2) << "source HOLD";
}

TEST_F(AuxDisplay, AnInvalidUnitIsCoveredAndATuningNoticeReloads) {
  cnctd({5, 6});
  start();
  afd_adf_dme_data* d = open_adf_dme();
  ASSERT_NE(d, nullptr);
  kf::set_ms(kf::ms() + 3000);
  update();
  EXPECT_EQ(d->valid[0], 1);
  EXPECT_EQ(d->valid[1], 0) << "no status packet of ADF2";
  for (int f = 3; f < 6; ++f) EXPECT_EQ(d->fld[f], AFD_FLD_HIDDEN) << f;
  EXPECT_EQ(d->crsr, 0);
  // The failure cross over ADF2's two rows (y 86..136): its diagonals meet in the middle, red.
  const GFX_bm* scr = cdp_main_screen();
  ASSERT_NE(scr, nullptr);
  const uint8_t mid = scr->pixels[111 * scr->stride + 153];
  EXPECT_EQ(mid, cdp_clr_pal[8]) << "red at the crossing";
  EXPECT_NE(scr->pixels[61 * scr->stride + 153], cdp_clr_pal[8]) << "ADF1's rows are not crossed";
  afd_adf_rec r{300000, 400000, 2, 70, {0, 0}};
  kf::reg_set(10013, kf::bytes(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r));
  uint8_t n[12] = {1, 0, 0, 0, 0x1D, 0x27, 0, 0, 12, 0};   // tag 10013
  kf::push_msg(AFD_TASK, kf::bytes(n, n + sizeof n));
  kf::post(AFD_TASK, 0x2);
  EXPECT_EQ(d->adf[1].active, 300000u);
  r.active = 500000;
  kf::reg_set(10013, kf::bytes(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r));
  n[4] = 0x20;   // tag 10016: not a tuning tag
  kf::push_msg(AFD_TASK, kf::bytes(n, n + sizeof n));
  kf::post(AFD_TASK, 0x2);
  EXPECT_EQ(d->adf[1].active, 300000u);
}

TEST(AuxRadar, TrimsAreBinaryAnglesOf182PerDegree) {
  const struct {
    double deg;
    int16_t units;
  } rows[] = {{1.0, 182}, {-1.0, -182}, {0.05, 9}, {2.5, 455}, {0.0, 0}};
  for (const auto& r : rows) EXPECT_EQ(afd_radar_trim_units(r.deg), r.units) << r.deg;
  EXPECT_NEAR(afd_radar_trim_degrees(182), 1.0, 1e-9);
  EXPECT_NEAR(afd_radar_trim_degrees(-455), -2.5, 1e-9);
}

// ---- REFERENCES ----

constexpr float FT = 0.3048037f;
int ft(float m) { return static_cast<int>(std::lround(m * 3.2808f)); }

TEST(AuxRefs, RadarMinimumsStepByOneFootBelow200ThenByTen) {
  float v = 195 * FT;
  std::vector<int> seen;
  for (int i = 0; i < 7; ++i) {
    v = afd_ref_min_knob(v, 2, 1);
    seen.push_back(ft(v));
  }
  EXPECT_EQ(seen, (std::vector<int>{196, 197, 198, 199, 200, 210, 220}));
  EXPECT_EQ(ft(afd_ref_min_knob(213 * FT, 2, 1)), 220) << "a typed 213 ft turned up is rounded to 10 ft";
  EXPECT_EQ(ft(afd_ref_min_knob(200 * FT, 2, -1)), 199) << "turning down from 200 ft is still fine";
  EXPECT_EQ(ft(afd_ref_min_knob(4000 * FT, 1, 1)), 4010) << "BARO steps by 10 ft";
  EXPECT_FLOAT_EQ(afd_ref_min_knob(9.9e24f, 2, 1), 60.96f) << "an invalid value starts at 200 ft";
  EXPECT_FLOAT_EQ(afd_ref_min_knob(9.9e24f, 1, 1), 0.0f);
  EXPECT_FLOAT_EQ(afd_ref_min_knob(760.0f, 2, 5), 762.0f) << "RAD ALT ends at 2500 ft";
}

// Three bugs A, B, C in list order (bug records 0, 1, 2).
afd_refs_data three_bugs(uint32_t fa, uint32_t fb, uint32_t fc) {
  afd_refs_data d{};
  const uint32_t fl[3] = {fa, fb, fc};
  const float v[3] = {30, 35, 40};
  for (int i = 0; i < 3; ++i) {
    afd_ref_row& r = d.rows[i];
    r.bug = static_cast<uint8_t>(i);
    r.flags = fl[i];
    r.value = v[i];
    r.min = 20;
    r.max = 250;
    r.prev = static_cast<int16_t>(i - 1);
    r.next = static_cast<int16_t>(i < 2 ? i + 1 : -1);
  }
  d.cnt = 3;
  return d;
}

TEST_F(AuxDisplay, RaisingABugCarriesTheFollowingBugsItsFlagsPush) {
  afd_refs_data d = three_bugs(0x100, 0x100, 0);
  d.rows[0].value = 50;
  afd_ref_push(&d, 0, true);
  EXPECT_FLOAT_EQ(d.rows[1].value, 50);
  EXPECT_FLOAT_EQ(d.rows[2].value, 50);
  EXPECT_EQ(kf::reg_get(9047), kf::bytes{1}) << "B marked changed";
  EXPECT_EQ(kf::reg_get(9048), kf::bytes{1}) << "C marked changed";
  EXPECT_FLOAT_EQ(kf::reg_get_f32(9018), 50);
  kf::reg_del(9048);
  afd_refs_data e = three_bugs(0x100, 0, 0);
  e.rows[0].value = 50;
  afd_ref_push(&e, 0, true);
  EXPECT_FLOAT_EQ(e.rows[1].value, 50);
  EXPECT_FLOAT_EQ(e.rows[2].value, 40) << "B without the flag does not push C";
  EXPECT_FALSE(kf::reg_has(9048));
  // Lowered: C with 0x80 pushes B down.
  afd_refs_data f = three_bugs(0, 0, 0x80);
  f.rows[2].value = 25;
  afd_ref_push(&f, 2, false);
  EXPECT_FLOAT_EQ(f.rows[1].value, 25);
  EXPECT_FLOAT_EQ(f.rows[0].value, 30) << "B has no 0x80: A stays";
}

// The gear-up value of Vy: every available gear discrete (26, 27, 28) set; none available or
// one of them clear, not.
TEST_F(AuxDisplay, GearUpConditionFollowsTheAvailableGearDiscretes) {
  std::vector<kf::iop_pkt> pkts;
  std::vector<uint16_t> ids;
  for (uint32_t d : {26u, 27u, 28u}) {
    uint8_t store = 0;
    uint16_t id = 0;
    if (iohub_dscrt_data_get_in_src(d, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C) {
      pkts.push_back({id, 1});
      ids.push_back(id);
    }
  }
  EXPECT_FALSE(sys_bug_gear_up()) << "no gear discrete available";
  ASSERT_EQ(ids.size(), 3u) << "the gear discretes are packets of I/O process C";
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  iohub_c_pkt_reset_mapping();
  for (uint16_t id : ids) kf::iop_store_pkt(kf::IOP_STORE_C, id, {1});
  EXPECT_TRUE(sys_bug_gear_up());
  kf::iop_store_pkt(kf::IOP_STORE_C, ids[1], {0});
  EXPECT_FALSE(sys_bug_gear_up()) << "the nose gear discrete clear";
}

// A bug row in whole knots; a stored value that is no speed (an unreadable or erased record)
// shows blanks instead of an undefined rounding.
TEST(AuxRefs, ARowShowsWholeKnotsOrBlanksForAValueThatIsNoSpeed) {
  const struct {
    float value;
    char marker;
    uint8_t shown;
    const char* text;
  } rows[] = {{30.87f, '*', 1, "Vr            60* ON"},
              {0.0f, ' ', 0, "Vr             0  OFF"},
              {std::nanf(""), ' ', 1, "Vr           ___  ON"},
              {9.9e24f, ' ', 1, "Vr           ___  ON"},
              {-INFINITY, 0, 1, "Vr           ___  ON"}};
  for (const auto& r : rows) {
    afd_ref_row row{};
    snprintf(row.name, sizeof row.name, "Vr");
    row.value = r.value;
    row.marker = r.marker;
    row.shown = r.shown;
    char t[40];
    afd_ref_row_text(&row, t, sizeof t);
    EXPECT_STREQ(t, r.text) << r.value;
  }
}

TEST(AuxRefs, BugLimitsNeverAbove200NorBelowTheRecordMinimum) {
  afd_refs_data d = three_bugs(0, 0, 0);
  float lo = 0, hi = 0;
  afd_ref_limits(&d, 1, &lo, &hi);
  EXPECT_FLOAT_EQ(lo, 20);
  EXPECT_FLOAT_EQ(hi, 200);
  d.rows[1].max = 150;
  d.rows[1].min = -5;
  afd_ref_limits(&d, 1, &lo, &hi);
  EXPECT_FLOAT_EQ(lo, 0);
  EXPECT_FLOAT_EQ(hi, 150);
  // Kept between its neighbours by 0x20 and 0x40.
  afd_refs_data e = three_bugs(0, 0x20 | 0x40, 0);
  afd_ref_limits(&e, 1, &lo, &hi);
  EXPECT_FLOAT_EQ(lo, 30);
  EXPECT_FLOAT_EQ(hi, 40);
}

TEST_F(AuxDisplay, TimerResetWithDownRestoresTheStartValue) {
  start();
  usr_set_put_2067(300);
  usr_set_put_2026_item(0, 12);
  usr_set_put_2026_mode(0, AFD_TMR_STOPPED);
  send_b(AFD_OP_WND, 3);
  ASSERT_EQ(top(), "REFERENCES");
  afd_refs_data* d = afd_pg_refs_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->action, "RESET?");
  afd_refs_set_dir(d, 1);
  afd_refs_timer_action(ctx());
  EXPECT_EQ(usr_set_get_2026_item(0), 300u);
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_RESET);
  EXPECT_STREQ(d->action, "START?");
  afd_refs_timer_action(ctx());
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_DOWN) << "START? counts down";
  EXPECT_STREQ(d->action, "STOP?");
  afd_refs_set_dir(d, 0);
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_UP) << "a running timer follows the direction at once";
  afd_refs_timer_action(ctx());
  EXPECT_EQ(usr_set_get_2026_mode(0), AFD_TMR_STOPPED);
  afd_refs_timer_action(ctx());
  EXPECT_EQ(usr_set_get_2026_item(0), 0u) << "reset counting up: 0";
}

// Sends of configuration-manager action 4 to I/O process B: {product, item, the block}.
struct action4 {
  uint8_t product, unit;
  kf::bytes data;
};
std::vector<action4> actions4() {
  std::vector<action4> v;
  for (const kf::sent& s : kf::sends())
    if (s.op() == IOHUB_CNFG_MNGR_RQST && s.data.size() >= sizeof(iohub_cnfg_mngr_rqst) && s.data[4] == 4) {
      const uint32_t len = s.u32(offsetof(iohub_cnfg_mngr_rqst, len));
      v.push_back({s.data[5], s.data[7], kf::bytes(s.data.begin() + 11, s.data.begin() + 11 + len)});
    }
  return v;
}

TEST_F(AuxDisplay, FlightIdGoesToTheSelectedTransponderAndThenTheOther) {
  start();
  kf::reg_set(2018, {1});   // transponder 1 selected
  send_b(AFD_OP_WND, 3);
  afd_refs_data* d = afd_pg_refs_data();
  ASSERT_NE(d, nullptr);
  kf::clear_sends();
  afd_refs_enter_flt_id(d, "N123AB");
  std::vector<action4> a = actions4();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].product, iop_xpdr_cnfg_unit_pkt(1));
  EXPECT_EQ(a[0].unit, 18);
  ASSERT_EQ(a[0].data.size(), 56u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[0].data[2])), "N123AB");
  update();
  a = actions4();
  ASSERT_EQ(a.size(), 2u) << "the other transponder at the next update";
  EXPECT_EQ(a[1].product, iop_xpdr_cnfg_unit_pkt(0));
  update();
  EXPECT_EQ(actions4().size(), 2u) << "once";
}

// The radar's stored configuration (tag 6200, 60 bytes) with pitch word 2 and roll word 3.
void radar_cnfg(int16_t pitch, int16_t roll, size_t size = 60) {
  kf::bytes r(size, 0);
  for (size_t i = 0; i < size; ++i) r[i] = static_cast<uint8_t>(0x40 + i);
  if (size >= 8) {
    r[4] = static_cast<uint8_t>(pitch), r[5] = static_cast<uint8_t>(pitch >> 8);
    r[6] = static_cast<uint8_t>(roll), r[7] = static_cast<uint8_t>(roll >> 8);
  }
  kf::reg_set(6200, r);
}

TEST_F(AuxDisplay, RadarTrimsAreSentInTheRadarsRecordAsAction4) {
  radar_cnfg(182, -455);
  start();
  send_b(AFD_OP_WND, 2);
  ASSERT_EQ(top(), "RADAR TRIM");
  afd_radar_data* d = afd_pg_radar_data();
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->pitch, 1.0, 1e-9);
  EXPECT_NEAR(d->roll, -2.5, 1e-9);
  kf::clear_sends();
  kf::push_msg(AFD_TASK, [] {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[0] = 1;
    m.data[2] = AFD_KEY_FMS_INNER;
    return kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m);
  }());
  kf::post(AFD_TASK, 0x2);
  std::vector<action4> a = actions4();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].product, 19);
  EXPECT_EQ(a[0].unit, 11);
  ASSERT_EQ(a[0].data.size(), 64u);
  EXPECT_EQ(a[0].data[0], 0) << "turned: not saved";
  const int16_t pitch = static_cast<int16_t>(a[0].data[8] | a[0].data[9] << 8);
  const int16_t roll = static_cast<int16_t>(a[0].data[10] | a[0].data[11] << 8);
  EXPECT_EQ(pitch, static_cast<int16_t>(std::lround(1.05 * 182.04445)));
  EXPECT_EQ(roll, -455);
  EXPECT_EQ(a[0].data[4], 0x40) << "the rest of the record as it was";
  // The page menu's reset: both 0, saved.
  uint16_t one = 1;
  send(AFD_OP_PAGE_MENU, &one, sizeof one);
  a = actions4();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].data[0], 1);
  EXPECT_EQ(a[1].data[8] | a[1].data[9] << 8 | a[1].data[10] | a[1].data[11] << 8, 0);
}

// A record of the wrong size is refused by the registry and cannot be fetched: no trim goes out.
TEST_F(AuxDisplay, RadarRecordOfTheWrongSizeSendsNoTrim) {
  radar_cnfg(0, 0, 40);
  kf::reg_inject_read(6200, ERR_INVAL);
  kf::clear_sends();
  EXPECT_FALSE(afd_radar_trim_send(100, 100, 1));
  EXPECT_TRUE(actions4().empty());
}

TEST(AuxVnv, PromptsAndPublishedAltitudes) {
  char t[8];
  afd_vnv_alt_text(18000 * 0.3048f, true, t, sizeof t);
  EXPECT_STREQ(t, "FL180");
  afd_vnv_alt_text(4567 * 0.3048f, false, t, sizeof t);
  EXPECT_STREQ(t, "4570\x80");
  char p[181];
  uint8_t kind = 0, reply = 0;
  ASSERT_TRUE(afd_vnv_prompt(0, true, 18000 * 0.3048f, true, p, sizeof p, &kind, &reply));
  EXPECT_STREQ(p, "Edit or Revert to published VNV altitude of FL180?");
  EXPECT_EQ(kind, 6);
  EXPECT_EQ(reply, 17);
  ASSERT_TRUE(afd_vnv_prompt(7, true, 4567 * 0.3048f, false, p, sizeof p, &kind, &reply));
  EXPECT_STREQ(p, "Remove or Revert to published VNV altitude of 4570\x80?");
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(reply, 12);
  ASSERT_TRUE(afd_vnv_prompt(5, false, 0, false, p, sizeof p, &kind, &reply));
  EXPECT_STREQ(p, "Remove VNV altitude?");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(reply, 15);
  ASSERT_TRUE(afd_vnv_prompt(8, true, 0, false, p, sizeof p, &kind, &reply));
  EXPECT_EQ(reply, 15);
  EXPECT_FALSE(afd_vnv_prompt(4, false, 0, false, p, sizeof p, &kind, &reply)) << "the key goes to the field";
  EXPECT_FALSE(afd_vnv_prompt(2, true, 0, false, p, sizeof p, &kind, &reply));
}

// ---- DEMO SETUP PAGE ----

TEST_F(AuxDisplay, DemoSetupShowsTheChosenSectionsFieldsOnly) {
  set_var8(VAR_MODE, 4);
  start();
  send_b(AFD_OP_WND, 5);
  ASSERT_EQ(top(), "DEMO SETUP PAGE");
  afd_demo_data* d = afd_pg_demo_data();
  ASSERT_NE(d, nullptr);
  const struct {
    uint8_t section;
    int first, last;
  } rows[] = {{0, 1, 7}, {1, 8, 12}, {2, 13, 15}, {3, 16, 20}};
  kf::reg_set(2053, {2});   // manual heading: HEADING usable
  for (const auto& r : rows) {
    afd_demo_set_section(ctx(), r.section);
    EXPECT_EQ(d->fld[0], AFD_FLD_ON);
    for (int f = 1; f < 21; ++f)
      EXPECT_EQ(d->fld[f], f >= r.first && f <= r.last ? AFD_FLD_ON : AFD_FLD_HIDDEN) << int(r.section) << " " << f;
  }
  kf::reg_set(2053, {0});
  afd_demo_set_section(ctx(), 0);
  EXPECT_EQ(d->fld[2], AFD_FLD_DISABLED) << "HEADING only with the manual track mode";
  afd_demo_set_section(ctx(), 3);
  afd_demo_set_pc_time(ctx(), 1);
  EXPECT_EQ(d->fld[19], AFD_FLD_DISABLED);
  EXPECT_EQ(d->fld[20], AFD_FLD_DISABLED);
  EXPECT_EQ(d->fld[18], AFD_FLD_ON);
  // MENU closes the window.
  key(AFD_KEY_MENU);
  EXPECT_EQ(top(), "");
}

// The demo window's values beside their labels, the failure units of the chosen group, and the
// inner knob on the list fields storing them at once.
TEST_F(AuxDisplay, DemoValuesShowAndTheKnobStoresTheListFields) {
  set_var8(VAR_MODE, 4);
  kf::reg_set(2115, {4});
  std::vector<uint8_t> flags(60, 1);   // a unit's byte is 1 while it works
  flags[19] = 0;                        // ADF2 failed
  kf::reg_set(2116, flags);
  kf::reg_set(2113, {4, 3, 0xD5, 0x07});
  const float lvl[4] = {15.0f, 8.0f, 10.0f, 0.0f};
  kf::reg_set(2112, kf::bytes(reinterpret_cast<const uint8_t*>(lvl), reinterpret_cast<const uint8_t*>(lvl) + sizeof lvl));
  kf::reg_set(2114, {0});
  kf::reg_set(2104, {0});
  kf::reg_set(2053, {1});
  // The simulator's values in its own units: 120 kt, 5000 ft, 500 ft/min, 50 and 10 gal(/h),
  // 12:34:56 and the position 39 N 95 W.
  const auto f32 = [](float v) {
    return kf::bytes(reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + sizeof v);
  };
  kf::reg_set(2054, f32(61.7333f));
  kf::reg_set(2048, f32(1524.0f));
  kf::reg_set(2055, f32(2.54f));
  kf::reg_set(2058, f32(189.27f));
  kf::reg_set(2059, f32(37.854f));
  const double tod = 12 * 3600 + 34 * 60 + 56;
  kf::reg_set(2052, kf::bytes(reinterpret_cast<const uint8_t*>(&tod), reinterpret_cast<const uint8_t*>(&tod) + 8));
  const double posn[2] = {39.0 * M_PI / 180.0, -95.0 * M_PI / 180.0};
  kf::reg_set(2051, kf::bytes(reinterpret_cast<const uint8_t*>(posn), reinterpret_cast<const uint8_t*>(posn) + 16));
  kf::reg_set(2049, {3});
  start();
  send_b(AFD_OP_WND, 5);
  ASSERT_EQ(top(), "DEMO SETUP PAGE");
  afd_demo_data* d = afd_pg_demo_data();
  ASSERT_NE(d, nullptr);
  const auto text = [&](uint8_t fld) {
    char t[32] = {};
    return afd_demo_value_text(d, fld, t, sizeof t) ? std::string(t) : std::string("-");
  };
  const struct {
    uint8_t fld;
    const char* shown;
  } values[] = {{0, "POS/VEL"}, {1, "FOLLOW FPL"}, {3, "120KT"},    {6, "5000FT"},  {7, "500FPM"},
                {8, "3D DIFF"},  {9, "NON-WAAS"},  {10, "15.0m"},    {11, "8.0m"},   {12, "10.0m"},
                {13, "4"},       {14, "ADF1"},     {15, "NORMAL"},   {16, "50GL"},   {17, "10GPH"},
                {18, "OFF"},     {19, "3-APR-2005"}, {20, "12:34:56"}};
  for (const auto& v : values) EXPECT_EQ(text(v.fld), v.shown) << int(v.fld);
  EXPECT_EQ(text(4).rfind("N 39\x91" "00.00'", 0), 0u) << text(4);
  EXPECT_NE(text(4).find(" W095"), std::string::npos) << text(4);
  // A stored value that is not a number shows nothing; a list value past the list its number.
  kf::reg_set(2054, f32(NAN));
  kf::reg_set(2049, {7});
  EXPECT_EQ(text(3), "-");
  EXPECT_EQ(text(8), "7");
  kf::reg_set(2049, {3});

  // SIMULATE FAILURE: the item chooses ADF2 and shows its byte; the status turned is stored.
  turn(AFD_KEY_FMS_INNER, 2);
  ASSERT_EQ(d->section, 2);
  turn(AFD_KEY_FMS_OUTER, 2);
  ASSERT_EQ(d->crsr, 14);
  turn(AFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(text(14), "ADF2");
  EXPECT_EQ(text(15), "FAILED");
  EXPECT_EQ(d->fail_unit, 19);
  turn(AFD_KEY_FMS_INNER, -2);
  EXPECT_EQ(text(14), "CAS ALRTS") << "the item wraps within its group";
  turn(AFD_KEY_FMS_INNER, 2);
  turn(AFD_KEY_FMS_OUTER, 1);
  turn(AFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(kf::reg_get(2116).at(19), 1) << "the status is stored at once";
  EXPECT_EQ(text(15), "NORMAL");
  // The group turned on from 4 wraps to 0 and is stored; its first unit is chosen.
  turn(AFD_KEY_FMS_OUTER, -2);
  ASSERT_EQ(d->crsr, 13);
  turn(AFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(kf::reg_get(2115), std::vector<uint8_t>{0});
  EXPECT_EQ(text(14), "PXO1");
  turn(AFD_KEY_FMS_INNER, 2);
  EXPECT_EQ(text(14), "ENG") << "group 2 holds one unit";
  EXPECT_EQ(d->fail_unit, 16);

  // OTHER: PC DATE/TIME turned on is stored and leaves DATE and TIME disabled.
  turn(AFD_KEY_FMS_OUTER, -1);
  ASSERT_EQ(d->crsr, 0);
  turn(AFD_KEY_FMS_INNER, 1);
  ASSERT_EQ(d->section, 3);
  turn(AFD_KEY_FMS_OUTER, 3);
  ASSERT_EQ(d->crsr, 18);
  turn(AFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(kf::reg_get(2114), std::vector<uint8_t>{1});
  EXPECT_EQ(text(18), "ON");
  EXPECT_EQ(d->fld[19], AFD_FLD_DISABLED);

  // GPS: RECEIVER toggled and stored; POS/VEL: TRK MODE turned to the manual mode (list
  // position 0) frees HEADING, which the knob then steps a degree at a time.
  afd_demo_set_section(ctx(), 1);
  d->crsr = 9;
  turn(AFD_KEY_FMS_INNER, 1);
  EXPECT_EQ(kf::reg_get(2104), std::vector<uint8_t>{1});
  afd_demo_set_section(ctx(), 0);
  EXPECT_EQ(d->fld[2], AFD_FLD_DISABLED);
  d->crsr = 1;
  turn(AFD_KEY_FMS_INNER, 1);   // list position 2 -> 0
  EXPECT_EQ(kf::reg_get(2053), std::vector<uint8_t>{2});
  EXPECT_EQ(d->fld[2], AFD_FLD_ON);
  const long before = std::lround(d->hdg_deg);
  d->crsr = 2;
  turn(AFD_KEY_FMS_INNER, 5);
  EXPECT_EQ(std::lround(d->hdg_deg), before + 5 > 360 ? before + 5 - 360 : before + 5);
}

// WAYPOINT: the inner knob opens WAYPOINT SELECTION over the window for the window's waypoint;
// the waypoint it gives back (op 0x802C) becomes the new position, and the next open offers it.
TEST_F(AuxDisplay, DemoWaypointIsChosenInTheSelectionAndBecomesThePosition) {
  adbt::apt_db db;
  const uint32_t apt = db.airport(465288576, -1133394816);
  kf::rgn_set(ADB_RGN, db.done());
  set_var8(VAR_MODE, 4);
  kf::reg_set(2053, {1});
  start();
  send_b(AFD_OP_WND, 5);
  ASSERT_EQ(top(), "DEMO SETUP PAGE");
  afd_demo_data* d = afd_pg_demo_data();
  ASSERT_NE(d, nullptr);
  char t[16] = {};
  ASSERT_TRUE(afd_demo_value_text(d, 5, t, sizeof t));
  EXPECT_STREQ(t, "______") << "no waypoint yet";
  turn(AFD_KEY_FMS_OUTER, 3);   // GROUP, TRK MODE, AIR SPEED, POSITION... HEADING is disabled
  turn(AFD_KEY_FMS_OUTER, 1);
  ASSERT_EQ(d->crsr, 5);
  turn(AFD_KEY_FMS_INNER, 1);
  ASSERT_EQ(top(), "WAYPOINT SELECTION");
  cdp_wpt_sel_view v{};
  ASSERT_TRUE(cdp_pg_wpt_sel_view_of(ctx()->top, &v));
  EXPECT_EQ(v.target, &d->wpt) << "the selection writes the window's waypoint";
  // The selection's answer, as it gives it: the waypoint written, the popup closed, 0x802C.
  kf::clear_sends();
  ASSERT_TRUE(cdp_wpt_pop_put(ctx(), v.opener, v.target, apt));
  key(AFD_KEY_CLR);
  ASSERT_EQ(top(), "DEMO SETUP PAGE");
  send(CDP_OP_WPT_DONE);
  bool posn = false;
  for (const kf::sent& s : kf::sends())
    if (s.to == 40 && s.op() == 0x8008) posn = true;
  EXPECT_TRUE(posn) << "the waypoint's position goes to the position task";
  ASSERT_EQ(kf::reg_get(2051).size(), 16u);
  double p[2];
  memcpy(p, kf::reg_get(2051).data(), sizeof p);
  EXPECT_NEAR(p[0], 465288576 * M_PI / 2147483648.0, 1e-4);
  EXPECT_NEAR(p[1], -1133394816 * M_PI / 2147483648.0, 1e-4);
  // Closed and opened again: the same waypoint is offered.
  send_b(AFD_OP_WND, 0);
  send_b(AFD_OP_WND, 5);
  ASSERT_NE(afd_pg_demo_data(), nullptr);
  EXPECT_EQ(afd_pg_demo_data()->wpt, apt);
}

TEST_F(AuxDisplay, DemoPositionGoesToThePositionTaskAndAsksAirspacesAnew) {
  kf::clear_sends();
  afd_demo_set_posn(0.68, -1.66);
  bool posn = false, sua = false;
  for (const kf::sent& s : kf::sends()) {
    if (s.to == 40 && s.op() == 0x8008) {
      posn = true;
      double p[2];
      ASSERT_GE(s.data.size(), 4u + sizeof p);
      memcpy(p, s.data.data() + 4, sizeof p);
      EXPECT_DOUBLE_EQ(p[0], 0.68);
      EXPECT_DOUBLE_EQ(p[1], -1.66);
    }
    if (s.to == 38) sua = true;
  }
  EXPECT_TRUE(posn) << "0x8008 to task 40";
  EXPECT_TRUE(sua) << "the airspaces asked anew";
  EXPECT_EQ(kf::reg_get(2051).size(), 16u);
  kf::clear_sends();
  afd_demo_set_posn(2.0, 0);   // beyond a pole: nothing
  EXPECT_TRUE(kf::sends().empty());
}

// ---- NEAREST AIRPORTS ----

TEST_F(AuxDisplay, NoAirportWithin200ShowsTheEmptyList) {
  start();
  send_b(AFD_OP_WND, 1);
  ASSERT_EQ(top(), "NEAREST AIRPORTS");
  update();   // a window takes keys once its first update has shown it
  afd_nrst_data* d = afd_pg_nrst_data();
  ASSERT_NE(d, nullptr);
  update();
  EXPECT_EQ(d->cnt, 0) << "no proximity region: an empty list";
  EXPECT_EQ(d->sel_apt, AFD_WPT_NONE);
  key(AFD_KEY_ENT);
  EXPECT_EQ(top(), "NEAREST AIRPORTS") << "ENT with no row opens nothing";
  key(AFD_KEY_CLR);
  EXPECT_EQ(top(), "");
  EXPECT_EQ(afd_on(), 0);
}

// The inner knob is claimed from the key task while the cursor is on the minimums altitude or the
// numeric setting, and given back on leaving them and on close.
// ENT on a listed airport opens the airport information window, the multi-function display's
// page, over the list, which stays below it.
TEST_F(AuxDisplay, EnterOnANearestAirportOpensItsInformation) {
  // This display is a primary display, as these windows' displays are.
  struct this_lru {
    explicit this_lru(uint32_t v) { SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &v); }
    ~this_lru() {
      uint32_t none = 0;
      SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &none);
    }
  } pfd1(1);
  start();
  send_b(AFD_OP_WND, 1);
  ASSERT_EQ(top(), "NEAREST AIRPORTS");
  update();   // a window takes keys once its first update has shown it
  afd_nrst_data* d = afd_pg_nrst_data();
  ASSERT_NE(d, nullptr);
  d->cnt = 1;
  d->sel = 0;
  d->ids[0] = 1234;
  key(AFD_KEY_ENT);
  EXPECT_EQ(top(), "AIRPORT INFORMATION");
  EXPECT_EQ(depth(), 2u);
  ASSERT_NE(ctx()->top->below, nullptr);
  EXPECT_EQ(ctx()->top->below->handler, afd_row_hndlr(AFD_ROW_NRST));
  // The window is the airport page's information view in its small layout, with its own data
  // although it runs under this application's handler, drawn inside the window.
  update();
  cdp_apt_info_view v{};
  ASSERT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &v));
  EXPECT_EQ(v.small, 1);
  EXPECT_EQ(v.stacked, 1);
  EXPECT_EQ(v.apt, cdp_apt_get_sel_wpt(0));
  const cdp_page_inst* p = ctx()->top;
  EXPECT_EQ(p->wnd_mode & 3, CDP_WND_SCREEN_BM);
  EXPECT_LE(p->x + p->w, 306);
  EXPECT_LE(p->y + p->h, 222);
  // CLR goes back to the list.
  key(AFD_KEY_CLR);
  EXPECT_EQ(top(), "NEAREST AIRPORTS");
}

// Every field type of this build steps a field list over its descriptor as the framework lays it
// out, so the shared pages' lists (the leg lists, the groups) are walked field by field.
TEST_F(AuxDisplay, FieldListsStepOverEachDescriptorAsTheFrameworkLaysItOut) {
  start();
  send_b(AFD_OP_WND, 3);
  ASSERT_EQ(top(), "REFERENCES");
  uint32_t types = 0;
  for (const cdp_fld_type_row& r : cdp_fld_mfd_type_tbl) {
    const cdp_fld_type_ent* e = cdp_fld_type_get(r.type);
    if (!e->handler) continue;
    ++types;
    EXPECT_EQ(e->hdr_size, r.hdr_size) << "type " << r.type;
  }
  EXPECT_EQ(types, 38u);
}

TEST_F(AuxDisplay, ReferencesClaimTheInnerKnobOnTheAltitudeFields) {
  start();
  send_b(AFD_OP_WND, 3);
  afd_refs_data* d = afd_pg_refs_data();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->crsr, 2);
  auto claims = [] {
    std::string v;
    for (const kf::sent& s : kf::sends())
      if (s.to == 7 && s.op() == 4 && s.data.size() >= 5 && (s.data[2] | s.data[3] << 8) == 56)
        v += std::to_string(s.data[4]);
    return v;
  };
  kf::clear_sends();
  auto outer = [&](int8_t steps) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_KEY;
    m.data[0] = static_cast<uint8_t>(steps);
    m.data[2] = AFD_KEY_FMS_OUTER;
    kf::push_msg(AFD_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    kf::post(AFD_TASK, 0x2);
  };
  outer(2);   // field 4: nothing
  EXPECT_EQ(claims(), "");
  outer(1);   // field 5: claimed
  outer(1);   // field 6: still claimed
  EXPECT_EQ(claims(), "1");
  outer(1);   // field 7: given back
  EXPECT_EQ(claims(), "10");
  outer(-2);  // field 5 again
  key(AFD_KEY_CLR);
  EXPECT_EQ(top(), "");
  EXPECT_EQ(claims(), "1010");
}

// Feature item 0 set: all five classes are listed; otherwise class 3 only.
TEST_F(AuxDisplay, AlertsOfAllClassesWithFeatureItemZero) {
  start();
  raise(401, "CLS2", "class two", 2);
  raise(402, "CLS3", "class three", 3);
  SYS_pvg_alrt_ack(1, 0xFFFF, 2);
  uint8_t b[4] = {};
  send(AFD_OP_ALRT, b, sizeof b);
  ASSERT_EQ(afd_pg_alrt_data()->cnt, 1);
  EXPECT_EQ(row_id(0), 402);
  key(AFD_KEY_CLR);
  kf::ftr_set(0, 1);
  send(AFD_OP_ALRT, b, sizeof b);
  ASSERT_EQ(afd_pg_alrt_data()->cnt, 2);
  EXPECT_EQ(row_id(0), 401) << "classes in ascending order";
  EXPECT_EQ(row_id(1), 402);
}

// Completed entries go to their demo settings.
TEST_F(AuxDisplay, DemoEntriesAreStoredInTheirSettings) {
  const struct {
    uint8_t fld;
    double v;
    uint32_t tag;
    float want;
  } rows[] = {{3, 51.4, 2054, 51.4f}, {6, 1500.0, 2048, 1500.0f}, {7, -2.5, 2055, -2.5f},
              {16, 120.0, 2058, 120.0f}, {17, 0.01, 2059, 0.01f}};
  for (const auto& r : rows) {
    ASSERT_TRUE(afd_demo_store(nullptr, r.fld, r.v)) << int(r.fld);
    EXPECT_FLOAT_EQ(kf::reg_get_f32(r.tag), r.want) << r.tag;
  }
  const struct {
    uint8_t fld;
    double v;
    uint32_t tag;
    uint8_t want;
  } bytes_rows[] = {{1, 1, 2053, 0}, {1, 2, 2053, 1}, {1, 0, 2053, 2}, {8, 3, 2049, 3}, {9, 1, 2104, 1},
                    {13, 4, 2115, 4}, {18, 1, 2114, 1}};
  for (const auto& r : bytes_rows) {
    ASSERT_TRUE(afd_demo_store(nullptr, r.fld, r.v)) << int(r.fld);
    EXPECT_EQ(kf::reg_get(r.tag).at(0), r.want) << r.tag;
  }
  ASSERT_TRUE(afd_demo_store(nullptr, 15, 1));
  EXPECT_EQ(kf::reg_get(2116).size(), 60u);
  EXPECT_EQ(kf::reg_get(2116).at(0), 1) << "the chosen unit failed";
  EXPECT_FALSE(afd_demo_store(nullptr, 3, std::nan(""))) << "no number: nothing stored";
  EXPECT_FALSE(afd_demo_store(nullptr, 0, 1)) << "the section is no setting";
}

// HEADING shows the stored heading in degrees (360 for 0 or less); choosing the manual track mode
// stores the heading shown.
TEST_F(AuxDisplay, DemoHeadingShownAndTakenByTheManualTrackMode) {
  set_var8(VAR_MODE, 4);
  const struct {
    float stored;
    float shown;
  } cases[] = {{static_cast<float>(M_PI / 2), 90.0f}, {0.0f, 360.0f}, {-1.0f, 360.0f}};
  start();
  for (const auto& c : cases) {
    kf::reg_set(2050, kf::f32_bytes(c.stored));
    send_b(AFD_OP_WND, 5);
    ASSERT_EQ(top(), "DEMO SETUP PAGE");
    afd_demo_data* d = afd_pg_demo_data();
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->hdg_deg, c.shown, 1e-3) << c.stored;
    send_b(AFD_OP_WND, 0);
    ASSERT_EQ(top(), "");
  }
  send_b(AFD_OP_WND, 5);
  afd_demo_data* d = afd_pg_demo_data();
  ASSERT_NE(d, nullptr);
  d->hdg_deg = 270.0f;
  ASSERT_TRUE(afd_demo_store(nullptr, 1, 0));
  EXPECT_EQ(kf::reg_get(2053).at(0), 2);
  EXPECT_FLOAT_EQ(kf::reg_get_f32(2050), static_cast<float>(3 * M_PI / 2));
}

// HEADING stored in radians as a true heading; HPL FD, HPL WAAS and VPL WAAS in their places of
// one record; DATE from the kernel's seconds (0 s is 1989-12-31).
TEST_F(AuxDisplay, DemoHeadingProtectionLevelsAndDateAreStored) {
  ASSERT_TRUE(afd_demo_store(nullptr, 2, 90.0));
  EXPECT_FLOAT_EQ(kf::reg_get_f32(2050), static_cast<float>(M_PI / 2)) << "no navigation data: no variation";
  uint8_t* nav = kf::nav_build_region();
  ASSERT_NE(nav, nullptr);
  kf::put_f32(nav, 128, 0.1f);   // magnetic variation, east
  nav[126] = 1;                  // magnetic headings
  ASSERT_TRUE(afd_demo_store(nullptr, 2, 90.0));
  EXPECT_FLOAT_EQ(kf::reg_get_f32(2050), static_cast<float>(M_PI / 2) + 0.1f)
      << "magnetic 090 with an east variation is a true heading east of it";
  nav[126] = 0;                  // true headings
  ASSERT_TRUE(afd_demo_store(nullptr, 2, 180.0));
  EXPECT_FLOAT_EQ(kf::reg_get_f32(2050), static_cast<float>(M_PI));

  ASSERT_TRUE(afd_demo_store(nullptr, 10, 25.0));
  ASSERT_TRUE(afd_demo_store(nullptr, 11, 40.0));
  ASSERT_TRUE(afd_demo_store(nullptr, 12, 50.0));
  const kf::bytes lvl = kf::reg_get(2112);
  ASSERT_EQ(lvl.size(), 16u);
  float f[3];
  memcpy(f, lvl.data(), sizeof f);
  EXPECT_FLOAT_EQ(f[0], 25.0f);
  EXPECT_FLOAT_EQ(f[1], 40.0f);
  EXPECT_FLOAT_EQ(f[2], 50.0f);

  const struct {
    double secs;
    uint8_t month, day;
    uint16_t year;
  } dates[] = {{86400.0, 1, 1, 1990}, {3653.0 * 86400, 1, 1, 2000}, {3653.0 * 86400 + 59 * 86400, 2, 29, 2000}};
  for (const auto& c : dates) {
    ASSERT_TRUE(afd_demo_store(nullptr, 19, c.secs));
    const kf::bytes d = kf::reg_get(2113);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], c.month) << c.secs;
    EXPECT_EQ(d[1], c.day) << c.secs;
    EXPECT_EQ(d[2] | d[3] << 8, c.year) << c.secs;
  }
  EXPECT_FALSE(afd_demo_store(nullptr, 19, -1.0)) << "no date before the clock's start";
  // WAYPOINT without a waypoint changes no position.
  EXPECT_FALSE(afd_demo_store(nullptr, 5, AFD_WPT_NONE));
  EXPECT_TRUE(kf::reg_get(2051).empty());

  // The page shows a stored true heading less the east variation, as the ground track is shown.
  nav[126] = 1;
  kf::reg_set(2050, kf::f32_bytes(static_cast<float>(M_PI / 2)));
  set_var8(VAR_MODE, 4);
  start();
  send_b(AFD_OP_WND, 5);
  ASSERT_EQ(top(), "DEMO SETUP PAGE");
  const afd_demo_data* shown = afd_pg_demo_data();
  ASSERT_NE(shown, nullptr);
  EXPECT_NEAR(shown->hdg_deg, 90.0f - 0.1f * 180.0f / static_cast<float>(M_PI), 1e-3) << "true 090, 0.1 rad east";
  send_b(AFD_OP_WND, 0);
}

TEST_F(AuxDisplay, ReferenceSettingAndFuelRemaining) {
  float v = 0;
  EXPECT_FALSE(afd_ref_get_2102(&v));
  EXPECT_FLOAT_EQ(v, 9.9e24f) << "unset: invalid";
  afd_ref_set_2102(12.5f);
  ASSERT_TRUE(afd_ref_get_2102(&v));
  EXPECT_FLOAT_EQ(v, 12.5f);
  EXPECT_FLOAT_EQ(afd_fuel_rmng(), 9.9e24f) << "no fuel at start";
  kf::reg_set(10009, kf::f32_bytes(150.0f));
  const float used = iop_eis_get_fuel_used();
  const float want = std::isfinite(used) && used < 1e24f ? std::fmax(150.0f - used, 0.0f) : 150.0f;
  EXPECT_FLOAT_EQ(afd_fuel_rmng(), want);
  kf::reg_set(10009, kf::f32_bytes(-5.0f));
  EXPECT_GE(afd_fuel_rmng(), 0.0f) << "never below 0";
}

TEST(AuxAdf, DigitEntryKeepsEachDigitInItsRange) {
  const struct {
    const char* in;
    uint8_t pos;
    int8_t steps;
    bool limited;
    const char* out;
  } rows[] = {
      {"0415.0", 0, 1, false, "1415.0"},  {"0815.0", 0, 1, false, "1715.0"}, {"0415.0", 1, -3, false, "0195.0"},
      {"0115.0", 1, -1, false, "0915.0"}, {"1700.0", 2, 5, true, "1700.0"},  {"1700.0", 2, 4, true, "1740.0"},
      {"1700.0", 2, 9, false, "1790.0"},  {"0415.0", 5, 1, false, "0415.5"}, {"0415.5", 5, 2, false, "0415.5"},
      {"1015.0", 0, -1, false, "0195.0"}, {"1715.0", 1, 1, false, "1015.0"}, {"0415.0", 3, 7, false, "0412.0"},
  };
  for (const auto& r : rows) {
    char t[8];
    snprintf(t, sizeof t, "%s", r.in);
    ASSERT_TRUE(afd_adf_freq_digit(t, r.pos, r.steps, r.limited)) << r.in;
    EXPECT_STREQ(t, r.out) << r.in << " pos " << int(r.pos) << " steps " << int(r.steps);
  }
  char bad[8] = "415.0";
  EXPECT_FALSE(afd_adf_freq_digit(bad, 0, 1, false));
  char pt[8] = "0415.0";
  EXPECT_FALSE(afd_adf_freq_digit(pt, 4, 1, false)) << "the point is no digit";
  EXPECT_STREQ(pt, "0415.0");
}

}  // namespace

