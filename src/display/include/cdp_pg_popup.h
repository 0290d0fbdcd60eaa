// Openers of the multi-function display's popup pages (each queues the page's set-up message and
// moves the page stack so that the popup is on top) and the CONFIRM popup: a word-wrapped
// message with one or two buttons that tells the page below which button was chosen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"

enum : uint16_t {
  CDP_OP_ACTV_LEG = 0x8012,
  CDP_OP_CLOSEST_PT = 0x801A,
  CDP_OP_CONFIRM_CREATE = 0x801C,
  CDP_OP_CONFIRM_RESULT = 0x801D,
  CDP_OP_DIRECT_TO = 0x8027,
  CDP_OP_DIRECT_TO_FEAT = 0x8028,
  CDP_OP_DIRECT_TO_POSN = 0x8029,
  CDP_OP_SAR = 0x8054,
  CDP_OP_PRLL_TRK = 0x8074,
};

enum : uint32_t {
  CDP_CONFIRM_TEXT_SIZE = 180,
  CDP_CONFIRM_KIND_CNT = 7,
  CDP_CONFIRM_MAX_LINES = 6,
  CDP_CONFIRM_DATA_SIZE = 416,
  CDP_KEY_MENU = 29,         // with CLR (32) and ENT (33) of the fields' key codes
  CDP_KEY_FMS_PRESS = 40,
};

#pragma pack(push, 1)
// The CONFIRM creation message (a full display message).
struct cdp_confirm_create_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t kind;      // bits 0..2 the button kind; bits 3..4: 8 or 24 start on the second button
  uint8_t rsvd1;
  uint16_t x;
  uint16_t centre_y;
  uint16_t rsvd2;
  uint32_t attr;     // bits 10..13 the text font
  int16_t w;
  uint8_t tag;
  uint8_t rest[181];
};
#pragma pack(pop)
static_assert(sizeof(cdp_confirm_create_msg) == CDP_MSG_SIZE);
static_assert(offsetof(cdp_confirm_create_msg, x) == 10);
static_assert(offsetof(cdp_confirm_create_msg, attr) == 16);
static_assert(offsetof(cdp_confirm_create_msg, tag) == 22);

// Application bytes of a page instance (app_a) that the multi-function display gives a meaning
// to: the popup mark (1: the application's default MENU handling closes the page and passes MENU
// on to the page below; the CONFIRM page and the application's popups set it) and the
// selection-notice flag (1: the application posts 0x8039 after it moved the page's selection).
enum : uint32_t { CDP_PAGE_POPUP_MARK = 0, CDP_PAGE_SEL_NTFY = 1 };
inline void cdp_page_set_popup(cdp_page_inst* p) { p->app_a[CDP_PAGE_POPUP_MARK] = 1; }
inline bool cdp_page_is_popup(const cdp_page_inst* p) { return p && p->app_a[CDP_PAGE_POPUP_MARK] == 1; }

extern "C" {
uint32_t cdp_pg_actv_leg_open(cdp_ctx* ctx, uint8_t leg);
uint32_t cdp_pg_direct_to_open(cdp_ctx* ctx, uint32_t wpt, uint8_t leg, uint8_t row);
uint32_t cdp_pg_direct_to_open_feat(cdp_ctx* ctx, uint32_t wpt, uint8_t b, int32_t lat, int32_t lon, const char* name);
uint32_t cdp_pg_direct_to_open_posn(cdp_ctx* ctx, uint32_t wpt, uint8_t b, int32_t lat, int32_t lon);
uint32_t cdp_pg_closest_pt_open(cdp_ctx* ctx, uint8_t b);
uint32_t cdp_pg_prll_trk_open(cdp_ctx* ctx);
uint32_t cdp_pg_sar_open(cdp_ctx* ctx, uint8_t b8, uint8_t b9, uint32_t wpt);

// The message text that the CONFIRM popup shows, put there by whoever queues its creation
// message (180 bytes).
char* cdp_pg_confirm_text_buf(void);
// The surface of the CONFIRM page: its own pool bitmap (the default) or its rectangle of the
// screen bitmap, for an application whose pool cannot hold a bitmap of the box's size.
void cdp_pg_confirm_set_wnd_mode(uint8_t mode);
// The CONFIRM page's handler: creation 0x801C, draw 0x8022 and keys 0x803F; other messages are
// left to the framework.
void cdp_pg_confirm_hndlr(cdp_ctx* ctx);
bool cdp_pg_confirm_one_btn(cdp_ctx* ctx);
void cdp_pg_confirm_set_flds(cdp_ctx* ctx);
void cdp_pg_confirm_set_btns(cdp_ctx* ctx);
}
