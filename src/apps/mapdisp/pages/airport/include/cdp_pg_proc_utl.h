// What the approach, arrival and departure pages share: the airport test of a waypoint id, the
// update post, the cursor-move key message that opens the list under the cursor, and the
// page-table handler found by its title (which the nearest airports page uses too), and the open
// event of a page's fields.
#pragma once
#include <cstdint>

#include "cdp_main.h"

extern "C" {
// True for a waypoint id of the airport class.
bool cdp_proc_is_apt(uint32_t wpt);
// Posts the periodic update op (0x8064) at the front of the current page's queue.
void cdp_proc_post_updt(cdp_ctx* ctx);
// Queues the small FMS knob's key message (one step), at the front or at the back of the queue.
void cdp_proc_queue_crsr_move(cdp_ctx* ctx, bool front);
// Gives the page's open message to every registered field of the current page, hidden ones too
// (a later mode shows them): each sets up its own state, such as a list's row buffers.
void cdp_proc_open_flds(cdp_ctx* ctx);
// The handler of the page-table row with that title; null when no row has it or the application
// gave no handlers.
cdp_page_hndlr cdp_page_hndlr_by_title(const char* title);
}
