// The page softkey tables: rows in menu levels, the twelve visible slots of the top page, the
// SKEY SEL highlight, the softkey keys and the bar message to the softkey application.
#include "cdp_skey.h"

#include <cstring>

#include "cdp_mem.h"
#include "sys_alrt_pvg.h"
#include "tsk_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

// Each page owns a row table, standard rows first and its own after them, and twelve slots that
// point at the rows of the menu level shown. Setting a menu on the top page refills the slots, and
// a softkey press goes from slot to row index, applies the row's level change and selection, and
// queues a press message. Label, state and selection setters work on the current page while it is
// on top and mark it dirty. The bar message copies the top page's slots to the softkey
// application.
enum : uint32_t { LRU_PRIMARY = 0x23, HL_TRIES = 13 };
enum : uint16_t { ALRT_TRN_DB_VER = 2052, ALRT_TRN_DB_TYPE = 2053 };

cdp_skey_row* rows_of(const cdp_page_inst* page) {
  return static_cast<cdp_skey_row*>(const_cast<void*>(page->skey_rows));
}

bool on_top(const cdp_ctx* ctx) { return ctx->cur != nullptr && ctx->cur == ctx->top; }

// Slot 11 may carry the highlight although it is not usable (the alert softkey of a primary
// display): the page's keep-off flag clear, mode 1 or 4, a primary display or system state 1.
bool slot11_special(const cdp_page_inst* page) {
  if (page->skey_keep_off) return false;
  uint8_t mode = SYS_get_mode();
  if (mode != 1 && mode != 4) return false;
  return (SYS_get_this_lru() & LRU_PRIMARY) != 0 || SYS_get_state() == 1;
}

// State 0 is the usable state; any other value blocks both the press and the highlight.
bool slot_usable(const cdp_page_inst* page, uint32_t slot) {
  const cdp_skey_row* r = static_cast<const cdp_skey_row*>(page->skey_slot_rows[slot]);
  return r != nullptr && r->state == 0;
}

bool slot_qualifies(const cdp_page_inst* page, uint32_t slot) {
  // The keep-off flag comes first, so it bars the last slot even when its row is usable.
  if (slot == CDP_SKEY_SLOTS - 1 && page->skey_keep_off) return false;
  if (slot_usable(page, slot)) return true;
  return slot == CDP_SKEY_SLOTS - 1 && slot11_special(page);
}

// Fills the slots of the page from the rows of its level; a later row of a position wins and a
// hidden row (level 0xFF) never shows.
void fill_slots(cdp_page_inst* page, uint8_t level) {
  // Emptying the slots first means a level without rows shows an empty bar, not the keys of the
  // previous level.
  for (uint32_t s = 0; s < CDP_SKEY_SLOTS; ++s) {
    page->skey_slot_rows[s] = nullptr;
    page->skey_slot_idx[s] = CDP_SKEY_NONE_8;
  }
  cdp_skey_row* rows = rows_of(page);
  if (!rows) return;
  for (uint32_t i = 0; i < page->skey_row_cnt; ++i) {
    const cdp_skey_row& r = rows[i];
    // Positions count from 1 and slots from 0, so position 12 lands in slot 11. The test for 0xFF
    // also keeps hidden rows out when that level itself is asked for.
    if (r.level != level || r.level == CDP_SKEY_NONE_8 || r.pos < 1 || r.pos > CDP_SKEY_SLOTS) continue;
    page->skey_slot_rows[r.pos - 1] = &r;
    page->skey_slot_idx[r.pos - 1] = static_cast<uint8_t>(i);
  }
  page->skey_dirty = 1;
}

// The row of the current page, null when the page has no table or the index is past it.
cdp_skey_row* cur_row(cdp_ctx* ctx, uint8_t row) {
  cdp_page_inst* p = ctx->cur;
  if (!p || !p->skey_rows || row >= p->skey_row_cnt) return nullptr;
  return rows_of(p) + row;
}

// The setters use this lookup, so calls for a page that is not on top change nothing.
cdp_skey_row* top_row(cdp_ctx* ctx, uint8_t row) { return on_top(ctx) ? cur_row(ctx, row) : nullptr; }

void queue_press(cdp_ctx* ctx, uint8_t row_idx, const cdp_skey_row& r) {
  cdp_skey_press_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_SKEY_PRESS;
  m.row = row_idx;
  m.pos = r.pos;
  m.sel = r.sel;
  m.group = r.group;
  m.level = r.level;
  cdp_main_send_msg_first(ctx, &m, sizeof m);
}

void press_slot(cdp_ctx* ctx, uint32_t slot) {
  cdp_page_inst* p = ctx->cur;
  if (!p || !p->skey_rows || p->skey_row_cnt == 0) return;
  // The index is taken before the menu change, which rewrites the slots. The row pointer stays
  // good because the row table itself does not move, so the message still describes the key that
  // was pressed.
  uint8_t idx = p->skey_slot_idx[slot];
  if (idx == CDP_SKEY_NONE_8 || idx >= p->skey_row_cnt) return;
  cdp_skey_row* r = rows_of(p) + idx;
  if (r->state != 0) return;
  if (r->next != CDP_SKEY_NONE_8) cdp_skey_set_menu(ctx, r->next);
  // The selection changes before the message is built, so the press handler receives the new sel
  // value.
  if (r->kind == CDP_SKEY_KIND_SEL) cdp_skey_toggle(ctx, idx);
  queue_press(ctx, idx, *r);
}

}  // namespace

// With standard rows present, own row 0 gets index CDP_SKEY_STD_ROWS, and later calls must use
// that shifted index.
extern "C" void cdp_skey_init_page(cdp_ctx* ctx, const cdp_skey_row* own_rows, uint8_t own_count, uint8_t level,
                                   uint8_t std) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  uint32_t std_rows = std ? uint32_t{CDP_SKEY_STD_ROWS} : 0u;
  uint32_t count = std_rows + own_count;
  if (count > 0xFF) count = 0xFF;   // the row count is a byte: rows past it cannot be named
  // A page without rows still gets a small block, so skey_rows is non-null and marks the table as
  // set up.
  auto* rows = static_cast<cdp_skey_row*>(cdp_mem_alloc(ctx, count ? count * sizeof(cdp_skey_row) : 4));
  if (!rows) return;
  p->skey_rows = rows;
  p->skey_row_cnt = static_cast<uint8_t>(count);
  p->skey_std_cnt = std ? 1 : 0;
  if (std) cdp_skey_fill_std_rows(ctx, rows);
  if (own_rows && count > std_rows) memcpy(rows + std_rows, own_rows, (count - std_rows) * sizeof(cdp_skey_row));
  p->skey_hl_slot = 0;
  // The rows must be in place by now, since this call fills the slots from them.
  cdp_skey_set_menu(ctx, level);
  p->skey_init = 1;
}

// A missing row reads as 0, the same as a usable one.
extern "C" uint8_t cdp_skey_get_state(cdp_ctx* ctx, uint8_t row) {
  const cdp_skey_row* r = cur_row(ctx, row);
  return r ? r->state : 0;
}

extern "C" int16_t cdp_skey_get_label(cdp_ctx* ctx, uint8_t row) {
  const cdp_skey_row* r = cur_row(ctx, row);
  return r ? r->label : static_cast<int16_t>(CDP_SKEY_NO_LABEL);
}

extern "C" uint8_t cdp_skey_is_sel(cdp_ctx* ctx, uint8_t row) {
  const cdp_skey_row* r = cur_row(ctx, row);
  return r ? r->sel : 0;
}

extern "C" void cdp_skey_set_state(cdp_ctx* ctx, uint8_t row, uint8_t state) {
  cdp_skey_row* r = top_row(ctx, row);
  if (!r || r->state == state) return;
  r->state = state;
  ctx->cur->skey_dirty = 1;
}

extern "C" void cdp_skey_set_label(cdp_ctx* ctx, uint8_t row, int16_t label) {
  cdp_skey_row* r = top_row(ctx, row);
  if (!r || r->label == label) return;
  r->label = label;
  ctx->cur->skey_dirty = 1;
}

extern "C" void cdp_skey_set_menu(cdp_ctx* ctx, uint8_t level) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  // A covered page just remembers the level; cdp_skey_show_again fills its slots from it once the
  // page is on top.
  if (on_top(ctx)) fill_slots(p, level);
  p->skey_menu_lvl = level;
}

extern "C" void cdp_skey_set_sel(cdp_ctx* ctx, uint8_t row, uint8_t on) {
  const cdp_skey_row* r = cur_row(ctx, row);
  if (!r || r->sel == on) return;
  cdp_skey_toggle(ctx, row);
}

// A row without a group flips between 0 and 1. A grouped row acts like a radio button: it is
// turned on and the others of its group and level go off, so toggling it again leaves it on.
extern "C" void cdp_skey_toggle(cdp_ctx* ctx, uint8_t row) {
  cdp_skey_row* r = top_row(ctx, row);
  if (!r) return;
  cdp_page_inst* p = ctx->cur;
  if (r->group == CDP_SKEY_NONE_8) {
    r->sel = r->sel ? 0 : 1;
  } else {
    cdp_skey_row* rows = rows_of(p);
    for (uint32_t i = 0; i < p->skey_row_cnt; ++i)
      if (i != row && rows[i].level == r->level && rows[i].group == r->group) rows[i].sel = 0;
    r->sel = 1;
  }
  p->skey_dirty = 1;
}

extern "C" void cdp_skey_hide_row(cdp_ctx* ctx, uint8_t row) {
  cdp_skey_row* r = top_row(ctx, row);
  if (!r) return;
  // The row keeps its place in the table, so the indices of the other rows stay valid.
  r->level = CDP_SKEY_NONE_8;
  fill_slots(ctx->cur, 0);
}

// This sets just the level of the top page; the visible slots stay as they are until they are
// filled again.
extern "C" void cdp_skey_reset_menu(cdp_ctx* ctx) {
  if (!ctx->top) return;
  ctx->top->skey_menu_lvl = ctx->top->skey_std_cnt ? 0 : CDP_SKEY_LVL_OWN;
}

extern "C" void cdp_skey_show_again(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p || !on_top(ctx) || !p->skey_rows) return;
  fill_slots(p, p->skey_menu_lvl);
}

extern "C" void cdp_skey_find_hl(cdp_ctx* ctx, uint8_t start) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  uint32_t s = start % CDP_SKEY_SLOTS;
  // Thirteen tries over twelve slots go once round and end on the start slot again. If none
  // qualifies, the highlight turns inactive but keeps its slot number.
  for (uint32_t n = 0; n < HL_TRIES; ++n, s = (s + 1) % CDP_SKEY_SLOTS) {
    if (slot_qualifies(p, s)) {
      p->skey_hl_slot = static_cast<uint8_t>(s);
      p->skey_hl_actv = 1;
      return;
    }
  }
  p->skey_hl_actv = 0;
}

extern "C" void cdp_skey_move_hl(cdp_ctx* ctx, int32_t dir) {
  cdp_page_inst* p = ctx->cur;
  if (!p || (dir != 1 && dir != -1)) return;
  // The search does not wrap. From slot 3 forward, with 4 and 5 unusable, it lands on 6; with
  // nothing usable up to the edge, the highlight stays at 3.
  for (int32_t s = p->skey_hl_slot + dir; s >= 0 && s < static_cast<int32_t>(CDP_SKEY_SLOTS); s += dir) {
    if (slot_qualifies(p, static_cast<uint32_t>(s))) {
      p->skey_hl_slot = static_cast<uint8_t>(s);
      return;
    }
  }
}

// Returns true when there is no top page, as there is nothing to send, and false when the task
// message is not accepted.
extern "C" bool cdp_skey_send_bar(cdp_ctx* ctx) {
  cdp_page_inst* t = ctx->top;
  if (!t) return true;
  // The queue takes whole display messages: the bar is built in one.
  union {
    cdp_msg whole;
    cdp_skey_bar_msg bar;
  } u;
  memset(&u, 0, sizeof u);
  cdp_skey_bar_msg& m = u.bar;
  m.op = CDP_OP_SKEY_BAR_MSG;
  m.std_cnt = t->skey_std_cnt;
  for (uint32_t s = 0; s < CDP_SKEY_SLOTS; ++s) {
    const cdp_skey_row* r = static_cast<const cdp_skey_row*>(t->skey_slot_rows[s]);
    if (r)
      m.slots[s] = *r;
    else
      m.slots[s].label = static_cast<int16_t>(CDP_SKEY_NO_LABEL);
  }
  m.level = t->skey_menu_lvl;
  t->skey_hl_actv = sys_usr_skey_hl_enbl() ? 1 : 0;
  if (t->skey_hl_actv) {
    // cdp_skey_find_hl works on the current page, so the top page is swapped in for the call and
    // the old one put back. The search may move the highlight or turn it off, so its fields are
    // copied into the message afterwards.
    cdp_page_inst* was = ctx->cur;
    ctx->cur = t;
    cdp_skey_find_hl(ctx, t->skey_hl_slot);
    ctx->cur = was;
  }
  m.hl_actv = t->skey_hl_actv;
  m.hl_slot = t->skey_hl_slot;
  return tsk_usr_send_msg(CDP_SKEY_APP_TASK, &u, 1, 1) == TSK_OK;
}

extern "C" void cdp_skey_proc_key(cdp_ctx* ctx) {
  cdp_msg* msg = ctx->msg;
  cdp_page_inst* p = ctx->cur;
  if (!msg || !p) return;
  // The key code is stored low byte first, and set_key writes it back in the same order.
  uint16_t key = static_cast<uint16_t>(msg->data[CDP_MSG_KEY_CODE - 8] | msg->data[CDP_MSG_KEY_CODE - 7] << 8);
  auto set_key = [msg](uint16_t k) {
    msg->data[CDP_MSG_KEY_CODE - 8] = static_cast<uint8_t>(k);
    msg->data[CDP_MSG_KEY_CODE - 7] = static_cast<uint8_t>(k >> 8);
  };
  if (key == CDP_KEY_SKEY_ACT) {
    if (!p->skey_hl_actv) {
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    }
    // The special last slot is sent on to the softkey application as softkey 12 and not pressed
    // here, as it may have no usable row.
    if (p->skey_hl_slot == CDP_SKEY_SLOTS - 1 && slot11_special(p)) {
      set_key(CDP_KEY_SKEY_12);
      tsk_usr_send_msg(CDP_SKEY_APP_TASK, msg, 1, 1);
      return;
    }
    if (p->skey_hl_slot >= CDP_SKEY_SLOTS) return;
    // The highlighted slot becomes an ordinary softkey code: slot 4 gives CDP_KEY_SKEY_1 + 4, the
    // fifth key. This relies on the twelve codes being consecutive.
    key = static_cast<uint16_t>(p->skey_hl_slot + CDP_KEY_SKEY_1);
    set_key(key);
  }
  if (key == CDP_KEY_SKEY_BACK || key == CDP_KEY_SKEY_FWD) {
    cdp_skey_move_hl(ctx, key == CDP_KEY_SKEY_BACK ? -1 : 1);
    return;
  }
  if (key >= CDP_KEY_SKEY_1 && key <= CDP_KEY_SKEY_12) press_slot(ctx, key - CDP_KEY_SKEY_1);
}

extern "C" void cdp_skey_set_airway_lbl(cdp_ctx* ctx, uint8_t mode) {
  static const uint16_t labels[4] = {CDP_TXT_AIRWAYS, CDP_TXT_AIRWY_ON, CDP_TXT_AIRWY_LO, CDP_TXT_AIRWY_HI};
  // A mode above 3 is treated as 0, which shows the plain label and clears the selection.
  uint8_t m = mode <= 3 ? mode : 0;
  cdp_skey_set_label(ctx, CDP_SKEY_AIRWAY_ROW, static_cast<int16_t>(labels[m]));
  cdp_skey_set_sel(ctx, CDP_SKEY_AIRWAY_ROW, m != 0 ? 1 : 0);
}

// Takes the page directly, so unlike cdp_skey_set_state it also updates a page that is not on top.
extern "C" void cdp_skey_set_trn_state(cdp_page_inst* page, uint16_t status, uint8_t row) {
  if (!page || !page->skey_rows || row >= page->skey_row_cnt) return;
  uint8_t rec_ver[84] = {}, rec_type[84] = {};
  rec_ver[0] = ALRT_TRN_DB_VER & 0xFF;
  rec_ver[1] = ALRT_TRN_DB_VER >> 8;
  rec_type[0] = ALRT_TRN_DB_TYPE & 0xFF;
  rec_type[1] = ALRT_TRN_DB_TYPE >> 8;
  memcpy(rec_ver + 2, "DB MISMATCH", 12);
  memcpy(rec_type + 2, "DB MISMATCH", 12);
  memcpy(rec_ver + 19, "Terrain database version mismatch.", 35);
  memcpy(rec_type + 19, "Terrain database type mismatch.", 32);
  // Both alert lookups lie between the kernel enter and exit, and no path may return between the
  // two. The records carry the alert number low byte first, then the title at 2 and the text at
  // 19, with their terminators.
  SYS_enter_krnl();
  bool mismatch = SYS_pvg_alrt_is_set(rec_ver) || SYS_pvg_alrt_is_set(rec_type);
  SYS_exit_krnl();
  uint8_t state = (mismatch || status != 0) ? 1 : 0;
  cdp_skey_row* r = rows_of(page) + row;
  if (r->state == state) return;
  r->state = state;
  page->skey_dirty = 1;
}
