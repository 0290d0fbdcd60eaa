// The press actions of the engine softkeys by engine kind: the engine display's pages, the lean
// and systems menus, fuel on board and its steps, the systems pages of the airframe families,
// the oxygen switch and the carbon-monoxide reset. The application's own pages that some of
// them open or close are reached through the page look-ups the caller gives.
#include <cstring>
#include <initializer_list>

#include "cdp_skey_std.h"
#include "iohub_pkt_intf.h"
#include "fuel_plan.h"
#include "iop_arfrm_cnfg.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "usr_prof.h"

namespace {

// The act handlers use these for page-table rows and for the operation codes sent to the engine
// task. KEY_SYS_FIRST to KEY_SYS_LAST is the range cdp_skey_sys_page_sel accepts and maps onto
// rows 27 to 29.
enum : uint32_t {
  ENGN_MS = 60000,
  OP_ENGN_PAGE = 0x8033,
  OP_CAPTURE = 0x802D,
  OP_CYL_SLCT = 0x802E,
  OP_ASSIST = 0x8032,
  OP_TRND_ACK = 0x8035,
  TAG_NUM_CYL = 6014,
  AFRM_STATUS = 31,
  AFRM_ELEC = 29,
  ROW_STATUS = 21,         // page-table rows of the airframe-31 family: 21..26
  ROW_FAMILY_29 = 27,      // and of the airframe-29 family: 27..29
  ROW_SYNOPTIC = 20,
  KEY_SYS_FIRST = 51,
  KEY_SYS_LAST = 53,
};
enum : uint8_t { OFF = 2 };
// fuel_add tests with !(x < INVALID), so a NaN reading counts as unknown just like a value at or
// above this limit.
constexpr float INVALID = 9.9e24f;

// Written by menu(), cdp_skey_sys_page_sel and cdp_skey_sys_page_init. While it is -1 the page
// look-up yields null and open() does nothing, so a SYSTEM press has no effect until a page has
// been chosen.
int32_t g_sys_row = -1;   // page-table row of the systems page the SYSTEM key reopens

// One key press as the kind handlers see it. The row numbers in is(), select() and the rest are
// the fixed indexes of the softkey tables in cdp_skey_std.cpp, so renumbering a table row means
// changing the handlers here as well.
struct act {
  cdp_ctx* ctx;
  uint8_t row, sel, kind;
  const cdp_skey_eng_pages* pages;   // the application's pages; null: none to open or close
  void select(uint8_t r) const { cdp_skey_set_sel(ctx, r, 1); }
  void deselect(uint8_t r) const { cdp_skey_set_sel(ctx, r, 0); }
  void state(uint8_t r, uint8_t s) const { cdp_skey_set_state(ctx, r, s); }
  void disable(uint8_t r) const { state(r, OFF); }
  void enable(uint8_t r) const { state(r, 0); }
  void level(uint8_t n) const { cdp_skey_set_menu(ctx, n); }
  bool is(std::initializer_list<uint8_t> rows) const {
    for (uint8_t r : rows)
      if (r == row) return true;
    return false;
  }
};

// A failed read gives 0 and cannot be told from a stored 0. In kind_0_2 such a failure on the
// system level therefore selects menu level 3.
uint8_t ftr(uint32_t item) {
  uint8_t v = 0;
  return sys_usr_ftr_get(item, &v) == 0 ? v : 0;
}

// The message is zeroed first so that bytes not set here do not carry stack contents to the engine
// task. b8 travels in the first data byte, which is where page() puts its page number.
void to_engn(uint16_t op, uint8_t b8 = 0) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.data[0] = b8;
  tsk_usr_send_msg(CDP_SKEY_ENGN_TASK, &m, ENGN_MS, 1);
}
void page(uint8_t n) { to_engn(OP_ENGN_PAGE, n); }

// A relative amount onto the fuel remaining; nothing while that is unknown.
void fuel_add(float litres) {
  // Example: with 100 litres remaining and a step of -37.85412, on board becomes 62.14588 and the
  // used count restarts, because the new amount already accounts for what was burnt.
  const float rmng = fuel_get_rmng();
  if (!(rmng < INVALID)) return;
  fuel_set_on_board(rmng + litres);
  fuel_rst_used();
}
void fuel_abs(float litres) {
  fuel_set_on_board(litres);
  fuel_rst_used();
}

// Without a configuration block the answer is 38, which matches neither airframe tested in
// cdp_skey_sys_page_init, so no systems page is preselected.
uint8_t airframe() { return iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : 38; }

cdp_page_hndlr row_hndlr(const act& a, int32_t row) { return a.pages && a.pages->row ? a.pages->row(row) : nullptr; }
cdp_page_hndlr page_titled(const act& a, const char* title) {
  return a.pages && a.pages->titled ? a.pages->titled(title) : nullptr;
}
// The level the pressed key was shown on, 0xFF when the message is no key press.
uint8_t pressed_level(const cdp_ctx* ctx) {
  return ctx->msg && ctx->msg->op == CDP_OP_SKEY_PRESS ? ctx->msg->data[4] : uint8_t{0xFF};
}
// The page opened brings its own menu: the opener's bar goes back to the level its key was
// pressed on, so that it shows its own keys again once the page closes.
void open(const act& a, cdp_page_hndlr h) {
  // A missing page must leave the bar untouched, so this test comes before the menu level is
  // changed. The level also has to be set before the page change, while the opener is still the
  // page being worked on.
  if (!a.pages || !h) return;
  const uint8_t level = pressed_level(a.ctx);
  if (level != 0xFF) cdp_skey_set_menu(a.ctx, level);
  cdp_main_goto_page(a.ctx, -7, h, 0);
}
void back(const act& a) {
  if (a.pages) cdp_main_goto_page(a.ctx, -8, nullptr, 0);
}

// Rows 21 to 26 are shown on level 3, 27 to 31 on level 5 and 32 to 38 on level 6, with the
// ENGINE, LEAN and SYSTEM keys repeated on each. A handler therefore tests the three copies of a
// key together.
void kind_0_2(const act& a) {
  if (a.row == 20) {
    if (a.kind == 2 && ftr(CDP_SKEY_FTR_LEAN) == 1) {
      a.enable(25);
      cdp_skey_set_sel(a.ctx, 25, usr_set_get_2023() != 0 ? 1 : 0);
      uint32_t w = 0;
      const uint8_t* cyl = sys_arfrm_cnfg_field(TAG_NUM_CYL, &w);
      // Cylinder selection makes sense with more than one cylinder only. A null field or a count
      // of 1 leaves row 24 in the state the table gave it, which is off.
      if (cyl && cyl[0] > 1) a.enable(24);
      a.select(22);
    }
  } else if (a.is({22, 28, 33})) {
    a.select(22);
    a.state(25, ftr(CDP_SKEY_FTR_LEAN) ? 0 : OFF);
    a.state(24, a.kind == 1 ? OFF : 0);
    // Copies 28 and 33 are pressed on levels 5 and 6, so the bar has to be taken back to level 3,
    // where row 22 and the two lean keys live. Row 22 is on that level already.
    if (a.row != 22) a.level(3);
    cdp_skey_set_sel(a.ctx, 25, usr_set_get_2023() != 0 ? 1 : 0);
    page(1);
  } else if (a.row == 23) {
    // Rows 23, 34 and 29 are the same key on levels 3, 6 and 5. Marking the three together keeps
    // it shown as chosen whichever level is set next.
    a.select(23);
    a.select(34);
    a.select(29);
    a.disable(25);
    a.disable(24);
    const uint8_t lvl = ftr(CDP_SKEY_FTR_SYS_LVL);
    // The feature value picks the fuel menu: 0 stays on level 3, 1 goes to level 5 and 2 to level
    // 6. A value above 2 leaves the level as it is.
    if (lvl <= 2) a.level(lvl == 0 ? 3 : lvl == 1 ? 5 : 6);
    page(2);
  } else if (a.row == 24) {
    to_engn(OP_CYL_SLCT);
  } else if (a.row == 25) {
    to_engn(OP_ASSIST);
  } else if (a.is({30, 37})) {
    fuel_rst_used();
    fuel_set_full();
  } else if (a.row == 35) {
    fuel_on_board_dec();
    fuel_rst_used();
  } else if (a.row == 36) {
    fuel_on_board_inc();
    fuel_rst_used();
  } else if (a.is({21, 26, 27, 31, 32, 38})) {
    a.select(21);
    a.disable(25);
    a.disable(24);
    // Rows 26, 31 and 38 are BACK keys whose table entry already names level 0 as the next one,
    // and 21 is on level 3. That leaves the ENGINE copies 27 and 32 to be brought back here.
    if (!a.is({21, 26, 31, 38})) a.level(3);
    page(0);
  }
}

// Here the levels are 3 (engine), 4 (lean) and 6 (system), and most level changes come from the
// next column of ENG_3. Each page key marks its copies on the three levels and clears ASSIST, row
// 29.
void kind_3(const act& a) {
  if (a.is({22, 26, 32})) {
    a.select(22), a.select(26), a.select(32), a.deselect(29);
    page(1);
  } else if (a.is({23, 27, 33})) {
    a.select(23), a.select(27), a.select(33), a.deselect(29);
    if (a.row == 23) a.level(6);
    page(2);
  } else if (a.row == 28) {
    to_engn(OP_CYL_SLCT);
  } else if (a.row == 29) {
    to_engn(OP_ASSIST);
  } else if (a.row == 34) {
    fuel_on_board_dec();
    fuel_rst_used();
  } else if (a.row == 35) {
    fuel_on_board_inc();
    fuel_rst_used();
  } else if (a.row == 36) {
    fuel_abs(628.37836f);    // 166 US gallons
  } else if (a.row == 37) {
    fuel_abs(734.3699f);     // 194 US gallons
  } else if (a.row >= 20 && a.row <= 38) {
    // What is left of 20 to 38 at this point is the ENGINE keys 20, 21, 25 and 31 and the BACK
    // keys 24, 30 and 38, so leaving a submenu also returns to the engine page.
    a.select(21), a.select(25), a.select(31), a.deselect(29);
    if (a.row == 21) a.level(3);
    page(0);
  }
}

void kind_4_5(const act& a) {
  if (a.is({21, 28, 29, 39})) {
    a.select(21);
    for (uint8_t r : {24, 25, 26, 27}) a.disable(r);
    if (!a.is({21, 28})) a.level(3);
    page(0);
  } else if (a.is({22, 30, 40})) {
    a.select(22);
    // Positions 5 to 8 of level 3 are split between two pages: rows 24 and 25 work on the lean
    // page, 26 and 27 on the system page. Each page enables its own pair and turns off the other.
    a.disable(26), a.disable(27), a.enable(24), a.enable(25);
    if (a.row != 22) a.level(3);
    cdp_skey_set_sel(a.ctx, 25, usr_set_get_2023() != 0 ? 1 : 0);
    page(1);
  } else if (a.is({23, 38, 48})) {
    a.select(23);
    a.disable(24), a.disable(25), a.enable(26), a.enable(27);
    if (a.row != 23) a.level(3);
    page(2);
  } else if (a.row == 24) {
    to_engn(OP_CYL_SLCT);
  } else if (a.row == 25) {
    to_engn(OP_ASSIST);
  } else if (a.row == 26) {
    fuel_rst_used();
    fuel_set_on_board(0.0f);
  } else if (a.row == 27) {
    // Row 27 is a toggle, so it is cleared here or it would still look pressed on return to level
    // 3. Rows 31 and 41 are the SYSTEM copies on levels 7 and 8, the fuel menus of kinds 4 and 5.
    a.select(23), a.deselect(27), a.select(31), a.select(41);
    a.level(a.kind == 4 ? 7 : 8);
  } else if (a.is({32, 42})) {
    fuel_add(-37.85412f);    // 10 US gallons
  } else if (a.is({33, 43})) {
    fuel_add(-3.7854118f);
  } else if (a.is({34, 44})) {
    fuel_add(3.7854118f);
  } else if (a.is({35, 45})) {
    fuel_add(37.85412f);
  } else if (a.row == 36) {
    fuel_abs(132.48941f);    // 35 US gallons
  } else if (a.row == 37) {
    fuel_abs(200.62683f);    // 53
  } else if (a.row == 46) {
    fuel_abs(242.26636f);    // 64
  } else if (a.row == 47) {
    fuel_abs(329.33084f);    // 87
  }
}

void kind_6_8_13(const act& a) {
  if (a.row == 20) {
    a.select(21);
    open(a, page_titled(a, "ENGINE"));
  } else if (a.row == 21) {
    back(a);
  } else if (a.row == 22) {
    iohub_d_send_pkt336();
  }
}

uint8_t oxygen() {
  uint8_t v = 0;
  const uint8_t no = 0;
  REG_read_or_dflt(CDP_SKEY_TAG_OXYGEN, &v, 1, &no);
  return v;
}

void kind_7(const act& a) {
  if (a.row == 20) {
    a.select(21);
    // The key's selection is read from the registry before the page opens, so that it agrees with
    // the stored switch rather than with the last press.
    cdp_skey_set_sel(a.ctx, 22, oxygen() != 0 ? 1 : 0);
    open(a, page_titled(a, "ENGINE"));
  } else if (a.row == 21) {
    back(a);
  } else if (a.row == 22) {
    const uint8_t v = a.sel ? 1 : 0;
    REG_write(CDP_SKEY_TAG_OXYGEN, &v, 1);
  } else if (a.row == 23) {
    iohub_d_send_pkt336();
  }
}

void kind_9(const act& a) {
  if (a.row != 20) return;
  // The label is the state: the key shows AUTO at first, so the first press changes it to DEST and
  // asks for page 4, and the next one restores AUTO and asks for page 3.
  if (cdp_skey_get_label(a.ctx, 20) == static_cast<int16_t>(CDP_TXT_DEST)) {
    cdp_skey_set_label(a.ctx, 20, static_cast<int16_t>(CDP_TXT_AUTO));
    page(3);
  } else {
    cdp_skey_set_label(a.ctx, 20, static_cast<int16_t>(CDP_TXT_DEST));
    page(4);
  }
}

void kind_11(const act& a) {
  if (a.is({21, 27, 28})) {
    a.select(21), a.disable(25), a.disable(26);
    if (!a.is({21, 27})) a.level(3);
    page(0);
  } else if (a.is({22, 37})) {
    a.select(22), a.enable(25), a.enable(26);
    if (a.row != 22) a.level(3);
    page(1);
  } else if (a.row == 23) {
    to_engn(OP_TRND_ACK);
  } else if (a.row == 24) {
    to_engn(OP_CAPTURE);
  } else if (a.row == 25) {
    fuel_rst_used();
    fuel_set_on_board(0.0f);
  } else if (a.row == 26) {
    a.select(22), a.deselect(26), a.select(29);
    a.level(9);
  } else if (a.row >= 30 && a.row <= 35) {
    static const float STEP[6] = {-5.6411896f, -0.564119f, 0.564119f, 5.6411896f, 56.4119f, 564.11896f};
    // The row picks the step: row 33 gives index 3, 5.6411896 litres, which is +10 lb. Rows 30 to
    // 35 must stay in the order of the array.
    fuel_add(STEP[a.row - 30]);   // -10, -1, +1, +10, +100, +1000 lb
  } else if (a.row == 36) {
    fuel_abs(1254.6006f);   // 2224 lb at the menu's density (10 lb = 5.6411896 l)
  }
}

void kind_12(const act& a) {
  if (a.row != 20) return;
  cdp_page_hndlr syn = row_hndlr(a, ROW_SYNOPTIC);
  // The null test on syn matters, since a failed look-up could otherwise equal an empty handler
  // and close a page that is not the synoptic.
  if (a.ctx->top && syn && a.ctx->top->handler == syn)
    back(a);
  else
    open(a, row_hndlr(a, g_sys_row));
}

void kind_14(const act& a) {
  if (a.is({20, 21, 23})) {
    a.select(21);
    if (a.row == 21) a.level(3);
    page(0);
  } else if (a.row == 22) {
    a.select(22);
    page(2);
  }
}

void menu(const act& a) {
  const uint8_t row = a.row;
  if (row == 20) {
    open(a, row_hndlr(a, g_sys_row));
  } else if (row >= 23 && row <= 28) {
    // Row 25 gives 21 + 2 = 23. The row is remembered before the page opens, so a later press of
    // row 20 returns to the same systems page.
    g_sys_row = ROW_STATUS + (row - 23);
    open(a, row_hndlr(a, g_sys_row));
  } else if (row == 29) {
    back(a);
  } else if (row == 21 || row == 22 || (row >= 30 && row <= 44)) {
    // These keys are handed on as the original message, so the engine task sees the row and
    // selection just as they were pressed.
    tsk_usr_send_msg(CDP_SKEY_ENGN_TASK, a.ctx->msg, ENGN_MS, 1);
  }
}

}  // namespace

// data[0] of the message is the row and data[2] its selection. Rows below CDP_SKEY_ENG_ROW belong
// to the common keys and are left alone. The kind is read at each press, with the function that
// also chose the rows, so actions and tables agree.
extern "C" void cdp_skey_eng_run(cdp_ctx* ctx, const cdp_skey_eng_pages* pages) {
  if (!ctx || !ctx->msg) return;
  const act a = {ctx, ctx->msg->data[0], ctx->msg->data[2], cdp_skey_eng_kind(), pages};
  if (a.row < CDP_SKEY_ENG_ROW || a.row >= CDP_SKEY_STD_ROWS) return;
  switch (a.kind) {
    case 0: case 1: case 2: kind_0_2(a); break;
    case 3: kind_3(a); break;
    case 4: case 5: kind_4_5(a); break;
    case 6: case 8: case 13: kind_6_8_13(a); break;
    case 7: kind_7(a); break;
    case 9: kind_9(a); break;
    case 10: menu(a); break;
    case 11: kind_11(a); break;
    case 12: kind_12(a); break;
    case 14: kind_14(a); break;
    default: break;
  }
}

// The engine display's request for its main view (a reading that entered its warning zone while
// another view was shown): the kind's ENGINE key without a change of menu level. The kinds
// without such a key leave the request alone.
extern "C" void cdp_skey_eng_main_view(cdp_ctx* ctx) {
  if (!ctx) return;
  const uint8_t kind = cdp_skey_eng_kind();
  // The press is made up, with no page look-ups, so nothing can be opened or closed. Row 21 keeps
  // the menu level in the kinds it is used for; kinds 3 and 14 force level 3 on row 21, so they
  // get rows 31 and 20 instead.
  const act a = {ctx, 21, 0, kind, nullptr};
  switch (kind) {
    case 0: case 1: case 2: kind_0_2(a); break;
    case 3: kind_3({ctx, 31, 0, kind, nullptr}); break;
    case 4: case 5: kind_4_5(a); break;
    case 11: kind_11(a); break;
    case 14: kind_14({ctx, 20, 0, kind, nullptr}); break;
    default: break;
  }
}

extern "C" void cdp_skey_eng_menu_run(cdp_ctx* ctx, const cdp_skey_eng_pages* pages) {
  if (!ctx || !ctx->msg) return;
  menu({ctx, ctx->msg->data[0], ctx->msg->data[2], 10, pages});
}

extern "C" void cdp_skey_sys_page_sel(uint32_t key) {
  // Key 51 gives row 27, 52 gives 28 and 53 gives 29. Other keys keep the earlier choice.
  if (key >= KEY_SYS_FIRST && key <= KEY_SYS_LAST) g_sys_row = static_cast<int32_t>(ROW_FAMILY_29 + (key - KEY_SYS_FIRST));
}

extern "C" void cdp_skey_note_syn2_page(uint32_t row) { cdp_skey_sys_page_sel(row); }

extern "C" void cdp_skey_sys_page_init(void) {
  const uint8_t a = airframe();
  // Airframe 31 starts on row 21 and airframe 29 on row 27. Others start with -1, no page.
  g_sys_row = a == AFRM_STATUS ? int32_t{ROW_STATUS} : a == AFRM_ELEC ? int32_t{ROW_FAMILY_29} : -1;
}

extern "C" int32_t cdp_skey_sys_page_row(void) { return g_sys_row; }
