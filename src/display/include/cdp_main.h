// The display task: one kernel task per display application that turns its event bits into
// display messages, delivers each message of its queue to the page it addresses (or the top
// page) with the application's hooks around it, and redraws its page stack into its windows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx.h"

struct cdp_ctx;
struct cdp_page_inst;
struct cdp_pool;
struct cdp_pg_menu_def;
typedef void (*cdp_page_hndlr)(cdp_ctx* ctx);

enum : uint32_t {
  CDP_MSG_SIZE = 204,
  CDP_EVNT_SIZE = 8,
};

// Display ops that the framework produces, consumes or gives a meaning to.
enum : uint16_t {
  CDP_OP_FIRST = 0x8000,
  CDP_OP_EVNT_FIRST = 0x8002,
  CDP_OP_TICK = 0x800A,
  CDP_OP_EVNT_LAST = 0x800E,
  CDP_OP_NO_PAGE_LAST = 0x8010,
  CDP_OP_FOCUS_GAINED = 0x8014,
  CDP_OP_FOCUS_LOST = 0x8015,
  CDP_OP_BLINK_ON = 0x8016,
  CDP_OP_BLINK_OFF = 0x8017,
  CDP_OP_CLOSE = 0x8019,
  CDP_OP_DRAW = 0x8022,
  CDP_OP_ENGN_PAGE = 0x8033,
  CDP_OP_OPEN = 0x803B,
  CDP_OP_KEY = 0x803F,
  CDP_OP_COVERED = 0x8040,
  CDP_OP_TITLE = 0x804F,
  CDP_OP_INIT_CALL = 0x8052,
  CDP_OP_FOREIGN = 0x8053,
  CDP_OP_UNCOVERED = 0x8057,
  CDP_OP_UPDATE = 0x8064,
  CDP_OP_NONE = 0xFFFF,
};

// Dispatch states of the current message.
enum : uint8_t {
  CDP_DSPCH_DFLT_DONE = 0,
  CDP_DSPCH_DELIVER = 1,
  CDP_DSPCH_HANDLED = 2,
  CDP_DSPCH_HANDLED_DFLT = 3,
};

// Window modes of a page (low two bits of wnd_mode).
enum : uint8_t {
  CDP_WND_OWN_BM = 0,
  CDP_WND_SCREEN_BM = 1,
  CDP_WND_KRNL = 2,
  CDP_WND_CMP = 3,
};

// Event bits of the display task.
enum : uint32_t {
  CDP_EVNT_TICK = 0x1,
  CDP_EVNT_MSG = 0x2,
  CDP_EVNT_START = 0x10,
  CDP_EVNT_REINIT = 0x20000,
  CDP_EVNT_TICK_MSG = 0x20000000,
};

#pragma pack(push, 1)
// The display message. Page references are 32-bit addresses in simulated memory; handler
// references are cdp_main_hndlr_ref values.
struct cdp_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t data[196];
};
// The 8-byte display event.
struct cdp_evnt_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
};
#pragma pack(pop)
static_assert(sizeof(cdp_msg) == CDP_MSG_SIZE);
static_assert(offsetof(cdp_msg, page) == 4);
static_assert(offsetof(cdp_msg, data) == 8);
static_assert(sizeof(cdp_evnt_msg) == CDP_EVNT_SIZE);

// Payload offsets.
enum : uint32_t {
  CDP_MSG_HNDLR = 8,        // open: handler reference (u32)
  CDP_MSG_KEY_KIND = 8,     // key: press or step kind
  CDP_MSG_KEY_CODE = 10,    // key: u16 key code
  CDP_MSG_UNCOV_FULL = 8,   // uncovered: the lowest closed page was a full-window page
  CDP_MSG_UNCOV_HNDLR = 12, // uncovered: handler reference of the lowest closed page
  CDP_MSG_FOREIGN_WORD = 12,
  CDP_MSG_FOCUS_VAL = 8,
};

// One open page.
struct cdp_page_inst {
  cdp_page_inst* above;
  cdp_page_inst* below;
  cdp_page_hndlr handler;
  void* data;
  uint32_t rsvd_w[2];
  uint8_t wnd_mode;
  // The full-fill flag: the next draw of the page's window field fills the whole window, cut-out
  // included, and clears it. Set on a new page, on the page that a closed window page uncovers,
  // and when the page's map view starts again.
  uint8_t full_fill;
  uint8_t shown;
  uint8_t rsvd_b;
  int16_t x, y, w, h;
  uint32_t rsvd_w2[2];
  uint8_t* bitmap;
  int32_t window;
  void** fld_desc;
  void** fld_state;
  uint8_t* fld_flags;
  uint8_t fld_cnt;
  uint8_t app_a[3];
  uint8_t fld_sel;
  uint8_t fld_sel_aux;
  uint8_t app_b[4];
  uint8_t uncov_clr;
  uint8_t no_focus;
  uint8_t crsr;
  uint8_t rsvd_c;
  uint8_t tick_cnt;
  uint8_t tick_reload;
  uint8_t skey_keep_off;
  uint8_t rsvd_d;
  const char* title;
  // Softkey block.
  uint8_t skey_row_cnt;
  uint8_t skey_hl_actv;
  uint8_t skey_hl_slot;
  uint8_t skey_menu_lvl;
  const void* skey_rows;
  const void* skey_slot_rows[12];
  uint8_t skey_slot_idx[12];
  uint8_t skey_std_cnt;
  uint8_t skey_init;
  uint8_t skey_dirty;
  // The text that the cursor field is editing (crsr is the edit position, -128 when not editing,
  // and rsvd_c the edit length).
  char fld_edit[51];
  // The page's menu, which the PAGE MENU popup shows (null: none).
  const cdp_pg_menu_def* menu_def;
  // Set: the window frame field draws an inner frame inside the bevel.
  uint8_t inner_frame;
  // The window field's cut-out (x, y, w, h; all zero: none), which it fills around unless the
  // full-fill flag is set.
  int16_t cut_x, cut_y, cut_w, cut_h;
  // The value the cursor field had when its entry started (the waypoint field's saved id).
  uint32_t fld_saved_id;
  // Set while the page's map view pans with its cursor.
  uint8_t map_pan;
  // Set while a selection field of the page has its pop-up list or menu open over it; the page
  // being uncovered clears it.
  uint8_t pop_open;
};

// The display context of the task.
struct cdp_ctx {
  uint8_t redraw;
  uint8_t dspl_size;
  uint8_t fld_actv;
  uint8_t create_pend;
  uint8_t fld_inactive;
  uint8_t dspch_state;
  uint8_t app_flag;
  uint8_t rsvd;
  uint8_t redraw_now;
  uint8_t windowed;
  int16_t page_h, page_w;
  uint16_t tick_ms;
  int32_t cmp_wnd;
  int32_t stg_wnd;
  cdp_page_inst* bottom;
  cdp_page_hndlr wnd_owner;
  cdp_page_inst* top;
  cdp_msg* msg;
  cdp_page_inst* cur;
  uint32_t task_id;
  GFX_bm page_bm;
  GFX_ctx cnvs;
  cdp_pool* pool;
  uint8_t focus_val;
  // Written by the fields: the extent of a measured field (x0, y0, x1, y1), and set while the
  // cursor field of the page directly below the top page is drawn (fld_actv is the focus flag).
  int16_t fld_extent[4];
  uint8_t fld_covered_focus;
  // Written by a value bar on the measure message: its box as floats (x, x + width, y, y + height)
  // and its text origin (x, y).
  float fld_txt_box[4];
  float fld_txt_org[2];
};

// Build constants of a display application. The task's context, message buffer, screen bitmap
// and pool lie in one block of simulated memory mapped at mem_addr (below 4 GB), so that the
// 32-bit page references of messages point at them.
struct cdp_app_cnst {
  uint32_t task_id;
  int16_t page_h, page_w;
  uint16_t tick_ms;
  uint8_t windowed;
  uint32_t pool_size;
  uint32_t mem_addr;
  // Set: the task creates only the page window (id 41) and every redraw copies the screen
  // bitmap into it; clear: the page window and the composition window (id 43).
  uint8_t one_wnd = 0;
  // The option word of the window-create record for the composition window: 1 in the
  // multi-function display and most applications; the engine display leaves it 0.
  uint8_t cmp_wnd_opt = 1;
  // Texture memory of the composition window in bytes: 0 in the applications that draw only the
  // display manager's shared textures; the test code makes textures of its own.
  uint32_t cmp_tex_mem = 0;
};

// Where an application's block goes when it has no reason to put it elsewhere: an 8 MB slot per
// task id from 0x62000000, clear of the kernel's fixed mappings and below 0x7FFF8000 (where
// AddressSanitizer keeps its shadow of low memory).
constexpr uint32_t cdp_main_dflt_mem_addr(uint32_t task_id) { return 0x62000000u + task_id * 0x00800000u; }

extern "C" {
// ---- supplied by the application ----
extern const cdp_app_cnst cdp_app_cnst_rec;
// The handlers that page messages may name, in a fixed order (their references are index + 1).
extern const cdp_page_hndlr* const cdp_app_page_refs;
extern const uint32_t cdp_app_page_ref_cnt;
void cdp_app_init_list(void);
void cdp_app_reset(cdp_ctx* ctx);
void cdp_app_start(cdp_ctx* ctx);
bool cdp_app_filter_msg(cdp_ctx* ctx, cdp_page_inst* target);
void cdp_app_pre_msg(cdp_ctx* ctx);
void cdp_app_post_msg(cdp_ctx* ctx);
void cdp_app_dflt_msg(cdp_ctx* ctx);
void cdp_app_focus(cdp_ctx* ctx, cdp_page_inst* was_current);
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase);
void cdp_usr_tmr_updt_fwd(cdp_ctx* ctx);
void cdp_app_start_init(void);
void cdp_usr_tmr_init_fwd(void);

// ---- the framework ----
void cdp_main_task(void);
void cdp_main_init_task(void);
void cdp_main_init_evnt_rec(cdp_ctx* ctx);
uint32_t cdp_main_send_msg(cdp_ctx* ctx, const void* msg, uint32_t len);
uint32_t cdp_main_send_msg_first(cdp_ctx* ctx, const void* msg, uint32_t len);
uint32_t cdp_main_send_op(cdp_ctx* ctx, cdp_page_inst* page, uint16_t op);
uint32_t cdp_main_send_op_first(cdp_ctx* ctx, cdp_page_inst* page, uint16_t op);
cdp_page_inst* cdp_main_find_page(cdp_ctx* ctx, cdp_page_hndlr handler);
void* cdp_main_alloc_page_data(cdp_ctx* ctx, cdp_page_inst* page, uint32_t data_size, uint32_t nfields);
void cdp_main_set_page_tick(cdp_ctx* ctx, cdp_page_inst* page, uint32_t ms);
void cdp_main_start_app(void);
void cdp_main_mark_time(void);
uint32_t cdp_main_goto_page(cdp_ctx* ctx, int32_t move, cdp_page_hndlr handler, uint8_t force_new);
void cdp_main_proc_msgs(cdp_ctx* ctx);
void cdp_main_dspch_msg(cdp_ctx* ctx);
uint32_t cdp_main_brdcst_evnt(cdp_ctx* ctx, const cdp_evnt_msg* evt, bool at_back);
void cdp_main_redraw(cdp_ctx* ctx, GFX_bm* screen);

// The task's context (valid once the task has started).
cdp_ctx* cdp_main_ctx(void);
// Bytes of the task's memory block for a pool of pool_size bytes and a page area of h x w.
uint32_t cdp_main_mem_size(uint32_t pool_size, int32_t h, int32_t w);
// The task's screen bitmap (the block is mapped on first use); null when it cannot be mapped.
GFX_bm* cdp_main_screen(void);
// The page parked by page navigation (move -7), null when none.
cdp_page_inst* cdp_main_parked_page(void);
// Takes the bottom page off the stack and parks it, as move -7 does (nothing when one is parked).
void cdp_main_hide_base_page(cdp_ctx* ctx);
// Puts the parked page back under the bottom page, as moves -1 and -8 do (nothing when none is).
void cdp_main_restore_base_page(cdp_ctx* ctx);
// Forgets the parked page (an application's reset: the pool that held it is released).
void cdp_main_clr_parked_page(void);
// The chapter of a page's handler (255 = a popup page); the page list installs its lookup.
typedef uint8_t (*cdp_main_chptr_fn)(cdp_page_hndlr handler);
void cdp_main_set_chptr_fn(cdp_main_chptr_fn fn);
// A handler's reference in messages (0 = none) and back.
uint32_t cdp_main_hndlr_ref(cdp_page_hndlr handler);
cdp_page_hndlr cdp_main_hndlr_of(uint32_t ref);
// A page's 32-bit reference and back.
uint32_t cdp_main_page_ref(const cdp_page_inst* page);
cdp_page_inst* cdp_main_page_of(uint32_t ref);
// The task's focus flag.
uint8_t cdp_main_focus(void);
// The display task's flash phase: set while 0x8014 is the current phase, clear after 0x8015
// (and kept clear where the task's focus is forced off); the gauges and alert lists read it.
uint8_t cdp_dspl_flash_on(void);
// The same flag under the name the engine pages read it by.
uint8_t cdp_flash_phase(void);
}

// The constant template that every page instance starts from.
extern const cdp_page_inst cdp_page_tmplt;
