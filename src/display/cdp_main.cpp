// The display task: its start, its loop over event bits and queued messages, the dispatch of
// each message to a page with the application's hooks around it, event broadcast to the
// visible pages, the redraw of the page stack, and page navigation by queued messages.
#include "cdp_main.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_evnt_map.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_zone.h"
#include "cdp_mngr_intf.h"
#include "cdp_mem.h"
#include "cdp_skey.h"
#include "fil_usr_stubs.h"
#include "gdi_usr.h"
#include "iohub_cdu_unit_intf.h"
#include "mem_usr_share.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "..\\cdp_main";

enum : uint32_t {
  LINE_NO_START = 859,
  LINE_MNGR_NOT_RUNNING = 868,
  LINE_NULL_PAGE = 1269,
  LINE_SEND_BACK = 1423,
  LINE_SEND_FRONT = 1473,
  MNGR_PROC = 1,
  MNGR_WAIT_MS = 12000,
  SEND_TIMEOUT_MS = 1000,
  ONE_SECOND_MS = 1000,
  UPLOAD_ROW_ALIGN = 256,
  TAG_FOCUS_KEYS = 9098,
  LNK_FOCUS_KEYS = 4,
  STACK_MAX = 256,          // pages on one stack, far above any application's
  NO_FIELD = 0xFF,
  NO_CHAPTER = 255,
};

// Copied whole into each page that push_opened creates, so a field not set here starts as zero or
// null. The window is -1, meaning none, and no field is selected.
const cdp_page_inst cdp_page_tmplt = [] {
  cdp_page_inst p;
  memset(&p, 0, sizeof p);
  p.full_fill = 1;
  p.w = 100;
  p.h = 100;
  p.window = -1;
  p.fld_sel = NO_FIELD;
  p.crsr = 0x80;
  p.rsvd_c = 1;
  p.tick_cnt = 6;
  p.tick_reload = 6;
  p.rsvd_d = 1;
  return p;
}();

// ---- module state (one display task per library) ----

static cdp_ctx* g_ctx = nullptr;
// A page taken off the bottom of the stack but not closed. on_stack does not find it, so a message
// addressed to it loses its target, and cdp_cnvs_utl_page_hidden counts it as hidden.
static cdp_page_inst* g_parked = nullptr;
static uint8_t g_focus = 0;
static uint8_t g_last_var36 = 0;
static uint32_t g_sec_mark = 0;
static uint32_t g_sec_cnt = 0;
// Stands in when the application gives no chapter function, so g_chptr can be called without a
// null test.
static uint8_t no_chapter(cdp_page_hndlr) { return NO_CHAPTER; }
static cdp_main_chptr_fn g_chptr = no_chapter;

extern "C" cdp_ctx* cdp_main_ctx(void) { return g_ctx; }
extern "C" cdp_page_inst* cdp_main_parked_page(void) { return g_parked; }
extern "C" void cdp_main_clr_parked_page(void) { g_parked = nullptr; }
// Each call is also counted in cdp_gauge_phase_uses. The flash phase below is the same variable as
// the focus.
extern "C" uint8_t cdp_main_focus(void) {
  ++cdp_gauge_phase_uses;
  return g_focus;
}
extern "C" uint8_t cdp_dspl_flash_on(void) {
  ++cdp_gauge_phase_uses;
  return g_focus;
}
extern "C" uint8_t cdp_flash_phase(void) { return cdp_dspl_flash_on(); }
extern "C" void cdp_main_set_chptr_fn(cdp_main_chptr_fn fn) { g_chptr = fn ? fn : no_chapter; }

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays.
static uint32_t align8(uint32_t n) { return (n + 7) & ~7u; }

// ---- the task's block of simulated memory ----

struct task_block {
  cdp_ctx* ctx;
  cdp_msg* msg;
  GFX_bm* screen;
  cdp_pool* pool;
};

// The screen's rows are padded to 256 bytes like a page bitmap's, as its uploads are that wide.
static uint32_t screen_stride(int32_t w) { return w > 0 ? (static_cast<uint32_t>(w) + 255) & ~255u : 0; }
// A height or width of zero or less gives no pixels. For 480 rows of 640 columns the stride is 768
// and the size 368640 bytes.
static uint32_t screen_bytes(int32_t h, int32_t w) { return h > 0 ? static_cast<uint32_t>(h) * screen_stride(w) : 0; }

// The parts are the context, the message, the screen's bitmap record, its pixels and the pool.
// map_block steps through them in the same order and with the same rounding, so the two must
// change together.
extern "C" uint32_t cdp_main_mem_size(uint32_t pool_size, int32_t h, int32_t w) {
  return align8(sizeof(cdp_ctx)) + align8(sizeof(cdp_msg)) + align8(sizeof(GFX_bm)) + screen_bytes(h, w) +
         align8(offsetof(cdp_pool, data) + pool_size);
}

// Maps the block at its fixed address once per library; later starts find it in place.
static bool map_block(task_block* out) {
  static uint8_t* base = nullptr;
  const cdp_app_cnst& k = cdp_app_cnst_rec;
  size_t size = cdp_main_mem_size(k.pool_size, k.page_h, k.page_w);
  if (!base) {
    // The whole block has to end within the first 4 GB, because messages carry page addresses as
    // 32-bit numbers. The sum is made in 64 bits so that it cannot wrap.
    if (!k.mem_addr || uint64_t{k.mem_addr} + size > 0x100000000u) return false;
    void* want = reinterpret_cast<void*>(static_cast<uintptr_t>(k.mem_addr));
    // MAP_FIXED_NOREPLACE makes the call fail rather than replace a mapping already there. A
    // kernel that does not know the flag may treat the address as a hint and map elsewhere, so the
    // result is compared with the wanted address and given back when it differs.
    void* p = mmap(want, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE | MAP_NORESERVE,
                   -1, 0);
    if (p != want) {
      if (p != MAP_FAILED) munmap(p, size);
      return false;
    }
    base = static_cast<uint8_t*>(p);
    // The screen's bitmap record is written only when the block is first mapped; later calls just
    // compute the addresses again.
    uint8_t* at = base + align8(sizeof(cdp_ctx)) + align8(sizeof(cdp_msg));
    auto* bm = reinterpret_cast<GFX_bm*>(at);
    uint8_t* px = at + align8(sizeof(GFX_bm));
    *bm = {px, static_cast<int16_t>(k.page_h), static_cast<int16_t>(k.page_w), 8, 0,
           static_cast<uint16_t>(screen_stride(k.page_w))};
  }
  uint8_t* at = base;
  out->ctx = reinterpret_cast<cdp_ctx*>(at);
  at += align8(sizeof(cdp_ctx));
  out->msg = reinterpret_cast<cdp_msg*>(at);
  at += align8(sizeof(cdp_msg));
  out->screen = reinterpret_cast<GFX_bm*>(at);
  at += align8(sizeof(GFX_bm)) + screen_bytes(k.page_h, k.page_w);
  out->pool = reinterpret_cast<cdp_pool*>(at);
  return true;
}

// Maps the block if that has not happened yet, so it can be called before the task starts. Null
// means that the mapping failed.
extern "C" GFX_bm* cdp_main_screen(void) {
  task_block b;
  return map_block(&b) ? b.screen : nullptr;
}

// References are the handler's index plus 1, so 0 can stand for no handler or one that is not
// listed. They travel in open messages, and cdp_main_hndlr_of turns them back.
extern "C" uint32_t cdp_main_hndlr_ref(cdp_page_hndlr handler) {
  if (!handler) return 0;
  for (uint32_t i = 0; i < cdp_app_page_ref_cnt; ++i)
    if (cdp_app_page_refs[i] == handler) return i + 1;
  return 0;
}

extern "C" cdp_page_hndlr cdp_main_hndlr_of(uint32_t ref) {
  return ref >= 1 && ref <= cdp_app_page_ref_cnt ? cdp_app_page_refs[ref - 1] : nullptr;
}

// Fits in 32 bits only for pages in the task's block, which map_block keeps below 4 GB. A null
// page gives 0, which the dispatch reads as unaddressed.
extern "C" uint32_t cdp_main_page_ref(const cdp_page_inst* page) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(page));
}

extern "C" cdp_page_inst* cdp_main_page_of(uint32_t ref) {
  return reinterpret_cast<cdp_page_inst*>(static_cast<uintptr_t>(ref));
}

static uint32_t get_u32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}
static void put_u32(uint8_t* p, uint32_t v) { memcpy(p, &v, sizeof v); }

static bool full_window(const cdp_page_inst* p) {
  uint8_t m = p->wnd_mode & 3;
  return m == CDP_WND_SCREEN_BM || m == CDP_WND_CMP;
}

// ---- queue sends ----

static uint32_t send(cdp_ctx* ctx, const void* msg, uint32_t len, uint32_t mode, uint32_t line) {
  // A send that cannot be completed gives up after a second. The failure is logged under the line
  // passed in, which tells back sends from front sends, and is also returned.
  tsk_rqst_type rq = {msg, len, nullptr, SEND_TIMEOUT_MS, mode};
  uint32_t r = tsk_usr_send_msg_ex(ctx->task_id, &rq);
  if (r != TSK_OK) UTL_rpt_err(SRC, line, 0, nullptr);
  return r;
}

extern "C" uint32_t cdp_main_send_msg(cdp_ctx* ctx, const void* msg, uint32_t len) {
  return send(ctx, msg, len, TSK_MODE_APPEND, LINE_SEND_BACK);
}

extern "C" uint32_t cdp_main_send_msg_first(cdp_ctx* ctx, const void* msg, uint32_t len) {
  return send(ctx, msg, len, TSK_MODE_FRONT, LINE_SEND_FRONT);
}

extern "C" uint32_t cdp_main_send_op(cdp_ctx* ctx, cdp_page_inst* page, uint16_t op) {
  cdp_evnt_msg e = {op, 0, cdp_main_page_ref(page)};
  return cdp_main_send_msg(ctx, &e, sizeof e);
}

extern "C" uint32_t cdp_main_send_op_first(cdp_ctx* ctx, cdp_page_inst* page, uint16_t op) {
  cdp_evnt_msg e = {op, 0, cdp_main_page_ref(page)};
  return cdp_main_send_msg_first(ctx, &e, sizeof e);
}

// ---- pages ----

extern "C" void cdp_main_init_evnt_rec(cdp_ctx* ctx) {
  // Empties the stack without touching the windows, create_pend or the focus. It serves the start
  // and also the close of the last page.
  ctx->redraw = 0;
  ctx->fld_actv = 0;
  ctx->fld_inactive = 0;
  ctx->redraw_now = 0;
  ctx->rsvd = 0;
  ctx->bottom = nullptr;
  ctx->wnd_owner = nullptr;
  ctx->top = nullptr;
  ctx->app_flag = 1;
}

// Searches from the top down, so of two pages with one handler it returns the upper. A parked page
// is not found.
extern "C" cdp_page_inst* cdp_main_find_page(cdp_ctx* ctx, cdp_page_hndlr handler) {
  uint32_t n = 0;
  for (cdp_page_inst* p = ctx->top; p && n < STACK_MAX; p = p->below, ++n)
    if (p->handler == handler) return p;
  return nullptr;
}

// Compares addresses only and never reads through page, so it can be asked about a page that has
// already been freed.
static bool on_stack(const cdp_ctx* ctx, const cdp_page_inst* page) {
  uint32_t n = 0;
  for (const cdp_page_inst* p = ctx->bottom; p && n < STACK_MAX; p = p->above, ++n)
    if (p == page) return true;
  return false;
}

// Returns the page's own data, or null when data_size is 0. nfields must not exceed 255, since the
// count is kept in 8 bits.
extern "C" void* cdp_main_alloc_page_data(cdp_ctx* ctx, cdp_page_inst* page, uint32_t data_size, uint32_t nfields) {
  if (!page) {
    UTL_rpt_err(SRC, LINE_NULL_PAGE, UTL_RPT_FATAL, nullptr);
    return nullptr;
  }
  void* data = nullptr;
  if (data_size > 0) {
    // This memory is not cleared here, unlike the field arrays below; the page must fill it before
    // reading it.
    data = cdp_mem_alloc_for_ptrs(ctx, data_size);
    page->data = data;
  }
  // The field arrays start empty: a page that registers no field list (or a shorter one) has no
  // stale descriptors or flags of an earlier page for the field steps to walk.
  page->fld_desc = static_cast<void**>(cdp_mem_alloc_for_ptrs(ctx, (nfields + 1) * sizeof(void*)));
  // One slot more than there are fields: cdp_fld_utl_reg_flds stores the end marker in it.
  if (page->fld_desc) memset(page->fld_desc, 0, (nfields + 1) * sizeof(void*));
  if (nfields > 0) {
    page->fld_state = static_cast<void**>(cdp_mem_alloc_for_ptrs(ctx, nfields * sizeof(void*)));
    if (page->fld_state) memset(page->fld_state, 0, nfields * sizeof(void*));
    page->fld_flags = static_cast<uint8_t*>(cdp_mem_alloc(ctx, nfields));
    if (page->fld_flags) memset(page->fld_flags, 0, nfields);
  }
  page->fld_cnt = static_cast<uint8_t>(nfields);
  page->fld_sel_aux = 0;
  return data;
}

// Turns milliseconds into ticks, rounded to the nearest and held between 1 and 255. With a 100 ms
// tick, 250 ms gives (2500 + 500) / 1000 = 3 ticks, 20 ms gives 0 and is raised to 1, and a minute
// gives 600 and is cut to 255.
extern "C" void cdp_main_set_page_tick(cdp_ctx* ctx, cdp_page_inst* page, uint32_t ms) {
  if (!page) return;
  int64_t per_sec = ctx->tick_ms ? 1000 / ctx->tick_ms : 0;
  int64_t t = (static_cast<int64_t>(static_cast<int32_t>(ms)) * per_sec + 500) / 1000;
  if (t == 0) t = 1;
  if (t >= 255 || t < 0) t = 255;
  page->tick_cnt = page->tick_reload = static_cast<uint8_t>(t);
}

extern "C" void cdp_main_start_app(void) {
  g_focus = 0;
  cdp_gauge_inverse = 0;
  if (g_ctx) g_ctx->focus_val = 0;
  cdp_app_start_init();
}

extern "C" void cdp_main_mark_time(void) {
  g_sec_mark = tsk_usr_get_timer();
  g_sec_cnt = 0;
}

extern "C" void cdp_main_init_task(void) {
  fil_usr_dyn_linker();
  cdp_app_init_list();
}

// ---- dispatch ----

// The blink phase that follows a phase message, for every visible page from the top down to the
// first that covers the whole area under it, so that cursors and flashing parts of the fields
// turn with the second. It goes to the front of the queue, read next: the display manager puts
// its phase messages in front too, and a display that takes them no faster than they come would
// otherwise never reach blinks queued at the back: they would pile up to its allowance for its own
// messages, and the kernel would refuse its next send (nobody but the task itself reads its
// queue). Queued from the lowest page up, so that the top page has it first.
static void send_blink(cdp_ctx* ctx, uint16_t op) {
  cdp_page_inst* lowest = nullptr;
  uint32_t walked = 0;
  for (cdp_page_inst* p = ctx->top; p && walked < STACK_MAX; p = p->below, ++walked) {
    if (cdp_cnvs_utl_page_hidden(p)) continue;
    lowest = p;
    if (full_window(p)) break;
  }
  if (!lowest) return;
  walked = 0;
  for (cdp_page_inst* p = lowest; p && walked < STACK_MAX; p = p->above, ++walked)
    if (!cdp_cnvs_utl_page_hidden(p)) cdp_main_send_op_first(ctx, p, op);
}

// Settles the focus, lets the top page's selected field redraw itself with it, and starts the
// blink phase. The application's focus hook runs after ctx->cur is back at its former value.
static void focus_change(cdp_ctx* ctx) {
  cdp_msg* m = ctx->msg;
  cdp_page_inst* was = ctx->cur;
  g_focus = m->op == CDP_OP_FOCUS_GAINED;
  ctx->focus_val = m->data[0];
  if (ctx->task_id == 1 || ctx->task_id == 9) {
    uint16_t keys = 0;
    // On tasks 1 and 9 a register with bit 2 or 3 set takes the focus away again, even when the
    // message says that it was gained. A register that cannot be read changes nothing.
    if (iohub_cnfg_unit_has_lnk(iohub_cdu_unit_get_own(), LNK_FOCUS_KEYS) &&
        REG_read(TAG_FOCUS_KEYS, &keys, sizeof keys) == ERR_OK && (keys & 0xC)) {
      g_focus = 0;
      ctx->focus_val = 0;
    }
  }
  if (ctx->task_id == 1 && sys_usr_get_var36()) {
    g_focus = 0;
    ctx->focus_val = 0;
    // Marks the current page so that the test below passes over it if it is the top page.
    if (ctx->cur) ctx->cur->no_focus = 1;
  }
  cdp_gauge_inverse = g_focus;
  cdp_page_inst* top = ctx->top;
  if (top && top->fld_sel != NO_FIELD && !top->no_focus) {
    uint16_t op = m->op;
    // The field gets the message as an update. The real opcode must come back afterwards, since
    // send_blink and cdp_main_dspch_msg still read it from the same buffer.
    m->op = CDP_OP_UPDATE;
    ctx->cur = top;
    cdp_fld_utl_proc_msg(ctx, top, m);
    m->op = op;
    ctx->redraw = 1;
  }
  ctx->cur = was;
  cdp_app_focus(ctx, was);
  // Lasts only when the message names no page; with a target, cdp_main_dspch_msg sets the state to
  // deliver again before it calls the page.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  send_blink(ctx, m->op == CDP_OP_FOCUS_GAINED ? CDP_OP_BLINK_ON : CDP_OP_BLINK_OFF);
}

// Unlinks the top page that a close addresses.
static void unlink_closed(cdp_ctx* ctx, cdp_page_inst* p) {
  // Only windows made for one page are destroyed. Pages in the other two modes share the staging
  // or composition window, which must survive them.
  if (ctx->cmp_wnd != -1 && ((p->wnd_mode & 3) == CDP_WND_OWN_BM || (p->wnd_mode & 3) == CDP_WND_KRNL) &&
      p->window != -1)
    gdi_usr_destroy_window(p->window);
  // p must be the top page, as the new top is simply the one below it. cdp_main_goto_page queues
  // its closes so that the uppermost page is taken first.
  if (p == ctx->bottom || !p->below) {
    cdp_main_init_evnt_rec(ctx);
  } else {
    ctx->top = p->below;
    ctx->top->above = nullptr;
  }
}

// Creates and pushes the page of an open; null when the message names no known handler.
static cdp_page_inst* push_opened(cdp_ctx* ctx) {
  cdp_msg* m = ctx->msg;
  // Counted down even when the open then fails; otherwise the dispatch would go on dropping draws
  // for a page that never comes.
  if (ctx->create_pend) --ctx->create_pend;
  cdp_page_hndlr h = cdp_main_hndlr_of(get_u32(m->data + (CDP_MSG_HNDLR - 8)));
  if (!h) {
    UTL_rpt_err(SRC, __LINE__, 0, "open of an unknown page handler");
    return nullptr;
  }
  auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  if (!p) return nullptr;
  *p = cdp_page_tmplt;
  p->handler = h;
  if (ctx->top) {
    ctx->top->above = p;
    p->below = ctx->top;
    // Takes over the count of the page below, so that the new page's first update falls on the
    // same tick as that page's.
    p->tick_cnt = ctx->top->tick_cnt;
  }
  if (!ctx->bottom) ctx->bottom = p;
  ctx->top = p;
  return p;
}

// Judges by address: a page that lies higher in memory than the top page, or any page when the
// stack is empty, is taken to be gone.
static bool above_top(const cdp_ctx* ctx, const cdp_page_inst* p) {
  return !ctx->top || reinterpret_cast<uintptr_t>(p) > reinterpret_cast<uintptr_t>(ctx->top);
}

extern "C" void cdp_main_dspch_msg(cdp_ctx* ctx) {
  cdp_msg* m = ctx->msg;
  if (m->op < CDP_OP_FIRST) {
    // The page word of a foreign message is saved in the data first, because the next lines
    // overwrite it with the top page.
    put_u32(m->data + (CDP_MSG_FOREIGN_WORD - 8), m->page);
    m->op = CDP_OP_FOREIGN;
    m->page = cdp_main_page_ref(ctx->top);
  }
  cdp_page_inst* target = cdp_main_page_of(m->page);
  // Messages may outlive the page they name. A close for such a page is dropped; other messages
  // except an open go on without a target, so a draw then falls to the top page.
  if (target && !on_stack(ctx, target)) {
    if (m->op == CDP_OP_CLOSE) return;
    if (m->op != CDP_OP_OPEN) {
      target = nullptr;
      m->page = 0;
      ctx->cur = nullptr;
    }
  }
  // The application can swallow a message here, before the stack or the current page is changed
  // for it.
  if (cdp_app_filter_msg(ctx, target)) return;

  cdp_page_inst* p = nullptr;
  switch (m->op) {
    case CDP_OP_FOCUS_GAINED:
    case CDP_OP_FOCUS_LOST:
      focus_change(ctx);
      p = target;
      break;
    case CDP_OP_CLOSE:
      p = target;
      // The page leaves the stack before its handler sees the close, but its memory stays until
      // the end of the dispatch.
      if (p) unlink_closed(ctx, p);
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      // Unaddressed (the redraw event, a page's own request) it is the top page's.
      p = target ? target : ctx->top;
      // Draws and updates are dropped while an open is still queued, and for a page that another
      // covers entirely.
      if (ctx->create_pend || (p && cdp_cnvs_utl_page_hidden(p))) p = nullptr;
      if (ctx->task_id == 1) {
        uint8_t v = sys_usr_get_var36();
        // On task 1 a change of this value turns one update into a full draw; the next update with
        // the same value stays an update.
        if (v != g_last_var36) {
          m->op = CDP_OP_DRAW;
          g_last_var36 = v;
        }
      }
      break;
    case CDP_OP_OPEN:
      p = push_opened(ctx);
      break;
    default:
      if (target)
        p = target;
      else if (m->op > CDP_OP_NO_PAGE_LAST && m->op != CDP_OP_NONE)
        p = ctx->top;
      break;
  }

  if (p) {
    ctx->cur = p;
    // The hook below may change this state; anything but deliver keeps the message from the page's
    // handler.
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    m->page = cdp_main_page_ref(p);
    if (m->op == CDP_OP_UNCOVERED) {
      p->uncov_clr = 0;
      p->pop_open = 0;
    }
    cdp_app_pre_msg(ctx);
    if (ctx->dspch_state == CDP_DSPCH_DELIVER) {
      // Keys wait for the page's first update: until then they count as handled and are lost.
      if (m->op == CDP_OP_KEY && !p->shown)
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      else
        p->handler(ctx);
    }
    // The handler or the hook may have changed the stack, so a page no longer on it must not be
    // used further. A closing page is exempt because it already lies above the new top and still
    // has to be freed.
    if (m->op != CDP_OP_OPEN && m->op != CDP_OP_CLOSE && above_top(ctx, p)) {
      p = nullptr;
      ctx->cur = nullptr;
    }
  } else {
    ctx->cur = nullptr;
  }

  // Runs for messages without a page too; the default handling and the follow-up below need one.
  cdp_app_post_msg(ctx);
  if (!p) return;
  if (ctx->dspch_state == CDP_DSPCH_DELIVER || ctx->dspch_state == CDP_DSPCH_HANDLED_DFLT) cdp_app_dflt_msg(ctx);

  switch (m->op) {
    case CDP_OP_CLOSE:
      // Freed only now, since the handler, the post hook and the default handling all still use
      // the page.
      cdp_mem_free_to(p);
      if (!ctx->top) ctx->cur = nullptr;
      ctx->redraw = 1;
      break;
    case CDP_OP_UNCOVERED:
      cdp_skey_show_again(ctx);
      // An uncovered message that nobody handled becomes a draw at the back of the queue.
      if (ctx->dspch_state == CDP_DSPCH_DELIVER) cdp_main_send_op(ctx, ctx->cur, CDP_OP_DRAW);
      break;
    case CDP_OP_UPDATE:
      // The first completed update is what lets a page take keys and be composed from its own
      // bitmap.
      if (ctx->cur) ctx->cur->shown = 1;
      break;
    default:
      break;
  }
}

extern "C" void cdp_main_proc_msgs(cdp_ctx* ctx) {
  while (tsk_usr_get_msg(ctx->msg, nullptr) == TSK_OK) {
    // Decided before the dispatch, which can rewrite the opcode in this buffer. Keys and draws
    // that were handled reach the screen at once; other changes wait for the redraw at the end of
    // run_wakeup.
    ctx->redraw_now = ctx->msg->op == CDP_OP_KEY || ctx->msg->op == CDP_OP_DRAW;
    cdp_main_dspch_msg(ctx);
    if (ctx->dspch_state != CDP_DSPCH_DELIVER && ctx->redraw_now && (ctx->cnvs.dirty || ctx->redraw))
      cdp_main_redraw(ctx, cdp_main_screen());
    ctx->redraw_now = 0;
  }
}

// ---- events ----

static uint32_t queue(cdp_ctx* ctx, const cdp_msg* m, bool at_back) {
  return at_back ? cdp_main_send_msg(ctx, m, sizeof *m) : cdp_main_send_msg_first(ctx, m, sizeof *m);
}

// An event that names a page or lies outside the broadcast range is queued once as it is.
// Otherwise a copy goes to each page not hidden, from the top down to the first full window page.
// Returns the number of messages queued.
extern "C" uint32_t cdp_main_brdcst_evnt(cdp_ctx* ctx, const cdp_evnt_msg* evt, bool at_back) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  memcpy(&m, evt, sizeof *evt);
  if (evt->page || evt->op < CDP_OP_EVNT_FIRST || evt->op > CDP_OP_EVNT_LAST) {
    queue(ctx, &m, at_back);
    return 1;
  }
  uint32_t n = 0, walked = 0;
  for (cdp_page_inst* p = ctx->top; p && walked < STACK_MAX; p = p->below, ++walked) {
    if (cdp_cnvs_utl_page_hidden(p)) continue;
    // Set again for each page, because the tick branch turns it into an update.
    m.op = evt->op;
    m.page = cdp_main_page_ref(p);
    if (evt->op == CDP_OP_TICK) {
      // A count of 0 means that the page does not tick. With a reload of 6, five ticks only count
      // down and the sixth queues an update. Hidden pages are passed over above, so their counts
      // stand still.
      if (p->tick_cnt && --p->tick_cnt == 0) {
        m.op = CDP_OP_UPDATE;
        p->tick_cnt = p->tick_reload;
        queue(ctx, &m, at_back);
        ++n;
      }
    } else {
      queue(ctx, &m, at_back);
      ++n;
    }
    if (full_window(p)) break;
  }
  return n;
}

// ---- redraw ----

static int32_t upload_width(int32_t w) { return (w + UPLOAD_ROW_ALIGN - 1) & ~(UPLOAD_ROW_ALIGN - 1); }

static bool page_drawable(const cdp_page_inst* p) {
  return p->bitmap && p->shown && !cdp_cnvs_utl_page_hidden(p);
}

// An own bitmap is uploaded to its page's window and copied from there; a kernel window is only
// copied. Pages of the other modes draw into a shared surface and need nothing here.
static void page_into_cmp(cdp_ctx* ctx, cdp_page_inst* p) {
  if (p->window == -1) return;
  switch (p->wnd_mode & 3) {
    case CDP_WND_OWN_BM:
      if (!page_drawable(p)) return;
      gdi_usr_make_window_current(p->window);
      gdi_usr_draw_pixels(GDI_FMT_INDEX8, p->h, p->bitmap, GDI_TYPE_UBYTE, upload_width(p->w), 0, 0);
      // The upload made the page's window current, so the composition window must be selected
      // again as the target of the copy.
      gdi_usr_make_window_current(ctx->cmp_wnd);
      gdi_usr_bitblt(p->x, p->y, p->h, p->window, 0, 0, p->w);
      break;
    case CDP_WND_KRNL:
      gdi_usr_bitblt(p->x, p->y, p->h, p->window, 0, 0, p->w);
      break;
    default:
      break;
  }
}

static void page_into_screen(cdp_ctx* ctx, cdp_page_inst* p) {
  if ((p->wnd_mode & 3) != CDP_WND_OWN_BM || !page_drawable(p)) return;
  GFX_bm src = {static_cast<uint8_t*>(p->bitmap), static_cast<int16_t>(p->h), static_cast<int16_t>(p->w), 8, 0,
                static_cast<uint16_t>(upload_width(p->w))};
  GFX_blt_bm(&ctx->cnvs, &src, 0, 0, static_cast<int16_t>(p->x), static_cast<int16_t>(p->y),
             static_cast<int16_t>(p->w), static_cast<int16_t>(p->h));
}

extern "C" void cdp_main_redraw(cdp_ctx* ctx, GFX_bm* screen) {
  // Cleared before any drawing, so that a redraw requested while the application draws is kept for
  // the next round.
  ctx->redraw = 0;
  GFX_init_ctx(&ctx->cnvs, screen, ctx->cnvs.dirty);
  // Composition starts at the topmost full window page, as nothing below it can show. With no such
  // page the walk ends at the bottom one.
  cdp_page_inst* base = ctx->top;
  while (base && base->below && !full_window(base)) base = base->below;

  if (ctx->cmp_wnd != -1) {
    gdi_usr_make_window_active(ctx->cmp_wnd);
    gdi_usr_make_window_current(ctx->cmp_wnd);
    if (base) {
      if ((base->wnd_mode & 3) == CDP_WND_SCREEN_BM) {
        gdi_usr_make_window_current(base->window);
        // The whole screen bitmap goes to the staging window; then only the page's rectangle is
        // copied, to the same position.
        gdi_usr_draw_pixels(GDI_FMT_INDEX8, base->h, screen->pixels, GDI_TYPE_UBYTE,
                            upload_width(ctx->page_w), 0, 0);
        gdi_usr_make_window_current(ctx->cmp_wnd);
        gdi_usr_bitblt(base->x, base->y, base->h, base->window, base->x, base->y, base->w);
      }
      // The application draws twice: with 1 before the pages are laid down and with 0 after them,
      // so the second drawing lies on top.
      cdp_app_draw(ctx, 1);
      for (cdp_page_inst* p = base; p; p = p->above) page_into_cmp(ctx, p);
    }
    cdp_app_draw(ctx, 0);
  } else {
    if (ctx->windowed) {
      gdi_usr_make_window_active(ctx->stg_wnd);
      gdi_usr_make_window_current(ctx->stg_wnd);
    }
    if (base && base->shown) cdp_app_draw(ctx, 1);
    // Prepares the canvas afresh, so that a clip or origin left by the application's drawing does
    // not carry over into the pages.
    GFX_init_ctx(&ctx->cnvs, screen, ctx->cnvs.dirty);
    for (cdp_page_inst* p = base; p; p = p->above) page_into_screen(ctx, p);
    cdp_app_draw(ctx, 0);
    if (ctx->windowed)
      gdi_usr_draw_pixels(GDI_FMT_INDEX8, screen->height, screen->pixels, GDI_TYPE_UBYTE, screen->stride, 0, 0);
  }
  if (ctx->windowed) gdi_usr_update_display_wdw();
  ctx->cnvs.dirty = 0;
}

// ---- the task ----

static void create_windows(cdp_ctx* ctx) {
  gdi_usr_init();
  gdi_usr_init_wnd_rec();
  // With one window cmp_wnd stays -1, which sends cdp_main_redraw down its second path, where
  // pages are copied into the screen bitmap.
  if (cdp_app_cnst_rec.one_wnd) {
    ctx->stg_wnd = gdi_usr_create_window(ctx->page_w, ctx->page_h, GDI_WND_ID_PAGE);
    return;
  }
  gdi_usr_set_wnd_kind(1);
  ctx->stg_wnd = gdi_usr_create_window(ctx->page_w, ctx->page_h, GDI_WND_ID_PAGE);
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_opt(cdp_app_cnst_rec.cmp_wnd_opt);
  gdi_usr_set_wnd_tex_mem(static_cast<int32_t>(cdp_app_cnst_rec.cmp_tex_mem));
  ctx->cmp_wnd = gdi_usr_create_window(ctx->page_w, ctx->page_h, GDI_WND_ID_SCREEN);
}

static void restart(cdp_ctx* ctx, cdp_msg* msg_buf) {
  const cdp_app_cnst& k = cdp_app_cnst_rec;
  cdp_main_init_evnt_rec(ctx);
  g_parked = nullptr;
  ctx->dspl_size = SYS_get_dspl_size();
  ctx->create_pend = 0;
  ctx->msg = msg_buf;
  ctx->page_h = k.page_h;
  ctx->page_w = k.page_w;
  ctx->task_id = k.task_id;
  ctx->tick_ms = k.tick_ms;
  ctx->windowed = k.windowed;
  ctx->cmp_wnd = ctx->stg_wnd = -1;
  GFX_init_ctx(&ctx->cnvs, cdp_main_screen(), 0);
  uint32_t r;
  // Empties the queue of messages from before the restart. They may name pages in the pool that is
  // reset just below, so this has to come first.
  do r = tsk_usr_get_msg(ctx->msg, nullptr);
  while (r == TSK_OK || r == TSK_RQST_RCVD);
  cdp_fld_init_fonts();
  cdp_mem_reset();
  cdp_app_reset(ctx);
  // The windows must exist before cdp_app_start, since a page's surface refers to their numbers.
  if (ctx->windowed) create_windows(ctx);
  cdp_app_start(ctx);
}

// One round of the loop: a restart if asked, then queued messages, then the event bits from low to
// high, and at the end a single redraw for whatever is still unpainted.
static void run_wakeup(cdp_ctx* ctx, cdp_msg* msg_buf, uint32_t bits) {
  ctx->cnvs.dirty = 0;
  if (bits & (CDP_EVNT_START | CDP_EVNT_REINIT)) restart(ctx, msg_buf);
  if (bits & CDP_EVNT_MSG) cdp_main_proc_msgs(ctx);
  if (bits & CDP_EVNT_TICK) {
    // Raises the bit that the map turns into the tick message, so that the scan below broadcasts
    // it like any other event.
    bits |= CDP_EVNT_TICK_MSG;
    if (tsk_usr_get_timer() - g_sec_mark >= ONE_SECOND_MS) {
      // The mark moves by exactly one second, not to the present time, so lateness does not add
      // up: a tick at 1040 ms after a mark of 0 leaves the next one due at 2000. A wakeup makes up
      // at most one second.
      g_sec_mark += ONE_SECOND_MS;
      cdp_usr_tmr_updt_fwd(ctx);
    }
  }
  // Bits below 0x200 never reach the map; those used here are handled above.
  for (uint32_t bit = 0x200; bit && bit <= 0x40000000; bit <<= 1) {
    if (bit == CDP_EVNT_REINIT || !(bits & bit)) continue;
    const cdp_evnt_msg* evt = cdp_evnt_map_get_msg(bit);
    if (!evt) continue;
    cdp_main_brdcst_evnt(ctx, evt, true);
    // The messages of one event are worked off before the next event is broadcast, which keeps the
    // queue short.
    cdp_main_proc_msgs(ctx);
  }
  if (ctx->cnvs.dirty || ctx->redraw) cdp_main_redraw(ctx, cdp_main_screen());
}

extern "C" void cdp_main_task(void) {
  // The task's thread attaches to the resource library before anything is drawn: the first
  // attach after the scheduler runs fills the bitmaps' colour maps.
  res_thread_attach();
  const cdp_app_cnst& k = cdp_app_cnst_rec;
  task_block b;
  if (!map_block(&b)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "display task memory not mapped below 4 GB");
    return;
  }
  cdp_ctx* ctx = b.ctx;
  memset(ctx, 0, sizeof *ctx);
  cdp_msg* msg_buf = b.msg;
  cdp_pool* pool = b.pool;
  g_ctx = ctx;
  ctx->pool = pool;
  ctx->cmp_wnd = ctx->stg_wnd = -1;
  ctx->msg = msg_buf;
  cdp_mem_bind(pool, k.pool_size);

  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  // The first wakeup has to be the start. If it is not, that is reported and the bit is added, so
  // the restart runs before anything uses the context.
  if (!(bits & CDP_EVNT_START)) UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, nullptr);
  bits |= CDP_EVNT_START;
  if (!tsk_usr_wait_tsk_run(MNGR_PROC, MNGR_WAIT_MS)) UTL_rpt_err(SRC, LINE_MNGR_NOT_RUNNING, UTL_RPT_FATAL, nullptr);
  cdp_main_init_task();
  // A mapping of the texture store that the slot still holds is one of the process's previous
  // run: it ended with that run, so it is forgotten, not unmapped.
  cdp_mngr_intf_reset();

  for (;;) {
    run_wakeup(ctx, msg_buf, bits);
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}

// ---- page navigation ----

// The page stack from the bottom (index 0) to the top.
struct page_stack {
  cdp_page_inst* p[STACK_MAX];
  int32_t n = 0;
};

// Takes a copy of the order at this moment; it does not follow pages that open or close later.
static void read_stack(const cdp_ctx* ctx, page_stack& s) {
  s.n = 0;
  for (cdp_page_inst* p = ctx->bottom; p && s.n < static_cast<int32_t>(STACK_MAX); p = p->above) s.p[s.n++] = p;
}

static bool has_chapter(const cdp_page_inst* p) { return g_chptr(p->handler) != NO_CHAPTER; }

// Index of the topmost page that has a chapter, -1 when none.
static int32_t topmost_chaptered(const page_stack& s) {
  for (int32_t i = s.n - 1; i >= 0; --i)
    if (has_chapter(s.p[i])) return i;
  return -1;
}

// Puts the parked page back under the bottom page.
static void unpark(cdp_ctx* ctx) {
  // The page returns as the new bottom, and as the top too when the stack is empty.
  if (!g_parked) return;
  cdp_page_inst* p = g_parked;
  g_parked = nullptr;
  p->below = nullptr;
  p->above = ctx->bottom;
  if (ctx->bottom)
    ctx->bottom->below = p;
  else
    ctx->top = p;
  ctx->bottom = p;
}

// Takes the bottom page off the stack without closing it.
static void park(cdp_ctx* ctx) {
  // Only one page can be parked; while one is, a second request does nothing.
  if (g_parked || !ctx->bottom) return;
  cdp_page_inst* p = ctx->bottom;
  g_parked = p;
  ctx->bottom = p->above;
  if (ctx->bottom)
    ctx->bottom->below = nullptr;
  else
    ctx->top = nullptr;
  p->above = p->below = nullptr;
}

extern "C" void cdp_main_hide_base_page(cdp_ctx* ctx) {
  if (ctx) park(ctx);
}

extern "C" void cdp_main_restore_base_page(cdp_ctx* ctx) {
  if (ctx) unpark(ctx);
}

// Works out the lowest page to close and whether to open a new one, then only queues messages: the
// stack itself changes when the loop takes them in. Parking and unparking are the exception and
// happen at once.
extern "C" uint32_t cdp_main_goto_page(cdp_ctx* ctx, int32_t move, cdp_page_hndlr handler, uint8_t force_new) {
  uint32_t href = cdp_main_hndlr_ref(handler);
  if (handler && !href) {
    UTL_rpt_err(SRC, __LINE__, 0, "page handler without a reference");
    return TSK_INVALID;
  }
  page_stack s;
  // Done before the stack is read, so that a returned page is counted and a parked one is not.
  if (move == -1 || move == -8) unpark(ctx);
  if (move == -7) park(ctx);
  read_stack(ctx, s);

  // lowest: the lowest page to close (s.n = nothing closes).
  int32_t lowest = s.n;
  bool open = handler != nullptr;
  if (move > 0) {
    // A positive move closes that many pages from the top: with five pages and move 2, lowest is 3
    // and pages 3 and 4 close. A move of the stack's size or more closes all.
    lowest = move >= s.n ? 0 : s.n - move;
  } else if (move == -1 || move == -5 || move == -7) {
    lowest = 0;
  } else if (move == -2) {
    // Closes what lies above the topmost page with a chapter. With no such page the index is -1,
    // lowest becomes 0 and everything closes.
    lowest = topmost_chaptered(s) + 1;
  } else if (move == -3) {
    int32_t c = topmost_chaptered(s);
    // Closes the topmost page with a chapter as well; with none, nothing closes.
    if (c >= 0) lowest = c;
  } else if (move == -4 || move == -8) {
    // Keeps only the bottom page.
    lowest = s.n ? 1 : 0;
  } else if (move == -6) {
    uint8_t chptr = handler ? g_chptr(handler) : static_cast<uint8_t>(NO_CHAPTER);
    int32_t same = -1;
    for (int32_t i = s.n - 1; i >= 0 && chptr != NO_CHAPTER; --i)
      if (g_chptr(s.p[i]->handler) == chptr) {
        same = i;
        break;
      }
    // If the topmost page of the wanted chapter already has this handler, it is uncovered rather
    // than opened again. A different page of that chapter is closed with all above it and
    // replaced.
    if (same >= 0 && s.p[same]->handler == handler) {
      lowest = same + 1;
      open = false;
    } else if (same >= 0) {
      lowest = same;
    } else {
      // Above the topmost page of any chapter; with no such page nothing closes.
      const int32_t c = topmost_chaptered(s);
      lowest = c >= 0 ? c + 1 : s.n;
    }
  }
  if (lowest > s.n) lowest = s.n;

  // A page of the handler at or below the new top closes with what lies above it (a toggle).
  if (open && !force_new) {
    // Example: on the stack A, B, C, move 0 with B's handler finds B at index 1, so B and C close
    // and nothing opens.
    for (int32_t i = lowest - 1; i >= 0; --i)
      if (s.p[i]->handler == handler) {
        lowest = i;
        open = false;
        break;
      }
  }

  const bool closes = lowest < s.n;
  const int32_t new_top = lowest - 1;
  uint32_t r = TSK_OK;
  cdp_msg m;

  // Sent to the front of the queue, so sent in the reverse of the order they are taken in.
  if (open) {
    // Counted at the time of sending, so that draws taken in before the open are dropped;
    // push_opened counts it down.
    ++ctx->create_pend;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_OPEN;
    put_u32(m.data + (CDP_MSG_HNDLR - 8), href);
    r = cdp_main_send_msg_first(ctx, &m, sizeof m);
  }
  cdp_page_inst* open_page = open ? cdp_main_find_page(ctx, handler) : nullptr;
  int32_t redrawn_wnd = -1;
  if (closes && !(open_page && full_window(open_page))) {
    int32_t full = -1;
    for (int32_t i = new_top; i >= 0; --i)
      if (full_window(s.p[i])) {
        full = i;
        break;
      }
    // The page counts as not shown until its next update, so it takes no keys in the meantime.
    if (full >= 0) s.p[full]->shown = 0;
    redrawn_wnd = full;
    // Queued from the new top downwards, each in front of the last, so the lowest page is drawn
    // first and those above it follow.
    for (int32_t i = new_top; i >= (full >= 0 ? full : 0); --i) r = cdp_main_send_op_first(ctx, s.p[i], CDP_OP_DRAW);
  }
  // When nothing closes, the present top page is told that it is about to be covered. This is sent
  // after the open and so is taken in before it.
  if (open && !closes && s.n > 0) {
    r = cdp_main_send_op_first(ctx, s.p[s.n - 1], CDP_OP_COVERED);
  } else if (closes && new_top >= 0) {
    // The uncovered page learns which page closed lowest and whether that was a full window page.
    uint8_t full_closed = full_window(s.p[lowest]) ? 1 : 0;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UNCOVERED;
    m.page = cdp_main_page_ref(s.p[new_top]);
    m.data[CDP_MSG_UNCOV_FULL - 8] = full_closed;
    put_u32(m.data + (CDP_MSG_UNCOV_HNDLR - 8), cdp_main_hndlr_ref(s.p[lowest]->handler));
    // What the closed window page drew over stays in the shared window until the uncovered
    // pages fill it whole once.
    if (full_closed) {
      s.p[new_top]->full_fill = 1;
      if (redrawn_wnd >= 0) s.p[redrawn_wnd]->full_fill = 1;
    }
    r = cdp_main_send_msg_first(ctx, &m, sizeof m);
  }
  // Sent last and from the lowest up, so the closes are taken in first and begin with the top
  // page, as unlink_closed requires.
  for (int32_t i = lowest; i < s.n; ++i) r = cdp_main_send_op_first(ctx, s.p[i], CDP_OP_CLOSE);
  return r;
}
