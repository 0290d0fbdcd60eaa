// The ENGINE page: the dispatcher that hands every page event to the page family of the
// configured airframe, the airframe engine table and the engine page array, the default page of
// an airframe without a family, and the helpers the families share.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_ENGN_SLOTS = 39,         // engine page array: one slot per airframe id 0..38
  CDP_ENGN_ARFRM_ROWS = 16,    // rows of the airframe engine table
  CDP_ENGN_ARFRM_UNKNOWN = 38,
  CDP_ENGN_MFD_TASK = 9,       // the full page runs in this task, the strip in any other
  CDP_ENGN_STRIP_TASK = 5,     // the engine indication task
  CDP_ENGN_FULL_W = 1024,
  CDP_ENGN_FULL_H = 686,
  CDP_ENGN_STRIP_W = 151,
  CDP_ENGN_STRIP_H = 686,
  CDP_ENGN_SKEY_LVL = 3,       // menu level of the engine softkeys
};

enum : uint16_t {
  CDP_ENGN_OP_FLASH_ON = 0x8016,
  CDP_ENGN_OP_FLASH_OFF = 0x8017,
  CDP_ENGN_OP_CYL_NEXT = 0x802E,
  CDP_ENGN_OP_PRVW_ON = 0x802F,
  CDP_ENGN_OP_PRVW_OFF = 0x8030,
  CDP_ENGN_OP_ASSIST = 0x8032,
  CDP_ENGN_OP_PAGE_MODE = 0x8033,
};

// The engine page modes, kept in user setting 2022.
enum cdp_ENGN_PG_MODE : uint8_t {
  cdp_ENGN_PG_MODE_DFLT = 0,
  cdp_ENGN_PG_MODE_LEAN = 1,
  cdp_ENGN_PG_MODE_FUEL = 2,
  cdp_ENGN_PG_MODE_NO_EIS_AUTO = 3,
  cdp_ENGN_PG_MODE_NO_EIS_DEST = 4,
};

// One row of the airframe engine table: an airframe id and the page handler of its family.
struct mfd_engn_row {
  uint32_t arfrm;
  cdp_page_hndlr handler;
};

// The zoom of a full page onto a panel: three targets (x inset, x offset, y offset), their
// 10-entry histories and averages, and the orthographic extents that follow from them.
enum : uint32_t { CDP_ENGN_ZOOM_N = 10 };
struct cdp_engn_zoom {
  float target[3], hist[3][CDP_ENGN_ZOOM_N], avg[3];
  float left, right, bottom, top;
};

// An engine value: the display resolution, the value read this cycle in storage units (or
// 9.9e24) and the value the gauges show.
struct cdp_engn_item {
  float step, raw, shown;
};
static_assert(sizeof(cdp_engn_item) == 12);

// What a page's last update drew from: a 128-bit signature of its data as the drawing left it
// and of the page's cursor and focus, so that an update finding them unchanged draws nothing.
struct cdp_engn_drawn {
  uint64_t sig[2];
  uint8_t valid;
  uint8_t rsvd[7];
};

extern "C" {
// The ENGINE page (page table row 40): records itself as its group's current page, then enters
// the handler of slot min(airframe id, 38).
void cdp_pg_engn_hndlr(cdp_ctx* ctx);
// The default page: red cross with "CONFIGURATION" over "INVALID".
void cdp_pg_engn_invld_hndlr(cdp_ctx* ctx);

// The airframe engine table, its row count, and the engine page array it fills.
extern const mfd_engn_row cdp_engn_arfrm_tbl[CDP_ENGN_ARFRM_ROWS];
extern const uint32_t cdp_engn_arfrm_row_cnt;
extern cdp_page_hndlr cdp_engn_page_tbl[CDP_ENGN_SLOTS];
// Every slot the default page, then each table row's handler into its airframe's slot.
void cdp_engn_page_tbl_fill(void);
// The handler of an airframe id's slot (slot 38 for any larger id).
cdp_page_hndlr cdp_engn_page_get(uint8_t arfrm);
// The configured airframe id: byte 0 of the airframe configuration cache, 38 when it is not
// loaded or holds more.
uint8_t cdp_engn_arfrm(void);

// The shown values of n value items: 9.9e24 for a raw value that is invalid, the raw value
// rounded to the item's step otherwise, with 40 % hysteresis around the shown value (the nearest
// step when nothing valid was shown before or the step is not above 0).
void cdp_gauge_round_vals(cdp_engn_item* items, uint32_t n);
// Mean of n floats summed in order; 0 for n below 1.
float cdp_pg_engn_avg_flt(const float* values, int32_t n);
// Moves the window of n values one place to its start, stores v last and answers the unsigned
// sum of the n values over n; 0 for n below 1 or no window.
uint32_t cdp_pg_engn_mov_avg(uint32_t* window, int32_t n, uint32_t v);
// The zoom at rest over a page of that size: targets, histories and averages 0.
void cdp_pg_engn_zoom_init(cdp_engn_zoom* z, float width, float height);
// One draw's zoom step: each history takes its target, the averages a, b, c give left = b + 1.5a,
// right = b + width - 1.5a, bottom = a + c, top = c + height - a.
void cdp_pg_engn_zoom_updt(cdp_engn_zoom* z, float width, float height);
// Pushes the projection and model-view matrices and sets the zoom's orthographic projection over
// the page's window.
void cdp_pg_engn_zoom_push(const cdp_engn_zoom* z, const cdp_page_inst* page);
// Undoes the zoom transform of a zoomed full page: pops the model-view and projection matrices.
void cdp_pg_engn_zoom_pop(void);
// At an update, after the page read its inputs: true when the n bytes of data and the page's
// cursor and focus are those that the last update's drawing left (the picture on the screen is
// then the one this update would draw).
bool cdp_pg_engn_drawn_same(const cdp_engn_drawn* drawn, const void* data, size_t n, const cdp_ctx* ctx);
// After an update's drawing: remembers its data, unless the drawing used the flash phase or the
// focus (cdp_gauge_phase_uses moved from phase_uses_before): such a picture changes with them, and
// the next update draws again.
void cdp_pg_engn_drawn_keep(cdp_engn_drawn* drawn, const void* data, size_t n, const cdp_ctx* ctx,
                            uint32_t phase_uses_before);
// Any other message that may paint or change the page (a redraw, a flash, a key) forgets it.
void cdp_pg_engn_drawn_forget(cdp_engn_drawn* drawn);
}

// While it lives, the page's message reads as an update. A flash repaints the page whole, as an
// update of the same data does: on a blink the gauges draw only some of their parts, and those
// parts would be laid again, translucent ones darkening, over the last frame.
class cdp_engn_as_update {
 public:
  explicit cdp_engn_as_update(cdp_ctx* ctx);
  ~cdp_engn_as_update();
  cdp_engn_as_update(const cdp_engn_as_update&) = delete;
  cdp_engn_as_update& operator=(const cdp_engn_as_update&) = delete;

 private:
  cdp_msg* msg_;
  uint16_t op_;
};
