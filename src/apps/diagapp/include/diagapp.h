// The diagnostics task (process 24): its two tasks, the frame region it serves to the display
// that asks for diagnostic pages, the messages of that exchange and the choice of the start page.
#pragma once
#include <cstdint>

#include "cdp_diag_intf.h"
#include "fil_zip.h"
#include "xhtml_lay.h"

enum : uint32_t {
  DIAG_PROC = 24,
  DIAG_TASK = 4,            // the display task: the page, the region and its messages
  DIAG_SCR_TASK = 41,       // the script console and label monitor
  DIAG_TICK_MS = 333,
  DIAG_SCR_TICK_MS = 100,
  DIAG_SCREEN_W = 1024,
  DIAG_SCREEN_H = 768,
  DIAG_REQUESTER_MAX = 53,  // an open request from a higher task id is ignored
  DIAG_NOTICE_TASK_MAX = 52,
  DIAG_RELOAD_MS = 8000,    // the same requester within this time keeps the loaded page
  DIAG_NOTICE_SIZE = 8,
  DIAG_NOTICE_MS = 1000,
  DIAG_SEL_NONE = 255,
  DIAG_ARCH_PW_ITEM = 6284,
  DIAG_ARCH_PW_SIZE = 64,
  DIAG_START_FILES = 4,
};

enum : uint16_t {
  DIAG_OP_CLOSE = 0x8019,
  DIAG_OP_CLOSE_RQST = 0x801F,
  DIAG_OP_OPEN_RQST = 0x8020,
  DIAG_OP_NOTICE = 0x8021,
  DIAG_OP_KEY = 0x803F,
  DIAG_OP_LIST_SEL = 0x8047,
};

// The list selection from a list item of the page: the new entry index at 10.
enum : uint32_t { DIAG_LIST_SEL_OFST = 10, DIAG_LIST_SEL_SIZE = 12 };

// The open request as the client sends it: requester at 8, width at 12, height at 14.
enum : uint32_t { DIAG_RQST_TASK_OFST = 8, DIAG_RQST_W_OFST = 12, DIAG_RQST_H_OFST = 14, DIAG_RQST_SIZE = 16 };

extern "C" {
// ---- the frame region ----
// Maps the region as its owner when not yet mapped; its data, or null when it cannot be mapped.
uint8_t* diag_rgn_map(void);
// The mapped region, or null.
uint8_t* diag_rgn(void);
// Forgets the mapping (the next open maps the region again).
void diag_rgn_forget(void);
// The row stride of a picture of this width: the width rounded up to a multiple of 256.
uint16_t diag_rgn_stride(uint16_t width);
// Semaphore 8 for the picture and the header, 20000 ms: 0 when taken.
uint32_t diag_rgn_lock(void);
void diag_rgn_unlock(uint32_t lock);
// The header of a served frame: picture address, size, 8 bits, stride, requester, active 1,
// nothing selected.
void diag_rgn_write_hdr(uint16_t width, uint16_t height, uint32_t requester);
// The whole region to 0, the active byte included.
void diag_rgn_clear(void);
// The selected interactive item of the page (255: none).
void diag_rgn_set_sel(uint8_t index);
// The frame notice: the clock into the region, and 0x8021 to the requester when it is a display
// task (1..52) and the region is active. The kernel's refusal is ignored.
void diag_rgn_notice(void);

// ---- the start page ----
// The first of the card archives and card pages that opens for reading; the first card page
// when none does.
const char* diag_start_path(void);
// The archive's passwords in the order they are tried: registry item 6284 (at most 63
// characters; an empty or missing item gives ""), then the build's two settings; a missing
// setting gives "". out must hold three entries; the item's text is kept in item.
void diag_arch_passwords(char item[DIAG_ARCH_PW_SIZE], const char* out[3]);
// Opens the archive at the first password that the start page's entry accepts, the entry closed
// again; ERR_OK with the archive open, else the last error with the archive closed.
int32_t diag_arch_open(const char* path, fil_zip_arch* arch);

// ---- the tasks ----
// Task 4: the display framework's task loop with this library's hooks.
void cdp_diag_main(void);
// Task 41: the script task's loop.
void scr_diag_main(void);
// The DIAGNOSTICS page, the only page of task 4.
void cdp_pg_diag_hndlr(struct cdp_ctx* ctx);

// ---- the page ----
// The view of the served page, as the open request left it.
struct diag_view {
  int16_t h, w, y, x;
  uint32_t requester;
  uint32_t load_ms;
  uint8_t loaded;
  uint8_t from_arch;
  char path[64];
  struct dom_doc* root;   // the page tree; null when no page is shown
  xhtml_page page;        // its items, laid out in the frame window
};
// The page's handling of one message of the exchange (open request, close request, close);
// the others are the display framework's. True when the message was one of them.
bool diag_pg_exchange(const uint8_t* msg, uint32_t length);
const diag_view* diag_pg_view(void);
// The archive the page reads from while one is open, else null.
fil_zip_arch* diag_pg_arch(void);
// Back to no page and no mapping, as at a start of the task.
void diag_pg_reset(void);
// Draws the laid-out page into an 8-bit picture of the given size and stride; the static items
// too when full is set.
typedef void (*diag_pg_drawer)(xhtml_page* pg, uint8_t* pixels, int16_t w, int16_t h, uint16_t stride, bool full);
// The drawing the periodic update uses (null: the page is laid out, never drawn).
void diag_pg_set_drawer(diag_pg_drawer fn);
// The page's timers, at each periodic update before the page is laid out (null: none).
typedef void (*diag_pg_ticker)(struct dom_doc* top, uint32_t now_ms);
void diag_pg_set_ticker(diag_pg_ticker fn);
// The change of a select list's entry by the user, after its selectedIndex was set (null: none).
typedef void (*diag_pg_on_change)(struct dom_node* select);
void diag_pg_set_on_change(diag_pg_on_change fn);
// The periodic update: a loaded page whose tree changed is laid out again; the page is drawn into
// the region's picture with the selected index beside it. True when it was laid out again.
bool diag_pg_update(void);
// The next update draws the static items too.
void diag_pg_mark_full(void);
// The served page's items and selection, or null without a page.
xhtml_page* diag_pg_page(void);
// The page's selected index into the region, under its semaphore.
void diag_pg_publish_sel(void);
// Selects the page's interactive item of the index; an index past the page's fields selects none.
void diag_pg_select(uint8_t index);
// The list selection: the selected interactive item, when it shows a select element, takes the
// entry as its own and as the element's selected index. False when nothing took it (no
// selection, not a select, or an entry outside the list).
bool diag_pg_list_select(int16_t entry);
// True when a document of the tree is marked changed.
bool diag_pg_changed(const struct dom_doc* top);
}
